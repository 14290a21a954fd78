/*
 * Sells the gem offers: spends the gems, applies what was bought and keeps the running bonuses.
 * Initialise indexes the offers by id and binds their buttons to ShowUpgrade, which fills the
 * confirm box; its buy button calls BuyUpgrade. That pays first and then grants, through an event
 * or one of the Add methods. The income, XP and idle-time totals are saved, and Load puts the two
 * multipliers back through the same Add methods that a purchase uses.
 */
#include "economy/premium_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "services/ab_test_manager.h"
#include "services/analytics.h"
#include "ui/audio_manager.h"

namespace cobbleton {
namespace {

// Indexed by the enum's value, so the order must match it. A type added without a name would leave
// a null entry here.
constexpr const char* kTypeNames[kPremiumUpgradeTypeCount] = {"BuilderBox", "SpeedBoost", "EarningsMultiplier",
                                                              "XPMultiplier", "TimeAway"};

void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
}

std::string Percent(float fraction) { return engine::FormatFloat(fraction * 100) + "%"; }

}  // namespace

const char* PremiumUpgradeTypeName(PremiumUpgradeType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < kPremiumUpgradeTypeCount ? kTypeNames[i] : "Unknown";
}

std::optional<PremiumUpgradeType> PremiumUpgradeTypeFromName(std::string_view name) {
  for (int i = 0; i < kPremiumUpgradeTypeCount; ++i)
    if (name == kTypeNames[i]) return static_cast<PremiumUpgradeType>(i);
  return std::nullopt;
}

void PremiumStoreManager::Initialise() {
  UIWindow::Initialise();
  // The base set-up runs on each call, but the offers are indexed and their buttons bound only
  // once.
  if (offersSetUp_) return;
  offersSetUp_ = true;
  upgradeDictionary.clear();
  for (std::size_t i = 0; i < upgrades.size(); ++i) {
    // Keeps the position, not a pointer, so the entry outlives a reallocation of the list. Of two
    // offers with the same id, the later one is found.
    upgradeDictionary[upgrades[i].id] = i;
    ResourceDependentButton* button = upgrades[i].button.Get();
    if (!button) continue;
    button->resourceType = Resource::Gems;
    const std::string id = upgrades[i].id;
    const engine::Ref<PremiumStoreManager> self(this);
    // Whole gems on the button; the confirm box shows and asks the exact price.
    button->Setup(static_cast<std::int32_t>(upgrades[i].cost), [self, id] {
      if (PremiumStoreManager* store = self.Get()) store->ShowUpgrade(id);
    });
  }
  WriteSummaries();
}

const PremiumUpgrade* PremiumStoreManager::GetUpgrade(std::string_view id) {
  // Lets an offer be found and bought before the window was first set up. The result points into
  // `upgrades` and lasts only until that list changes.
  if (!offersSetUp_) Initialise();
  const auto it = upgradeDictionary.find(id);
  return it == upgradeDictionary.end() ? nullptr : &upgrades[it->second];
}

void PremiumStoreManager::ShowUpgrade(const std::string& id) {
  const PremiumUpgrade* offer = GetUpgrade(id);
  if (!offer) return;
  if (engine::Label* label = descriptionLabel.Get()) label->text = offer->decription;
  if (engine::Label* label = costText.Get()) label->text = "<sprite index=1> " + engine::FormatDouble(offer->cost);
  if (engine::Button* buy = purchaseButton.Get()) {
    const ResourceManager* resources = ResourceManager::Instance();
    // Only the state at opening; BuyUpgrade asks for the gems again when pressed.
    buy->interactable = resources && offer->cost <= resources->GetAmount(Resource::Gems);
    // Drops the listener of the offer shown before, which would otherwise be bought too.
    buy->onClick.RemoveCodeListeners();
    const engine::Ref<PremiumStoreManager> self(this);
    buy->onClick.AddListener([self, id] {
      PremiumStoreManager* store = self.Get();
      if (!store) return;
      PlayClick();
      store->BuyUpgrade(id);
      if (UIPopup* box = store->confirmBox.Get()) box->Hide();
    });
  }
  PlayClick();
  if (UIPopup* box = confirmBox.Get()) box->Show();
}

bool PremiumStoreManager::BuyUpgrade(const std::string& id) {
  const PremiumUpgrade* found = GetUpgrade(id);
  ResourceManager* resources = ResourceManager::Instance();
  if (!found || !resources) return false;
  // The offer is copied: a handler of the events below may change the list.
  const PremiumUpgrade offer = *found;
  // Too few gems: nothing spent, nothing granted, nothing reported.
  if (!resources->RemoveResource(Resource::Gems, offer.cost)) return false;
  // What `amount` means depends on the type: a box kind cut to a whole number, seconds, or a bonus
  // as a fraction, where 0.5 adds 50%.
  switch (offer.type) {
    case PremiumUpgradeType::BuilderBox: OnGrantBox.Raise(static_cast<int>(offer.amount)); break;
    case PremiumUpgradeType::SpeedBoost: AddSpeedBoostTime(offer.amount); break;
    case PremiumUpgradeType::EarningsMultiplier: AddEarningsMultiplier(offer.amount); break;
    case PremiumUpgradeType::XPMultiplier: AddXPMultiplier(offer.amount); break;
    case PremiumUpgradeType::TimeAway: AddIdleTime(offer.amount); break;
  }
  Analytics::DesignEvent(ABTestManager::GroupName(ABTestManager::Current()) + ":gemPurchase:" +
                         PremiumUpgradeTypeName(offer.type) + ":" + engine::FormatFloat(offer.amount));
  OnPurchased.Raise(offer);
  return true;
}

void PremiumStoreManager::AddSpeedBoostTime(float amount) { OnSpeedBoostSeconds.Raise(amount); }

// Bonuses add up and don't compound: two of 0.5 make a total of 1 and a multiplier of 2, not 2.25.
void PremiumStoreManager::AddEarningsMultiplier(float amount) {
  boughtEarningsMultiplier += amount;
  if (ResourceManager* resources = ResourceManager::Instance())
    resources->SetPremiumIncomeMultiplier(boughtEarningsMultiplier + 1);
  WriteSummaries();
}

void PremiumStoreManager::AddXPMultiplier(float amount) {
  boughtXPMultiplier += amount;
  if (ProgressionManager* progression = ProgressionManager::Instance())
    progression->SetXPMultiplier(boughtXPMultiplier + 1);
  WriteSummaries();
}

// Whole seconds only: 90.7 adds 90. The sum is made and clamped as a double, so it stops at
// 2147483647 rather than overflowing. The event carries the new total, not the seconds added.
void PremiumStoreManager::AddIdleTime(float seconds) {
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  boughtIdleTime = static_cast<std::int32_t>(std::clamp(static_cast<double>(boughtIdleTime) + std::floor(seconds), 0.0, kMax));
  OnBoughtIdleTime.Raise(boughtIdleTime);
}

void PremiumStoreManager::WriteSummaries() {
  if (engine::Label* label = totalEarningsMultiplierText.Get())
    label->text = "Current Income Bonus : " + Percent(boughtEarningsMultiplier);
  if (engine::Label* label = xpMultiplierText.Get()) label->text = "Current XP Bonus : " + Percent(boughtXPMultiplier);
}

void PremiumStoreManager::Hide() {
  // The confirm box is hidden separately from the window, and only if it is open.
  if (UIPopup* box = confirmBox.Get(); box && box->Owner().ActiveSelf()) box->Hide();
  UIWindow::Hide();
}

void PremiumStoreManager::OnApplicationPause(bool paused) {
  if (paused && Owner().ActiveSelf()) Hide();
}

void PremiumStoreManager::Save(SaveDataWrapper saveData) {
  saveData.Add("boughtIdleTime", boughtIdleTime);
  // The bonus is saved without the 1 that the multiplier adds: 0.5, not 1.5.
  saveData.Add("boughtEarningsMultiplier", boughtEarningsMultiplier);
  saveData.Add("boughtXPMultiplier", boughtXPMultiplier);
}

// Gives nothing both for a tag it can't read and for a refused value, so in either case the caller
// keeps its current total.
std::optional<float> PremiumStoreManager::LoadBonus(const LoadDataWrapper& data, const char* tag) {
  const std::optional<float> value = data.TryLoadData<float>(tag);
  if (!value) return std::nullopt;
  if (!std::isfinite(*value) || *value < 0) {
    engine::Log::Warning(std::string("Refused the saved \"") + tag + "\": " + engine::FormatFloat(*value) +
                         " is not a bonus of 0 or more");
    return std::nullopt;
  }
  return value;
}

void PremiumStoreManager::Load(LoadDataWrapper loadedData) {
  if (const auto income = LoadBonus(loadedData, "boughtEarningsMultiplier")) {
    // Set to 0 first because the Add method adds: loading 0.5 over a total of 0.5 must give 0.5,
    // not 1. Going through it also passes the multiplier on and rewrites the labels.
    boughtEarningsMultiplier = 0;
    AddEarningsMultiplier(*income);
  }
  if (const auto xp = LoadBonus(loadedData, "boughtXPMultiplier")) {
    boughtXPMultiplier = 0;
    AddXPMultiplier(*xp);
  }
  // The time bought is kept, so the longer offline cap outlives a restart.
  if (const auto idle = loadedData.TryLoadData<std::int32_t>("boughtIdleTime")) {
    if (*idle < 0) {
      engine::Log::Warning("Refused the saved \"boughtIdleTime\": " + std::to_string(*idle) + " is below 0");
    } else {
      // Assigned, not added, and raised as a total, as after a purchase.
      boughtIdleTime = *idle;
      OnBoughtIdleTime.Raise(boughtIdleTime);
    }
  }
}

}  // namespace cobbleton
