// RewardObject: a reward hidden in a block of the building, made from a reward template. It
// waits hidden until its block is finished, then grows into view (real time) and asks for its
// claim prompt; the prompt offers the plain reward and a bigger one for an advert, and takes the
// plain one by itself after 30 seconds. ClaimReward pays once: gold, gems, a card box, XP, or a
// bomb that blasts the undug blocks around it through the site's ActivateTNT.
//
// The prompt belongs to the bonus side above the site: the reward raises OnPromptWanted and the
// bonus manager makes the prompt and hands it back through SetDisplay. A box reward raises
// OnBuilderBox with the box's kind; the scene opens it.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/colour.h"
#include "engine/math/curve.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "site/building_data.h"

namespace cobbleton {

class Block;

// What the two buttons of a reward's prompt read.
struct RewardPromptLabels {
  std::string adText;    // the advert button
  std::string noAdText;  // the plain button
};

class RewardObject : public engine::Component {
 public:
  RewardObject() { WantsUpdate(); }

  // Seconds the prompt waits before the plain reward is taken.
  static constexpr float kClaimTime = 30;

  // --- template settings ---
  int RewardID = 0;  // template number, set by BlockLookup
  bool BuildMode = false;
  std::string description = "A reward!";  // on the claim prompt
  std::string actionVerb = "Collect";     // first word of the plain button
  bool continueIdleAfterClaim = false;
  bool removeAfterClaim = true;  // never for a reward on a buildable block
  engine::Curve spawnAnimation = engine::Curve::Linear(0, 0, 0.4f, 1);
  engine::Curve despawnAnimation = engine::Curve::Linear(0, 1, 0.3f, 0);
  engine::Curve idleAnimation = engine::Curve::Constant(1);

  // --- from the building file ---
  RewardType Type = RewardType::GoldAmount;
  float RewardAmount = 0;
  engine::Ref<Block> linkedBlock;

  // --- what the reward tells the rooms above it ---
  // The reward has come into view unclaimed and wants its prompt (SetDisplay).
  static inline engine::Event<RewardObject&> OnPromptWanted;
  // A box reward was claimed: a card box of this kind.
  static inline engine::Event<int> OnBuilderBox;
  // A reward was claimed, with or without its advert.
  static inline engine::Event<const RewardObject&, bool> OnRewardClaimed;

  // Links the block, places the reward on it (a reward in a buildable block sits one unit up,
  // at scale zero until the block is built) and, unless claimed, listens for the block's
  // completion to come into view.
  virtual void Setup(Block& toLink);
  // Runs when the linked block completes: a gold reward's amount is worked out from the site,
  // and the reward starts growing into view.
  virtual void ActivateObject();
  // Grants the reward (the bigger one with the advert), once: a second claim (the countdown
  // after an advert, or a late advert) grants nothing.
  void ClaimReward(bool adWatch);
  // Marks the reward taken without granting it (a building loaded after it was collected).
  void SetClaimed();
  // Back on its block after the block moved (the editor's row and column inserts).
  void UpdatePosition();
  [[nodiscard]] bool Claimed() const { return claimed; }
  [[nodiscard]] bool Activated() const { return activated; }
  [[nodiscard]] bool Spawned() const { return spawned; }

  // The prompt made for this reward; destroyed with the claim.
  void SetDisplay(engine::SceneObject& prompt) { display = engine::Ref<engine::SceneObject>(&prompt); }
  [[nodiscard]] engine::SceneObject* Display() const { return display.Get(); }
  // The prompt's two button texts for this reward, with adverts on or off.
  [[nodiscard]] RewardPromptLabels PromptLabels(bool adsDisabled) const;

  [[nodiscard]] const engine::Colour& BlockTint() const { return blockTint; }
  void SetBlockTint(const engine::Colour& c);

  [[nodiscard]] RewardObjectData GetData() const;

  // A building's gold reward: the earning upgrade's factor x the site's width x depth, rounded
  // as prices are (one significant digit below 100, two from 100 up).
  [[nodiscard]] static float BuildingGold();

 protected:
  void Update() override;
  // Its prompt goes with it (the site cleared while it waited).
  void OnDestroy() override { DestroyPrompt(); }

 private:
  engine::Routine SpawnRoutine();
  engine::Routine DespawnRoutine();
  void Grant(bool adWatch);
  void DestroyPrompt();
  [[nodiscard]] bool OnBuildable() const;

  bool claimed = false;
  bool activated = false;
  bool spawned = false;
  engine::Vec3 initialScale{1, 1, 1};
  double spawnTime = 0;
  engine::Ref<engine::SceneObject> display;
  engine::Colour blockTint = engine::Colour::White;
};

// Takes the pooled effect `name` (a burst or a text), puts it under `parent` at `localPosition`
// and plays its particles; nullptr when the scene has no pool or no such effect.
engine::SceneObject* PlacePooled(std::string_view name, engine::SceneObject& parent, engine::Vec3 localPosition);

}  // namespace cobbleton
