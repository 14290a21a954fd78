// The trophies on screen: a small HUD control ("Trophies"), the window with every trophy on a
// paged list (earned ones in their colour with the date, the rest greyed with the goal and a
// progress bar), and the toast that shows each trophy as it is earned, with its sound; a tap on
// the toast opens the window. Trophies earned together queue and show one after another.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "scene/achievement_manager.h"
#include "ui/pagination.h"
#include "ui/ui_window.h"

namespace cobbleton {

// Names of the objects that scripts and tests look for. A row is "Trophy" + the trophy's id.
namespace trophy_ui {
constexpr const char* kCanvas = "TrophyCanvas";
constexpr const char* kButton = "TrophyButton";
constexpr const char* kWindow = "TrophyWindow";
constexpr const char* kClose = "CloseTrophies";
constexpr const char* kPrevious = "TrophyPreviousPage";
constexpr const char* kNext = "TrophyNextPage";
constexpr const char* kToast = "TrophyToast";
constexpr const char* kSound = "Trophy";
constexpr int kRowsPerPage = 5;
}  // namespace trophy_ui

// One trophy's row in the window.
struct TrophyRow {
  std::string id;
  engine::Ref<engine::Image> back, badge, cup;
  engine::Ref<engine::Label> title, text, state;
  engine::Ref<engine::SceneObject> bar;
  engine::Ref<engine::Image> fill;
};

class AchievementToast;

class AchievementsWindow : public UIWindow {
 public:
  engine::Ref<AchievementToast> toast;  // cleared when the window opens
  engine::Ref<Pagination::PaginationHandler> pagination;
  engine::Ref<engine::Label> countLabel;
  engine::Ref<engine::Button> previous, next;
  std::vector<engine::SceneObject*> pages;
  std::vector<TrophyRow> rows;

  // Every row redrawn from the manager, then shown at the first page.
  void Show() override;
  void Refresh();
  // Turns `step` pages (the arrows).
  void Turn(int step);
  // The arrows stop at the ends.
  void PageShown(int page);
  [[nodiscard]] int Page() const;
};

class AchievementToast : public engine::Component {
 public:
  static constexpr double kShowSeconds = 3.5;  // real time, each
  AchievementToast() { WantsUpdate(); }

  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Image> badge;
  engine::Ref<engine::Label> title;

  // Queues the trophy; shown at once when nothing is showing.
  void Announce(const AchievementData& trophy);
  [[nodiscard]] bool Showing() const { return showing_; }
  [[nodiscard]] std::size_t Waiting() const { return queue_.size(); }
  // The trophy on show now (empty when none).
  [[nodiscard]] const std::string& ShownId() const { return shownId_; }
  // Hides the one on show and forgets those waiting (the window is opening).
  void Clear();

 protected:
  void Update() override;

 private:
  void ShowNext();
  std::deque<AchievementData> queue_;
  std::string shownId_;
  double left_ = 0;
  bool showing_ = false;
};

// "24 Dec 2026": the local calendar date of the game's clock.
[[nodiscard]] std::string TrophyDate(engine::Clock::TimePoint date);

// The HUD control, the window and the toast, bound to the manager's trophies.
void CreateAchievementsInterface(engine::Scene& scene, engine::SceneObject& hudCanvas, AchievementManager& manager);
// Opens the trophy window (the HUD control, the toast, and any other window that points to it).
void OpenAchievementsWindow();

}  // namespace cobbleton
