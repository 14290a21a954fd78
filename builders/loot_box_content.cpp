/*
 * Turns the text of the card box file into LootBoxData records, checking it against the roster on
 * the way. ParseLootBoxes walks the boxes and hands each to a BoxReader, which writes good fields
 * into the record and appends a message for a bad one to the caller's problems list. Reading goes
 * on past a bad field or row, so one run can report several faults, and a result comes back only
 * if the run added none. LoadLootBoxes feeds it the resource file, and CheckGrantedBoxes compares
 * the finished list with the level rewards.
 */
#include "builders/loot_box_content.h"

#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {

namespace {

// One box record: every fault is noted as "WHERE: KEY: why".
class BoxReader {
 public:
  BoxReader(std::string where, std::vector<std::string>& problems) : where_(std::move(where)), problems_(problems) {}

  void Problem(const std::string& key, const std::string& why) {
    problems_.push_back(where_ + ": " + key + ": " + why);
    ok = false;
  }

  // Shared by the boxes and cardBox. A bad field keeps the record's earlier value, which does no
  // harm because ParseLootBoxes drops the whole result once a problem is noted.
  void Look(const engine::Json& j, LootBoxData& box) {
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      Problem("name", "missing: the box's title");
    else
      box.name = j["name"].get<std::string>();
    Colour(j, "colour", box.colour);
    Colour(j, "trimColour", box.trimColour);
  }

  // A whole number from 0 up to kMaxPoolEntries.
  std::optional<int> Count(const engine::Json& j, const std::string& key, const char* field) {
    // `field` is what is looked up in `j`, while `key` is the longer path shown in the message,
    // such as "distributions[0].numberToInclude".
    if (!j.contains(field)) {
      Problem(key, "missing");
      return std::nullopt;
    }
    const engine::Json& v = j[field];
    if (!v.is_number_integer()) {
      Problem(key, "must be a whole number");
      return std::nullopt;
    }
    // Compared as long long, so a number too big for int is refused here before the narrowing at
    // the end.
    if (v.get<long long>() < 0) {
      Problem(key, "must not be negative");
      return std::nullopt;
    }
    if (v.get<long long>() > kMaxPoolEntries) {
      Problem(key, "must be at most " + std::to_string(kMaxPoolEntries));
      return std::nullopt;
    }
    return v.get<int>();
  }

  void Distributions(const engine::Json& j, const RosterContent& roster, LootBoxData& box) {
    if (!j.contains("distributions") || !j["distributions"].is_array() || j["distributions"].empty())
      return Problem("distributions", "needs a list of {\"rarity\", \"numberToInclude\"}");
    // Entries the record started with must not mix with those of the file.
    box.Distributions.clear();
    long long pool = 0;
    const engine::Json& list = j["distributions"];
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string key = "distributions[" + std::to_string(i) + "]";
      const engine::Json& d = list[i];
      if (!d.is_object()) {
        Problem(key, "is not an object");
        continue;
      }
      LootDistribution out;
      std::optional<BuilderRarity> rarity;
      if (d.contains("rarity") && d["rarity"].is_string()) rarity = RarityFromName(d["rarity"].get<std::string>());
      if (!rarity) Problem(key + ".rarity", "not one of Default, Common, Rare, Epic, Legendary");
      const auto n = Count(d, key + ".numberToInclude", "numberToInclude");
      // Both fields have been checked by now, so a row with two faults gives two messages before
      // it is skipped.
      if (!rarity || !n) continue;
      out.Rarity = *rarity;
      out.NumberToInclude = *n;
      // A row of 0 entries may name a rarity nobody can be drawn from, since it adds nothing to
      // the pool.
      if (*n > 0 && !HasDrawable(roster, *rarity))
        Problem(key + ".rarity", std::string("no ") + RarityName(*rarity) +
                                     " builder can be drawn (every one is exclusive, or there is none)");
      pool += *n;
      box.Distributions.push_back(out);
    }
    // Count bounds a single row, this the sum: two rows of 60000 each pass there but make 120000
    // here.
    if (pool > kMaxPoolEntries) Problem("distributions", "hold more than " + std::to_string(kMaxPoolEntries) + " entries");
    if (auto cards = Count(j, "cardAmount", "cardAmount")) {
      box.CardAmount = *cards;
      // With rows of 70, 25 and 5 the pool is 100, so a cardAmount of 100 passes and 101 is
      // reported.
      if (*cards > pool)
        Problem("cardAmount", std::to_string(*cards) + " cards but the pool holds only " + std::to_string(pool) +
                                  " entries (the sum of numberToInclude)");
    }
  }

  bool ok = true;

 private:
  void Colour(const engine::Json& j, const char* key, engine::Colour& out) {
    if (!j.contains(key)) return Problem(key, "missing: an HTML colour");
    const auto colour = j[key].is_string() ? engine::Colour::ParseHtml(j[key].get<std::string>()) : std::nullopt;
    if (!colour) return Problem(key, "not an HTML colour");
    out = *colour;
  }
  static bool HasDrawable(const RosterContent& roster, BuilderRarity rarity) {
    for (const BuilderData& b : roster.builders)
      if (b.rarity == rarity && !b.exclusive) return true;
    return false;
  }

  std::string where_;
  std::vector<std::string>& problems_;
};

}  // namespace

std::optional<LootBoxContent> ParseLootBoxes(std::string_view text, std::string_view file, const RosterContent& roster,
                                             std::vector<std::string>& problems) {
  // The caller's list may already hold problems from elsewhere, so success is judged by growth,
  // not by emptiness.
  const std::size_t before = problems.size();
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  const std::string name(file);
  const engine::Json* list = engine::ContentList(root, "boxes", name, problems);
  if (!list) return std::nullopt;
  LootBoxContent out;
  if (list->empty()) problems.push_back(name + ": boxes: needs at least one box");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const engine::Json& j = (*list)[i];
    std::string where = name + ": boxes[" + std::to_string(i) + "]";
    if (!j.is_object()) {
      problems.push_back(where + ": is not an object");
      // Skipping would shift the later boxes' kinds, but the problem just noted means the
      // shortened list is never returned.
      continue;
    }
    if (j.contains("name") && j["name"].is_string()) where += " \"" + j["name"].get<std::string>() + "\"";
    BoxReader reader(where, problems);
    LootBoxData box;
    reader.Look(j, box);
    reader.Distributions(j, roster, box);
    out.boxes.push_back(std::move(box));
  }
  if (!root.contains("cardBox") || !root["cardBox"].is_object()) {
    problems.push_back(name + ": cardBox: missing: the single-card box's name and colours");
  } else {
    BoxReader reader(name + ": cardBox", problems);
    reader.Look(root["cardBox"], out.cardBox);
    // cardBox has no cardAmount or distributions read from the file; its count is fixed here.
    out.cardBox.CardAmount = 1;
  }
  if (problems.size() != before) return std::nullopt;
  return out;
}

void CheckGrantedBoxes(const std::vector<Level>& levels, const LootBoxContent& boxes, std::vector<std::string>& problems) {
  for (std::size_t i = 0; i < levels.size(); ++i)
    for (std::size_t k = 0; k < levels[i].Rewards.size(); ++k) {
      const LevelUpReward& reward = levels[i].Rewards[k];
      // For a BuilderBox reward the amount is an index into the boxes, not a quantity: with 3
      // boxes, 2 is the last valid kind and 3 is reported.
      const auto kind = static_cast<std::size_t>(reward.Amount);
      if (reward.Type == LevelUpRewardType::BuilderBox && kind >= boxes.boxes.size())
        problems.push_back("levels.json: levels[" + std::to_string(i) + "].rewards[" + std::to_string(k) +
                           "].amount: no card box of kind " + std::to_string(kind) + " (lootboxes.json has " +
                           std::to_string(boxes.boxes.size()) + ")");
    }
}

std::optional<LootBoxContent> LoadLootBoxes(const RosterContent& roster, std::vector<std::string>& problems) {
  std::string why;
  const auto text = engine::Files::ReadResource("lootboxes.json", &why);
  if (!text) {
    problems.push_back("lootboxes.json: cannot be read: " + why);
    return std::nullopt;
  }
  return ParseLootBoxes(*text, "lootboxes.json", roster, problems);
}

}  // namespace cobbleton
