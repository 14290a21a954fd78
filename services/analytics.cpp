#include "services/analytics.h"

namespace cobbleton {
namespace {
std::vector<AnalyticsEvent>& Log() {
  static std::vector<AnalyticsEvent> events;
  return events;
}
std::string& Dimension01() {
  static std::string value;
  return value;
}
}  // namespace

void Analytics::ProgressionEvent(const std::string& status, const std::string& id) {
  Record({"progression", status, id});
}
void Analytics::DesignEvent(const std::string& id) { Record({"design", "", id}); }
void Analytics::DesignEvent(const std::string& id, double value) { Record({"design", "", id, true, value}); }
void Analytics::Record(AnalyticsEvent event) { Log().push_back(std::move(event)); }
void Analytics::SetCustomDimension01(const std::string& value) { Dimension01() = value; }
const std::vector<AnalyticsEvent>& Analytics::Events() { return Log(); }
const std::string& Analytics::CustomDimension01() { return Dimension01(); }
void Analytics::ClearEvents() { Log().clear(); }

}  // namespace cobbleton
