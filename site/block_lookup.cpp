/*
 * Turns the JSON tables of blocks and rewards into templates that are looked up by number. The
 * loader without text arguments reads the two resources and passes their text to the other one,
 * which reads each entry through an EntryReader and gathers the faults in one list. Only when no
 * fault was added do the entries reach SetTemplates, which numbers them by position and builds a
 * scene template for those that have none. The dictionaries point into the lookup's own lists, so
 * the pointers handed out last only as long as those lists stay as they are.
 */
#include "site/block_lookup.h"

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/json.h"
#include "engine/render/render.h"
#include "site/block.h"
#include "site/reward_object.h"

namespace cobbleton {

// The match is exact, capitals included: "diggable" gives nullopt, which the loader reports as a
// fault of the entry.
std::optional<BlockType> BlockTypeFromName(std::string_view name) {
  if (name == "Base") return BlockType::Base;
  if (name == "Diggable") return BlockType::Diggable;
  if (name == "Buildable") return BlockType::Buildable;
  if (name == "Empty") return BlockType::Empty;
  return std::nullopt;
}

// Searches through RewardTypeName, so the spelling is kept in one place. This relies on the kinds
// being numbered from 0 up to kRewardTypeCount - 1.
std::optional<RewardType> RewardTypeFromName(std::string_view name) {
  for (int i = 0; i < kRewardTypeCount; ++i) {
    if (name == RewardTypeName(static_cast<RewardType>(i))) return static_cast<RewardType>(i);
  }
  return std::nullopt;
}

// A new reward kind needs a case here as well as a higher kRewardTypeCount; without the case its
// name comes out as "?" and the tables cannot use it.
const char* RewardTypeName(RewardType t) {
  switch (t) {
    case RewardType::GoldAmount: return "GoldAmount";
    case RewardType::GemAmount: return "GemAmount";
    case RewardType::BuilderBox: return "BuilderBox";
    case RewardType::Bomb: return "Bomb";
    case RewardType::XP: return "XP";
  }
  return "?";
}

engine::Template MakeBlockTemplate(const BlockTemplate& t) {
  // The entry is captured by copy, so the template goes on working when the list it came from is
  // moved or replaced. Later changes to the entry do not reach it.
  return engine::Template{t.name, [t](engine::SceneObject& o) {
                            auto& block = o.AddComponent<Block>();
                            block.Type = t.type;
                            block.RandomRotation = t.randomRotation;
                            block.BlockID = t.BlockID;
                            // The template's tint is what a block without a readable colour keeps
                            // (its look is made in that colour).
                            block.SetBlockTint(t.colour);
                            // The block's origin is the middle of its bottom face, so that
                            // scaling it (digging, building) keeps it standing on the layer below;
                            // its look is drawn half a cell up, on the block's own object.
                            auto& look = o.AddComponent<engine::MeshRenderer>(t.mesh, t.colour);
                            look.meshOffset = {0, 0.5f, 0};
                            look.visible = t.visible;
                            look.SetStill(true);  // drawn from a kept copy until the block changes
                          },
                          true};
}

engine::Template MakeRewardTemplate(const RewardTemplate& t) {
  return engine::Template{t.name, [t](engine::SceneObject& o) {
                            o.AddComponent<engine::MeshRenderer>(t.mesh, t.colour);
                            auto& reward = o.AddComponent<RewardObject>();
                            reward.RewardID = t.RewardID;
                            reward.Type = t.type;
                            reward.RewardAmount = t.defaultValue;
                            reward.description = t.description;
                            reward.actionVerb = t.actionVerb;
                            reward.removeAfterClaim = t.removeAfterClaim;
                            reward.continueIdleAfterClaim = t.continueIdleAfterClaim;
                            // A curve is set only when the table gave one; otherwise the
                            // RewardObject keeps the curve it was created with.
                            if (t.spawnAnimation) reward.spawnAnimation = *t.spawnAnimation;
                            if (t.despawnAnimation) reward.despawnAnimation = *t.despawnAnimation;
                            if (t.idleAnimation) reward.idleAnimation = *t.idleAnimation;
                            // The sparkle while it waits to be claimed, in the reward's colour.
                            auto& sparkle = o.CreateChild("Sparkle").AddComponent<engine::ParticleEffect>();
                            // No burst, just a steady trickle: 6 a second with a life of 0.9
                            // leaves about 5 sparks showing at a time.
                            sparkle.burstCount = 0;
                            sparkle.ratePerSecond = 6;
                            sparkle.loop = true;
                            sparkle.lifetime = 0.9f;
                            sparkle.speed = 1.2f;
                            sparkle.gravity = 0.5f;
                            sparkle.size = 0.12f;
                            sparkle.shape = "spark";
                            sparkle.colour = t.colour;
                            reward.SetBlockTint(t.colour);
                          },
                          true};
}

void BlockLookup::SetTemplates(std::vector<BlockTemplate> blockList, std::vector<RewardTemplate> rewardList) {
  blocks = std::move(blockList);
  rewards = std::move(rewardList);
  // The old entries point at elements that the assignments above have replaced, and a shorter new
  // list would leave some of them behind.
  blockDictionary.clear();
  rewardDictionary.clear();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The number is the position in the list and overrides any the entry carried. Block records
    // store it, so putting a new entry first would turn the old block 0 into block 1 for data
    // already written; new entries belong at the end.
    blocks[i].BlockID = static_cast<int>(i);
    // Comes after the numbering because MakeBlockTemplate copies the entry: the other way round,
    // blocks would be created with the old number. A template that the entry already has is kept.
    if (!blocks[i].tmpl) blocks[i].tmpl = MakeBlockTemplate(blocks[i]);
    // Points into the list itself, so the list must not grow or be reordered once this is filled.
    blockDictionary[static_cast<int>(i)] = &blocks[i];
  }
  // Rewards are numbered separately from blocks, so a block 0 and a reward 0 can both exist.
  for (std::size_t j = 0; j < rewards.size(); ++j) {
    rewards[j].RewardID = static_cast<int>(j);
    if (!rewards[j].tmpl) rewards[j].tmpl = MakeRewardTemplate(rewards[j]);
    rewardDictionary[static_cast<int>(j)] = &rewards[j];
  }
}

// An unknown number is logged and gives nullptr, which the caller has to handle. The pointer
// belongs to the lookup and is void after the next SetTemplates.
const BlockTemplate* BlockLookup::GetBlockForID(int id) const {
  const auto it = blockDictionary.find(id);
  if (it == blockDictionary.end()) {
    engine::Log::Warning("Key does not exist in block dictionary.");
    return nullptr;
  }
  return it->second;
}

const RewardTemplate* BlockLookup::GetRewardForID(int id) const {
  const auto it = rewardDictionary.find(id);
  if (it == rewardDictionary.end()) {
    engine::Log::Warning("Key does not exist in reward dictionary.");
    return nullptr;
  }
  return it->second;
}

// Scans the list on each call and keeps its order; the pointers last as long as those from
// GetBlockForID.
std::vector<const BlockTemplate*> BlockLookup::GetAllBuildable() const {
  std::vector<const BlockTemplate*> out;
  for (const auto& b : blocks)
    if (b.type == BlockType::Buildable) out.push_back(&b);
  return out;
}

std::vector<const BlockTemplate*> BlockLookup::GetAllDiggable() const {
  std::vector<const BlockTemplate*> out;
  for (const auto& b : blocks)
    if (b.type == BlockType::Diggable) out.push_back(&b);
  return out;
}

namespace {

// Pulls the typed values of one table entry, noting "file: list[i].key: why" for each fault.
struct EntryReader {
  // Entry and problem list are held by reference, so a reader is meant to live no longer than the
  // callback that makes it.
  const engine::Json& e;
  std::string where;
  std::vector<std::string>& problems;

  // Hands back the fallback after a fault, so the rest of the entry is still read and one load
  // reports as many faults as it can.
  std::string Text(const char* key, const std::string& fallback, bool required) {
    const auto it = e.find(key);
    if (it == e.end()) {
      if (required) problems.push_back(where + "." + key + ": missing");
      return fallback;
    }
    // A key that is present with the wrong kind of value is a fault even when the key is optional;
    // null counts as wrong too, not as missing.
    if (!it->is_string()) {
      problems.push_back(where + "." + key + ": is not a text");
      return fallback;
    }
    return it->get<std::string>();
  }
  engine::Colour Colour(const char* key) {
    // The fallback is itself a colour, so a missing key is reported once by Text and not again as
    // unreadable.
    const std::string text = Text(key, "#FFFFFFFF", true);
    if (auto c = engine::Colour::ParseHtml(text)) return *c;
    problems.push_back(where + "." + key + ": \"" + text + "\" is not an HTML colour");
    return engine::Colour::White;
  }
  std::optional<engine::Curve> OptionalCurve(const char* key) {
    const auto it = e.find(key);
    // Both a missing and a faulty curve give nullopt, but only the faulty one adds a problem and
    // so makes the load fail.
    if (it == e.end()) return std::nullopt;
    std::string why;
    auto curve = engine::Curve::FromJson(*it, &why);
    if (!curve) problems.push_back(where + "." + key + ": " + why);
    return curve;
  }
  bool Flag(const char* key, bool fallback) {
    const auto it = e.find(key);
    if (it == e.end()) return fallback;
    // Strict: 0, 1 or "true" in quotes is reported, not converted.
    if (!it->is_boolean()) {
      problems.push_back(where + "." + key + ": is not true or false");
      return fallback;
    }
    return it->get<bool>();
  }
  float Number(const char* key, float fallback) {
    const auto it = e.find(key);
    if (it == e.end()) return fallback;
    // Whole numbers and fractions both pass, so 5 and 5.0 read the same, while "5" in quotes is a
    // fault.
    if (!it->is_number()) {
      problems.push_back(where + "." + key + ": is not a number");
      return fallback;
    }
    return it->get<float>();
  }
};

}  // namespace

std::shared_ptr<BlockLookup> LoadBlockLookup(std::string_view blocksJson, std::string_view rewardsJson,
                                             std::vector<std::string>& problems) {
  // The caller's list may already hold problems from elsewhere; comparing with this count makes
  // only those added here fail the load.
  const std::size_t before = problems.size();
  std::vector<BlockTemplate> blockList;
  std::vector<RewardTemplate> rewardList;

  // The last argument turns exceptions off: malformed text yields a discarded value, which
  // ContentList then gets to judge.
  const auto blocksRoot = engine::Json::parse(blocksJson.begin(), blocksJson.end(), nullptr, false);
  if (const auto* list = engine::ContentList(blocksRoot, "blocks", "blocks.json", problems)) {
    engine::ForEachObjectEntry(*list, "blocks.json: blocks", problems, [&](const engine::Json& e, const std::string& where) {
      EntryReader r{e, where, problems};
      BlockTemplate t;
      t.name = r.Text("name", "", true);
      // "Base" stands in for a missing type and is a valid name, so the check below does not add a
      // second message for the same fault.
      const std::string type = r.Text("type", "Base", true);
      if (auto bt = BlockTypeFromName(type)) t.type = *bt;
      else problems.push_back(where + ".type: \"" + type + "\" is not Base, Diggable, Buildable or Empty");
      t.mesh = r.Text("mesh", "cube", false);
      t.colour = r.Colour("colour");
      t.randomRotation = r.Flag("randomRotation", false);
      t.visible = r.Flag("visible", true);
      blockList.push_back(std::move(t));
    });
  }

  // Read even when the blocks had faults, so that one load shows the problems of both tables.
  const auto rewardsRoot = engine::Json::parse(rewardsJson.begin(), rewardsJson.end(), nullptr, false);
  if (const auto* list = engine::ContentList(rewardsRoot, "rewards", "rewards.json", problems)) {
    engine::ForEachObjectEntry(*list, "rewards.json: rewards", problems, [&](const engine::Json& e, const std::string& where) {
      EntryReader r{e, where, problems};
      RewardTemplate t;
      t.name = r.Text("name", "", true);
      const std::string type = r.Text("rewardType", "GoldAmount", true);
      if (auto rt = RewardTypeFromName(type)) t.type = *rt;
      else problems.push_back(where + ".rewardType: \"" + type + "\" is not a reward kind");
      t.mesh = r.Text("mesh", "coin", false);
      t.colour = r.Colour("colour");
      t.defaultValue = r.Number("defaultValue", 0);
      // The fallback is the value a fresh RewardTemplate already holds, so the defaults of these
      // optional keys are set in that type and not repeated here.
      t.description = r.Text("description", t.description, false);
      t.actionVerb = r.Text("actionVerb", t.actionVerb, false);
      t.removeAfterClaim = r.Flag("removeAfterClaim", t.removeAfterClaim);
      t.continueIdleAfterClaim = r.Flag("continueIdleAfterClaim", t.continueIdleAfterClaim);
      t.spawnAnimation = r.OptionalCurve("spawnAnimation");
      t.despawnAnimation = r.OptionalCurve("despawnAnimation");
      t.idleAnimation = r.OptionalCurve("idleAnimation");
      rewardList.push_back(std::move(t));
    });
  }
  // All or nothing: a single faulty entry rejects both tables. Dropping just that entry would
  // shift the numbers of those after it.
  if (problems.size() != before) return nullptr;
  auto lookup = std::make_shared<BlockLookup>();
  lookup->SetTemplates(std::move(blockList), std::move(rewardList));
  return lookup;
}

std::shared_ptr<BlockLookup> LoadBlockLookup(std::vector<std::string>& problems) {
  std::string blocksWhy, rewardsWhy;
  const auto blocks = engine::Files::ReadResource("blocks.json", &blocksWhy);
  const auto rewards = engine::Files::ReadResource("rewards.json", &rewardsWhy);
  const std::string from = " in " + engine::Files::ContentDir().string();
  if (!blocks) problems.push_back("blocks.json: " + blocksWhy + from);
  if (!rewards) problems.push_back("rewards.json: " + rewardsWhy + from);
  // Checked only after both reads, so two unreadable files are both reported; nothing is parsed
  // unless both texts are there.
  if (!blocks || !rewards) return nullptr;
  return LoadBlockLookup(*blocks, *rewards, problems);
}

}  // namespace cobbleton

