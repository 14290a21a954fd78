// The tuning of time away and of every day, in content/, read and checked once at start.
//
// offline_earnings.json: {"idleTimeCap": 21600, "notificationTitles": "notification_titles.txt"}:
//   the longest absence paid, in seconds (above 0, at most a year), and the text asset of the
//   reminders' titles, one title per line (at least one line that is not empty).
// daily_rewards.json: {"rewards": [{"type": "Gems", "amount": 10, "title": "10 Gems",
//   "description": "...", "icon": "gem"}, ...]}: one record a day, 7 or 8 of them. "type" is one of
//   Chest, Gems, XP, XPBoost, SpeedBoost, ExclusiveCard; "amount" a whole number above 0 (for a
//   Chest the box's kind, from 0). An ExclusiveCard names its builder with "builder" instead of
//   an amount; the scene checks the name against the roster (an exclusive builder) and puts
//   its id in the amount.
//
// Problems read "daily_rewards.json: rewards[3].amount: must be a whole number above 0".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/daily_reward_manager.h"

namespace cobbleton {

struct AwayContent {
  double idleTimeCap = 0;
  std::string notificationText;
  std::vector<DailyReward> rewards;
  // By day: the builder an ExclusiveCard names, empty for the other types.
  std::vector<std::string> cardBuilders;
};

inline constexpr int kMinCalendarDays = 7;
// The calendar window shows every day at once, in two rows of four.
inline constexpr int kMaxCalendarDays = 8;
inline constexpr double kMaxIdleTimeCap = 365 * 24 * 3600.0;

[[nodiscard]] std::optional<DailyRewardType> DailyRewardTypeFromName(std::string_view name);

// Parse the text of a file; problems are appended, and nullopt comes back when there are any.
[[nodiscard]] std::optional<AwayContent> ParseDailyRewards(std::string_view text, std::vector<std::string>& problems);
// idleTimeCap and the name of the titles' asset.
struct OfflineEarningsTuning {
  double idleTimeCap = 0;
  std::string notificationTitles;
};
[[nodiscard]] std::optional<OfflineEarningsTuning> ParseOfflineEarnings(std::string_view text,
                                                                        std::vector<std::string>& problems);
// The lines of the titles' asset as the handler takes them; a problem when none is left.
[[nodiscard]] bool CheckNotificationTitles(std::string_view text, const std::string& file,
                                           std::vector<std::string>& problems);

// The three files from the resource folder.
[[nodiscard]] std::optional<AwayContent> LoadAwayContent(std::vector<std::string>& problems);

}  // namespace cobbleton
