// BlockLookup: the numbered block and reward templates that building files refer to by number
// (a template's position in its list is its number). Loaded from content/blocks.json and
// content/rewards.json; each template carries its look for the renderer (mesh name, colour).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"
#include "engine/math/curve.h"
#include "engine/scene/scene.h"
#include "site/building_data.h"

namespace cobbleton {

struct BlockTemplate {
  std::string name;
  BlockType type = BlockType::Base;
  std::string mesh = "cube";
  engine::Colour colour = engine::Colour::White;
  bool randomRotation = false;
  bool visible = true;  // the empty block draws nothing
  int BlockID = 0;
  engine::Template tmpl;  // builds the object: MeshRenderer + Block
};

struct RewardTemplate {
  std::string name;
  RewardType type = RewardType::GoldAmount;
  std::string mesh = "coin";
  engine::Colour colour = engine::Colour::White;
  float defaultValue = 0;  // the editor's starting amount
  std::string description = "A reward!";  // the claim prompt's text
  std::string actionVerb = "Collect";     // first word of the plain button
  bool removeAfterClaim = true;
  bool continueIdleAfterClaim = false;
  // Scale over real time: growing into view, shrinking away, and idling (repeating).
  std::optional<engine::Curve> spawnAnimation, despawnAnimation, idleAnimation;
  int RewardID = 0;
  engine::Template tmpl;  // builds the object: MeshRenderer + RewardObject (inactive)
};

// Held by a shared_ptr (LoadBlockLookup), a table can be held a while longer by what reads
// against it behind the frame (BuildingFileCache).
class BlockLookup : public std::enable_shared_from_this<BlockLookup> {
 public:
  // Numbers the templates by position and builds the dictionaries (what enabling the asset
  // does). Templates without a factory get the standard one from their look.
  void SetTemplates(std::vector<BlockTemplate> blockList, std::vector<RewardTemplate> rewardList);

  // None after the warning "Key does not exist in block dictionary.".
  [[nodiscard]] const BlockTemplate* GetBlockForID(int id) const;
  // None after the warning "Key does not exist in reward dictionary.".
  [[nodiscard]] const RewardTemplate* GetRewardForID(int id) const;
  // Silent look-ups for the validator.
  [[nodiscard]] bool HasBlock(int id) const { return blockDictionary.count(id) > 0; }
  [[nodiscard]] bool HasReward(int id) const { return rewardDictionary.count(id) > 0; }

  [[nodiscard]] const std::vector<RewardTemplate>& GetAllRewards() const { return rewards; }
  [[nodiscard]] std::vector<const BlockTemplate*> GetAllBuildable() const;
  [[nodiscard]] std::vector<const BlockTemplate*> GetAllDiggable() const;
  [[nodiscard]] const std::vector<BlockTemplate>& Blocks() const { return blocks; }

 private:
  std::vector<BlockTemplate> blocks;
  std::map<int, const BlockTemplate*> blockDictionary;
  std::vector<RewardTemplate> rewards;
  std::map<int, const RewardTemplate*> rewardDictionary;
};

// The standard factories: a MeshRenderer with the template's look, then the component.
[[nodiscard]] engine::Template MakeBlockTemplate(const BlockTemplate& t);
[[nodiscard]] engine::Template MakeRewardTemplate(const RewardTemplate& t);

// Reads content/blocks.json ({"blocks": [{"name", "type", "mesh", "colour", "randomRotation",
// "visible"}]}) and content/rewards.json ({"rewards": [{"name", "rewardType", "mesh", "colour",
// "defaultValue", "description", "actionVerb", "removeAfterClaim", "continueIdleAfterClaim",
// "spawnAnimation", "despawnAnimation", "idleAnimation"}]}; the last seven are optional, the
// curves in engine::Curve::FromJson's form). "type" is "Base", "Diggable", "Buildable" or "Empty"; "rewardType" a
// RewardType name; "colour" an HTML colour. Problems are appended as "file: key: why".
[[nodiscard]] std::shared_ptr<BlockLookup> LoadBlockLookup(std::string_view blocksJson,
                                                           std::string_view rewardsJson,
                                                           std::vector<std::string>& problems);
// From the resource folder.
[[nodiscard]] std::shared_ptr<BlockLookup> LoadBlockLookup(std::vector<std::string>& problems);

[[nodiscard]] std::optional<BlockType> BlockTypeFromName(std::string_view name);
[[nodiscard]] std::optional<RewardType> RewardTypeFromName(std::string_view name);
[[nodiscard]] const char* RewardTypeName(RewardType t);

}  // namespace cobbleton
