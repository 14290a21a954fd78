// The gem store: every offer bought with exactly enough gems and refused one gem short, the
// confirm box, the bonuses kept through a save and applied to income and XP, and the purchase
// report.
#include <gtest/gtest.h>

#include "common/managers_fixture.h"
#include "economy/premium_store.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "services/analytics.h"
#include "ui/ui_manager.h"

using namespace cobbleton;

namespace {

// The title repeats the id and the description is "About " plus the id, which the confirm box test
// relies on. The button reference stays unset until MakeStore builds one.
PremiumUpgrade Offer(const char* id, PremiumUpgradeType type, double cost, float amount) {
  PremiumUpgrade u;
  u.id = id;
  u.title = id;
  u.type = type;
  u.cost = cost;
  u.amount = amount;
  u.decription = std::string("About ") + id;
  return u;
}

class PremiumStoreTest : public testing_support::ManagersTest {
 protected:
  void SetUp() override {
    ManagersTest::SetUp();
    progression->SetXPMultiplier(1);  // the store's factor alone
    scene().CreateObject("UI").AddComponent<UIManager>();
    store = MakeStore(scene(), Offers());
    // These listeners belong to this one store. A test that makes another with MakeStore must
    // attach its own to see what that store grants.
    store->OnGrantBox.Add([this](int kind) { boxes.push_back(kind); });
    store->OnSpeedBoostSeconds.Add([this](float s) { boostSeconds.push_back(s); });
    store->OnBoughtIdleTime.Add([this](std::int32_t total) { idleTotals.push_back(total); });
  }

  // Five offers with whole prices, one for each type, and "odd", whose price of 49.9 is a fraction
  // and whose amount is 0.
  static std::vector<PremiumUpgrade> Offers() {
    return {Offer("box", PremiumUpgradeType::BuilderBox, 50, 2), Offer("boost", PremiumUpgradeType::SpeedBoost, 30, 600),
            Offer("income", PremiumUpgradeType::EarningsMultiplier, 120, 0.25f),
            Offer("xp", PremiumUpgradeType::XPMultiplier, 100, 0.25f),
            Offer("away", PremiumUpgradeType::TimeAway, 40, 7200), Offer("odd", PremiumUpgradeType::BuilderBox, 49.9, 0)};
  }

  // A store window with its confirm box, price buttons and summary labels, asleep as in the scene.
  PremiumStoreManager* MakeStore(engine::Scene& s, std::vector<PremiumUpgrade> offers) {
    engine::SceneObject& root = s.CreateObject("Store");
    engine::SceneObject& window = root.CreateChild("Window");
    // Put to sleep before the component is added. Tests that buy or load without calling Show
    // therefore run with the window still inactive.
    window.SetActive(false);
    auto* w = &window.AddComponent<PremiumStoreManager>();
    // Moved in before the loop, so that the button references are written into the store's own
    // list and not into the parameter.
    w->upgrades = std::move(offers);
    for (PremiumUpgrade& u : w->upgrades) {
      engine::SceneObject& b = window.CreateChild("Offer" + u.id);
      b.AddComponent<engine::Button>();
      // PriceOf later finds this label by its name "Price" below the button's object, so the two
      // names must stay the same.
      auto& price = b.CreateChild("Price").AddComponent<engine::Label>();
      auto& button = b.AddComponent<ResourceDependentButton>();
      button.priceText = engine::Ref<engine::Label>(&price);
      u.button = engine::Ref<ResourceDependentButton>(&button);
    }
    w->totalEarningsMultiplierText = window.CreateChild("Income").AddComponent<engine::Label>();
    w->xpMultiplierText = window.CreateChild("XP").AddComponent<engine::Label>();
    // The confirm box is a sibling of the window, not its child. Putting the window to sleep does
    // not hide it, so the store has to close it separately.
    engine::SceneObject& box = root.CreateChild("Confirm");
    w->confirmBox = engine::Ref<UIPopup>(&box.AddComponent<UIPopup>());
    w->descriptionLabel = box.CreateChild("Description").AddComponent<engine::Label>();
    w->costText = box.CreateChild("Cost").AddComponent<engine::Label>();
    w->purchaseButton = box.CreateChild("Buy").AddComponent<engine::Button>();
    box.SetActive(false);
    return w;
  }

  // Takes away whatever is held before adding, so the argument is the resulting amount and not a
  // gain. Tests can call it repeatedly.
  void SetGems(double gems) {
    resources->RemoveResource(Resource::Gems, resources->GetAmount(Resource::Gems));
    resources->AddResource(Resource::Gems, gems);
  }
  static int DesignEvents() {
    int n = 0;
    // Counts only events of the kind "design", the kind a purchase is reported as, so events of
    // other kinds do not disturb the number.
    for (const auto& e : Analytics::Events()) n += e.kind == "design" ? 1 : 0;
    return n;
  }
  // Follows the offer's button without checking anything, so the id must be one of the store's
  // offers and its button must come from MakeStore.
  engine::Label& PriceOf(const char* id) {
    return *store->GetUpgrade(id)->button->Owner().Find("Price")->GetComponent<engine::Label>();
  }

  PremiumStoreManager* store = nullptr;
  // What the store's callbacks handed out, in order. An empty list means that nothing of that kind
  // was granted.
  std::vector<int> boxes;
  std::vector<float> boostSeconds;
  std::vector<std::int32_t> idleTotals;
};

// Holds just a test name and an offer id. The price, type and amount are read from the store, so
// they are not repeated here.
struct OfferCase {
  const char* name;
  const char* id;
};

class EachOffer : public PremiumStoreTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(EachOffer, ExactlyEnoughGemsBuysItAndOneShortBuysNothing) {
  // A copy, so the price and amount compared below are those from before the purchase.
  const PremiumUpgrade offer = *store->GetUpgrade(GetParam().id);
  // For the box at 50 gems this leaves 49. The checks that follow cover each place where a grant
  // could show.
  SetGems(offer.cost - 1);
  EXPECT_FALSE(store->BuyUpgrade(offer.id));
  EXPECT_EQ(resources->GetAmount(Resource::Gems), offer.cost - 1) << "nothing spent";
  EXPECT_TRUE(boxes.empty() && boostSeconds.empty() && idleTotals.empty()) << "nothing granted";
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1);
  EXPECT_FLOAT_EQ(progression->XPMultiplier(), 1);
  EXPECT_EQ(DesignEvents(), 0) << "a refused purchase is not reported";

  SetGems(offer.cost);
  ASSERT_TRUE(store->BuyUpgrade(offer.id));
  // Exact comparison works because these prices are whole numbers, which a double holds exactly.
  EXPECT_EQ(resources->GetAmount(Resource::Gems), 0);
  // A grant shows up in a different place for each type: boxes and boosts go out through
  // callbacks, the two bonuses change a factor in another manager, and time away both calls back
  // and adds to the store's own total. A bonus of 0.25 is added to 1, giving 1.25.
  switch (offer.type) {
    case PremiumUpgradeType::BuilderBox: EXPECT_EQ(boxes, std::vector<int>{2}); break;
    case PremiumUpgradeType::SpeedBoost: EXPECT_EQ(boostSeconds, std::vector<float>{600}); break;
    case PremiumUpgradeType::EarningsMultiplier: EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1.25f); break;
    case PremiumUpgradeType::XPMultiplier: EXPECT_FLOAT_EQ(progression->XPMultiplier(), 1.25f); break;
    case PremiumUpgradeType::TimeAway:
      EXPECT_EQ(idleTotals, std::vector<std::int32_t>{7200});
      EXPECT_EQ(store->BoughtIdleTime(), 7200);
      break;
  }
  // Exactly one event after two attempts, since the refused one added none.
  ASSERT_EQ(DesignEvents(), 1);
  // The id is made of the test group's letter, "gemPurchase", the type's name and the amount.
  // Whole amounts are written without decimals (600) and fractions as they are (0.25).
  EXPECT_EQ(Analytics::Events().back().id,
            std::string("A:gemPurchase:") + PremiumUpgradeTypeName(offer.type) + ":" +
                (offer.type == PremiumUpgradeType::BuilderBox   ? "2"
                 : offer.type == PremiumUpgradeType::SpeedBoost ? "600"
                 : offer.type == PremiumUpgradeType::TimeAway   ? "7200"
                                                                : "0.25"));
}

// The generator names each run after its offer type, which must be letters, digits or underscores
// for the test framework. The "odd" offer has a test of its own.
INSTANTIATE_TEST_SUITE_P(Offers, EachOffer,
                         ::testing::Values(OfferCase{"BuilderBox", "box"}, OfferCase{"SpeedBoost", "boost"},
                                           OfferCase{"EarningsMultiplier", "income"}, OfferCase{"XPMultiplier", "xp"},
                                           OfferCase{"TimeAway", "away"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PremiumStoreTest, APriceOf49Point9ShowsWholeOnItsButtonAndExactInTheConfirmBoxWhichAsksAllOfIt) {
  store->Show();
  // 49.9 is cut down to 49, not rounded up to 50.
  EXPECT_EQ(PriceOf("odd").text, "<sprite index=1> 49");
  SetGems(49);
  // The button compares with the shown 49, so it lets the player in with 49 gems. The check
  // against the exact price falls to the confirm box.
  EXPECT_TRUE(store->GetUpgrade("odd")->button->GetButton()->interactable) << "the button counts whole gems";
  store->ShowUpgrade("odd");
  EXPECT_EQ(store->costText->text, "<sprite index=1> 49.9");
  EXPECT_EQ(store->descriptionLabel->text, "About odd");
  EXPECT_TRUE(store->confirmBox->Owner().ActiveSelf());
  EXPECT_FALSE(store->purchaseButton->interactable) << "49 gems do not cover 49.9";
  // Clicking a disabled button reports false and runs nothing, so the gems and the box list stay
  // as they were.
  EXPECT_FALSE(store->purchaseButton->Click());
  EXPECT_EQ(resources->GetAmount(Resource::Gems), 49);
  EXPECT_TRUE(boxes.empty());

  SetGems(49.9);
  // Opened again after the gems change, and the buy button is now enabled because 49.9 covers
  // 49.9.
  store->ShowUpgrade("odd");
  EXPECT_TRUE(store->purchaseButton->interactable);
  EXPECT_GT(Played("Click"), 0);
  ASSERT_TRUE(store->purchaseButton->Click());
  // The kind passed on is the offer's amount, which is 0 here. A single entry of 0 is thus a
  // grant, unlike an empty list.
  EXPECT_EQ(boxes, std::vector<int>{0});
  EXPECT_NEAR(resources->GetAmount(Resource::Gems), 0, 1e-9);
  EXPECT_FALSE(store->confirmBox->Owner().ActiveSelf()) << "confirming closes the box";
}

TEST_F(PremiumStoreTest, TheConfirmBoxBuysOnlyTheOfferItShowsLast) {
  SetGems(1000);
  store->ShowUpgrade("income");
  // Opening the box for another offer must replace the purchase behind the button. If it were
  // added instead, one click would buy both and leave 1000 - 120 - 50 = 830 gems rather than 950.
  store->ShowUpgrade("box");
  ASSERT_TRUE(store->purchaseButton->Click());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1) << "the earlier offer's purchase was replaced";
  EXPECT_EQ(resources->GetAmount(Resource::Gems), 950);
}

TEST_F(PremiumStoreTest, TwoIncomeOffersMakeFiftyPercent) {
  SetGems(240);
  ASSERT_TRUE(store->BuyUpgrade("income"));
  ASSERT_TRUE(store->BuyUpgrade("income"));
  // The bonuses add up: 0.25 + 0.25 = 0.5, for a factor of 1.5. Multiplying the factors would give
  // 1.5625.
  EXPECT_FLOAT_EQ(store->boughtEarningsMultiplier, 0.5f);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1.5f);
  EXPECT_EQ(store->totalEarningsMultiplierText->text, "Current Income Bonus : 50%");
}

TEST_F(PremiumStoreTest, TheBonusesAndTheTimeAwaySurviveAReloadAndApply) {
  SetGems(1000);
  ASSERT_TRUE(store->BuyUpgrade("income"));
  ASSERT_TRUE(store->BuyUpgrade("xp"));
  ASSERT_TRUE(store->BuyUpgrade("away"));
  ASSERT_TRUE(store->BuyUpgrade("away"));
  SaveTable table;
  store->Save(SaveDataWrapper(table));

  // The next start: factors back at 1 until the store loads.
  resources->SetPremiumIncomeMultiplier(1);
  progression->SetXPMultiplier(1);
  // A second store stands in for the one after a restart. It has bought nothing itself, so what it
  // reports below comes from the table.
  PremiumStoreManager* later = MakeStore(scene(), Offers());
  std::vector<std::int32_t> told;
  // Attached before Load, because loading itself announces the total. It is told once, with 2 *
  // 7200 = 14400, not once for each purchase.
  later->OnBoughtIdleTime.Add([&](std::int32_t total) { told.push_back(total); });
  later->Load(LoadDataWrapper(table));
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1.25f);
  EXPECT_FLOAT_EQ(progression->XPMultiplier(), 1.25f);
  EXPECT_EQ(later->BoughtIdleTime(), 14400) << "the time bought is read back";
  EXPECT_EQ(told, std::vector<std::int32_t>{14400});
  later->Show();
  EXPECT_EQ(later->totalEarningsMultiplierText->text, "Current Income Bonus : 25%");
  EXPECT_EQ(later->xpMultiplierText->text, "Current XP Bonus : 25%");
  // Work XP is scaled by the bought factor.
  const double before = Xp();
  // 4 XP from work times 1.25 makes 5.
  progression->AddXP(4, true);
  EXPECT_NEAR(Xp() - before, 5, 1e-4);
}

TEST_F(PremiumStoreTest, AFreshGameHasNoBonus) {
  store->LoadDefault();
  // An empty table has none of the store's keys, and loading it must leave both factors at 1 and
  // the time at 0.
  SaveTable empty;
  store->Load(LoadDataWrapper(empty));
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1);
  EXPECT_FLOAT_EQ(progression->XPMultiplier(), 1);
  EXPECT_EQ(store->BoughtIdleTime(), 0);
}

TEST_F(PremiumStoreTest, AMalformedSavedBonusIsRefusedAndLoggedWhileTheOthersLoad) {
  // SaveValue can hold different kinds, which lets a text stand where a number belongs. The
  // expected factors are 1 plus the saved bonus, so 0.5 gives 1.5 and a refused bonus leaves 1.
  // `warned` is the key that the log must mention.
  const struct {
    const char* name;
    SaveValue income, xp, idle;
    float incomeAfter, xpAfter;
    std::int32_t idleAfter;
    const char* warned;
  } cases[] = {
      {"negative income", -0.5f, 0.5f, 60, 1, 1.5f, 60, "boughtEarningsMultiplier"},
      {"undefined xp", 0.5f, std::nanf(""), 60, 1.5f, 1, 60, "boughtXPMultiplier"},
      {"infinite income", std::numeric_limits<float>::infinity(), 0.f, 60, 1, 1, 60, "boughtEarningsMultiplier"},
      {"negative idle time", 0.f, 0.f, -5, 1, 1, 0, "boughtIdleTime"},
      {"idle time as text", 0.f, 0.f, std::string("lots"), 1, 1, 0, "boughtIdleTime"},
  };
  for (const auto& c : cases) {
    // The managers live on through all the cases, so the factors are set back to 1. The bonuses
    // bought are kept in the store, so each case also gets a new one.
    resources->SetPremiumIncomeMultiplier(1);
    progression->SetXPMultiplier(1);
    PremiumStoreManager* s = MakeStore(scene(), Offers());
    SaveTable table;
    table.Set("boughtEarningsMultiplier", c.income);
    table.Set("boughtXPMultiplier", c.xp);
    table.Set("boughtIdleTime", c.idle);
    engine::LogCapture log;
    s->Load(LoadDataWrapper(table));
    EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), c.incomeAfter) << c.name;
    EXPECT_FLOAT_EQ(progression->XPMultiplier(), c.xpAfter) << c.name;
    EXPECT_EQ(s->BoughtIdleTime(), c.idleAfter) << c.name;
    EXPECT_TRUE(log.Contains(c.warned)) << c.name;
  }
}

TEST_F(PremiumStoreTest, AnUnknownOfferDoesNothing) {
  SetGems(1000);
  // With an unknown id the box stays closed, and buying is refused before any gems are spent or an
  // event is sent.
  store->ShowUpgrade("nothing");
  EXPECT_FALSE(store->confirmBox->Owner().ActiveSelf());
  EXPECT_FALSE(store->BuyUpgrade("nothing"));
  EXPECT_EQ(resources->GetAmount(Resource::Gems), 1000);
  EXPECT_EQ(DesignEvents(), 0);
}

TEST_F(PremiumStoreTest, ThePurchaseReportCarriesTheTestGroup) {
  // The group is set before buying, because its letter goes into the event's id at the purchase.
  SetGroup(ABTestManager::Group::B);
  SetGems(120);
  ASSERT_TRUE(store->BuyUpgrade("income"));
  EXPECT_EQ(Analytics::Events().back().id, "B:gemPurchase:EarningsMultiplier:0.25");
}

TEST_F(PremiumStoreTest, ClosingTheStoreOrPausingTheGameClosesItAndItsConfirmBox) {
  SetGems(1000);
  store->Show();
  store->ShowUpgrade("box");
  // Hiding the store must also take the confirm box with it and leave no popup on the UIManager's
  // stack.
  store->Hide();
  EXPECT_FALSE(store->Owner().ActiveSelf());
  EXPECT_FALSE(store->confirmBox->Owner().ActiveSelf());
  EXPECT_EQ(UIManager::Instance()->TopPopup(), nullptr);

  store->Show();
  store->ShowUpgrade("box");
  // Pausing has to close both without a call to Hide from the test, and without carrying out the
  // purchase that was on show.
  runtime.Pause();
  EXPECT_FALSE(store->Owner().ActiveSelf());
  EXPECT_FALSE(store->confirmBox->Owner().ActiveSelf());
  EXPECT_TRUE(boxes.empty()) << "closing buys nothing";
}

}  // namespace
