/*
 * Turns the palette JSON into two parallel sets of cues, colours and badges for the rarities and
 * badges for the rewards. ParsePalette walks each list through ReadNamed, which calls back once
 * per record found, in enum order and not in the file's order, and the callbacks append to the cue
 * vectors. Problems are gathered in the caller's list instead of stopping at the first, so one run
 * reports them together. A palette comes back whole or not at all.
 */
#include "scene/palette_content.h"

#include <functional>

#include "builders/builder_manager.h"
#include "economy/content_record.h"
#include "engine/json.h"
#include "site/block_lookup.h"
#include "site/building_data.h"

namespace cobbleton {
namespace {

constexpr const char* kFile = "palette.json";
// Counts the markup as well: "<sprite index=0>" uses 16 of the 24.
constexpr std::size_t kLongestBadge = 24;

// One object of named records ("rarities", "rewards"): each of `count` names once, read by
// `read` as (record, "FILE: list.Name", index); an unknown name is a problem.
void ReadNamed(const engine::Json& root, const char* list, int count, const std::function<const char*(int)>& nameOf,
               std::vector<std::string>& problems, const std::function<void(const engine::Json&, const std::string&)>& read) {
  const std::string where = std::string(kFile) + ": " + list;
  std::string known;
  // Joined once, as both the missing-list message and the unknown-name message quote the accepted
  // names.
  for (int i = 0; i < count; ++i) known += std::string(i ? ", " : "") + nameOf(i);
  const auto it = root.find(list);
  if (it == root.end() || !it->is_object()) {
    problems.push_back(where + ": missing: an object with a record for each of " + known);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const char* name = nameOf(i);
    const auto e = it->find(name);
    if (e == it->end() || !e->is_object()) {
      problems.push_back(where + "." + name + ": missing");
      // Goes on to the next name, so a file lacking several records has each of them reported.
      continue;
    }
    read(*e, where + "." + name);
  }
  // A second pass, over the file's own keys, catches what the first cannot see: a misspelt name
  // leaves one "missing" above and one "not one of" here.
  for (const auto& [key, value] : it->items()) {
    bool listed = false;
    for (int i = 0; i < count; ++i) listed = listed || key == nameOf(i);
    if (!listed) problems.push_back(where + "." + key + ": not one of " + known);
  }
}

// The record's badge: a short text unlike the badges before it in its list.
std::string Badge(const engine::Json& e, const std::string& where, const std::vector<std::string>& before,
                  const std::function<const char*(int)>& nameOf, std::vector<std::string>& problems) {
  ContentRecord r{e, where, problems};
  const auto badge = r.Text("badge", true);
  if (!badge) return {};
  if (badge->empty() || badge->size() > kLongestBadge) {
    r.Problem("badge", "must be a text of 1 to " + std::to_string(kLongestBadge) + " characters");
    return {};
  }
  // Failed badges stand in `before` as empty texts. They cannot clash with this one, since an
  // empty badge was refused above.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == *badge) r.Problem("badge", std::string("the same as ") + nameOf(static_cast<int>(i)) + "'s");
  }
  return *badge;
}

}  // namespace

std::optional<PaletteCues> ParsePalette(std::string_view text, std::vector<std::string>& problems) {
  // The list may already hold problems of other content, so success is judged by growth from this
  // count, not by the list being empty.
  const std::size_t before = problems.size();
  // With exceptions turned off, malformed text gives a discarded value, which the next check turns
  // into a problem.
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back(std::string(kFile) + ": is not a JSON object");
    return std::nullopt;
  }
  PaletteCues cues;
  const std::function<const char*(int)> rarityName = [](int i) { return RarityName(static_cast<BuilderRarity>(i)); };
  ReadNamed(root, "rarities", kRarityCount, rarityName, problems, [&](const engine::Json& e, const std::string& where) {
    ContentRecord r{e, where, problems};
    // White only fills the slot after a bad colour; the problem recorded with it makes the whole
    // result nullopt.
    engine::Colour colour = engine::Colour::White;
    if (const auto html = r.Text("colour", true)) {
      if (const auto c = engine::Colour::ParseHtml(*html))
        colour = *c;
      else
        r.Problem("colour", "not an HTML colour");
    }
    cues.rarityColours.push_back(colour);
    // The badge is checked against the earlier ones before it is appended, so it is not compared
    // with itself.
    cues.rarityBadges.push_back(Badge(e, where, cues.rarityBadges, rarityName, problems));
  });
  const std::function<const char*(int)> rewardName = [](int i) { return RewardTypeName(static_cast<RewardType>(i)); };
  ReadNamed(root, "rewards", kRewardTypeCount, rewardName, problems, [&](const engine::Json& e, const std::string& where) {
    cues.rewardBadges.push_back(Badge(e, where, cues.rewardBadges, rewardName, problems));
  });
  if (problems.size() != before) return std::nullopt;
  return cues;
}

std::optional<PaletteCues> LoadPaletteContent(std::vector<std::string>& problems) {
  const auto text = ReadContent(kFile, problems);
  if (!text) return std::nullopt;
  return ParsePalette(*text, problems);
}

}  // namespace cobbleton
