// Rewards, bonuses and flying rewards played through the real game scene as a player would: the
// reward prompt and its advert, the bonus offer and its popup, a tap on a flying reward.
#include <optional>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "bonus/bonus_manager.h"
#include "bonus/flying_rewards.h"
#include "bonus/reward_claim_ui.h"
#include "bonus/screen_point.h"
#include "common/game_fixture.h"
#include "economy/resource_manager.h"
#include "economy/time_booster.h"
#include "frame/timer.h"
#include "engine/ui/widgets.h"
#include "site/reward_object.h"

using namespace cobbleton;

namespace {

class BonusPlayTest : public testing_support::GameTest {
 protected:
  void Play(const std::string& text) {
    app::ScriptFailure failure;
    ASSERT_TRUE(script.Parse(text, failure)) << failure.message;
    ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  }
  // The first reward prompt to come up, playing second by second for at most `seconds`.
  RewardClaimUI* WaitForPrompt(int seconds) {
    // Looks before waiting, so a prompt already on the screen is returned without playing on. Null
    // means that none was seen in the time given, and the tests assert on that.
    for (int i = 0; i < seconds; ++i) {
      const auto prompts = scene().FindAllObjectsOfType<RewardClaimUI>();
      if (!prompts.empty()) return prompts.front();
      Play("wait 1\n");
    }
    return nullptr;
  }
  // Each rise of a balance, in order.
  void WatchBalances() {
    auto* r = ResourceManager::Instance();
    // The order here has to match the numeric values of Resource, because the listener turns the
    // indices 0 and 1 back into resources.
    last = {r->GetAmount(Resource::Gold), r->GetAmount(Resource::Gems)};
    r->OnResourceUpdate.Add([this, r] {
      for (int i = 0; i < 2; ++i) {
        const double now = r->GetAmount(static_cast<Resource>(i));
        // Only rises are recorded, while the baseline follows falls as well. A balance going 50,
        // 70, 60, 160 leaves the rises 20 and 100, so spending does not hide a later payment.
        if (now > last[static_cast<std::size_t>(i)]) rises[static_cast<std::size_t>(i)].push_back(now - last[static_cast<std::size_t>(i)]);
        last[static_cast<std::size_t>(i)] = now;
      }
    });
  }
  // A game with six builders, its balances watched, up to its first reward prompt.
  RewardClaimUI* FirstPrompt() {
    GameOptions options;
    options.builders = 6;
    StartGame(options);
    // The watch needs the resource manager of the started game, and it must be in place before
    // play goes on, or an early payment would be missed.
    WatchBalances();
    return WaitForPrompt(90);
  }
  // Compares exactly, which suits the whole amounts asked for here. A payment matches only if it
  // arrived as a rise of its own.
  [[nodiscard]] bool Rose(Resource r, double amount) const {
    for (double d : rises[static_cast<std::size_t>(r)])
      if (d == amount) return true;
    return false;
  }

  app::PlayScript script;
  std::array<double, 2> last{};
  std::array<std::vector<double>, 2> rises;
};

TEST_F(BonusPlayTest, ARewardPopsOutOfItsFinishedBlockAndItsAdvertPaysTheBiggerAmount) {
  RewardClaimUI* prompt = FirstPrompt();
  ASSERT_NE(prompt, nullptr);
  RewardObject* reward = prompt->Reward();
  ASSERT_NE(reward, nullptr);
  ASSERT_TRUE(reward->linkedBlock->Complete());
  ASSERT_TRUE(reward->Spawned());
  // The cottage's first layer hides its gold chest: 1 x 4 x 4 = 16, shown as 20.
  ASSERT_EQ(reward->Type, RewardType::GoldAmount);
  EXPECT_EQ(reward->RewardAmount, 20);
  // The advert pays five times the plain reward: 5 x 20 = 100.
  EXPECT_EQ(prompt->adButtonText->text, "WATCH AD for <sprite index=0>100");
  EXPECT_EQ(prompt->noAdButtonText->text, "Collect for <sprite index=0>20");

  // The reward may leave the scene while the script plays. A Ref can be asked whether its object
  // is still there, which a raw pointer cannot.
  const engine::Ref<RewardObject> kept(reward);
  Play("advert finished\nclick RewardAdButton\nwait 1\n");
  EXPECT_FALSE(kept->Claimed()) << "the bonus break is still counting down";
  EXPECT_TRUE(scene().Find("BonusBreak/BonusBreakPanel")->ActiveInHierarchy());
  // One second has passed since the click, and three more see the break's countdown through to the
  // payment.
  Play("wait 3\n");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->Claimed());
  EXPECT_TRUE(Rose(Resource::Gold, 100));
  // The bigger amount replaces the plain one: a rise of 20 besides the 100 would mean that the
  // reward was paid twice.
  EXPECT_FALSE(Rose(Resource::Gold, 20));
  EXPECT_FALSE(scene().Find("BonusBreak/BonusBreakPanel")->ActiveInHierarchy());
}

TEST_F(BonusPlayTest, ASkippedAdvertLeavesThePromptAndItsCountdownPaysThePlainRewardOnce) {
  RewardClaimUI* prompt = FirstPrompt();
  ASSERT_NE(prompt, nullptr);
  const engine::Ref<RewardObject> reward(prompt->Reward());
  const engine::Ref<RewardClaimUI> kept(prompt);
  Play("advert skipped\nclick RewardAdButton\nwait 1\n");
  EXPECT_FALSE(reward->Claimed());
  EXPECT_TRUE(kept) << "the prompt stays for another try";
  // Thirty seconds outlast the prompt's own countdown, which then claims the plain reward without
  // a click.
  Play("wait 30\n");
  EXPECT_TRUE(reward->Claimed());
  // The Ref turns false once the prompt is gone from the scene.
  EXPECT_FALSE(kept);
  EXPECT_TRUE(Rose(Resource::Gold, 20));
  EXPECT_FALSE(Rose(Resource::Gold, 100));
}

TEST_F(BonusPlayTest, ABonusOfferTakenPlainlyHiresTwoGhostBuildersForTwentySeconds) {
  StartGame();
  Play("wait 0.1\n");
  BonusManager* bonuses = BonusManager::Instance();
  ASSERT_NE(bonuses, nullptr);
  bonuses->UnlockBonus(static_cast<int>(BonusType::GhostBuilders));  // what the first level's claim does
  // The offer is due about 20 seconds after the unlock: it is still hidden at 19, and at 20.5 the
  // button can be clicked.
  Play("wait 19\n");
  EXPECT_FALSE(scene().Find("Canvas/BonusButton")->ActiveInHierarchy());
  Play("wait 1.5\nclick BonusButton\n");
  EXPECT_EQ(scene().Find("BonusPopupCanvas/BonusPopup/Card/Name")->GetComponent<engine::Label>()->text, "Ghost Builders");
  EXPECT_EQ(scene().Find("BonusPopupCanvas/BonusPopup/Card/BonusPlainButton/Text")->GetComponent<engine::Label>()->text,
            "Hire 2 ghost builders for 20 seconds");
  Play("click BonusPlainButton\nwait 1\n");
  EXPECT_EQ(bonuses->GhostCount(), 2);
  EXPECT_FALSE(scene().Find("BonusPopupCanvas/BonusPopup")->ActiveSelf());
  EXPECT_FALSE(scene().Find("Canvas/BonusButton")->ActiveInHierarchy());
  EXPECT_TRUE(scene().Find("Canvas/BonusTimer")->ActiveInHierarchy());
  // With the second already played this makes 21 seconds, just past the 20 that the ghosts were
  // hired for.
  Play("wait 20\n");
  EXPECT_EQ(bonuses->GhostCount(), 0);
  EXPECT_FALSE(bonuses->ActiveBonus());
}

TEST_F(BonusPlayTest, AFlyingRewardTappedPaysAndBursts) {
  StartGame();
  std::vector<RewardType> caught;
  // OnCaught is static and outlives this game, while the listener writes to a local vector, so the
  // token is kept to remove it at the end.
  const auto token = FlyingRewardBehaviour::OnCaught.Add([&caught](const FlyingRewardBehaviour& f) { caught.push_back(f.type); });
  Play("wait 47\n");
  const auto flying = scene().FindAllObjectsOfType<FlyingRewardBehaviour>();
  ASSERT_EQ(flying.size(), 1u);
  // It crosses the sky; the player taps it in the open middle, clear of the controls at the sides.
  std::optional<engine::Vec2> at;
  for (int i = 0; i < 100; ++i) {
    // The reward keeps moving, so its place on the screen is worked out anew every 0.05 seconds,
    // for at most 100 tries or 5 seconds of play.
    at = ScreenPointOf(scene(), flying.front()->Owner().WorldPosition());
    ASSERT_TRUE(at.has_value());
    if (at->x > 150 && at->x < 390) break;
    Play("wait 0.05\n");
  }
  // The loop may also end by running out of tries, so the position is checked again before the
  // tap.
  ASSERT_GT(at->x, 150);
  ASSERT_LT(at->x, 390);
  // No time is played between the last projection and the tap, so the tap lands where the reward
  // is now.
  Play("tap " + std::to_string(at->x) + " " + std::to_string(at->y) + "\nwait 0.1\n");
  EXPECT_EQ(caught.size(), 1u);
  EXPECT_TRUE(scene().FindAllObjectsOfType<FlyingRewardBehaviour>().empty());
  FlyingRewardBehaviour::OnCaught.Remove(token);
}

TEST_F(BonusPlayTest, TheIncomeBoostTheAdvertFreeFlagAndPremiumSecondsComeBackInTheNextSession) {
  StartGame();
  Play("wait 0.5\n");
  BonusManager::Instance()->SetAdsDisabled(true);
  Play("click ExtraBoostButton\nwait 10\n");  // advert-free: the boost at once
  ASSERT_TRUE(BonusManager::Instance()->ExtraBoost().has_value());
  // Added right before quitting, so that hardly any of it runs down in this session.
  TimeBooster::Instance()->AddPremiumBoostTime(100);
  runtime->Quit();
  StartGame();
  Play("wait 0.5\n");
  EXPECT_TRUE(BonusManager::Instance()->AdsDisabled());
  ASSERT_TRUE(BonusManager::Instance()->ExtraBoost().has_value());
  EXPECT_FLOAT_EQ(ResourceManager::Instance()->IncomeMultiplier(), 2);
  // Ten seconds ran before the quit and half a second after the restart, so the timer should read
  // 10.5; starting over would give 0.5.
  EXPECT_NEAR(BonusManager::Instance()->extraBoostTimer->GetProgress(), 10.5, 0.2) << "the boost resumes where it was";
  // Of the 100 premium seconds only the half second since the restart is used up: 100 - 0.5 =
  // 99.5.
  EXPECT_NEAR(TimeBooster::Instance()->PremiumBoostTime(), 99.5, 0.2);
}

}  // namespace
