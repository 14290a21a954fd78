// Analytics: the events the game reports. Until an analytics client is wired in, events are
// recorded in memory in the order sent, so tests and the simulator can read them back.
#pragma once

#include <string>
#include <vector>

namespace cobbleton {

struct AnalyticsEvent {
  std::string kind;    // "progression", "design", ...
  std::string status;  // for progression: "start", "complete", "fail"
  std::string id;      // "level_0", "Upgrades:3_Purchased"
  // The number a design event may carry ("LevelUp" with the level just completed).
  bool hasValue = false;
  double value = 0;
};

class Analytics {
 public:
  // A progression event: status "start", "complete" or "fail" and the step's id.
  static void ProgressionEvent(const std::string& status, const std::string& id);
  // A design event: an id, with or without a number.
  static void DesignEvent(const std::string& id);
  static void DesignEvent(const std::string& id, double value);
  static void Record(AnalyticsEvent event);
  static void SetCustomDimension01(const std::string& value);

  [[nodiscard]] static const std::vector<AnalyticsEvent>& Events();
  [[nodiscard]] static const std::string& CustomDimension01();
  static void ClearEvents();
};

}  // namespace cobbleton
