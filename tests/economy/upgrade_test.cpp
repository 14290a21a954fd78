/*
 * Checks the upgrade price rule and the manager that sells upgrades, applies their effects and
 * saves their levels. The price tests call a free function, over chosen values and over the
 * shipped upgrades. The manager tests use three small upgrades with easy numbers, each linked to a
 * button, and record dig power changes and slot unlocks. A purchase goes from the button to the
 * manager, takes gold from the resource manager, raises the level, applies the effect and redraws
 * the button. Several tests empty the recorders midway, because later effects are added to the
 * same lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "economy/economy_content.h"
#include "economy/resource_manager.h"
#include "economy/upgrade_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "services/analytics.h"

using namespace cobbleton;

namespace {

// --- the price rule ---------------------------------------------------------------------------

TEST(UpgradePriceTest, KeepsOneDigitBelowAHundredAndTwoFromThereHalvesToEven) {
  // A tie goes to the even digit: 25 becomes 20 but 35 becomes 40, and 125 becomes 120 but 135
  // becomes 140. Rounding may add a digit, as 95 becomes 100 and 9950 becomes 10000. At level 0
  // the scaling has no effect.
  const struct {
    double basePrice;
    double price;
  } cases[] = {{25, 20}, {35, 40}, {45, 40}, {99, 100}, {125, 120}, {150, 150}, {1234, 1200},
               {5, 5},   {15, 20}, {95, 100}, {100, 100}, {135, 140}, {9850, 9800}, {9950, 10000}};
  for (const auto& c : cases) EXPECT_EQ(UpgradePrice(c.basePrice, 0.7f, 0), c.price) << c.basePrice;
}

TEST(UpgradePriceTest, DoublesEveryTwoLevelsAtScalingAHalf) {
  // The raw price is 50 * 2^(0.5 * level). Level 1 gives 70.7 and keeps one digit, 70; level 7
  // gives 565.7 and keeps two, 570.
  const double expected[] = {50, 70, 100, 140, 200, 280, 400, 570};
  for (int level = 0; level < 8; ++level) EXPECT_EQ(UpgradePrice(50, 0.5f, level), expected[level]) << level;
}

// The kept digits of a price: 1 below 100, 2 from 100 up.
int KeptDigits(double raw) { return raw < 100 ? 1 : 2; }

// Every shipped upgrade, levels 0 to 40: the price is the raw price rounded to its kept digits
// (off by at most half a unit of the last kept digit), has no other digits, and never falls.
TEST(UpgradePriceTest, EveryShippedUpgradeFollowsTheRuleOverItsFirstLevels) {
  std::vector<std::string> problems;
  const auto upgrades = LoadUpgrades(problems);
  // The message is evaluated only when the assertion fails, so the first problem is read just when
  // loading did not succeed.
  ASSERT_TRUE(upgrades) << problems.front();
  for (const UpgradeInfo& info : *upgrades) {
    double previous = 0;
    for (int level = 0; level <= 40; ++level) {
      const double raw = info.BasePrice * std::pow(2.0, static_cast<double>(info.PriceScaling * static_cast<float>(level)));
      const double price = UpgradePrice(info.BasePrice, info.PriceScaling, level);
      // The value of the last kept digit: for a raw 141 it is 10^(2 + 1 - 2) = 10, and for 70.7 it
      // is 10^(1 + 1 - 1) = 10 as well.
      const double unit = std::pow(10.0, std::floor(std::log10(raw)) + 1 - KeptDigits(raw));
      const std::string where = std::string(UpgradeTypeName(info.Type)) + " level " + std::to_string(level);
      // The small factor leaves room for floating-point error when the raw price lies right at a
      // tie.
      EXPECT_LE(std::fabs(price - raw), unit / 2 * (1 + 1e-9)) << where;
      // A price with no further digits is a whole number of units, so the quotient has to lie next
      // to an integer.
      const double digits = price / unit;
      EXPECT_NEAR(digits, std::nearbyint(digits), 1e-6) << where;
      EXPECT_GE(price, previous) << where;
      previous = price;
    }
  }
}

// --- the manager ------------------------------------------------------------------------------

std::vector<UpgradeInfo> TestUpgrades() {
  // The order is DigPower, EarningMultiplier, UnlockSlot, and the tests use these positions as the
  // ids for BuyUpgrade. An effect is its base plus its increase times the level, so dig power at
  // level 1 is 2 + 0.5 = 2.5.
  std::vector<UpgradeInfo> list(3);
  const char* titles[] = {"Dig Power", "Gold Rate", "Builders"};
  for (int i = 0; i < 3; ++i) {
    list[i].Type = static_cast<UpgradeType>(i);
    list[i].title = titles[i];
  }
  list[0].BasePrice = 100, list[0].PriceScaling = 0.5f, list[0].BaseAmount = 2, list[0].IncreaseAmount = 0.5f;
  list[0].effectText = "Power {amount}";
  list[1].BasePrice = 150, list[1].PriceScaling = 0.5f, list[1].BaseAmount = 1, list[1].IncreaseAmount = 0.2f;
  list[1].effectText = "Gold x{amount}";
  list[2].BasePrice = 250, list[2].PriceScaling = 1, list[2].BaseAmount = 1, list[2].IncreaseAmount = 1;
  list[2].effectText = "{amount} at work";
  return list;
}

// Holds both managers and a linked button for each upgrade, and records what the upgrade manager
// announces.
class UpgradeTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    // The analytics events are global, so they are cleared both before and after each test to keep
    // one test's purchases out of the next one's list.
    Analytics::ClearEvents();
    resources = CreateResourceManager(scene()).GetComponent<ResourceManager>();
    manager = CreateUpgradeManager(scene(), TestUpgrades()).GetComponent<UpgradeManager>();
    manager->OnDigPowerChanged.Add([this](float p) { digPowers.push_back(p); });
    manager->OnUnlockSlot.Add([this] { ++slotsUnlocked; });
    for (int i = 0; i < kUpgradeTypeCount; ++i) {
      engine::SceneObject& o = scene().CreateObject("Upgrade" + std::to_string(i));
      // As the HUD binds them.
      o.AddComponent<engine::Button>().onClick.AddSceneListener([this, i] { manager->BuyUpgrade(i); });
      auto& b = o.AddComponent<UpgradeButton>();
      // Walks over pointers to the four label references, so that each is given a label of its own
      // on a new child object.
      for (auto* label : {&b.titleLabel, &b.levelLabel, &b.effectLabel, &b.priceLabel})
        *label = o.CreateChild("Label").AddComponent<engine::Label>();
      manager->LinkButton(static_cast<UpgradeType>(i), b);
      buttons.push_back(&b);
    }
    Frames(1);
  }
  void TearDown() override { Analytics::ClearEvents(); }

  // Takes out the whole balance before adding, so the result is exactly the given amount whatever
  // was there before.
  void SetGold(double gold) {
    resources->RemoveResource(Resource::Gold, resources->GetAmount(Resource::Gold));
    resources->AddResource(Resource::Gold, gold);
  }
  UpgradeInfo& Info(UpgradeType t) { return *manager->GetUpgrade(t); }
  bool Pressable(UpgradeType t) { return buttons[static_cast<std::size_t>(t)]->GetButton()->interactable; }
  std::string Price(UpgradeType t) { return buttons[static_cast<std::size_t>(t)]->priceLabel->text; }
  std::vector<std::string> DesignEvents() {
    std::vector<std::string> ids;
    // Keeps the ids of "design" events only, so events of another kind do not disturb the
    // comparison.
    for (const auto& e : Analytics::Events())
      if (e.kind == "design") ids.push_back(e.id);
    return ids;
  }
  void LoadFrom(const SaveTable& table) { manager->Load(LoadDataWrapper(table)); }

  ResourceManager* resources = nullptr;
  UpgradeManager* manager = nullptr;
  std::vector<UpgradeButton*> buttons;
  std::vector<float> digPowers;
  int slotsUnlocked = 0;
};

TEST_F(UpgradeTest, OneGoldShortIsRefusedAndExactlyEnoughBuysWithTheButtonFollowing) {
  // One gold below the price of 100. The refused purchase may touch neither gold, level, dig power
  // nor analytics.
  SetGold(99);
  EXPECT_FALSE(Pressable(UpgradeType::DigPower));
  EXPECT_EQ(Price(UpgradeType::DigPower), "<sprite index=0> 100");
  EXPECT_FALSE(manager->BuyUpgrade(0));
  EXPECT_EQ(resources->GetAmount(Resource::Gold), 99);
  EXPECT_EQ(Info(UpgradeType::DigPower).Level(), 0);
  EXPECT_TRUE(digPowers.empty());
  EXPECT_TRUE(DesignEvents().empty());

  resources->AddResource(Resource::Gold, 1);
  EXPECT_TRUE(Pressable(UpgradeType::DigPower));
  EXPECT_FALSE(Pressable(UpgradeType::EarningMultiplier));
  // Clicks the button instead of calling the manager, so the binding made in SetUp is tested as
  // well.
  ASSERT_TRUE(buttons[0]->GetButton()->Click());
  EXPECT_EQ(resources->GetAmount(Resource::Gold), 0);
  EXPECT_EQ(Info(UpgradeType::DigPower).Level(), 1);
  EXPECT_EQ(digPowers, std::vector<float>{2.5f});
  // The button now shows the next level at its price, out of reach.
  EXPECT_EQ(buttons[0]->levelLabel->text, "Lv 1");
  EXPECT_EQ(buttons[0]->effectLabel->text, "Power 2.5");
  // The next price is 100 * 2^0.5 = 141.4, kept to two digits as 140.
  EXPECT_EQ(Price(UpgradeType::DigPower), "<sprite index=0> 140");
  EXPECT_FALSE(Pressable(UpgradeType::DigPower));
  EXPECT_EQ(manager->PurchaseCount(), 1);
}

TEST_F(UpgradeTest, EachEffectLandsWhereItBelongs) {
  SetGold(10000);
  ASSERT_TRUE(manager->BuyUpgrade(1));
  EXPECT_FLOAT_EQ(resources->IncomeMultiplierUpgrade(), 1.2f);
  ASSERT_TRUE(manager->BuyUpgrade(2));
  EXPECT_EQ(slotsUnlocked, 1);  // a purchase unlocks one slot
  // Applied again (a fresh game), the slot level unlocks Amount slots from the locked state.
  slotsUnlocked = 0;
  // LoadDefault keeps the bought levels and applies their effects once more. The slot upgrade at
  // level 1 has an amount of 1 + 1 = 2, so two unlocks are announced where the purchase announced
  // one.
  manager->LoadDefault();
  EXPECT_EQ(slotsUnlocked, 2);
  EXPECT_EQ(digPowers.back(), 2.0f);
  // No upgrade has this number, and the purchase is refused with false.
  EXPECT_FALSE(manager->BuyUpgrade(7));
}

TEST_F(UpgradeTest, TheSlotUpgradeIsCappedAtOneLessThanTheSlotsAndLeavesMaxedWhenOneIsAdded) {
  SetGold(1e6);
  // Four slots allow three levels, because one slot is unlocked from the start.
  manager->UpdateSlotUpgrade(4);
  EXPECT_EQ(Info(UpgradeType::UnlockSlot).MaxLevel(), 3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(manager->BuyUpgrade(2));
  EXPECT_FALSE(manager->BuyUpgrade(2));
  EXPECT_EQ(Info(UpgradeType::UnlockSlot).Level(), 3);
  EXPECT_EQ(Price(UpgradeType::UnlockSlot), "MAXED");
  EXPECT_FALSE(Pressable(UpgradeType::UnlockSlot));
  manager->UpdateSlotUpgrade(5);
  // A fifth slot raises the maximum to 4, so the price of the fourth purchase is shown again: 250
  // * 2^3 = 2000, written as "2k".
  EXPECT_EQ(Price(UpgradeType::UnlockSlot), "<sprite index=0> 2k");
  EXPECT_TRUE(Pressable(UpgradeType::UnlockSlot));
}

TEST_F(UpgradeTest, ResetTakesEveryLevelBackToZeroAndKeepsThePurchaseCount) {
  SetGold(1e6);
  for (int type : {0, 0, 1, 2}) ASSERT_TRUE(manager->BuyUpgrade(type));
  slotsUnlocked = 0;
  manager->Reset();
  for (int i = 0; i < kUpgradeTypeCount; ++i) EXPECT_EQ(Info(static_cast<UpgradeType>(i)).Level(), 0) << i;
  EXPECT_EQ(Price(UpgradeType::DigPower), "<sprite index=0> 100");
  EXPECT_EQ(Price(UpgradeType::UnlockSlot), "<sprite index=0> 250");
  EXPECT_EQ(digPowers.back(), 2.0f);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplierUpgrade(), 1);
  // At level 0 the slot amount is 1, so the reset announces the single slot that a new run begins
  // with.
  EXPECT_EQ(slotsUnlocked, 1);
  EXPECT_EQ(manager->PurchaseCount(), 4);
}

TEST_F(UpgradeTest, OnlyTheFirstThirdSeventhAndTenthPurchaseAreReported) {
  SetGold(1e9);
  // Switches between two upgrades, which shows that the purchases are counted together and not per
  // type. The eleventh goes past the last reported number.
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(manager->BuyUpgrade(i % 2));
  EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"Upgrades:1_Purchased", "Upgrades:3_Purchased",
                                                      "Upgrades:7_Purchased", "Upgrades:10_Purchased"}));
}

TEST_F(UpgradeTest, SavesTheLevelsInTypeOrderAndLoadsThemBack) {
  SetGold(1e6);
  for (int type : {0, 0, 0, 1, 2}) ASSERT_TRUE(manager->BuyUpgrade(type));
  SaveTable table;
  manager->Save(SaveDataWrapper(table));
  EXPECT_EQ(LoadDataWrapper(table).LoadData("upgrades", ""), "3,1,1");
  EXPECT_EQ(LoadDataWrapper(table).LoadData("upgradeCount", 0), 5);

  manager->Reset();
  // The Reset above has announced effects too, so the recorders are emptied to leave just those of
  // the load.
  digPowers.clear();
  slotsUnlocked = 0;
  LoadFrom(table);
  EXPECT_EQ(Info(UpgradeType::DigPower).Level(), 3);
  EXPECT_EQ(Info(UpgradeType::EarningMultiplier).Level(), 1);
  EXPECT_EQ(Info(UpgradeType::UnlockSlot).Level(), 1);
  EXPECT_EQ(manager->PurchaseCount(), 5);
  // The load announces dig power once with its final value, 2 + 3 * 0.5 = 3.5, and not once for
  // each level.
  EXPECT_EQ(digPowers, std::vector<float>{3.5f});
  EXPECT_EQ(slotsUnlocked, 2);
  EXPECT_EQ(buttons[0]->levelLabel->text, "Lv 3");
}

TEST_F(UpgradeTest, AShortSaveSetsThePiecesItHasAndStillAppliesTheRest) {
  SaveTable table;
  SaveDataWrapper(table).Add("upgrades", std::string("3,1"));
  LoadFrom(table);
  EXPECT_EQ(Info(UpgradeType::DigPower).Level(), 3);
  EXPECT_EQ(Info(UpgradeType::EarningMultiplier).Level(), 1);
  // The missing third piece leaves this level as it was, yet its effect is still applied, hence
  // the one unlock below.
  EXPECT_EQ(Info(UpgradeType::UnlockSlot).Level(), 0);
  EXPECT_EQ(slotsUnlocked, 1);  // the slot that starts unlocked is there all the same
}

TEST_F(UpgradeTest, SavedLevelsOutOfRangeAreMendedAndLogged) {
  // The maximum has to be set before the load, since the saved level 7 is cut against it.
  manager->UpdateSlotUpgrade(3);  // slot upgrade maximum 2
  const struct {
    const char* saved;
    int dig, earn, slot;
    const char* logged;
  } cases[] = {
      {"2,1,1,9,4", 2, 1, 1, "the ones past 3 are ignored"},
      {"-4,2,1", 0, 2, 1, "The saved level -4 of DigPower is negative; read as 0"},
      {"1,0,7", 1, 0, 2, "The saved level 7 of UnlockSlot is above its maximum; cut to 2"},
  };
  // The rows need no reset between them: each saved text gives a value for all three levels and so
  // replaces what the row before left.
  for (const auto& c : cases) {
    SaveTable table;
    SaveDataWrapper(table).Add("upgrades", std::string(c.saved));
    engine::LogCapture log;
    LoadFrom(table);
    EXPECT_EQ(Info(UpgradeType::DigPower).Level(), c.dig) << c.saved;
    EXPECT_EQ(Info(UpgradeType::EarningMultiplier).Level(), c.earn) << c.saved;
    EXPECT_EQ(Info(UpgradeType::UnlockSlot).Level(), c.slot) << c.saved;
    EXPECT_TRUE(log.Contains(c.logged)) << c.saved;
  }
}

// A piece that is no whole number rejects the whole level text, so the valid 4 before it is not
// applied either. A level that is merely out of range is mended instead. The purchase count is
// judged separately and can still load.
TEST_F(UpgradeTest, AMalformedSavedValueIsRefusedAndLoggedWhileTheRestLoads) {
  SetGold(1e6);
  ASSERT_TRUE(manager->BuyUpgrade(0));
  const struct {
    const char* name;
    std::function<void(SaveTable&)> fill;
    int purchases;  // upgradeCount after the load
    const char* logged;
  } cases[] = {
      {"a piece that is not a whole number",
       [](SaveTable& t) {
         t.Set("upgrades", std::string("4,x,1"));
         t.Set("upgradeCount", 9);
       },
       9, "Refused the saved \"upgrades\" \"4,x,1\""},
      {"a level of another kind",
       [](SaveTable& t) {
         t.Set("upgrades", 12);
         t.Set("upgradeCount", 8);
       },
       8, "Refused the saved \"upgrades\": it holds another kind of value"},
      {"a negative count",
       [](SaveTable& t) {
         t.Set("upgrades", std::string(""));
         t.Set("upgradeCount", -3);
       },
       8, "Refused the saved \"upgradeCount\" -3"},
  };
  // The rows run on one manager and their order matters: the negative count in the last row is
  // refused, so the 8 loaded by the row before it remains.
  for (const auto& c : cases) {
    SaveTable table;
    c.fill(table);
    engine::LogCapture log;
    // Unlike the resource manager, which throws on a malformed piece, this load logs the refusal
    // and goes on.
    EXPECT_NO_THROW(LoadFrom(table)) << c.name;
    EXPECT_EQ(Info(UpgradeType::DigPower).Level(), 1) << c.name;  // the levels as they were
    EXPECT_EQ(manager->PurchaseCount(), c.purchases) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
  }
}

}  // namespace
