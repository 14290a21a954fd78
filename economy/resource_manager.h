// The keeper of the player's two currencies. Everything that earns or spends goes through
// ResourceManager, and every change is announced by OnResourceUpdate so that balances and price
// buttons refresh themselves. It also holds the three factors of the income multiplier and owns
// the short number notation in which gold is shown everywhere (CurrencyToString).
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "frame/save_data.h"

namespace cobbleton {

enum class Resource { Gold = 0, Gems = 1 };
inline constexpr int kResourceCount = 2;

class ResourceManager : public engine::Component,
                        public engine::SingleInstance<ResourceManager>,
                        public ISaveLoad {
 public:
  ResourceManager();

  // Raised after every change of a balance or a multiplier; handlers see the new values.
  engine::Event<> OnResourceUpdate;
  // Raised with the change of a balance (positive when earned, negative when spent), before
  // OnResourceUpdate; the lifetime statistics count it.
  engine::Event<Resource, double> OnResourceChanged;

  [[nodiscard]] double GetAmount(Resource type) const;
  // Callers pass positive amounts; balances are never clamped. A change that would leave the
  // balance infinite or undefined (a NaN or infinite amount, a sum past the largest double) is
  // logged and refused: no change, no event.
  void AddResource(Resource type, double amount);
  // Spends `amount` if the balance covers it and stays finite. Refused (false, no change, no
  // event) otherwise.
  bool RemoveResource(Resource type, double amount);

  // temporary × upgrade × premium, computed on every read: the factor of all gold builders and
  // explosions earn.
  [[nodiscard]] float IncomeMultiplier() const {
    return temporaryRateMultiplier * incomeMultiplier * premiumIncomeMultiplier;
  }
  [[nodiscard]] float IncomeMultiplierUpgrade() const { return incomeMultiplier; }
  void SetIncomeMultiplier(float amount);
  void SetPremiumIncomeMultiplier(float amount);
  // Additive steps; a negative step undoes an earlier one.
  void ModifyTemporaryGenerationMultiplier(float amount);

  // The short number notation: 999, 1.23k, 12.3k, 1.5m, 2.5B, 1BZ, then 1.00e+250. The player
  // may choose a power-of-ten form instead (the options panel): scientific 1.23e4, engineering
  // 12.3e3 (exponents in threes); below 1000 every form writes the plain number.
  [[nodiscard]] static std::string CurrencyToString(double valueToConvert);
  enum class Notation { Short = 0, Scientific = 1, Engineering = 2 };
  static constexpr int kNotationCount = 3;
  // The notation CurrencyToString writes; Short until the player picks another.
  static void SetNotation(Notation notation);
  [[nodiscard]] static Notation CurrentNotation();
  // Unit suffixes, index i standing for 1000^i.
  static const std::array<std::string_view, 83> suffix;

  // Save store participant: the tag "resources" holds "gold,gems" in the general format.
  void Save(SaveDataWrapper saveData) override;
  // Throws std::invalid_argument when a piece of "resources" is not a number (the store treats
  // the participant as failed); nothing changes then. A piece that is a number but not a finite
  // amount of at least 0 ("nan", "inf", "-1e308") is logged and refused: that balance keeps what
  // it had, the other pieces load.
  void Load(LoadDataWrapper loadedData) override;
  // A fresh game: 600 gold.
  void LoadDefault() override;
  // Bound in the scene (the site's clearing): gold back to exactly 300, gems kept.
  void Reset();

 protected:
  void Awake() override { RegisterInstance(this); }

 private:
  std::map<Resource, double> resourceAmounts;
  float incomeMultiplier = 1;
  float premiumIncomeMultiplier = 1;
  float temporaryRateMultiplier = 1;
};

// Places the manager; it must exist before any ResourceDependentButton becomes active.
engine::SceneObject& CreateResourceManager(engine::Scene& scene);

}  // namespace cobbleton
