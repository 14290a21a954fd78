/*
 * Checks how currency amounts are turned into short text, and how the resource manager keeps,
 * changes, saves and loads its balances. The formatter tests call static members, while the rest
 * run on a fixture that builds a fresh manager in a scene and counts its update notifications in
 * one shared counter. That counter lets a test tell a change that was accepted from one that was
 * refused. The last two tests follow a balance change through the notification into a price button
 * and a label.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/scene_fixture.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

using namespace cobbleton;

namespace {

// Below 1000 the amount is rounded to a whole number, so 999.5 gives "1000" with no suffix. From
// 1000 up it is scaled by powers of 1000 and cut to three digits: 999999 is 999.999 thousand and
// reads "999k", while 999999.6 rounds up to 1000 thousand first and reads "1000k". An exact 1000
// drops its decimals, but 1001 keeps them as "1.00k". Negative amounts get no suffix, and past the
// last suffix the text turns to scientific notation.
TEST(CurrencyToStringTest, ShortNotationTable) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {999.4, "999"},
      {999.5, "1000"},
      {1000, "1k"},
      {1001, "1.00k"},
      {1005, "1.00k"},
      {1050, "1.05k"},
      {1234, "1.23k"},
      {12345, "12.3k"},
      {123456, "123k"},
      {999999, "999k"},
      {999999.6, "1000k"},
      {1500000, "1.5m"},
      {2e9, "2b"},
      {3.25e12, "3.25t"},
      {1e15, "1A"},
      {2.5e18, "2.5B"},
      {1e90, "1Z"},
      {1e93, "1AA"},
      {1e171, "1BA"},
      {1e246, "1BZ"},
      {2e249, "2.00e+249"},
      {1e250, "1.00e+250"},
      {-5000, "-5000"},
      {-0.4, "0"},
      // 15 significant digits of the double itself (7.38949999999999...), not of its shortest
      // text (7.389499999999995), which would round up a second time.
      {7389.4999999999945, "7.38k"},
      {14499499.99999995, "14.4m"},
      {5.9499499999999944e16, "59.4A"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResourceManager::CurrencyToString(c.value), c.text) << c.value;
}

TEST(CurrencyToStringTest, SuffixTableRunsFromLowerCaseThroughOneAndTwoCapitals) {
  const auto& s = ResourceManager::suffix;
  // The size is 5 lower-case entries plus three runs of 26, so 5 + 78 = 83. It is asserted because
  // the loop below indexes up to 57 + 25 = 82. The index is the power of 1000, which is why 1e90 =
  // 1000^30 ends in "Z" and 1e93 in "AA".
  ASSERT_EQ(s.size(), 83u);
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1], "k");
  EXPECT_EQ(s[4], "t");
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(s[static_cast<std::size_t>(5 + i)], std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(s[static_cast<std::size_t>(31 + i)], std::string("A") + static_cast<char>('A' + i));
    EXPECT_EQ(s[static_cast<std::size_t>(57 + i)], std::string("B") + static_cast<char>('A' + i));
  }
}

// Gives each test its own manager and a count of its update notifications, starting from zero.
class ResourceTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    CreateResourceManager(scene());
    rm = ResourceManager::Instance();
    // A fatal failure in SetUp keeps the test body from running, so no test dereferences a null
    // manager.
    ASSERT_NE(rm, nullptr);
    rm->OnResourceUpdate.Add([this] { ++events; });
  }
  ResourceManager* rm = nullptr;
  int events = 0;
};

TEST_F(ResourceTest, SpendingTheWholeBalanceLeavesZeroAndMoreIsRefusedQuietly) {
  rm->AddResource(Resource::Gold, 250);
  EXPECT_EQ(events, 1);
  // Half a unit more than the balance is refused as a whole: the return value is false, nothing is
  // taken and no update is raised.
  EXPECT_FALSE(rm->RemoveResource(Resource::Gold, 250.5));
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 250);
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(rm->RemoveResource(Resource::Gold, 250));
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 0.0);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(rm->GetAmount(Resource::Gems), 0.0);
}

TEST_F(ResourceTest, IncomeMultiplierIsTheProductOfItsThreeFactors) {
  rm->SetIncomeMultiplier(2);
  rm->SetPremiumIncomeMultiplier(1.5f);
  EXPECT_FLOAT_EQ(rm->IncomeMultiplier(), 3);
  EXPECT_FLOAT_EQ(rm->IncomeMultiplierUpgrade(), 2);
  // The argument is added to the temporary factor, which stands at 1: 2 * 1.5 * (1 + 1) = 6.
  // Passing -1 afterwards undoes it, so callers have to pair their changes.
  rm->ModifyTemporaryGenerationMultiplier(1);
  EXPECT_FLOAT_EQ(rm->IncomeMultiplier(), 6);
  rm->ModifyTemporaryGenerationMultiplier(-1);
  EXPECT_FLOAT_EQ(rm->IncomeMultiplier(), 3);
  // Each of the four setter calls raises one update, including the one that only restores the
  // earlier value.
  EXPECT_EQ(events, 4);
}

TEST_F(ResourceTest, ResetSetsGoldTo300AndKeepsGems) {
  rm->AddResource(Resource::Gold, 1e9);
  rm->AddResource(Resource::Gems, 42);
  // Reset replaces the gold balance, whatever its size, and raises a single update, the third
  // after the two additions.
  rm->Reset();
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 300);
  EXPECT_EQ(rm->GetAmount(Resource::Gems), 42);
  EXPECT_EQ(events, 3);
}

TEST_F(ResourceTest, AFreshGameStartsWith600Gold) {
  rm->LoadDefault();
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 600);
  EXPECT_EQ(rm->GetAmount(Resource::Gems), 0);
}

TEST_F(ResourceTest, SavesBalancesInTheGeneralFormatGoldFirst) {
  const struct {
    double gold, gems;
    const char* text;
  } cases[] = {{1234.5, 20, "1234.5,20"}, {1.5e20, 0, "1.5E+20,0"}, {0.1 + 0.2, 3, "0.3,3"}};
  for (const auto& c : cases) {
    rm->Reset();
    // Takes away the 300 gold that Reset gives, so the balance is exactly the row's amount;
    // otherwise 1234.5 would be saved as 1534.5.
    rm->RemoveResource(Resource::Gold, 300);
    rm->AddResource(Resource::Gold, c.gold);
    // Reset leaves gems alone, so the 20 from the first row would otherwise be carried into the
    // next one.
    rm->RemoveResource(Resource::Gems, rm->GetAmount(Resource::Gems));
    rm->AddResource(Resource::Gems, c.gems);
    SaveTable table;
    rm->Save(SaveDataWrapper(table));
    // The sum 0.1 + 0.2 is 0.30000000000000004 as a double, and the saved text drops that tail.
    // Large values use a capital E with a signed exponent.
    EXPECT_EQ(LoadDataWrapper(table).LoadData("resources", ""), c.text);
  }
}

TEST_F(ResourceTest, LoadsWhatItSavedAndKeepsBalancesAPieceLeavesOut) {
  SaveTable table;
  SaveDataWrapper(table).Add("resources", std::string("1.5E+20,7"));
  rm->Load(LoadDataWrapper(table));
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 1.5e20);
  EXPECT_EQ(rm->GetAmount(Resource::Gems), 7);
  // Both balances are set by one load, yet listeners hear of it once.
  EXPECT_EQ(events, 1);

  // A single piece without a comma sets gold and leaves the 7 gems from the first load in place.
  SaveDataWrapper(table).Add("resources", std::string("99"));
  rm->Load(LoadDataWrapper(table));
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 99);
  EXPECT_EQ(rm->GetAmount(Resource::Gems), 7);
}

TEST_F(ResourceTest, WithoutTheTagLoadChangesNothing) {
  rm->AddResource(Resource::Gold, 5);
  SaveTable empty;
  rm->Load(LoadDataWrapper(empty));
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 5);
  // The one event comes from AddResource; a load that finds no tag raises none.
  EXPECT_EQ(events, 1);
}

// In "12,abc" the first piece is a valid number, yet gold stays at 5, so the pieces have to be
// read before a balance is assigned.
TEST_F(ResourceTest, APieceThatIsNotANumberFailsTheLoadAndChangesNothing) {
  rm->AddResource(Resource::Gold, 5);
  for (const char* bad : {"12,abc", "1 2,3", "", "12,"}) {
    SaveTable table;
    SaveDataWrapper(table).Add("resources", std::string(bad));
    EXPECT_THROW(rm->Load(LoadDataWrapper(table)), std::invalid_argument) << bad;
    EXPECT_EQ(rm->GetAmount(Resource::Gold), 5) << bad;
  }
}

// "nan" and "inf" do parse as numbers, so they take a different path from malformed text: the load
// does not throw, and each piece is judged on its own.
TEST_F(ResourceTest, ABalanceThatIsNotAFiniteNonNegativeAmountIsRefusedAndTheOtherLoads) {
  const struct {
    const char* saved;
    double gold, gems;   // after the load; a refused piece keeps the balance it had (0 here)
    const char* warned;  // the piece the log names
  } cases[] = {
      {"nan,7", 0, 7, "\"nan\""},
      {"12,inf", 12, 0, "\"inf\""},
      {"-1e308,3", 0, 3, "\"-1e308\""},
      {"-infinity,-0.5", 0, 0, "\"-0.5\""},
  };
  const auto load = [this](const char* text) {
    SaveTable table;
    SaveDataWrapper(table).Add("resources", std::string(text));
    rm->Load(LoadDataWrapper(table));
  };
  for (const auto& c : cases) {
    // Puts both balances back to zero, so a refused piece shows as 0 and not as the value an
    // earlier row loaded.
    load("0,0");
    engine::LogCapture log;
    EXPECT_NO_THROW(load(c.saved)) << c.saved;
    EXPECT_EQ(rm->GetAmount(Resource::Gold), c.gold) << c.saved;
    EXPECT_EQ(rm->GetAmount(Resource::Gems), c.gems) << c.saved;
    EXPECT_TRUE(log.Contains("\"resources\"")) << c.saved;
    EXPECT_TRUE(log.Contains(c.warned)) << c.saved;
    // What is written back is a balance the game can use again.
    SaveTable table;
    rm->Save(SaveDataWrapper(table));
    const std::string written = LoadDataWrapper(table).LoadData("resources", "");
    // Looks for the letters of NaN and Infinity and for a minus sign. The rows write plain amounts
    // such as "12,0", so none of these characters may appear.
    EXPECT_EQ(written.find_first_of("NI-"), std::string::npos) << written;
  }
}

TEST_F(ResourceTest, AChangeThatWouldLeaveABalanceNotFiniteIsRefused) {
  engine::LogCapture log;
  rm->AddResource(Resource::Gold, 1e308);
  ASSERT_EQ(events, 1);
  rm->AddResource(Resource::Gold, 1e308);  // past the largest double
  rm->AddResource(Resource::Gold, std::nan(""));
  rm->AddResource(Resource::Gems, std::numeric_limits<double>::infinity());
  // Removing a negative amount would add it, and 1e308 + 1e308 passes the largest double, about
  // 1.8e308, so the result would be infinite.
  EXPECT_FALSE(rm->RemoveResource(Resource::Gold, -1e308));
  EXPECT_FALSE(rm->RemoveResource(Resource::Gold, std::nan("")));
  EXPECT_FALSE(rm->RemoveResource(Resource::Gems, -std::numeric_limits<double>::infinity()));
  EXPECT_EQ(rm->GetAmount(Resource::Gold), 1e308);
  EXPECT_EQ(rm->GetAmount(Resource::Gems), 0);
  EXPECT_EQ(events, 1);
  // Three refused additions and three refused removals write one line each, and the accepted first
  // addition writes none.
  EXPECT_EQ(log.Lines().size(), 6u);
}

TEST_F(ResourceTest, APriceButtonWakesUpInTheSameCallThatCoversItsPrice) {
  engine::SceneObject& obj = scene().CreateObject("Buy");
  // The object stays inactive while its components are added and wired, so the price button wakes
  // with its price, resource and label already set.
  obj.SetActive(false);
  auto& button = obj.AddComponent<engine::Button>();
  auto& label = obj.CreateChild("Price").AddComponent<engine::Label>();
  auto& buy = obj.AddComponent<ResourceDependentButton>();
  buy.price = 500;
  buy.resourceType = Resource::Gold;
  buy.priceText = label;
  obj.SetActive(true);
  EXPECT_EQ(label.text, "<sprite index=0> 500");
  EXPECT_FALSE(button.interactable);
  rm->AddResource(Resource::Gold, 499);
  EXPECT_FALSE(button.interactable);
  rm->AddResource(Resource::Gold, 1);
  EXPECT_TRUE(button.interactable);

  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // The resource is switched before Setup because Setup redraws the label with that resource's
  // sprite. The 500 gold held would cover a price of 20, so the button staying off shows that it
  // now looks at gems.
  buy.resourceType = Resource::Gems;
  buy.Setup(20, [&] { clicks += 10; });
  EXPECT_EQ(label.text, "<sprite index=1> 20");
  EXPECT_FALSE(button.interactable);
  rm->AddResource(Resource::Gems, 20);
  EXPECT_TRUE(button.Click());
  // One click runs both listeners: 1 from the first and 10 from the one given to Setup.
  EXPECT_EQ(clicks, 11);  // Setup adds to the listeners already there
}

TEST_F(ResourceTest, ADisplayShowsItsBalanceInShortNotation) {
  engine::SceneObject& obj = scene().CreateObject("Gold");
  auto& label = obj.AddComponent<engine::Label>();
  auto& display = obj.AddComponent<ResourceDisplay>();
  display.display = label;
  display.toDisplay = Resource::Gems;
  rm->AddResource(Resource::Gems, 12345);
  Frames(1);
  EXPECT_EQ(label.text, "12.3k");
  // Brings the balance to exactly 1500000. The label is read without another frame, so the display
  // has to follow the update itself.
  rm->AddResource(Resource::Gems, 1500000 - 12345);
  EXPECT_EQ(label.text, "1.5m");
}

}  // namespace
