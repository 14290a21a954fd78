// A site among the real managers with the bonus side above it: the advert gateway on a fake
// advertising service the test answers for, the bonus manager with its controls, and reward
// prompts.
#pragma once

#include <string>

#include "bonus/bonus_manager.h"
#include "bonus/reward_claim_ui.h"
#include "economy/time_booster.h"
#include "frame/timer.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "site/dig_manager.h"
#include "site/reward_object.h"
#include "site/site_fixture.h"

namespace bonus_test {

// The advertising service as the test plays it: ready while `ready`, and an advert's outcome is
// whatever the test reports.
class FakeAdverts : public cobbleton::IAdvertService {
 public:
  bool ready = true;
  int shows = 0;
  void Initialize(const std::string&, cobbleton::IAdvertListener& l) override { listener = &l; }
  [[nodiscard]] bool IsReady(const std::string&) const override { return ready; }
  void Show(const std::string&) override { ++shows; }
  void Report(cobbleton::ShowResult result) { listener->OnAdvertFinished("rewardedVideo", result); }
  cobbleton::IAdvertListener* listener = nullptr;
};

class BonusTest : public site_test::SiteTest {
 protected:
  void SetUp() override {
    site_test::SiteTest::SetUp();
    engine::SceneObject& adObject = scene().CreateObject("AdManager");
    ads = &adObject.AddComponent<cobbleton::AdManager>();
    ads->SetService(&adverts);
  }

  // Lays `data` out as the site's building and wakes the bonus manager on it.
  cobbleton::DigManager& Build(const cobbleton::BuildingData& data) {
    cobbleton::DigManager& dig = MakeSite({site_test::Info("house", data)});
    site = &dig;
    engine::SceneObject& o = scene().CreateObject("BonusManager");
    o.SetActive(false);
    bonuses = &o.AddComponent<cobbleton::BonusManager>();
    engine::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& prompts = canvas.CreateChild("Prompts");
    prompts.AddComponent<engine::UiRect>().Stretch();
    bonuses->rewardUIParent = engine::Ref<engine::SceneObject>(&prompts);
    bonuses->rewardUITemplate = cobbleton::MakeRewardClaimUITemplate();
    bonuses->bonusTimer = engine::Ref<cobbleton::Timer>(&canvas.CreateChild("BonusTimer").AddComponent<cobbleton::Timer>());
    bonuses->extraBoostTimer =
        engine::Ref<cobbleton::Timer>(&canvas.CreateChild("BoostTimer").AddComponent<cobbleton::Timer>());
    engine::SceneObject& offer = canvas.CreateChild("BonusButton");
    bonuses->bonusButton = engine::Ref<engine::Button>(&offer.AddComponent<engine::Button>());
    engine::SceneObject& boost = canvas.CreateChild("BoostButton");
    bonuses->extraBoostButton = engine::Ref<engine::Button>(&boost.AddComponent<engine::Button>());
    bonuses->timeBoost = engine::Ref<cobbleton::TimeBooster>(timeBooster);
    bonuses->site = engine::Ref<cobbleton::DigManager>(&dig);
    bonuses->ghostBuilderTemplate = GhostTemplate();
    o.SetActive(true);
    dig.LoadDefault();
    Frames(1);
    return dig;
  }

  // A 3 x 3 site of two soil layers, the base and one brick layer, with a reward of `type`
  // and `value` in the middle of the top soil layer.
  static cobbleton::BuildingData WithReward(cobbleton::RewardType type, float value) {
    return site_test::MakeBuilding(3, 3, 2, 1, site_test::kSoil, site_test::kBrick, [=](cobbleton::BlockData& b) {
      if (b.GridZ != -2 || b.GridX != 1 || b.GridY != 1) return;
      b.HasReward = true;
      b.RewardData.id = static_cast<int>(type);  // the shipped templates stand in type order
      b.RewardData.rewardType = type;
      b.RewardData.rewardValue = value;
    });
  }

  static engine::Template GhostTemplate();

  // The reward of the site (the first there is).
  cobbleton::RewardObject* Reward() {
    std::vector<cobbleton::RewardObject*> found;
    site->Owner().GetComponentsInChildren(found, true);
    return found.empty() ? nullptr : found.front();
  }
  // Digs the reward's block out and lets the reward grow into view (its prompt comes up).
  cobbleton::RewardObject& Uncover() {
    cobbleton::RewardObject* r = Reward();
    EXPECT_NE(r, nullptr);
    r->linkedBlock->SetComplete();
    Seconds(1);
    return *r;
  }
  [[nodiscard]] double Gems() const { return resources->GetAmount(cobbleton::Resource::Gems); }
  // The ad events sent, by placement.
  static std::vector<std::string> AdEvents() {
    std::vector<std::string> out;
    for (const auto& e : cobbleton::Analytics::Events())
      if (e.kind == "ad") out.push_back(e.id);
    return out;
  }

  FakeAdverts adverts;
  cobbleton::AdManager* ads = nullptr;
  cobbleton::BonusManager* bonuses = nullptr;
  cobbleton::DigManager* site = nullptr;
};

}  // namespace bonus_test
