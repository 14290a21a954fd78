// Advert offers, building rewards, bonuses and the speed boost among the real managers.
#include <cmath>
#include <functional>

#include "builders/builder_templates.h"
#include "bonus/bonus_fixture.h"
#include "engine/input/input.h"
#include "site/block.h"

using namespace cobbleton;
using bonus_test::BonusTest;

namespace bonus_test {
// Build() hands this template to the bonus manager before it wakes. The temporaryBuilder flag is
// the one the content check demands of a ghost template.
engine::Template BonusTest::GhostTemplate() {
  BuilderTemplateData d;
  d.name = "Ghost";
  d.temporaryBuilder = true;
  return MakeBuilderTemplate(d);
}
}  // namespace bonus_test

namespace {

// === every advert offer and every outcome =====================================================

enum class Offer { GhostBuilders, TapBooster, Reward, IncomeBoost };

// One row of the table: which advert is started and what the advertising service then reports for
// it.
struct OfferCase {
  const char* name;
  Offer offer;
  ShowResult result;
};

// BonusTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class AdvertOutcomeTest : public BonusTest, public ::testing::WithParamInterface<OfferCase> {
 protected:
  // Starts the offer's advert; afterwards Granted() tells whether the big version came.
  void Start(Offer offer) {
    switch (offer) {
      case Offer::GhostBuilders:
      case Offer::TapBooster:
        bonuses->UnlockBonus(offer == Offer::GhostBuilders ? 0 : 1);
        // The first offer comes 20 seconds after the start, so 21 seconds put the test safely past
        // it whichever bonus was unlocked.
        Seconds(21);
        // A failed ASSERT returns only from Start(), not from the test; the caller's check that
        // one advert was shown then stops the test itself.
        ASSERT_TRUE(bonuses->ActiveBonus());
        bonuses->WatchBonusAd(offer == Offer::GhostBuilders ? BonusType::GhostBuilders : BonusType::TapBooster);
        break;
      case Offer::Reward: {
        RewardObject& r = Uncover();
        // Uncover() has already run a second for the reward to grow, so its prompt must be up
        // before the advert is asked for.
        ASSERT_NE(r.Display(), nullptr);
        bonuses->WatchRewardAd(r);
        break;
      }
      // The income boost needs no unlocking and no waiting: it can be asked for as soon as the
      // site is built.
      case Offer::IncomeBoost: bonuses->ActivateExtraBoostWithAd(0); break;
    }
  }
  // Tells the advert version from the plain one by its effect on the managers. For the reward, the
  // site holds 3 gems and the advert pays four times that, 12; a plain claim would leave 3 and
  // count as not granted.
  bool Granted(Offer offer) {
    switch (offer) {
      case Offer::GhostBuilders: return bonuses->GhostCount() == 8;
      case Offer::TapBooster: return timeBooster->BoostedScale() == 5;
      case Offer::Reward: return Gems() == 12;
      case Offer::IncomeBoost: return resources->IncomeMultiplier() == 2;
    }
    // Reached only by a value outside the enum. With no default label, compilers can warn when a
    // new offer is missing from the switch.
    return false;
  }
  // The offer is still there to be taken.
  bool StillOffered(Offer offer) {
    // Reward() is dereferenced unchecked, so this may be asked only while the reward still stands
    // on the site, as it does after a skipped or failed advert.
    switch (offer) {
      case Offer::GhostBuilders:
      case Offer::TapBooster: return bonuses->ActiveBonus() && bonuses->Offered().has_value();
      case Offer::Reward: return !Reward()->Claimed() && Reward()->Display() != nullptr;
      case Offer::IncomeBoost: return !bonuses->ExtraBoost() && bonuses->extraBoostButton->Owner().ActiveSelf();
    }
    return false;
  }
};

// The ids expected in the ad events, written out in full so that a changed placement name shows up
// as a failed test.
const char* Placement(Offer o) {
  switch (o) {
    case Offer::GhostBuilders: return "bonus_GhostBuilders";
    case Offer::TapBooster: return "bonus_TapBooster";
    case Offer::Reward: return "reward_GemAmount";
    case Offer::IncomeBoost: return "boost_GenerationMultiplier";
  }
  return "";
}

TEST_P(AdvertOutcomeTest, OnlyAFinishedAdvertGrantsTheBigVersionAndSendsItsEvent) {
  Build(WithReward(RewardType::GemAmount, 3));
  const OfferCase c = GetParam();
  Start(c.offer);
  ASSERT_EQ(adverts.shows, 1);
  EXPECT_FALSE(Granted(c.offer)) << "nothing before the advert reports";
  // The fake service only counts its shows, so the outcome arrives here and nowhere earlier; that
  // is what lets the check above see the state while the advert is pending.
  adverts.Report(c.result);
  Frames(1);
  if (c.result == ShowResult::Finished) {
    EXPECT_TRUE(Granted(c.offer));
    EXPECT_EQ(AdEvents(), std::vector<std::string>{Placement(c.offer)});
  } else {
    EXPECT_FALSE(Granted(c.offer));
    EXPECT_TRUE(StillOffered(c.offer)) << "the player may try again";
    EXPECT_TRUE(AdEvents().empty());
  }
}

// The full table of four offers by three outcomes. A new offer needs three rows here and a case in
// Start(), Granted(), StillOffered() and Placement().
INSTANTIATE_TEST_SUITE_P(
    EachOffer, AdvertOutcomeTest,
    ::testing::Values(OfferCase{"GhostsFinished", Offer::GhostBuilders, ShowResult::Finished},
                      OfferCase{"GhostsSkipped", Offer::GhostBuilders, ShowResult::Skipped},
                      OfferCase{"GhostsFailed", Offer::GhostBuilders, ShowResult::Failed},
                      OfferCase{"TapFinished", Offer::TapBooster, ShowResult::Finished},
                      OfferCase{"TapSkipped", Offer::TapBooster, ShowResult::Skipped},
                      OfferCase{"TapFailed", Offer::TapBooster, ShowResult::Failed},
                      OfferCase{"RewardFinished", Offer::Reward, ShowResult::Finished},
                      OfferCase{"RewardSkipped", Offer::Reward, ShowResult::Skipped},
                      OfferCase{"RewardFailed", Offer::Reward, ShowResult::Failed},
                      OfferCase{"BoostFinished", Offer::IncomeBoost, ShowResult::Finished},
                      OfferCase{"BoostSkipped", Offer::IncomeBoost, ShowResult::Skipped},
                      OfferCase{"BoostFailed", Offer::IncomeBoost, ShowResult::Failed}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST_F(BonusTest, WithAdvertsDisabledEveryOfferGrantsItsAdvertVersionAtOnceWithoutAnEvent) {
  Build(WithReward(RewardType::GemAmount, 3));
  // Adverts are switched off before the reward is uncovered, so the prompt already comes up in its
  // form with one button.
  bonuses->SetAdsDisabled(true);
  RewardObject& r = Uncover();
  auto* prompt = r.Display()->GetComponent<RewardClaimUI>();
  EXPECT_FALSE(prompt->noAdButton->Owner().ActiveSelf()) << "one button, granting the advert version";
  // Four times the 3 gems, as with an advert, but under the plain verb since there is nothing to
  // watch.
  EXPECT_EQ(prompt->adButtonText->text, "Collect for <sprite index=1>12");
  ASSERT_TRUE(prompt->adButton->Click());
  EXPECT_EQ(Gems(), 12);
  bonuses->ActivateExtraBoostWithAd(0);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 2);
  EXPECT_EQ(adverts.shows, 0);
  EXPECT_TRUE(AdEvents().empty());
}

// The second request takes the place of the first, so a single report reaches one callback. Code
// that asks for an advert can't count on hearing back if another request follows.
TEST_F(BonusTest, OfAdvertsAskedOneAfterTheOtherOnlyTheSecondHearsTheResult) {
  Build(WithReward(RewardType::GemAmount, 3));
  std::vector<int> heard;
  ads->ShowRewardedVideo([&heard](ShowResult) { heard.push_back(1); });
  ads->ShowRewardedVideo([&heard](ShowResult) { heard.push_back(2); });
  adverts.Report(ShowResult::Finished);
  EXPECT_EQ(heard, std::vector<int>{2});
}

// --- mends -------------------------------------------------------------------------------------

TEST_F(BonusTest, ADuplicateFinishedReportGrantsNothingTheSecondTime) {
  Build(WithReward(RewardType::GemAmount, 3));
  bonuses->ActivateExtraBoostWithAd(0);
  adverts.Report(ShowResult::Finished);
  // The callback must be spent by the first report. Were it run again, a second event would be
  // sent even if the factor stayed at 2.
  adverts.Report(ShowResult::Finished);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 2) << "one boost, not two";
  EXPECT_EQ(AdEvents().size(), 1u);
}

TEST_F(BonusTest, AdReadyAsksTheServiceEachTimeItIsRead) {
  Build(WithReward(RewardType::GemAmount, 3));
  EXPECT_TRUE(ads->AdReady());
  adverts.ready = false;
  EXPECT_FALSE(ads->AdReady());
  // AdReady() changes at once because it asks the service, but the button takes its state over in
  // the manager's update, so a frame must pass before it is read.
  Frames(1);
  EXPECT_FALSE(bonuses->extraBoostButton->interactable);
  adverts.ready = true;
  Frames(1);
  EXPECT_TRUE(bonuses->extraBoostButton->interactable);
}

// The advert is still pending while the site is cleared. Its report then reaches a callback whose
// reward no longer exists, which must neither pay, nor send an event, nor touch the destroyed
// object.
TEST_F(BonusTest, ARewardWhoseSiteWasClearedBeforeItsAdvertReturnedGrantsNothing) {
  Build(WithReward(RewardType::GemAmount, 3));
  bonuses->WatchRewardAd(Uncover());
  site->Reset();
  Frames(1);  // the reward is destroyed at the end of the frame
  ASSERT_EQ(Reward(), nullptr);
  Frames(1);
  EXPECT_TRUE(scene().FindAllObjectsOfType<RewardClaimUI>().empty()) << "its prompt went with it";
  adverts.Report(ShowResult::Finished);
  EXPECT_EQ(Gems(), 0);
  EXPECT_TRUE(AdEvents().empty());
}

TEST_F(BonusTest, ABonusWhoseManagerWentBeforeItsAdvertReturnedGrantsNothing) {
  Build(WithReward(RewardType::GemAmount, 3));
  bonuses->UnlockBonus(0);
  Seconds(21);
  bonuses->WatchBonusAd(BonusType::GhostBuilders);
  // The fixture's bonuses pointer dangles once the frame has ended, so the test searches the scene
  // for builders instead of asking the manager for its ghost count.
  scene().Destroy(bonuses->Owner());
  Frames(1);
  adverts.Report(ShowResult::Finished);
  Frames(1);
  EXPECT_TRUE(scene().FindAllObjectsOfType<BuilderController>().empty());
}

TEST_F(BonusTest, TheCountdownAndALateAdvertCannotBothPay) {
  Build(WithReward(RewardType::GemAmount, 3));
  bonuses->WatchRewardAd(Uncover());
  Seconds(30.5);  // the prompt's countdown takes the plain reward
  EXPECT_EQ(Gems(), 3);
  // The first claim wins. If the late report paid as well, its 12 gems would come on top of the 3
  // and make 15.
  adverts.Report(ShowResult::Finished);
  EXPECT_EQ(Gems(), 3);
}

// --- the claim prompt ------------------------------------------------------------------------

TEST_F(BonusTest, AnIgnoredPromptTakesThePlainRewardOnceAfterThirtySeconds) {
  Build(WithReward(RewardType::GemAmount, 12));
  RewardObject& r = Uncover();
  EXPECT_EQ(r.RewardAmount, 5) << "gems are clamped to 1..5";
  // The countdown runs from the moment the prompt appears, somewhere within the second spent in
  // Uncover(). After 29 more seconds at most 30 have passed; the next 1.5 go beyond 30 even if the
  // prompt came up late.
  Seconds(29);
  EXPECT_FALSE(r.Claimed());
  Seconds(1.5);
  EXPECT_TRUE(r.Claimed());
  EXPECT_EQ(Gems(), 5);
  // Longer than a whole further countdown, so a prompt left running would have paid again by now.
  Seconds(40);
  EXPECT_EQ(Gems(), 5);
  EXPECT_EQ(r.Display(), nullptr);
}

// The amount is the plain one; the advert text is expected to work out the larger amount from it.
struct LabelCase {
  const char* name;
  RewardType type;
  float amount;
  bool adsDisabled;
  const char* ad;
  const char* plain;
};

// The labels depend only on the reward's own fields and the flag passed in, so a bare scene is
// enough, without site or managers.
class PromptLabelTest : public testing_support::SceneTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(PromptLabelTest, ButtonsReadTheRewardAndItsAdvertVersion) {
  const LabelCase c = GetParam();
  RewardObject& r = scene().CreateObject("reward").AddComponent<RewardObject>();
  r.Type = c.type;
  r.RewardAmount = c.amount;
  r.actionVerb = "Collect";
  const RewardPromptLabels labels = r.PromptLabels(c.adsDisabled);

  EXPECT_EQ(labels.adText, c.ad);
  EXPECT_EQ(labels.noAdText, c.plain);
}

// The advert multiplies gold by five (50 to 250) and gems and XP by four (2 to 8, 2.5 to 10),
// while a bomb's text shows no number. Disabling adverts changes only the advert text; the plain
// one stays the same.
INSTANTIATE_TEST_SUITE_P(
    EachType, PromptLabelTest,
    ::testing::Values(
        LabelCase{"Gold", RewardType::GoldAmount, 50, false, "WATCH AD for <sprite index=0>250", "Collect for <sprite index=0>50"},
        LabelCase{"GoldFree", RewardType::GoldAmount, 50, true, "Collect for <sprite index=0>250", "Collect for <sprite index=0>50"},
        LabelCase{"Gems", RewardType::GemAmount, 2, false, "WATCH AD for <sprite index=1>8", "Collect for <sprite index=1>2"},
        LabelCase{"Box", RewardType::BuilderBox, 0, false, "WATCH AD for 4 builder cards", "Collect for a builder card"},
        LabelCase{"Bomb", RewardType::Bomb, 2, false, "WATCH AD for\nMEGA BOOM!", "Detonate"},
        LabelCase{"BombFree", RewardType::Bomb, 2, true, "MEGA BOOM!", "Detonate"},
        LabelCase{"XP", RewardType::XP, 2.5f, false, "WATCH AD for 10 XP", "Collect for 2.5 XP"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// --- payouts -----------------------------------------------------------------------------------

TEST_F(BonusTest, AGoldRewardPaysTheUpgradeFactorTimesTheSiteRoundedAndFiveTimesWithTheAdvert) {
  resources->SetIncomeMultiplier(1.5f);
  // Soil layers have negative GridZ, the topmost being minus their number, here -1. No rewardValue
  // is set, because a gold amount comes from the income factor and the size of the site.
  Build(site_test::MakeBuilding(6, 6, 1, 1, site_test::kSoil, site_test::kBrick, [](BlockData& b) {
    if (b.GridZ == -1 && b.GridX == 2 && b.GridY == 2) {
      b.HasReward = true;
      b.RewardData.id = 0;
      b.RewardData.rewardType = RewardType::GoldAmount;
    }
  }));
  RewardObject& r = Uncover();
  EXPECT_EQ(r.RewardAmount, 50);  // 1.5 x 6 x 6 = 54, one significant digit
  const double before = resources->GetAmount(Resource::Gold);
  bonuses->WatchRewardAd(r);
  adverts.Report(ShowResult::Finished);
  // The advert multiplies the amount after rounding: 5 x 50 = 250, where five times the unrounded
  // 54 would be 270.
  EXPECT_DOUBLE_EQ(resources->GetAmount(Resource::Gold) - before, 250);
}

TEST_F(BonusTest, ABoxRewardAsksForTheNextKindOfBoxWithTheAdvert) {
  Build(WithReward(RewardType::BuilderBox, 7));
  std::vector<int> boxes;
  // OnBuilderBox is static and outlives the test, while the handler holds a reference to the local
  // vector. It must be removed before the vector goes, or a later box reward would write into dead
  // memory.
  const auto token = RewardObject::OnBuilderBox.Add([&boxes](int kind) { boxes.push_back(kind); });
  bonuses->WatchRewardAd(Uncover());
  adverts.Report(ShowResult::Finished);
  EXPECT_EQ(boxes, std::vector<int>{1});  // the plain box is kind 0 whatever the file says
  RewardObject::OnBuilderBox.Remove(token);
}

TEST_F(BonusTest, ABombBlastsEveryUndugBlockWithinItsRadiusOfItsMiddleAndPaysEachOnce) {
  // A 5 x 5 mound of three layers; the bomb in the middle of the top one.
  Build(site_test::MakeBuilding(5, 5, 3, 1, site_test::kSoil, site_test::kBrick, [](BlockData& b) {
    if (b.GridZ == -3 && b.GridX == 2 && b.GridY == 2) {
      b.HasReward = true;
      b.RewardData.id = 3;
      b.RewardData.rewardType = RewardType::Bomb;
      b.RewardData.rewardValue = 1.5f;
    }
  }));
  RewardObject& bomb = *Reward();
  Block& home = *bomb.linkedBlock;
  // The bomb sits in its block's middle, the point blasts are measured from.
  EXPECT_EQ(bomb.GetTransform().LocalPosition(), home.Owner().transform.LocalPosition() + engine::Vec3(0, 0.5f, 0));
  home.SetComplete();
  Seconds(1);
  // The starting amounts are read after the bomb's own block is dug, so whatever that block paid
  // stays out of the differences.
  const double gold = resources->GetAmount(Resource::Gold);
  const double xp = Xp();
  bomb.ClaimReward(false);
  // Within 1.5 of the middle: the eight neighbours on its layer (1 and 1.41 away) and the five
  // cells below (1 and 1.41); the bomb's own block was dug already.
  int blasted = 0;
  for (int l = 0; l < site->LayerCount(); ++l)
    for (const auto& column : site->GetBlocksForLayer(l))
      for (const Block* b : column)
        if (b != &home && b->Type == BlockType::Diggable && b->Complete()) {
          ++blasted;
          EXPECT_TRUE(b->GoldClaimed);
        }
  // 8 on the bomb's layer and 5 below. The corners below lie 1.73 away and the third layer 2 away,
  // both beyond 1.5. At 10 gold a block that makes 130.
  EXPECT_EQ(blasted, 13);
  EXPECT_DOUBLE_EQ(resources->GetAmount(Resource::Gold) - gold, 130);
  EXPECT_DOUBLE_EQ(Xp() - xp, 13 * kXpModifier);
  bomb.ClaimReward(true);  // a second claim is no second blast
  site->ActivateTNT(1.5f, bomb.GetTransform().LocalPosition());  // nor does the place pay twice
  EXPECT_DOUBLE_EQ(resources->GetAmount(Resource::Gold) - gold, 130);
}

TEST_F(BonusTest, ABombClaimedWithTheAdvertBlastsWithTwiceItsRadius) {
  Build(site_test::MakeBuilding(9, 9, 1, 1, site_test::kSoil, site_test::kBrick, [](BlockData& b) {
    if (b.GridZ == -1 && b.GridX == 4 && b.GridY == 4) {
      b.HasReward = true;
      b.RewardData.id = 3;
      b.RewardData.rewardType = RewardType::Bomb;
      b.RewardData.rewardValue = 2;
    }
  }));
  RewardObject& bomb = Uncover();
  const double gold = resources->GetAmount(Resource::Gold);
  // The plain radius of 2 would reach 8 other cells and pay 80 gold; doubled to 4 it must pay for
  // far more.
  bonuses->WatchRewardAd(bomb);
  adverts.Report(ShowResult::Finished);
  // Radius 4 on one layer: the cells strictly within 4 of the middle, less the bomb's own.
  int within = 0;
  // Counts 45 cells, the bomb's own among them, so 44 x 10 = 440 gold. The four cells exactly 4
  // away have 16 as their squared distance and fail the strict comparison.
  for (int x = -4; x <= 4; ++x)
    for (int y = -4; y <= 4; ++y) within += (x * x + y * y < 16) ? 1 : 0;
  EXPECT_DOUBLE_EQ(resources->GetAmount(Resource::Gold) - gold, 10.0 * (within - 1));
}

TEST_F(BonusTest, ARewardOnABuildableBlockStaysAfterItsClaim) {
  Build(site_test::MakeBuilding(3, 3, 1, 1, site_test::kSoil, site_test::kBrick, [](BlockData& b) {
    // A positive GridZ is a brick layer, so the reward sits on a block that is built rather than
    // dug away.
    if (b.GridZ == 1 && b.GridX == 1 && b.GridY == 1) {
      b.HasReward = true;
      b.RewardData.id = 4;
      b.RewardData.rewardType = RewardType::XP;
      b.RewardData.rewardValue = 5;
    }
  }));
  RewardObject& r = Uncover();
  r.ClaimReward(false);
  Seconds(1);
  EXPECT_TRUE(r.Owner().ActiveSelf());
  // This is the whole XP total, not a difference, so it also shows that completing the block
  // itself added none.
  EXPECT_DOUBLE_EQ(Xp(), 5) << "XP without the modifier";
}

// === the bonuses ==============================================================================

TEST_F(BonusTest, NothingUnlockedIsNeverOfferedAndAnUnlockedBonusComesTwentySecondsAfterStart) {
  Build(WithReward(RewardType::GemAmount, 3));
  Seconds(60);
  EXPECT_FALSE(bonuses->ActiveBonus());
  // The 20 seconds have long passed by now, so the unlocked bonus is offered on the very next
  // frame instead of starting a new wait.
  bonuses->UnlockBonus(1);
  Frames(1);
  EXPECT_TRUE(bonuses->ActiveBonus());
  EXPECT_EQ(bonuses->Offered(), BonusType::TapBooster);
  EXPECT_TRUE(bonuses->bonusButton->Owner().ActiveSelf());
}

TEST_F(BonusTest, OffersFollowTheirScheduleInRealTime) {
  Build(WithReward(RewardType::GemAmount, 3));
  bonuses->UnlockBonus(0);
  runtime.time.timeScale = 0;  // the schedule ignores the game speed
  Seconds(19.5);
  EXPECT_FALSE(bonuses->ActiveBonus());
  Seconds(1);
  ASSERT_TRUE(bonuses->ActiveBonus());
  bonuses->ClaimBonus(BonusType::GhostBuilders, false);
  // Claimed about 20.5 seconds in, the plain ghosts end at about 40.5, which puts the next offer
  // at 85.5. The checks that follow fall at about 85 and 86.5, one on each side of it.
  Seconds(20.5);  // the plain ghosts' 20 seconds
  EXPECT_FALSE(bonuses->ActiveBonus());
  Seconds(44);
  EXPECT_FALSE(bonuses->ActiveBonus()) << "the next offer comes 45 seconds after the end";
  Seconds(1.5);
  EXPECT_TRUE(bonuses->ActiveBonus());
}

TEST_F(BonusTest, ABuildingCompletedWhileGhostsWorkEndsTheBonusAndKeepsTheGhosts) {
  Build(WithReward(RewardType::GemAmount, 3));
  // ClaimBonus() works without an unlock or a standing offer, which lets tests start a bonus
  // directly.
  bonuses->ClaimBonus(BonusType::GhostBuilders, true);
  Frames(2);
  EXPECT_EQ(bonuses->GhostCount(), 8);
  site_test::SiteTest::FinishAll(*site);
  // Completing the building is what ends the bonus. The wait for the next offer starts here and
  // not when the ghosts' time would have run out, so after two more seconds 43 of the 45 remain.
  ASSERT_TRUE(site->CheckDigComplete());
  EXPECT_FALSE(bonuses->ActiveBonus());
  EXPECT_FALSE(bonuses->bonusTimer->Running());
  Seconds(2);
  EXPECT_EQ(bonuses->GhostCount(), 8);
  EXPECT_NEAR(bonuses->NextSpawnTime() - runtime.time.unscaledTime, 45 - 2, 0.1);
  site->Reset();  // the next building: the ghosts do not follow
  Frames(1);
  EXPECT_EQ(bonuses->GhostCount(), 0);
  EXPECT_TRUE(scene().FindAllObjectsOfType<BuilderController>().empty());
}

// === the speed boosts =========================================================================

TEST_F(BonusTest, ATapSpeedsGameTimeUpForOneSecondOfRealTime) {
  Build(WithReward(RewardType::GemAmount, 3));
  std::vector<float> told;
  const auto token = TimeBooster::OnTimeScaleUpdated.Add([&told](float s) { told.push_back(s); });
  const double game = runtime.time.time;
  timeBooster->SpeedBoost();
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 2);
  Seconds(0.95);
  // 0.95 real seconds at double speed make 1.9 seconds of game time.
  EXPECT_NEAR(runtime.time.time - game, 1.9, 0.05);
  Seconds(0.1);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 1);
  // One call when the boost starts and one when it ends, with none in the frames between.
  EXPECT_EQ(told, (std::vector<float>{2, 1}));
  TimeBooster::OnTimeScaleUpdated.Remove(token);
}

TEST_F(BonusTest, TheAdvertFrenzyOverAPremiumBoostStacksToTenThenFallsBackToFour) {
  Build(WithReward(RewardType::GemAmount, 3));
  timeBooster->AddPremiumBoostTime(600);
  bonuses->ClaimBonus(BonusType::TapBooster, true);
  timeBooster->SpeedBoost();
  // The frenzy's tap scale of 5 times the premium base of 2. An ordinary tap scales by 2, which
  // gives the 4 at the end.
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 10);
  Seconds(1.1);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 2) << "the premium base speed between taps";
  // Together with the 1.1 seconds above this makes 30.1, by which time the frenzy has run out
  // while most of the 600 premium seconds remain.
  Seconds(29);
  timeBooster->SpeedBoost();
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 4);
}

TEST_F(BonusTest, PremiumSecondsDrainInRealTimeAtDoubledBaseSpeed) {
  Build(WithReward(RewardType::GemAmount, 3));
  timeBooster->AddPremiumBoostTime(10);
  // The tap brings the premium base into the time scale: when it ends after a second, the scale
  // falls back to 2 instead of 1.
  timeBooster->SpeedBoost();
  Seconds(1.1);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 2);
  const double game = runtime.time.time;
  Seconds(4);
  // The premium time also drains during the tap, so 1.1 + 4 = 5.1 seconds are gone.
  EXPECT_NEAR(timeBooster->PremiumBoostTime(), 10 - 5.1, 0.05);
  EXPECT_NEAR(runtime.time.time - game, 8, 0.05) << "twice the real time";
  // 11.1 seconds in all, more than the 10 bought; the remainder must stop at 0 and not turn
  // negative.
  Seconds(6);
  EXPECT_FLOAT_EQ(timeBooster->PremiumBoostTime(), 0);
  EXPECT_FLOAT_EQ(timeBooster->BaseScale(), 1);
  // The scale changes when the next tap boost ends.
  timeBooster->SpeedBoost();
  Seconds(1.1);
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 1);
}

TEST_F(BonusTest, TheIncomeBoostDoublesTheIncomeFactorForFiveMinutesAndRestoresIt) {
  Build(WithReward(RewardType::GemAmount, 3));
  bonuses->ActivateExtraBoostWithAd(0);
  adverts.Report(ShowResult::Finished);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 2);
  EXPECT_FALSE(bonuses->extraBoostButton->Owner().ActiveSelf());
  // The boost lasts 300 seconds: at 299 it still holds, at 300.5 the factor is back at 1 and the
  // button returns.
  Seconds(299);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 2);
  Seconds(1.5);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1);
  EXPECT_TRUE(bonuses->extraBoostButton->Owner().ActiveSelf());
  EXPECT_FALSE(bonuses->ExtraBoost().has_value());
}

TEST_F(BonusTest, ASavedIncomeBoostResumesWithTheTimeItHadLeft) {
  Build(WithReward(RewardType::GemAmount, 3));
  SaveTable table;
  // The second number is the time already used, not the time left: 300 - 120 = 180 seconds remain,
  // so the boost holds at 179 and is over at 180.5. With none running, "-1,0" is saved.
  table.Set("ExtraBoostData", SaveValue(std::string("0,120")));
  bonuses->Load(LoadDataWrapper(table));
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 2);
  Seconds(179);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 2);
  Seconds(1.5);
  EXPECT_FLOAT_EQ(resources->IncomeMultiplier(), 1);
  SaveTable out;
  bonuses->Save(SaveDataWrapper(out));
  EXPECT_EQ(std::get<std::string>(*out.Get("ExtraBoostData")), "-1,0");
}

TEST_F(BonusTest, AMalformedSavedBoostLoadsAsNone) {
  Build(WithReward(RewardType::GemAmount, 3));
  SaveTable table;
  // Neither part is a number. The boost must be dropped without stopping the load, since the
  // adsDisabled key in the same table still has to be read.
  table.Set("ExtraBoostData", SaveValue(std::string("zero,lots")));
  table.Set("adsDisabled", SaveValue(true));
  bonuses->Load(LoadDataWrapper(table));
  EXPECT_FALSE(bonuses->ExtraBoost().has_value());
  EXPECT_TRUE(bonuses->AdsDisabled()) << "the rest loads";
}

TEST_F(BonusTest, SavedPremiumSecondsComeBackAndABadValueIsRefused) {
  Build(WithReward(RewardType::GemAmount, 3));
  SaveTable table;
  table.Set("speedBoostTime", SaveValue(75.4f));
  timeBooster->Load(LoadDataWrapper(table));
  EXPECT_FLOAT_EQ(timeBooster->PremiumBoostTime(), 75.4f);
  // Loading premium time starts a tap boost by itself, so the scale is 2 x 2 straight away.
  EXPECT_FLOAT_EQ(runtime.time.timeScale, 4) << "the load's tap boost at the doubled base";
  SaveTable bad;
  // NaN fails every ordered comparison and stays NaN when time is subtracted, so once let in it
  // would never count down to 0. The value held before the load must stay.
  bad.Set("speedBoostTime", SaveValue(std::nanf("")));
  timeBooster->Load(LoadDataWrapper(bad));
  EXPECT_FLOAT_EQ(timeBooster->PremiumBoostTime(), 75.4f);
}

TEST_F(BonusTest, TheTapHintShowsAfterFiveIdleSecondsThenTenAndNotAfterItsSecondAnswer) {
  Build(WithReward(RewardType::GemAmount, 3));
  engine::SceneObject& hint = scene().CreateObject("Hint");
  timeBooster->prompt = engine::Ref<engine::SceneObject>(&hint);
  // Steps in tenths of a second and returns the time waited, or about the limit if the hint never
  // shows. The tolerance of 0.25 below leaves room for the step size.
  const auto idleUntilShown = [&](double limit) {
    double waited = 0;
    for (; waited < limit && !hint.ActiveSelf(); waited += 0.1) Seconds(0.1);
    return waited;
  };
  timeBooster->SpeedBoost();
  EXPECT_FALSE(hint.ActiveSelf());
  EXPECT_NEAR(idleUntilShown(30), 1 + 5, 0.25);  // the boost's second, then five idle ones
  timeBooster->SpeedBoost();
  EXPECT_FALSE(hint.ActiveSelf());
  EXPECT_NEAR(idleUntilShown(30), 1 + 10, 0.25);
  // This answers the hint for the second time, after which it must stay hidden. Had it come back,
  // the wait below would return early with less than 89.9.
  timeBooster->SpeedBoost();
  EXPECT_EQ(timeBooster->PromptShowCount(), 3);
  EXPECT_GE(idleUntilShown(90), 89.9) << "never again in this run";
}

// Seconds are padded to two digits, and minutes are not carried into hours, so 3600 reads as
// 60:00.
TEST(MinutesSecondsTest, RoundsToWholeSeconds) {
  EXPECT_EQ(TimeBooster::MinutesSeconds(75.4f), "1:15");
  EXPECT_EQ(TimeBooster::MinutesSeconds(3600), "60:00");
  EXPECT_EQ(TimeBooster::MinutesSeconds(0), "0:00");
}

}  // namespace
