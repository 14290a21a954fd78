/*
 * Turns the JSON list of trophies into checked records. ParseAchievements walks the entries and
 * ReadAchievement fills one record from each; faults are gathered in the caller's list instead of
 * stopping the work, so one run reports them together. If even one was added, no list is returned
 * at all.
 */
#include "scene/achievement_content.h"

#include <set>

#include "builders/builder_manager.h"
#include "economy/content_record.h"
#include "economy/resource_manager.h"

namespace cobbleton {
namespace {

constexpr const char* kFile = "achievements.json";
// Indexed by the enum's value, so the order must be that of AchievementKind: entry 2 is
// "RarityFound" and AchievementKind::RarityFound is 2.
constexpr const char* kKindNames[kAchievementKindCount] = {
    "BuildingsFinished", "GoldEarned",   "RarityFound",  "EveryRarityFound", "LegendaryAtWork", "BuilderLevel",
    "DailyStreak",       "BombBlast",    "AccountLevel", "BoxesOpened",      "BonusesTaken",    "AdvertsWatched"};

std::string KindList() {
  std::string out;
  for (int i = 0; i < kAchievementKindCount; ++i) out += (i ? ", " : "") + std::string(kKindNames[i]);
  return out;
}

void ReadKind(ContentRecord& r, AchievementData& a) {
  const auto kind = r.Text("kind", true);
  if (!kind) return;
  const auto parsed = AchievementKindFromName(*kind);
  if (!parsed) return r.Problem("kind", "\"" + *kind + "\" is not one of " + KindList());
  a.kind = *parsed;
  if (a.kind != AchievementKind::RarityFound) return;
  const auto rarity = r.Text("rarity", true);
  const auto found = rarity ? RarityFromName(*rarity) : std::nullopt;
  if (rarity && (!found || *found == BuilderRarity::Default))
    r.Problem("rarity", "\"" + *rarity + "\" is not Common, Rare, Epic or Legendary");
  if (found) a.rarity = static_cast<int>(*found);
}

void ReadGoal(ContentRecord& r, AchievementData& a) {
  const auto goal = r.Number("goal", true);
  if (!goal) return;
  if (*goal < 1) return r.Problem("goal", "must be at least 1");
  // Default takes one of the kRarityCount places and is not counted, so a higher goal could not be
  // reached.
  if (a.kind == AchievementKind::EveryRarityFound && *goal > kRarityCount - 1)
    return r.Problem("goal", "there are only " + std::to_string(kRarityCount - 1) + " rarities to find");
  a.goal = *goal;
}

void ReadAchievement(ContentRecord& r, std::set<std::string>& ids, std::vector<AchievementData>& out) {
  AchievementData a;
  if (auto id = r.Text("id", true)) {
    // An empty id is not put in `ids`, so two of them give two "must not be empty" faults and no
    // duplicate one.
    if (id->empty()) r.Problem("id", "must not be empty");
    else if (!ids.insert(*id).second) r.Problem("id", "\"" + *id + "\" is used by an earlier achievement");
    a.id = *id;
  }
  if (auto title = r.Text("title", true)) a.title = *title;
  if (auto text = r.Text("description", true)) a.description = *text;
  // The kind goes first, since ReadGoal's upper limit depends on it.
  ReadKind(r, a);
  ReadGoal(r, a);
  if (auto colour = r.Text("colour", true)) {
    if (auto parsed = engine::Colour::ParseHtml(*colour)) a.colour = *parsed;
    else r.Problem("colour", "\"" + *colour + "\" is not an HTML colour");
  }
  // Added even with faults, so that later entries are still checked; ParseAchievements then drops
  // the whole list.
  out.push_back(std::move(a));
}

}  // namespace

const char* AchievementKindName(AchievementKind kind) {
  const auto i = static_cast<int>(kind);
  return i >= 0 && i < kAchievementKindCount ? kKindNames[i] : "?";
}

std::optional<AchievementKind> AchievementKindFromName(std::string_view name) {
  for (int i = 0; i < kAchievementKindCount; ++i)
    if (name == kKindNames[i]) return static_cast<AchievementKind>(i);
  return std::nullopt;
}

std::string AchievementData::Text() const {
  static constexpr std::string_view kGoal = "{goal}";
  std::string out = description;
  // Only the first "{goal}" is replaced: in "Open {goal} boxes" it is found at 5 and its six
  // characters give way to the number.
  const std::size_t at = out.find(kGoal);
  if (at != std::string::npos) out.replace(at, kGoal.size(), ResourceManager::CurrencyToString(goal));
  return out;
}

std::optional<std::vector<AchievementData>> ParseAchievements(std::string_view text, std::vector<std::string>& problems) {
  // The caller's list may already hold other faults: 2 before and 3 after means this text added
  // one.
  const std::size_t before = problems.size();
  // With exceptions off, broken JSON gives a discarded value instead of throwing out of here.
  const engine::Json root = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  std::vector<AchievementData> out;
  std::set<std::string> ids;
  if (const engine::Json* list = engine::ContentList(root, "achievements", kFile, problems)) {
    engine::ForEachObjectEntry(*list, std::string(kFile) + ": achievements", problems,
                               [&](const engine::Json& e, const std::string& where) {
                                 // The record is named by its id as well as its place.
                                 const auto id = e.find("id");
                                 // The type is tested first because get<std::string> throws on an
                                 // id that is not a text.
                                 const std::string named =
                                     id != e.end() && id->is_string() ? where + " \"" + id->get<std::string>() + "\"" : where;
                                 ContentRecord r{e, named, problems};
                                 ReadAchievement(r, ids, out);
                               });
  }
  if (problems.size() != before) return std::nullopt;
  return out;
}

std::optional<std::vector<AchievementData>> LoadAchievementContent(std::vector<std::string>& problems) {
  const auto text = ReadContent(kFile, problems);
  if (!text) return std::nullopt;
  return ParseAchievements(*text, problems);
}

}  // namespace cobbleton
