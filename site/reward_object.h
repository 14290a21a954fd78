// RewardObject: a reward hidden in a block of the building, made from a reward template. This is
// the part the site needs (its record, its link to the block, its claimed state); the claim
// prompt and the payout build on it.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/colour.h"
#include "engine/scene/component.h"
#include "site/building_data.h"

namespace cobbleton {

class Block;

class RewardObject : public engine::Component {
 public:
  int RewardID = 0;  // template number, set by BlockLookup
  bool BuildMode = false;
  RewardType Type = RewardType::GoldAmount;
  float RewardAmount = 0;
  engine::Ref<Block> linkedBlock;

  // Links the block, places the reward on it (a reward in a buildable block sits one unit up,
  // at scale zero until the block is built) and, unless claimed, listens for the block's
  // completion to come into view.
  virtual void Setup(Block& toLink);
  // Moves the reward to its block's place (one unit up on a buildable block), as Setup placed
  // it: for a block that has moved (the editor's row and column inserts).
  void UpdatePosition();
  // Runs when the linked block completes.
  virtual void ActivateObject();
  // Marks the reward taken without granting it (a building loaded after it was collected).
  void SetClaimed() { claimed = true; }
  [[nodiscard]] bool Claimed() const { return claimed; }
  [[nodiscard]] bool Activated() const { return activated; }

  [[nodiscard]] const engine::Colour& BlockTint() const { return blockTint; }
  void SetBlockTint(const engine::Colour& c);

  [[nodiscard]] RewardObjectData GetData() const;

 protected:
  bool claimed = false;
  bool activated = false;
  engine::Colour blockTint = engine::Colour::White;
};

}  // namespace cobbleton
