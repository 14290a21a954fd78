/*
 * Turns the two tuning texts into checked tables. Each Load function fetches its text and passes
 * it to the matching Parse function, which hands the records one by one to a Read helper that
 * fills a struct and adds a line to the shared problems list for what is wrong. Reading goes on
 * after a problem, so one run can report several. The half-filled results don't leave the file,
 * because the Parse functions return nullopt if the list has grown.
 */
#include "economy/economy_content.h"

#include <cmath>
#include <limits>

#include "engine/files/files.h"
#include "economy/content_record.h"
#include "engine/json.h"

namespace cobbleton {
namespace {

// What each effect needs of its amounts: a dig power or multiplier of 0 would stall the
// builders or pay nothing, and a slot upgrade unlocks one slot a level from at least one.
void CheckAmounts(ContentRecord& r, UpgradeType type, double base, double increase) {
  switch (type) {
    case UpgradeType::DigPower:
    case UpgradeType::EarningMultiplier:
      if (base <= 0) r.Problem("baseAmount", "must be above 0");
      if (increase < 0) r.Problem("increaseAmount", "must not be negative");
      break;
    case UpgradeType::UnlockSlot:
      if (base < 1) r.Problem("baseAmount", "at least one slot starts unlocked: must be 1 or more");
      if (increase != 1) r.Problem("increaseAmount", "a purchase unlocks one slot: must be 1");
      break;
  }
}

// `index` is the record's place in the list and, cast to the enum, the type expected there. It is
// taken from out.size(), so this must push exactly one entry per call, even for a bad record, or
// later records would be held to the wrong type. An UnlockSlot record at index 1 is reported
// because EarningMultiplier belongs there.
void ReadUpgrade(ContentRecord& r, std::size_t index, std::vector<UpgradeInfo>& out) {
  UpgradeInfo info;
  const auto type = r.Text("type", true);
  const auto parsed = type ? UpgradeTypeFromName(*type) : std::nullopt;
  const auto expected = static_cast<UpgradeType>(index);
  if (type && !parsed) {
    r.Problem("type", "\"" + *type + "\" is not DigPower, EarningMultiplier or UnlockSlot");
  } else if (parsed && index < static_cast<std::size_t>(kUpgradeTypeCount) && *parsed != expected) {
    r.Problem("type", "\"" + *type + "\" stands where " + UpgradeTypeName(expected) +
                          " belongs (the upgrades come in the order DigPower, EarningMultiplier, UnlockSlot)");
  }
  if (parsed) info.Type = *parsed;
  if (auto title = r.Text("title", true)) info.title = *title;
  if (auto effect = r.Text("effect", true)) info.effectText = *effect;
  const auto basePrice = r.Number("basePrice", true);
  const auto scaling = r.Number("priceScaling", true);
  const auto base = r.Number("baseAmount", true);
  const auto increase = r.Number("increaseAmount", true);
  if (basePrice) {
    info.BasePrice = *basePrice;
    if (*basePrice <= 0) r.Problem("basePrice", "must be above 0");
  }
  if (scaling) {
    info.PriceScaling = static_cast<float>(*scaling);
    if (*scaling < 0) r.Problem("priceScaling", "must not be negative: prices never fall with the level");
  }
  if (base) info.BaseAmount = static_cast<float>(*base);
  if (increase) info.IncreaseAmount = static_cast<float>(*increase);
  // The limits depend on the type, so they can be checked only when the type and both amounts were
  // read.
  if (parsed && base && increase) CheckAmounts(r, info.Type, *base, *increase);
  if (auto max = r.Whole("maxLevel", 0, UpgradeInfo::kDefaultMaxLevel)) info.SetMaxLevel(*max);
  out.push_back(std::move(info));
}

// Adds one reward to `level`, or none if the type is missing or unknown. The type is found by
// comparing with LevelUpRewardTypeName of each value, so the accepted spellings are the ones that
// function gives.
void ReadReward(ContentRecord& r, Level& level) {
  LevelUpReward reward;
  const auto type = r.Text("type", true);
  if (!type) return;
  bool known = false;
  for (int i = 0; i < kLevelUpRewardTypeCount; ++i) {
    if (*type == LevelUpRewardTypeName(static_cast<LevelUpRewardType>(i))) {
      reward.Type = static_cast<LevelUpRewardType>(i);
      known = true;
    }
  }
  if (!known) {
    r.Problem("type", "\"" + *type + "\" is not NewSlot, BuilderBox or Gems");
    return;
  }
  switch (reward.Type) {
    case LevelUpRewardType::NewSlot:
      break;
    case LevelUpRewardType::Gems:
      if (auto amount = r.Number("amount", true)) {
        reward.Amount = static_cast<float>(*amount);
        if (*amount <= 0) r.Problem("amount", "gems must be above 0");
      }
      break;
    // Kind 0 is a valid box, so the range starts at 0, while gems must be above 0. An absent
    // amount gets its own message here, which says what the number means.
    case LevelUpRewardType::BuilderBox:
      // The kind of box, by number.
      if (auto kind = r.Whole("amount", 0, 99)) reward.Amount = static_cast<float>(*kind);
      else if (!r.e.contains("amount")) r.Problem("amount", "missing (the kind of box, a whole number)");
      break;
  }
  level.Rewards.push_back(reward);
}

void ReadLevel(ContentRecord& r, std::vector<Level>& out) {
  Level level;
  if (auto xp = r.Number("requiredXP", true)) {
    level.RequiredXP = *xp;
    if (*xp <= 0) r.Problem("requiredXP", "must be above 0");
  }
  if (const engine::Json* rewards = r.List("rewards")) {
    // The path grows with the nesting, so a bad amount is named like levels.json:
    // levels[2].rewards[0].amount.
    engine::ForEachObjectEntry(*rewards, r.where + ".rewards", r.problems, [&](const engine::Json& e, const std::string& where) {
      ContentRecord reward{e, where, r.problems};
      ReadReward(reward, level);
    });
  }
  // Messages are plain texts, not records, so they have their own loop; an entry of another kind
  // is reported by its index and the rest are still read.
  if (const engine::Json* messages = r.List("messages")) {
    for (std::size_t i = 0; i < messages->size(); ++i) {
      const auto& m = (*messages)[i];
      if (m.is_string())
        level.CustomRewardMessages.push_back(m.get<std::string>());
      else
        r.Problem("messages[" + std::to_string(i) + "]", "is not a text");
    }
  }
  out.push_back(std::move(level));
}

}  // namespace

std::optional<std::vector<UpgradeInfo>> ParseUpgrades(std::string_view text, std::vector<std::string>& problems) {
  // The list may already hold another file's problems, so success means that it did not grow, not
  // that it is empty: with 2 entries before and 2 after, the result is returned.
  const std::size_t before = problems.size();
  const std::string file = "upgrades.json";
  const auto root = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  std::vector<UpgradeInfo> out;
  if (const engine::Json* list = engine::ContentList(root, "upgrades", file, problems)) {
    engine::ForEachObjectEntry(*list, file + ": upgrades", problems, [&](const engine::Json& e, const std::string& where) {
      ContentRecord r{e, where, problems};
      ReadUpgrade(r, out.size(), out);
    });
    // Counts the list's entries, also one that is not an object. A fourth record passes
    // ReadUpgrade's order check, which stops at the last known type, but is caught here.
    if (list->size() != static_cast<std::size_t>(kUpgradeTypeCount)) {
      problems.push_back(file + ": upgrades: has " + std::to_string(list->size()) +
                         " records; needs exactly one for each of DigPower, EarningMultiplier and UnlockSlot");
    }
  }
  if (problems.size() != before) return std::nullopt;
  return out;
}

std::optional<LevelTable> ParseLevels(std::string_view text, std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  const std::string file = "levels.json";
  const auto root = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  LevelTable table;
  if (const engine::Json* list = engine::ContentList(root, "levels", file, problems)) {
    if (root.contains("postmaxScaling")) {
      const auto& v = root["postmaxScaling"];
      // Compared as long long before narrowing to int, so 5000000000 is refused and not cut to a
      // different number. 2.5 is refused as well, being no integer.
      if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 1000000000)
        table.postmaxScaling = static_cast<int>(v.get<long long>());
      else
        problems.push_back(file + ": postmaxScaling: must be a whole number from 0 to 1000000000");
    }
    engine::ForEachObjectEntry(*list, file + ": levels", problems, [&](const engine::Json& e, const std::string& where) {
      ContentRecord r{e, where, problems};
      ReadLevel(r, table.levels);
    });
    if (list->empty()) problems.push_back(file + ": levels: needs at least one level");
  }
  if (problems.size() != before) return std::nullopt;
  return table;
}

std::optional<std::vector<UpgradeInfo>> LoadUpgrades(std::vector<std::string>& problems) {
  const auto text = ReadContent("upgrades.json", problems);
  if (!text) return std::nullopt;
  return ParseUpgrades(*text, problems);
}

std::optional<LevelTable> LoadLevels(std::vector<std::string>& problems) {
  const auto text = ReadContent("levels.json", problems);
  if (!text) return std::nullopt;
  return ParseLevels(*text, problems);
}

std::optional<EconomyContent> LoadEconomyContent(std::vector<std::string>& problems) {
  // Both files are read before either result is tested, so a problem in the upgrades does not hide
  // those in the levels.
  auto upgrades = LoadUpgrades(problems);
  auto levels = LoadLevels(problems);
  if (!upgrades || !levels) return std::nullopt;
  return EconomyContent{std::move(*upgrades), std::move(*levels)};
}

}  // namespace cobbleton
