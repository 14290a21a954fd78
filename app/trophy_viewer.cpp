/*
 * Opens and closes the trophy window within one Tick, each time enough new trophies have come
 * since the last try.
 */
#include "app/trophy_viewer.h"

#include "app/autoplayer.h"
#include "scene/achievement_manager.h"
#include "scene/achievements_window.h"
#include "ui/ui_manager.h"

namespace app {

bool TrophyViewer::Press(engine::Ref<engine::Button>& kept, const char* name) {
  engine::Button* found = FindButton(runtime_, kept, name);
  return Offered(found) && found->Click();
}

bool TrophyViewer::Tick() {
  const auto* trophies = cobbleton::AchievementManager::Instance();
  const auto* ui = cobbleton::UIManager::Instance();
  if (!trophies || !ui || trophies->EarnedCount() < seen_ + kEvery) return false;
  if (cobbleton::UIWindow::IsWindowActive() || !ui->popups.empty()) return false;
  // Set before the press, so a failed one waits for four more trophies. A jump from 0 to 9 gives
  // one look, the next at 13.
  seen_ = trophies->EarnedCount();
  if (!Press(open_, cobbleton::trophy_ui::kButton)) return false;
  ++looks_;
  Press(close_, cobbleton::trophy_ui::kClose);
  return true;
}

}  // namespace app
