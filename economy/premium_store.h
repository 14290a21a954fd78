// The premium store: a window where gems buy a card box, banked speed-boost seconds, a lasting
// income bonus, a lasting XP bonus and more time away counted for offline earnings. Each offer
// (content/store.json) is a price button; pressing it opens the confirm box with the offer's
// text and price, and the confirm box's purchase button spends the gems and applies the offer.
//
// What lives in other rooms is told through the store's own events, which the scene binds:
// OnGrantBox (the box kind), OnSpeedBoostSeconds (seconds to bank and run) and OnBoughtIdleTime
// (the new total of bought idle seconds, which lengthens the offline cap).
//
// Saved: "boughtIdleTime" (32-bit integer, seconds), "boughtEarningsMultiplier" and
// "boughtXPMultiplier" (floats, the bonuses as fractions: 0.25 = +25 %). A saved value that is
// not a finite amount of at least 0 is refused and logged; the others load.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/resource_display.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"
#include "ui/ui_popup.h"
#include "ui/ui_window.h"

namespace cobbleton {

enum class PremiumUpgradeType { BuilderBox = 0, SpeedBoost = 1, EarningsMultiplier = 2, XPMultiplier = 3, TimeAway = 4 };
inline constexpr int kPremiumUpgradeTypeCount = 5;
[[nodiscard]] const char* PremiumUpgradeTypeName(PremiumUpgradeType type);
[[nodiscard]] std::optional<PremiumUpgradeType> PremiumUpgradeTypeFromName(std::string_view name);

struct PremiumUpgrade {
  std::string id;          // the offer's key
  std::string title;       // the name on its button
  double cost = 0;         // gems
  std::string decription;  // the confirm box's text
  // BuilderBox: the box kind; SpeedBoost and TimeAway: seconds; the multipliers: a fraction.
  float amount = 0;
  PremiumUpgradeType type = PremiumUpgradeType::BuilderBox;
  engine::Ref<ResourceDependentButton> button;
};

class PremiumStoreManager : public UIWindow, public ISaveLoad {
 public:
  std::vector<PremiumUpgrade> upgrades;
  float boughtEarningsMultiplier = 0;
  float boughtXPMultiplier = 0;

  engine::Ref<engine::Label> totalEarningsMultiplierText, xpMultiplierText;
  engine::Ref<UIPopup> confirmBox;
  engine::Ref<engine::Label> descriptionLabel, costText;
  engine::Ref<engine::Button> purchaseButton;

  engine::Event<int> OnGrantBox;
  engine::Event<float> OnSpeedBoostSeconds;
  engine::Event<std::int32_t> OnBoughtIdleTime;
  // After every purchase that spent its gems, with the offer bought.
  engine::Event<const PremiumUpgrade&> OnPurchased;

  // The offer with this id, or nullptr.
  [[nodiscard]] const PremiumUpgrade* GetUpgrade(std::string_view id);
  // Opens the confirm box for the offer; an unknown id does nothing.
  void ShowUpgrade(const std::string& id);
  // Spends the gems and applies the offer; false (nothing spent, nothing granted, no event)
  // for an unknown id or too few gems.
  bool BuyUpgrade(const std::string& id);

  void AddSpeedBoostTime(float amount);
  void AddEarningsMultiplier(float amount);
  void AddXPMultiplier(float amount);
  void AddIdleTime(float seconds);
  [[nodiscard]] std::int32_t BoughtIdleTime() const { return boughtIdleTime; }

  // The confirm box closes with the store.
  void Hide() override;

  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override {}

 protected:
  // Builds the look-up and sets the offers' buttons up.
  void Initialise() override;
  void OnApplicationPause(bool paused) override;

 private:
  void WriteSummaries();
  // The saved bonus under `tag` when it is a finite amount of at least 0; refused and logged
  // otherwise.
  static std::optional<float> LoadBonus(const LoadDataWrapper& data, const char* tag);

  std::map<std::string, std::size_t, std::less<>> upgradeDictionary;
  std::int32_t boughtIdleTime = 0;
  bool offersSetUp_ = false;
};

}  // namespace cobbleton
