/*
 * Turns the text of the content files into checked values for time away and the daily calendar.
 * LoadAwayContent reads the offline tuning first, because it names the titles file, then checks
 * the titles and parses the rewards into the AwayContent it returns. The parsers gather the faults
 * of a file's fields instead of stopping at the first, and give a result only if the shared
 * problem list has not grown.
 */
#include "economy/away_content.h"

#include <cmath>
#include <limits>

#include "economy/return_to_game_handler.h"
#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {
namespace {

constexpr const char* kRewardsFile = "daily_rewards.json";
constexpr const char* kOfflineFile = "offline_earnings.json";

// A text field of a record; "" (with the problem noted) when missing or not a text.
std::string TextOf(const engine::Json& e, const std::string& where, const char* key, std::vector<std::string>& problems) {
  const auto it = e.find(key);
  if (it == e.end() || !it->is_string() || it->get<std::string>().empty()) {
    problems.push_back(where + "." + key + ": needs a text");
    return {};
  }
  return it->get<std::string>();
}

// Appends one entry to both lists even when fields are faulty, so rewards[i] and cardBuilders[i]
// keep meaning the same day. The noted problems make ParseDailyRewards drop the whole result
// afterwards.
void ReadReward(const engine::Json& e, const std::string& where, AwayContent& out, std::vector<std::string>& problems) {
  DailyReward reward;
  const std::string typeName = TextOf(e, where, "type", problems);
  const auto type = DailyRewardTypeFromName(typeName);
  if (!typeName.empty() && !type) problems.push_back(where + ".type: \"" + typeName + "\" is not a reward type");
  // An unknown type falls back to Gems only so that the remaining fields are still checked; the
  // problem already noted keeps this value from getting out.
  reward.type = type.value_or(DailyRewardType::Gems);
  reward.title = TextOf(e, where, "title", problems);
  reward.description = TextOf(e, where, "description", problems);
  reward.icon = TextOf(e, where, "icon", problems);
  std::string builder;
  if (reward.type == DailyRewardType::ExclusiveCard) {
    builder = TextOf(e, where, "builder", problems);
  } else {
    const long long min = reward.type == DailyRewardType::Chest ? 0 : 1;
    const auto it = e.find("amount");
    // The integer test comes before get, and the upper bound keeps the cast to 32 bits from
    // changing the value. An amount of 0 passes for a Chest and is refused for Gems.
    if (it == e.end() || !it->is_number_integer() || it->get<long long>() < min ||
        it->get<long long>() > std::numeric_limits<std::int32_t>::max()) {
      problems.push_back(where + ".amount: must be a whole number " + (min == 0 ? "from 0" : "above 0"));
    } else {
      reward.amount = static_cast<std::int32_t>(it->get<long long>());
    }
  }
  out.rewards.push_back(std::move(reward));
  out.cardBuilders.push_back(std::move(builder));
}

}  // namespace

std::optional<DailyRewardType> DailyRewardTypeFromName(std::string_view name) {
  // Compares against DailyRewardTypeName, so the spelling lives in one place; the match is exact,
  // so "gems" is not found. The loop needs the enum values to run from 0 to kTypeCount - 1 without
  // gaps.
  for (int i = 0; i < DailyRewardManager::kTypeCount; ++i) {
    const auto type = static_cast<DailyRewardType>(i);
    if (name == DailyRewardTypeName(type)) return type;
  }
  return std::nullopt;
}

std::optional<AwayContent> ParseDailyRewards(std::string_view text, std::vector<std::string>& problems) {
  // The caller's list may already hold problems from elsewhere, so only growth past this size
  // counts as a failure here.
  const std::size_t before = problems.size();
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  const engine::Json* list = engine::ContentList(root, "rewards", kRewardsFile, problems);
  if (!list) return std::nullopt;
  AwayContent content;
  engine::ForEachObjectEntry(*list, std::string(kRewardsFile) + ": rewards", problems,
                             [&](const engine::Json& e, const std::string& where) { ReadReward(e, where, content, problems); });
  if (list->size() < kMinCalendarDays || list->size() > kMaxCalendarDays)
    problems.push_back(std::string(kRewardsFile) + ": rewards: needs " + std::to_string(kMinCalendarDays) + " to " +
                       std::to_string(kMaxCalendarDays) + " days");
  if (problems.size() != before) return std::nullopt;
  return content;
}

std::optional<OfflineEarningsTuning> ParseOfflineEarnings(std::string_view text, std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  // With exceptions switched off, malformed text yields a discarded value, which the test below
  // reports in the same way as a root that is not an object.
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  const std::string file = kOfflineFile;
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back(file + ": is not a JSON object");
    return std::nullopt;
  }
  OfflineEarningsTuning tuning;
  const auto cap = root.find("idleTimeCap");
  if (cap == root.end() || !cap->is_number() || !std::isfinite(cap->get<double>()) || cap->get<double>() <= 0 ||
      cap->get<double>() > kMaxIdleTimeCap) {
    problems.push_back(file + ": idleTimeCap: must be a number of seconds above 0, at most a year");
  } else {
    tuning.idleTimeCap = cap->get<double>();
  }
  tuning.notificationTitles = TextOf(root, file, "notificationTitles", problems);
  // A file beside this one in content/, never a path elsewhere.
  const std::string& titles = tuning.notificationTitles;
  // Refuses both kinds of slash and a leading dot, so "a/b.txt" and ".." both fail. The empty test
  // comes first because front() needs a character; TextOf has already noted that fault.
  if (!titles.empty() && (titles.find_first_of("/\\") != std::string::npos || titles.front() == '.'))
    problems.push_back(file + ": notificationTitles: must name a file in content/ itself");
  if (problems.size() != before) return std::nullopt;
  return tuning;
}

bool CheckNotificationTitles(std::string_view text, const std::string& file, std::vector<std::string>& problems) {
  for (const std::string& line : SplitNotificationLines(text))
    if (!line.empty()) return true;
  problems.push_back(file + ": needs at least one title line");
  return false;
}

// Stops at the first file that fails, so faults in a later file show up only once the earlier ones
// are right.
std::optional<AwayContent> LoadAwayContent(std::vector<std::string>& problems) {
  std::string why;
  const auto offlineText = engine::Files::ReadResource(kOfflineFile, &why);
  if (!offlineText) {
    problems.push_back(std::string(kOfflineFile) + ": " + why);
    return std::nullopt;
  }
  const auto tuning = ParseOfflineEarnings(*offlineText, problems);
  if (!tuning) return std::nullopt;
  const auto titles = engine::Files::ReadResource(tuning->notificationTitles, &why);
  if (!titles) {
    problems.push_back(tuning->notificationTitles + ": " + why);
    return std::nullopt;
  }
  if (!CheckNotificationTitles(*titles, tuning->notificationTitles, problems)) return std::nullopt;
  const auto rewardsText = engine::Files::ReadResource(kRewardsFile, &why);
  if (!rewardsText) {
    problems.push_back(std::string(kRewardsFile) + ": " + why);
    return std::nullopt;
  }
  auto content = ParseDailyRewards(*rewardsText, problems);
  if (!content) return std::nullopt;
  content->idleTimeCap = tuning->idleTimeCap;
  content->notificationText = *titles;
  return content;
}

}  // namespace cobbleton
