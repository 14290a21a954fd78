// A player's path through the builders' powers: cards in hand (the development key F5 gives one
// of every builder), the collection's card of an aura builder naming its power, the aura builder
// chosen for a slot and every builder on the site working faster for it, then a frenzy builder
// in its place, which leaves the shared multipliers at 1 again.
#include "app/play_script.h"
#include "builders/builder_card.h"
#include "builders/builder_interface.h"
#include "builders/builder_manager.h"
#include "builders/power_builders.h"
#include "common/game_fixture.h"
#include "site/dig_manager.h"
#include "tests/scenario/roster_script_fixture.h"

using namespace cobbleton;

namespace {

class PowersPlayTest : public scenario_test::RosterScriptTest {
 protected:
  static float GlobalDig() {
    return BuilderController::globalStatMultipliers ? (*BuilderController::globalStatMultipliers)[StatType::DigSpeed] : 1;
  }
};

TEST_F(PowersPlayTest, AnAuraBuilderInASlotSpeedsTheCrewAndAFrenzyBuilderTakesItsPlace) {
  StartGame();
  Play("wait 1\nkey F5\n");
  const BuilderData& sunny = Named("Sunny");
  const std::string effect = SpecialEffectText(sunny.builderTemplate.data, sunny.level);
  EXPECT_EQ(effect, "+5% dig speed and +5% build speed to all builders while equipped.");

  // The collection's card of the aura builder names its power.
  Play("click CollectionButton\nwait 0.5\n");
  bool shown = false;
  for (auto* card : scene().FindAllObjectsOfType<LootBoxCard>())
    if (card->specialEffectLabel && card->specialEffectLabel->text == effect) shown = true;
  EXPECT_TRUE(shown) << "a card shows the aura's text";
  Play("key Escape\nwait 0.2\n");

  EXPECT_FLOAT_EQ(GlobalDig(), 1);
  Play("click Slot1\nclick OptionSunny\nwait 1\n");
  BuilderSlot& slot = *Roster().Slots()[0].Get();
  ASSERT_EQ(slot.CurrentID(), sunny.ID());
  EXPECT_FLOAT_EQ(GlobalDig(), 1.05f);

  Play("click Slot1\nclick OptionEmber\nwait 1\n");
  ASSERT_EQ(slot.CurrentID(), Named("Ember").ID());
  EXPECT_EQ(GlobalDig(), 1.0f) << "the aura left with its builder";
  EXPECT_NE(dynamic_cast<FrenzyBuilderController*>(slot.Current.Get()), nullptr);
}

}  // namespace
