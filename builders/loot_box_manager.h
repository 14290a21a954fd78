// Card boxes: how a box of a kind draws its cards, and the single-card box.
//
// A box kind (LootBoxData) puts entries of roster IDs into a pool, per distribution in order:
// for a rarity with `count` builders that are not exclusive and `n` entries to include, every
// one of those builders `n / count` times and `n mod count` more picked at random (with
// replacement). The box then draws `CardAmount` cards from the pool without replacement. Each
// card counts at once (BuilderManager::AddBuilderXP, one card), and the display is handed a copy
// of the record made after the card counted, so closing the view early loses no card and a save
// right after OpenBox holds them. Every draw uses the game's seeded random source.
//
// Granters (level-ups, rewards in buildings, daily rewards, the store) call OpenBox(kind) or
// OpenCard(id) on the single instance. Nothing here is saved: the cards live in the roster.
//
// Content problems a box kind could still carry are met softly: a rarity with no builder to
// draw adds nothing (logged once per kind and rarity), a pool that runs dry stops the box
// (logged), and a kind outside the table is refused (logged). The content check refuses such
// kinds at load, so the shipped game never meets them.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builders/builder_manager.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/math/colour.h"
#include "engine/math/random.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace cobbleton {

class LootBoxDisplay;

struct LootDistribution {
  BuilderRarity Rarity = BuilderRarity::Default;
  std::int32_t NumberToInclude = 0;  // entries of that rarity in the box's pool
};

struct LootBoxData {
  std::string name;  // the box's title in the loot view
  std::int32_t CardAmount = 0;
  std::vector<LootDistribution> Distributions = std::vector<LootDistribution>(4);
  engine::Colour colour{0.55f, 0.36f, 0.2f, 1};  // the box's body and its trim
  engine::Colour trimColour{0.85f, 0.65f, 0.25f, 1};
  engine::Template boxTemplate;  // the box shown while opening (made from the look)
};

// The builders a box may draw, by rarity value: the roster IDs that are not exclusive.
using RarityPools = std::array<std::vector<int>, kRarityCount>;
[[nodiscard]] RarityPools RarityPoolsOf(const BuilderManager& roster);

// What a box drew, and what it met on the way.
struct BoxDraw {
  std::vector<int> pool;   // the pool as built, before any draw
  std::vector<int> cards;  // the IDs drawn, in order
  std::vector<BuilderRarity> emptyRarities;  // distributions that had no builder to include
  bool ranDry = false;  // the pool ran out before CardAmount cards
};

// Builds the pool of `box` and draws its cards from `random`.
[[nodiscard]] BoxDraw DrawBox(const LootBoxData& box, const RarityPools& pools, engine::Random& random);
// The pool alone (the first half of DrawBox).
[[nodiscard]] std::vector<int> BuildPool(const LootBoxData& box, const RarityPools& pools, engine::Random& random,
                                         std::vector<BuilderRarity>* emptyRarities = nullptr);

class LootBoxManager : public engine::Component, public engine::SingleInstance<LootBoxManager> {
 public:
  // --- scene-set ---
  std::vector<LootBoxData> lootBoxes;  // the box kind is its index
  LootBoxData cardBox;                 // the single-card box's look (its cards are not drawn)
  engine::Ref<LootBoxDisplay> boxDisplay;

  // Draws a box of kind `toOpen` and hands its cards to the display. False, logged, for a kind
  // outside the table or without the roster.
  bool OpenBox(int toOpen);
  // One card of roster entry `id` (exclusive builders too), shown in the single-card box.
  // False, logged, for an unknown id.
  bool OpenCard(int id);

  // A card box was drawn, with its kind, and each card it (or a single card) gave, by rarity.
  engine::Event<int> OnBoxOpened;
  engine::Event<int> OnCardDrawn;

  // Counted since the manager woke (what the simulator reports).
  [[nodiscard]] int BoxesOpened() const { return boxesOpened_; }
  [[nodiscard]] int CardsDrawn() const { return cardsDrawn_; }
  [[nodiscard]] const std::array<int, kRarityCount>& CardsByRarity() const { return cardsByRarity_; }

 protected:
  void Awake() override;

 private:
  // Counts the cards, then shows copies of the records.
  void Grant(const std::vector<int>& ids, const engine::Template& boxTemplate);

  std::set<std::pair<int, int>> loggedEmpty_;  // (kind, rarity) already logged
  int boxesOpened_ = 0, cardsDrawn_ = 0;
  std::array<int, kRarityCount> cardsByRarity_{};
};

}  // namespace cobbleton
