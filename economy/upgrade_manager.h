// Upgrades: what gold buys. Each upgrade is a level that raises one number of the game: the
// builders' dig power, the earning multiplier, the number of unlocked builder slots. Prices
// double every 1 / PriceScaling levels and are rounded to one significant digit below 100 and
// two from 100 up (UpgradePrice). UpgradeManager owns the upgrades and saves their levels; each
// upgrade has one UpgradeButton on the HUD that shows it and can be pressed only while the
// player can pay.
//
// Economy stands below the builders, so the two effects that land there are announced through
// the manager's events: OnDigPowerChanged carries the new dig power (the builders' side sets
// BuilderController::digPower from it) and OnUnlockSlot asks for one more unlocked slot (the
// roster unlocks its first locked slot with the basic builder). The roster in turn tells the
// manager how many slots exist, through UpdateSlotUpgrade.
//
// Like the gold reset, Reset has no caller in the game's code: the scene binds it to the site's
// clearing, where one building's run ends and the next begins.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"

namespace cobbleton {

enum class UpgradeType : std::int32_t { DigPower = 0, EarningMultiplier = 1, UnlockSlot = 2 };
inline constexpr int kUpgradeTypeCount = 3;
[[nodiscard]] const char* UpgradeTypeName(UpgradeType type);
[[nodiscard]] std::optional<UpgradeType> UpgradeTypeFromName(std::string_view name);

// The price rule: raw = basePrice x 2^(priceScaling x level), the exponent in single
// precision; then one significant digit below 100 and two from 100 up, halves going to the even
// digit (25 costs 20, 125 costs 120, 1234 costs 1200). A raw price that is not a positive
// finite number is returned as it is.
[[nodiscard]] double UpgradePrice(double basePrice, float priceScaling, int level);
// The rounding of prices alone: one significant digit below 100, two from 100 up, halves to
// even. A value that is not a positive finite number is returned as it is.
[[nodiscard]] double RoundToPriceDigits(double raw);

class UpgradeButton;

// One upgrade: its tuning (content/upgrades.json) and its level.
class UpgradeInfo {
 public:
  static constexpr int kDefaultMaxLevel = 1000000;

  UpgradeType Type = UpgradeType::DigPower;
  double BasePrice = 100;   // the price at level 0; above 0
  float PriceScaling = 0.5f;
  float BaseAmount = 0;     // the effect at level 0
  float IncreaseAmount = 1; // the effect added per level
  std::string title;        // the button's name line, "Dig Power"
  std::string effectText;   // the button's effect line; "{amount}" stands for Amount ("Power x{amount}")
  engine::Ref<UpgradeButton> button;

  [[nodiscard]] int Level() const { return level; }
  // Refreshes the linked button.
  void SetLevel(int value);
  [[nodiscard]] int MaxLevel() const { return maxLevel; }
  // Refreshes the linked button.
  void SetMaxLevel(int value);
  [[nodiscard]] bool Maxed() const { return level >= maxLevel; }
  [[nodiscard]] float Amount() const { return BaseAmount + IncreaseAmount * static_cast<float>(level); }
  [[nodiscard]] double Price() const { return UpgradePrice(BasePrice, PriceScaling, level); }
  // effectText with the amount written in (at most two decimals).
  [[nodiscard]] std::string EffectString() const;

 private:
  void RefreshButton() const;

  int level = 0;
  int maxLevel = kDefaultMaxLevel;
};

class UpgradeManager : public engine::Component,
                       public engine::SingleInstance<UpgradeManager>,
                       public ISaveLoad {
 public:
  // Exactly one upgrade per UpgradeType, in the order of the type values (the save relies on
  // it); the content check makes sure of that.
  explicit UpgradeManager(std::vector<UpgradeInfo> list = {});

  std::vector<UpgradeInfo> upgrades;

  // The DigPower upgrade's Amount, after every purchase, load and reset.
  engine::Event<float> OnDigPowerChanged;
  // One raise per slot to unlock: once per purchase of UnlockSlot, and Amount times (rounded
  // up) when the level is applied again on a new game, a load or a reset.
  engine::Event<> OnUnlockSlot;

  // Bound to the upgrade buttons' clicks; `type` is an UpgradeType value. Buys one level when
  // the upgrade is not maxed and the gold covers its price: the gold is spent, the level rises,
  // the effect applies and the purchase is counted. Otherwise nothing changes (false).
  bool BuyUpgrade(int type);
  // The roster's slot count changed (or its slots were made): the slot upgrade can unlock every
  // slot but the one that starts unlocked, so its maximum becomes slotCount - 1 (at least 0).
  void UpdateSlotUpgrade(int slotCount);
  // Every upgrade back to level 0 with its effect applied again; the purchase count stays.
  void Reset();

  // The upgrade of a type, or nullptr after logging when the list has none.
  [[nodiscard]] UpgradeInfo* GetUpgrade(UpgradeType type);
  [[nodiscard]] const UpgradeInfo* GetUpgrade(UpgradeType type) const;
  // Upgrades bought over the whole game (not reset per building).
  [[nodiscard]] int PurchaseCount() const { return upgradePurchaseCount; }
  // Links the button to the upgrade of `type` and the upgrade to the button, and refreshes it.
  void LinkButton(UpgradeType type, UpgradeButton& button);

  // Save store participant: "upgrades" holds the levels in type order joined by "," (12,5,2),
  // "upgradeCount" the purchase count.
  void Save(SaveDataWrapper saveData) override;
  // Each tag is taken on its own; one that cannot be used is logged and refused and the others
  // load. "upgrades": a piece that is not a whole number refuses the whole tag (no level
  // changes); pieces past the three are ignored, a negative level reads as 0 and a level above
  // the maximum is cut to it, each logged. Every upgrade's effect is then applied at its level,
  // also for upgrades the tag had no piece for. "upgradeCount": refused when negative.
  void Load(LoadDataWrapper loadedData) override;
  // A fresh game: every effect applied at level 0.
  void LoadDefault() override;

 protected:
  void Awake() override;

 private:
  // `purchase`: one level was just bought; otherwise the whole level is applied again.
  void ApplyEffect(const UpgradeInfo& info, bool purchase);
  void LoadLevels(const std::string& text);
  void ApplyAll();

  std::map<UpgradeType, std::size_t> upgradeInfoLookup;
  int upgradePurchaseCount = 0;
};

// Shows one upgrade: its name, level, effect and price (in the short notation), interactable
// exactly while the gold covers the price; "MAXED" once the upgrade is at its maximum. The game
// reset refreshes it.
class UpgradeButton : public engine::Component, public IResettable {
 public:
  engine::Ref<engine::Label> titleLabel, levelLabel, effectLabel, priceLabel;
  engine::Colour normalColour{0.3f, 0.56f, 0.9f, 1};
  engine::Colour maxedColour{0.55f, 0.42f, 0.78f, 1};

  // Links this button to an upgrade of `manager` (LinkButton does it from the manager's side).
  void Setup(UpgradeManager& manager, UpgradeType type);
  // The texts; then UpdateActivity, or the maxed look.
  void UpdateDisplay();
  // Computes the price and makes the button interactable exactly while the gold covers it;
  // non-interactable and "MAXED" when maxed.
  void UpdateActivity();
  void Reset() override { UpdateDisplay(); }

  [[nodiscard]] const UpgradeInfo* Linked() const;
  [[nodiscard]] UpgradeType Type() const { return type_; }
  // The price computed last.
  [[nodiscard]] double ShownPrice() const { return price; }
  [[nodiscard]] engine::Button* GetButton() const { return button.Get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ShowMaxed();
  void SetText(engine::Ref<engine::Label>& label, const std::string& text);

  engine::Ref<engine::Button> button;
  engine::Ref<UpgradeManager> manager_;
  UpgradeType type_ = UpgradeType::DigPower;
  double price = 0;
};

// Places the manager with its upgrades. Create it after the roster (its slot count caps the
// slot upgrade) and before the progression.
engine::SceneObject& CreateUpgradeManager(engine::Scene& scene, std::vector<UpgradeInfo> upgrades);

}  // namespace cobbleton
