/*
 * Builds an event for each report, hands it to the current client and keeps it in memory. The
 * reporting calls fill in the fields of their kind and meet in Record, where the on/off switch is
 * applied. Client, switch, network name, test group and event list live in one shared state, so a
 * change affects all callers alike.
 */
#include "services/analytics.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/time/clock.h"

namespace cobbleton {
namespace {

struct AnalyticsState {
  std::vector<AnalyticsEvent> events;
  std::string dimension01;
  std::unique_ptr<IAnalyticsClient> client;
  bool enabled = true;
  std::string adNetwork = "desktop";
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
AnalyticsState& State() {
  static AnalyticsState state;
  return state;
}

// 2026-12-24T01:02:03Z
std::string IsoTime() {
  const engine::CivilTime c = engine::Clock::ToUtc(engine::Clock::Now());
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return text;
}

AnalyticsEvent Event(const char* kind, std::string id) {
  AnalyticsEvent e;
  e.kind = kind;
  e.id = std::move(id);
  return e;
}

}  // namespace

engine::OrderedJson AnalyticsEvent::Fields() const {
  engine::OrderedJson j;
  if (kind == "progression") {
    j["status"] = status;
    j["id"] = id;
  } else if (kind == "ad") {
    j["action"] = action;
    j["adType"] = adType;
    j["adNetwork"] = adNetwork;
    j["placement"] = id;
  } else if (kind == "dimension01") {
    j["value"] = dimension;
  } else {
    // Design events and unknown kinds. The value key is left out unless set, which keeps a
    // reported 0 apart from no number.
    j["id"] = id;
    if (hasValue) j["value"] = value;
  }
  return j;
}

void JsonLinesAnalytics::Send(const AnalyticsEvent& event) {
  engine::OrderedJson line;
  line["time"] = IsoTime();
  line["event"] = event.kind;
  const engine::OrderedJson fields = event.Fields();
  // Fields follow time and event in the order they were added: "LevelUp" with 4 ends in
  // "id":"LevelUp","value":4.0.
  for (const auto& [key, value] : fields.items()) line[key] = value;
  // Opened and closed for each event, so written lines do not wait for the game's exit; binary
  // mode keeps the line end a single byte.
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  if (out) out << line.dump() << "\n";
  // Catches a failed open as well as a failed write. Later events still try the file, but without
  // another warning.
  if (!out && !reportedFailure_) {
    reportedFailure_ = true;
    engine::Log::Warning("Analytics: cannot append to " + path_.string() + "; events of this run are not kept.");
  }
}

void Analytics::ProgressionEvent(const std::string& status, const std::string& id) {
  AnalyticsEvent e = Event("progression", id);
  e.status = status;
  Record(std::move(e));
}

void Analytics::DesignEvent(const std::string& id) { Record(Event("design", id)); }

void Analytics::DesignEvent(const std::string& id, double value) {
  AnalyticsEvent e = Event("design", id);
  e.hasValue = true;
  e.value = value;
  Record(std::move(e));
}

void Analytics::AdRewardReceived(const std::string& placement) {
  AnalyticsEvent e = Event("ad", placement);
  e.action = "RewardReceived";
  e.adType = "RewardedVideo";
  e.adNetwork = State().adNetwork;
  Record(std::move(e));
}

void Analytics::SetCustomDimension01(const std::string& value) {
  // Set outside Record, so the group can be read back even while analytics is off.
  State().dimension01 = value;
  AnalyticsEvent e = Event("dimension01", "");
  e.dimension = value;
  Record(std::move(e));
}

void Analytics::Record(AnalyticsEvent event) {
  AnalyticsState& s = State();
  if (!s.enabled) return;
  // Sent first, because the push below moves the event away.
  if (s.client) s.client->Send(event);
  s.events.push_back(std::move(event));
}

void Analytics::SetClient(std::unique_ptr<IAnalyticsClient> client) { State().client = std::move(client); }
IAnalyticsClient* Analytics::Client() { return State().client.get(); }
void Analytics::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Analytics::Enabled() { return State().enabled; }
void Analytics::SetAdNetwork(std::string name) { State().adNetwork = std::move(name); }
const std::vector<AnalyticsEvent>& Analytics::Events() { return State().events; }
const std::string& Analytics::CustomDimension01() { return State().dimension01; }
void Analytics::ClearEvents() { State().events.clear(); }

}  // namespace cobbleton
