/*
 * Opens the statistics window in one Tick and closes it in the next, with showing_ carrying the
 * state between them.
 */
#include "app/stats_reader.h"

#include "app/autoplayer.h"
#include "economy/statistics_manager.h"
#include "scene/statistics_ui.h"
#include "ui/ui_manager.h"
#include "ui/ui_window.h"

namespace app {

bool StatsReader::Tick() {
  if (showing_) {
    showing_ = false;
    engine::Button* close = FindButton(runtime_, close_, cobbleton::stats_ui::kClose);
    return Offered(close) && close->Click();
  }
  const cobbleton::StatisticsManager* stats = cobbleton::StatisticsManager::Instance();
  const double played = stats ? stats->Counters().secondsPlayed : 0;
  if (played < nextLook_ || cobbleton::UIWindow::IsWindowActive()) return false;
  cobbleton::UIManager* ui = cobbleton::UIManager::Instance();
  if (ui && ui->TopPopup()) return false;
  engine::Button* button = FindButton(runtime_, button_, cobbleton::stats_ui::kButton);
  if (!Offered(button) || !button->Click()) return false;
  // Counted from this look, so a late one shifts the rest: opened at 2000 s, the next is due at
  // 3800 s. A failed press returns earlier and is tried again next frame.
  nextLook_ = played + kEverySeconds;
  showing_ = true;
  ++looks_;
  return true;
}

}  // namespace app
