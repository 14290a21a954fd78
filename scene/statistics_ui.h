// The statistics window and its HUD control ("Stats"): the lifetime counters of
// StatisticsManager, one row each (a name at the left, its value at the right), and a line chart
// of the gold earned in each minute of the last hour of play. Portrait: the rows over the chart;
// landscape: the rows at the left, the chart at the right.
//
// Other parts add their rows from outside (AddRow): a row may be pressed, and then runs its
// action (the best-times row steps through the finished buildings this way).
//
// The wiring here also binds the counters to the events of the rooms that know what happened.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/statistics_manager.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "scene/hud.h"
#include "site/dig_manager.h"
#include "ui/ui_window.h"

namespace cobbleton {

namespace stats_ui {
constexpr const char* kCanvas = "StatisticsCanvas";
constexpr const char* kButton = "StatsButton";
constexpr const char* kWindow = "StatisticsWindow";
constexpr const char* kClose = "CloseStatistics";
constexpr const char* kChart = "GoldChart";
// Rows are "StatRow" + their position (from 0); their value label is "Value".
constexpr const char* kRowPrefix = "StatRow";
}  // namespace stats_ui

class StatisticsWindow : public UIWindow {
 public:
  StatisticsWindow() { WantsUpdate(); }

  // A row at the end of the list; `value` is asked again while the window is open. A row with
  // `onPress` is a button.
  void AddRow(const std::string& label, std::function<std::string()> value, std::function<void()> onPress = {});
  // The value label of the row added last (its look may be changed); there must be one.
  [[nodiscard]] engine::Label& LastValue();
  // Reads every value and the chart now (the window does it while it is open).
  void Refresh();
  [[nodiscard]] std::size_t RowCount() const { return rows_.size(); }
  // The value a row shows, by its label; empty when there is no such row.
  [[nodiscard]] std::string ValueOf(const std::string& label) const;

  void Show() override;

  // --- scene-set ---
  engine::Ref<engine::UiRect> panel;
  engine::Ref<engine::LineChart> chart;

 protected:
  void Update() override;

 private:
  struct Row {
    std::string label;
    std::function<std::string()> value;
    engine::Ref<engine::UiRect> rect;
    engine::Ref<engine::Label> shown;
  };
  void Lay(bool landscape);
  void RefreshChart();

  std::vector<Row> rows_;
  bool laidOut_ = false, landscape_ = false;
  double sinceRefresh_ = 0;
};

// The manager, its bindings, the window on a canvas of its own and the HUD control.
StatisticsWindow& CreateStatisticsInterface(engine::Scene& scene, const Hud& hud, DigManager& site);

// "2 h 05 min", "12 min 30 s", "45 s".
[[nodiscard]] std::string PlayTimeText(double seconds);

}  // namespace cobbleton
