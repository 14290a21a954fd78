// Analytics: the events the game reports. Every event goes to the analytics client behind
// IAnalyticsClient; the game's client appends one JSON object a line to "analytics.jsonl" in the
// data folder (JsonLinesAnalytics), and another sink can take its place with SetClient. Turned
// off (SetEnabled(false)), nothing is sent anywhere.
//
// The events of this run are also kept in memory in the order sent (Events), so tests and the
// simulator can read back what was reported.
//
// Event kinds and their fields:
//   design       id, optional value       "Upgrades:3_Purchased", "LevelUp" 4
//   progression  status, id               "complete" "level_0"
//   ad           action, adType, adNetwork, placement
//                                         "RewardReceived" "RewardedVideo" <network> "bonus_TapBooster"
//   dimension01  value                    "A"
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"

namespace cobbleton {

struct AnalyticsEvent {
  std::string kind;    // "progression", "design", "ad", "dimension01"
  std::string status;  // for progression: "start", "complete", "fail"
  std::string id;      // "level_0", "Upgrades:3_Purchased"; for an ad event its placement
  // The number a design event may carry ("LevelUp" with the level just completed).
  bool hasValue = false;
  double value = 0;
  // Ad events: what happened, the kind of advert, and the advertising service's name.
  std::string action, adType, adNetwork;
  // Custom dimension 01: the test group.
  std::string dimension;

  // The fields of the event as written to a line (without the time).
  [[nodiscard]] engine::OrderedJson Fields() const;
};

// Where events go. Called on the frame thread, once per event, in the order sent.
class IAnalyticsClient {
 public:
  virtual ~IAnalyticsClient() = default;
  virtual void Send(const AnalyticsEvent& event) = 0;
};

// Appends {"time": "2026-12-24T01:02:03Z", "event": KIND, ...fields} as one line per event to
// `path`. A line that cannot be written is reported once in the log and the game goes on.
class JsonLinesAnalytics : public IAnalyticsClient {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path path) : path_(std::move(path)) {}
  void Send(const AnalyticsEvent& event) override;
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  // The file name in the data folder.
  static constexpr const char* kFileName = "analytics.jsonl";

 private:
  std::filesystem::path path_;
  bool reportedFailure_ = false;
};

class Analytics {
 public:
  // A progression event: status "start", "complete" or "fail" and the step's id.
  static void ProgressionEvent(const std::string& status, const std::string& id);
  // A design event: an id, with or without a number.
  static void DesignEvent(const std::string& id);
  static void DesignEvent(const std::string& id, double value);
  // A rewarded advert paid out for `placement` ("bonus_GhostBuilders", "reward_Bomb", ...).
  static void AdRewardReceived(const std::string& placement);
  static void SetCustomDimension01(const std::string& value);
  static void Record(AnalyticsEvent event);

  // The client events go to (none: kept in memory only). Replaces the one before.
  static void SetClient(std::unique_ptr<IAnalyticsClient> client);
  [[nodiscard]] static IAnalyticsClient* Client();
  // Off: events are neither sent nor kept. On by default.
  static void SetEnabled(bool enabled);
  [[nodiscard]] static bool Enabled();
  // The advertising service's name that ad events carry (a setting).
  static void SetAdNetwork(std::string name);

  [[nodiscard]] static const std::vector<AnalyticsEvent>& Events();
  [[nodiscard]] static const std::string& CustomDimension01();
  static void ClearEvents();
};

}  // namespace cobbleton
