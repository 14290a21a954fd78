// A player's path through the gem store and the options: gems in hand (the development key F10),
// the store opened from the HUD, a card box bought through the confirm box, then the options
// opened and the sound muted, which a restart keeps; a typed cheat code; and the test group kept
// from the first start on.
#include "app/play_script.h"
#include "common/game_fixture.h"
#include "economy/premium_store.h"
#include "economy/resource_manager.h"
#include "engine/scene/scene_object.h"
#include "scene/store_ui.h"
#include "services/ab_test_manager.h"
#include "site/dig_manager.h"
#include "services/analytics.h"
#include "services/analytics.h"
#include "ui/options_menu.h"
#include "ui/ui_manager.h"

using namespace cobbleton;

namespace {

class StorePlayTest : public testing_support::GameTest {
 protected:
  void TearDown() override {
    if (OptionsMenu* o = Options()) o->LoadDefault();  // the shared settings as a fresh process has them
    GameTest::TearDown();
  }
  void Play(const std::string& text) {
    app::PlayScript script;
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.line << ": " << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  PremiumStoreManager* Store() { return scene().FindObjectOfType<PremiumStoreManager>(); }
  OptionsMenu* Options() { return runtime ? scene().FindObjectOfType<OptionsMenu>() : nullptr; }
  engine::SceneObject* Named(const char* name) {
    engine::SceneObject* found = nullptr;
    scene().ForEachObject([&](engine::SceneObject& o) {
      if (!found && o.Name() == name) found = &o;
    });
    return found;
  }
  double Gems() { return ResourceManager::Instance()->GetAmount(Resource::Gems); }
  float Decibels(const char* group) {
    float db = 1;
    runtime->audio.mixer.GetFloat(group, db);
    return db;
  }
};

TEST_F(StorePlayTest, APlayerBuysACardBoxInTheStoreAndMutesTheSoundFromTheOptions) {
  StartGame();
  std::vector<int> boxes;  // the card boxes' side, standing in for the box opening
  Store()->OnGrantBox.Add([&](int kind) { boxes.push_back(kind); });
  Analytics::ClearEvents();

  Play("wait 1\nkey F10\nclick StoreButton\nwait 0.3\n");
  ASSERT_EQ(Gems(), 500);
  EXPECT_TRUE(Named(store_ui::kStoreWindow)->ActiveSelf());
  EXPECT_EQ(UIWindow::CurrentWindow(), Store());
  Play("click OfferbuilderBox\nwait 0.3\n");
  EXPECT_TRUE(Named(store_ui::kConfirmBox)->ActiveSelf());
  Play("click PurchaseButton\nwait 0.3\n");
  EXPECT_EQ(boxes, std::vector<int>{0});
  EXPECT_EQ(Gems(), 450);
  EXPECT_FALSE(Named(store_ui::kConfirmBox)->ActiveSelf());
  ASSERT_FALSE(Analytics::Events().empty());
  EXPECT_EQ(Analytics::Events().back().id,
            ABTestManager::GroupName(ABTestManager::Current()) + ":gemPurchase:BuilderBox:0");

  // The options take the store's place; mute.
  Play("click OptionsButton\nwait 0.3\n");
  EXPECT_FALSE(Named(store_ui::kStoreWindow)->ActiveSelf());
  Play("click MuteButton\nwait 0.3\n");
  EXPECT_TRUE(Options()->Muted());
  EXPECT_EQ(Decibels("MusicVolume"), -80);
  EXPECT_EQ(Decibels("SFXVolume"), -80);
  EXPECT_TRUE(Named(store_ui::kUnmuteButton)->ActiveInHierarchy());
  EXPECT_FALSE(Named(store_ui::kMuteButton)->ActiveInHierarchy());
  Play("click CloseOptions\nwait 0.3\n");
  EXPECT_EQ(UIWindow::CurrentWindow(), nullptr);

  // The next start: still muted, the gems spent stay spent.
  runtime->Quit();
  StartGame();
  Play("wait 1\n");
  EXPECT_TRUE(Options()->Muted());
  EXPECT_EQ(Decibels("MusicVolume"), -80);
  EXPECT_EQ(Gems(), 450);
  Play("click OptionsButton\nclick UnmuteButton\n");
  EXPECT_EQ(Decibels("SFXVolume"), 0);
}

TEST_F(StorePlayTest, TheOptionsChangeTheNotationAndAnalyticsAndATypedCodeGivesGems) {
  StartGame();
  Play("wait 1\nkey F10\nkey F10\nkey F10\nclick OptionsButton\nclick NotationButton\nclick AnalyticsButton\n");
  EXPECT_EQ(ResourceManager::CurrentNotation(), ResourceManager::Notation::Scientific);
  EXPECT_EQ(Named("GemLabel")->GetComponent<engine::Label>()->text, "1.5e3") << "the balance redraws";
  EXPECT_FALSE(Analytics::Enabled());

  auto* field = Named(store_ui::kCheatInput)->GetComponent<engine::InputField>();
  field->text = "GEMSTORM";
  Play("click CheatEnter\n");
  EXPECT_EQ(Gems(), 2000);
  EXPECT_EQ(field->text, "");
  field->text = "gemstorm";
  Play("click CheatEnter\n");
  EXPECT_EQ(Gems(), 2000) << "codes are case-sensitive";
  Play("click NotationButton\nclick NotationButton\nclick AnalyticsButton\n");
  EXPECT_EQ(ResourceManager::CurrentNotation(), ResourceManager::Notation::Short);
}

TEST_F(StorePlayTest, TheGroupDrawnOnTheFirstStartNeverChanges) {
  StartGame({}, 3);
  Play("wait 1\n");
  const ABTestManager::Group first = ABTestManager::Current();
  const std::string list = DigManager::Instance()->CurrentProgression().name;
  EXPECT_EQ(list, ABTestManager::GroupName(first)) << "the group picks the building list";
  for (std::uint64_t seed : {4u, 5u, 6u, 7u}) {
    runtime->Quit();
    StartGame({}, seed);
    Play("wait 1\n");
    EXPECT_EQ(ABTestManager::Current(), first) << seed;
    EXPECT_EQ(DigManager::Instance()->CurrentProgression().name, list) << seed;
  }
}

}  // namespace
