/*
 * Plays the game one frame at a time by clicking buttons that are on offer. Tick is a chain of
 * priorities: an open loot view takes the whole frame, then the statistics reader may take it, and
 * levelling and slot filling run without using it up. After that a list of presses is tried until
 * one succeeds. Buttons are found by object name and kept in refs, so later frames skip the scene
 * search. FindButton and Offered are free functions because the other player classes use them too.
 */
#include "app/autoplayer.h"

#include <vector>

#include "builders/builder_manager.h"
#include "builders/loot_box_interface.h"
#include "builders/loot_box_manager.h"
#include "economy/resource_manager.h"
#include "engine/scene/scene.h"
#include "scene/economy_hud.h"
#include "scene/game_scene.h"
#include "scene/guide_scene.h"
#include "site/dig_manager.h"
#include "ui/tutorial_manager.h"

namespace app {

namespace {

using cobbleton::BuilderData;

// Better means a higher rarity, then a higher level; the display order breaks ties.
bool Better(const BuilderData& a, int aPlace, const BuilderData& b, int bPlace) {
  if (a.rarity != b.rarity) return a.rarity > b.rarity;
  if (a.level != b.level) return a.level > b.level;
  // The strict comparison means a builder is never better than itself. Level only decides within
  // one rarity, so a level 1 builder of a higher rarity beats a level 9 builder of a lower one.
  return aPlace < bPlace;
}

}  // namespace

bool Offered(const engine::Button* button) {
  return button && button->Owner().ActiveInHierarchy() && button->IsInteractableInHierarchy();
}

engine::Button* FindButton(engine::Runtime& runtime, engine::Ref<engine::Button>& kept, const char* name) {
  // A failed search leaves the ref empty, so the next call searches again and can find a button
  // that has appeared since. An object with the right name but no Button is passed over, and the
  // search goes on to the next of that name.
  if (!kept) {
    engine::Button* found = nullptr;
    runtime.GetScene().ForEachObject([&found, name](engine::SceneObject& o) {
      if (!found && o.Name() == name) found = o.GetComponent<engine::Button>();
    });
    if (!found) return nullptr;
    kept = engine::Ref<engine::Button>(found);
  }
  return kept.Get();
}

engine::Button* Autoplayer::Find(engine::Ref<engine::Button>& kept, const char* name) {
  return FindButton(runtime_, kept, name);
}

bool Autoplayer::Tick() {
  if (OpenBoxes()) return true;
  if (stats_.Tick()) return true;
  LevelBuilders();
  FillSlots();
  bonus_.Tick();
  // Evaluation runs left to right and stops at the first true, so this order is the priority
  // order, and reordering it changes how the player plays.
  return AnswerIntroduction() || away_.TakeOfflineGold() || away_.ClaimDailyReward() || ClaimLevelUp() ||
         OpenTutorialSlot() || BuyCheapestUpgrade() || PressMapNext() ||
         PressNextBuilding() || shopper_.Tick() || trophies_.Tick();
}

bool Autoplayer::OpenBoxes() {
  const cobbleton::LootBoxManager* boxes = cobbleton::LootBoxManager::Instance();
  cobbleton::LootBoxDisplay* display = boxes ? boxes->boxDisplay.Get() : nullptr;
  if (!display || !display->Owner().ActiveInHierarchy()) return false;
  // The card is still being revealed: returning true makes Tick leave everything else alone until
  // it is done.
  if (const cobbleton::LootBoxCard* shown = display->currentlyDisplayed.Get(); shown && !shown->Revealed()) return true;
  if (cobbleton::LootBoxObject* box = display->currentBoxObject.Get(); box && box->Enabled()) {
    box->Tap();
    return true;
  }
  engine::Button* next = Find(nextCard_, cobbleton::loot_ui::kNextButton);
  if (Offered(next)) next->Click();
  // True even when nothing was clicked: here it says that the loot view occupies the frame.
  return true;
}

bool Autoplayer::Press(engine::Ref<engine::Button>& kept, const char* name, int& count) {
  engine::Button* button = Find(kept, name);
  // A click that is refused counts as no press, so the tally stays as it was and Tick moves on to
  // its next choice.
  if (!Offered(button) || !button->Click()) return false;
  ++count;
  return true;
}

bool Autoplayer::AnswerIntroduction() { return Press(answer_, cobbleton::guide_ui::kIntroOptionOne, introAnswers_); }

bool Autoplayer::OpenTutorialSlot() {
  cobbleton::TutorialManager* tutorial = cobbleton::TutorialManager::Instance();
  const auto* step = tutorial ? tutorial->GetCurrentStep() : nullptr;
  cobbleton::BuilderManager* roster = cobbleton::BuilderManager::Instance();
  if (!step || step->Stage != cobbleton::TutorialStage::Slots || !roster) return false;
  for (const auto& ref : roster->Slots()) {
    cobbleton::BuilderSlot* slot = ref.Get();
    engine::Button* open = slot ? slot->slotButton.Get() : nullptr;
    // A slot whose button is not offered or refuses the click is passed over, and the next slot is
    // tried.
    if (!Offered(open) || !open->Click()) continue;
    // Only looked: the slots are filled by FillSlots.
    if (auto* panel = roster->GetBuilderSelectionUI()) panel->Hide();
    return true;
  }
  return false;
}

bool Autoplayer::PressMapNext() {
  if (!Press(mapNext_, cobbleton::guide_ui::kMapNextButton, mapAdvances_)) return false;
  // Map presses go into both tallies: two on the map and three on the HUD give Presses() 5 and
  // MapAdvances() 2.
  ++presses_;
  return true;
}

bool Autoplayer::ClaimLevelUp() { return Press(claim_, cobbleton::hud::kClaimButton, claims_); }

bool Autoplayer::BuyCheapestUpgrade() {
  const auto* upgrades = cobbleton::UpgradeManager::Instance();
  const auto* resources = cobbleton::ResourceManager::Instance();
  if (!upgrades || !resources) return false;
  const double gold = resources->GetAmount(cobbleton::Resource::Gold);
  const cobbleton::UpgradeInfo* cheapest = nullptr;
  for (const cobbleton::UpgradeInfo& info : upgrades->upgrades) {
    if (info.Maxed() || info.Price() > gold) continue;
    // Strictly less keeps the first entry on equal prices: with 100 gold and prices 120, 80 and
    // 80, the second entry is chosen.
    if (!cheapest || info.Price() < cheapest->Price()) cheapest = &info;
  }
  if (!cheapest) return false;
  cobbleton::UpgradeButton* button = cheapest->button.Get();
  engine::Button* press = button ? button->GetButton() : nullptr;
  // Price and level are read before the click because the entry is live and a purchase changes it.
  // The click counts as a purchase only if the level has moved.
  const double price = cheapest->Price();
  const int level = cheapest->Level();
  if (!Offered(press) || !press->Click() || cheapest->Level() == level) return false;
  ++purchases_;
  goldSpent_ += price;
  return true;
}

bool Autoplayer::PressNextBuilding() { return Press(next_, cobbleton::hud::kNextBuildingButton, presses_); }

void Autoplayer::LevelBuilders() {
  cobbleton::BuilderManager* roster = cobbleton::BuilderManager::Instance();
  if (!roster) return;
  // LevelUp is repeated until it refuses, so a builder with cards for two levels gains both in the
  // same frame and adds 2 to the tally.
  for (BuilderData& record : roster->builders)
    while (record.LevelUp()) ++levelUps_;
}

void Autoplayer::FillSlots() {
  cobbleton::BuilderManager* roster = cobbleton::BuilderManager::Instance();
  const cobbleton::DigManager* site = cobbleton::DigManager::Instance();
  // A finished building takes no new builders; one being laid out gets them when it is open.
  if (!roster || !site || !site->CheckReady() || site->Completed()) return;
  if (!roster->developmentIDs.empty()) return;  // the command chose the slots' builders
  const std::vector<BuilderData*>& sorted = roster->GetSortedBuilders();
  // Position in the display order, used to break ties. A record that is not in the list gets the
  // list's size and so loses every tie.
  const auto place = [&sorted](const BuilderData* record) {
    for (std::size_t i = 0; i < sorted.size(); ++i)
      if (sorted[i] == record) return static_cast<int>(i);
    return static_cast<int>(sorted.size());
  };
  for (const auto& ref : roster->Slots()) {
    cobbleton::BuilderSlot* slot = ref.Get();
    if (!slot || !slot->Unlocked) continue;
    const int currentId = slot->CurrentID();
    // The slot's id doubles as an index into the roster's builders; a negative id means the slot
    // is empty.
    const BuilderData* current = currentId >= 0 ? &roster->builders[static_cast<std::size_t>(currentId)] : nullptr;
    const BuilderData* best = nullptr;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const BuilderData* candidate = sorted[i];
      // The builder with id 0 counts as free even while in use, so it may be chosen for several
      // slots.
      const bool free = candidate->ID() == 0 || !candidate->inUse;
      if (!candidate->Unlocked() || !free || candidate == current) continue;
      if (!best || Better(*candidate, static_cast<int>(i), *best, place(best))) best = candidate;
    }
    if (!best) continue;
    // An occupied slot changes hands only for a strictly better builder; an empty one takes the
    // best candidate there is.
    if (current && !Better(*best, place(best), *current, place(current))) continue;
    slot->SelectBuilder(best->ID());
    ++slotChanges_;
  }
}

}  // namespace app
