/*
 * Opens card boxes: it builds a pool of builder IDs, draws cards from it, credits them to the
 * roster and passes copies of the records to the display. OpenBox runs RarityPoolsOf, then
 * DrawBox, which calls BuildPool, and ends in Grant; OpenCard checks one ID and goes straight to
 * Grant. Both look up the roster first, because Grant uses it without a check.
 */
#include "builders/loot_box_manager.h"

#include <algorithm>

#include "builders/loot_box_display.h"
#include "engine/core/log.h"

namespace cobbleton {

RarityPools RarityPoolsOf(const BuilderManager& roster) {
  RarityPools pools;
  for (int r = 0; r < kRarityCount; ++r)
    pools[static_cast<std::size_t>(r)] = roster.GetBuilderIDsFromRarity(static_cast<BuilderRarity>(r));
  return pools;
}

std::vector<int> BuildPool(const LootBoxData& box, const RarityPools& pools, engine::Random& random,
                           std::vector<BuilderRarity>* emptyRarities) {
  std::vector<int> pool;
  for (const LootDistribution& d : box.Distributions) {
    // A rarity value outside the array leaves ids null and is treated like a rarity with no
    // builders.
    const auto r = static_cast<std::size_t>(d.Rarity);
    const std::vector<int>* ids = r < pools.size() ? &pools[r] : nullptr;
    const int count = ids ? static_cast<int>(ids->size()) : 0;
    const int n = d.NumberToInclude;
    if (n <= 0) continue;
    if (count == 0) {
      // Nothing to include: the distribution adds no entry at all.
      if (emptyRarities) emptyRarities->push_back(d.Rarity);
      continue;
    }
    // With n = 7 and 3 builders, each goes in 7 / 3 = 2 times and 7 % 3 = 1 more is picked at
    // random; with n = 2 there is no full round, only two random picks, which may be the same
    // builder.
    for (int k = 0; k < n / count; ++k) pool.insert(pool.end(), ids->begin(), ids->end());
    for (int k = 0; k < n % count; ++k) pool.push_back((*ids)[static_cast<std::size_t>(random.Range(0, count))]);
  }
  return pool;
}

BoxDraw DrawBox(const LootBoxData& box, const RarityPools& pools, engine::Random& random) {
  BoxDraw draw;
  draw.pool = BuildPool(box, pools, random, &draw.emptyRarities);
  // Cards are taken from a copy, so draw.pool still shows the pool as built. Removing a drawn
  // entry does not rule out a repeat, since an ID may be in the pool several times.
  std::vector<int> left = draw.pool;
  for (int c = 0; c < box.CardAmount; ++c) {
    if (left.empty()) {
      draw.ranDry = true;
      break;
    }
    const int at = random.Range(0, static_cast<int>(left.size()));
    draw.cards.push_back(left[static_cast<std::size_t>(at)]);
    left.erase(left.begin() + at);
  }
  return draw;
}

void LootBoxManager::Awake() { RegisterInstance(this); }

bool LootBoxManager::OpenBox(int toOpen) {
  if (toOpen < 0 || toOpen >= static_cast<int>(lootBoxes.size())) {
    engine::Log::Warning("No card box of kind " + std::to_string(toOpen) + " (there are " +
                         std::to_string(lootBoxes.size()) + "); none opened");
    return false;
  }
  BuilderManager* roster = BuilderManager::Instance();
  if (!roster) {
    engine::Log::Warning("Object does not exist");
    return false;
  }
  const LootBoxData& box = lootBoxes[static_cast<std::size_t>(toOpen)];
  const BoxDraw draw = DrawBox(box, RarityPoolsOf(*roster), GetRandom());
  // emplace reports true only for a pair not yet in the set, so later boxes of this kind stay
  // quiet about the same rarity.
  for (BuilderRarity rarity : draw.emptyRarities)
    if (loggedEmpty_.emplace(toOpen, static_cast<int>(rarity)).second)
      engine::Log::Warning("Card box " + std::to_string(toOpen) + " (" + box.name + "): no " + RarityName(rarity) +
                           " builder to draw; that share adds nothing");
  if (draw.ranDry)
    engine::Log::Warning("Card box " + std::to_string(toOpen) + " (" + box.name + "): its pool ran out after " +
                         std::to_string(draw.cards.size()) + " of " + std::to_string(box.CardAmount) + " cards");
  ++boxesOpened_;
  Grant(draw.cards, box.boxTemplate);
  // Raised after Grant, so the OnCardDrawn events of this box come before it.
  OnBoxOpened.Raise(toOpen);
  return true;
}

bool LootBoxManager::OpenCard(int id) {
  BuilderManager* roster = BuilderManager::Instance();
  if (!roster || !roster->GetBuilderData(id)) return false;
  Grant({id}, cardBox.boxTemplate);
  return true;
}

void LootBoxManager::Grant(const std::vector<int>& ids, const engine::Template& boxTemplate) {
  BuilderManager* roster = BuilderManager::Instance();
  std::vector<BuilderData> rewards;
  for (int id : ids) {
    roster->AddBuilderXP(id, 1);
    const BuilderData* record = roster->GetBuilderData(id);
    if (!record) continue;
    rewards.push_back(*record);  // a copy made after the card counted
    ++cardsDrawn_;
    ++cardsByRarity_[static_cast<std::size_t>(record->rarity)];
    OnCardDrawn.Raise(static_cast<int>(record->rarity));
  }
  // The cards are already counted here, so without a display only the showing is skipped.
  if (LootBoxDisplay* display = boxDisplay.Get()) display->Setup(std::move(rewards), boxTemplate);
}

}  // namespace cobbleton
