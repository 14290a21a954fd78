/*
 * Turns upgrade levels into prices, game effects, button looks and save text. A purchase goes
 * through BuyUpgrade, which spends gold, raises the level and then has ApplyEffect announce or set
 * the new amount. Loading, a fresh game and Reset instead end in ApplyAll, which applies each
 * whole level again. Levels live in UpgradeInfo, whose setters refresh the linked button; the
 * button reads everything back through its manager and also listens for resource changes.
 */
#include "economy/upgrade_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "services/analytics.h"
#include "ui/tutorial_manager.h"

namespace cobbleton {

const char* UpgradeTypeName(UpgradeType type) {
  switch (type) {
    case UpgradeType::DigPower: return "DigPower";
    case UpgradeType::EarningMultiplier: return "EarningMultiplier";
    case UpgradeType::UnlockSlot: return "UnlockSlot";
  }
  return "?";
}

std::optional<UpgradeType> UpgradeTypeFromName(std::string_view name) {
  // Counts through the enum values, so they must stay contiguous from 0 and kUpgradeTypeCount must
  // grow with them. The "?" fallback belongs to no value in this range and so never matches.
  for (int i = 0; i < kUpgradeTypeCount; ++i)
    if (name == UpgradeTypeName(static_cast<UpgradeType>(i))) return static_cast<UpgradeType>(i);
  return std::nullopt;
}

// With base 100, scaling 0.5 and level 3 the exponent is 1.5, the raw price about 282.8 and the
// result 280.
double UpgradePrice(double basePrice, float priceScaling, int level) {
  const float exponent = priceScaling * static_cast<float>(level);
  return RoundToPriceDigits(basePrice * std::pow(2.0, static_cast<double>(exponent)));
}

double RoundToPriceDigits(double raw) {
  // The logarithm below has no finite value for zero or a negative number, so these leave early.
  if (!std::isfinite(raw) || raw <= 0) return raw;
  // The power of ten just above the price, so raw / scale lies in [0.1, 1).
  const double scale = std::pow(10.0, std::floor(std::log10(raw)) + 1);
  // The limit is tested on the raw price, before rounding: 96 is kept to one digit and becomes
  // 100. Below 1 it works the same way: 0.37 has scale 1, 3.7 rounds to 4 and the price is 0.4.
  const double digits = raw < 100 ? 10.0 : 100.0;
  // nearbyint rounds halves to the even neighbour (the default rounding mode). Multiplying the
  // whole count of digits back before dividing keeps round prices exact: 57 x 1000 / 100 = 570.
  const double kept = std::nearbyint(raw / scale * digits);
  return kept * scale / digits;
}

// === UpgradeInfo ==============================================================================

void UpgradeInfo::SetLevel(int value) {
  // Neither checks the range nor applies the effect; callers clamp first and run ApplyEffect or
  // ApplyAll afterwards.
  level = value;
  RefreshButton();
}

void UpgradeInfo::SetMaxLevel(int value) {
  maxLevel = value;
  RefreshButton();
}

void UpgradeInfo::RefreshButton() const {
  if (UpgradeButton* b = button.Get()) b->UpdateDisplay();
}

std::string UpgradeInfo::EffectString() const {
  static constexpr std::string_view kAmount = "{amount}";
  std::string text = effectText;
  // Only the first placeholder is replaced, and a text without one is shown unchanged.
  const std::size_t at = text.find(kAmount);
  if (at != std::string::npos) text.replace(at, kAmount.size(), engine::FormatCustom(Amount(), "0.##"));
  return text;
}

// === UpgradeManager ===========================================================================

UpgradeManager::UpgradeManager(std::vector<UpgradeInfo> list) : upgrades(std::move(list)) {
  // Maps each type to its index in the list, once. emplace keeps the first entry of a repeated
  // type, and later additions to or reordering of the public list would leave this map out of
  // date.
  for (std::size_t i = 0; i < upgrades.size(); ++i) upgradeInfoLookup.emplace(upgrades[i].Type, i);
}

void UpgradeManager::Awake() { RegisterInstance(this); }

UpgradeInfo* UpgradeManager::GetUpgrade(UpgradeType type) {
  const auto it = upgradeInfoLookup.find(type);
  if (it == upgradeInfoLookup.end()) {
    engine::Log::Warning(std::string("Upgrade does not exist: ") + UpgradeTypeName(type));
    return nullptr;
  }
  return &upgrades[it->second];
}

const UpgradeInfo* UpgradeManager::GetUpgrade(UpgradeType type) const {
  // The other overload only looks up and logs, so casting const away modifies nothing.
  return const_cast<UpgradeManager*>(this)->GetUpgrade(type);
}

void UpgradeManager::LinkButton(UpgradeType type, UpgradeButton& b) {
  UpgradeInfo* info = GetUpgrade(type);
  if (!info) return;
  // The upgrade learns its button first, so later level changes reach it; Setup then stores the
  // way back and draws the first display.
  info->button = engine::Ref<UpgradeButton>(&b);
  b.Setup(*this, type);
}

bool UpgradeManager::BuyUpgrade(int type) {
  if (type < 0 || type >= kUpgradeTypeCount) {
    engine::Log::Warning("BuyUpgrade: no upgrade of type " + std::to_string(type));
    return false;
  }
  UpgradeInfo* info = GetUpgrade(static_cast<UpgradeType>(type));
  if (!info || info->Maxed()) return false;
  ResourceManager* resources = ResourceManager::Instance();
  // The payment is the last condition, so no gold leaves when an earlier check fails. Price() must
  // be read here, before the level rises, or the player would pay for the following level.
  if (!resources || !resources->RemoveResource(Resource::Gold, info->Price())) return false;
  info->SetLevel(info->Level() + 1);
  // Needs the raised level, because Amount() is computed from it.
  ApplyEffect(*info, true);
  CompleteTutorialStage(TutorialStage::Upgrade);
  ++upgradePurchaseCount;
  // Only these milestones of the whole game are reported.
  if (upgradePurchaseCount == 1 || upgradePurchaseCount == 3 || upgradePurchaseCount == 7 || upgradePurchaseCount == 10) {
    Analytics::DesignEvent("Upgrades:" + std::to_string(upgradePurchaseCount) + "_Purchased");
  }
  return true;
}

void UpgradeManager::ApplyEffect(const UpgradeInfo& info, bool purchase) {
  switch (info.Type) {
    case UpgradeType::DigPower:
      // Sends the full amount, not the step, so applying the same level again repeats the value
      // instead of adding to it.
      OnDigPowerChanged.Raise(info.Amount());
      break;
    case UpgradeType::EarningMultiplier:
      if (ResourceManager* resources = ResourceManager::Instance()) resources->SetIncomeMultiplier(info.Amount());
      break;
    case UpgradeType::UnlockSlot:
      // A purchase adds one slot to those already unlocked; applying the level again (a new
      // game, a load, the next building's reset) unlocks them all from the locked state.
      if (purchase) {
        OnUnlockSlot.Raise();
      } else {
        // One raise per started unit: an amount of 3 raises three times, 1.5 twice, and 0 or less
        // not at all.
        const double slots = std::ceil(static_cast<double>(info.Amount()));
        for (int i = 0; i < slots; ++i) OnUnlockSlot.Raise();
      }
      break;
  }
}

void UpgradeManager::UpdateSlotUpgrade(int slotCount) {
  // Five slots give a maximum of 4. With one slot or none the maximum is 0, so the upgrade counts
  // as maxed at level 0. The current level is not cut here.
  if (UpgradeInfo* slot = GetUpgrade(UpgradeType::UnlockSlot)) slot->SetMaxLevel(std::max(0, slotCount - 1));
}

void UpgradeManager::ApplyAll() {
  for (UpgradeInfo& info : upgrades) {
    ApplyEffect(info, false);
    // LoadDefault changes no level, so no setter has refreshed the buttons on that path.
    if (UpgradeButton* b = info.button.Get()) b->UpdateDisplay();
  }
}

void UpgradeManager::Reset() {
  // Each level drops to 0 before any effect is applied, so listeners are not called while the list
  // is half reset.
  for (UpgradeInfo& info : upgrades) info.SetLevel(0);
  ApplyAll();
}

void UpgradeManager::LoadDefault() { ApplyAll(); }

void UpgradeManager::Save(SaveDataWrapper saveData) {
  std::string text;
  for (const UpgradeInfo& info : upgrades) {
    // Every level writes at least one digit, so the text is empty only before the first piece.
    if (!text.empty()) text.push_back(',');
    text += std::to_string(info.Level());
  }
  saveData.Add("upgrades", text);
  saveData.Add("upgradeCount", upgradePurchaseCount);
}

namespace {

// The pieces of "upgrades" as whole numbers, or nullopt when one is not a whole number.
std::optional<std::vector<int>> ParseLevels(std::string_view text) {
  std::vector<int> levels;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    int value = 0;
    const char* end = piece.data() + piece.size();
    const auto [ptr, ec] = std::from_chars(piece.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by ptr != end, and
    // a number too large for int by ec. An empty text or a trailing comma yields an empty piece
    // and is refused too.
    if (piece.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    levels.push_back(value);
    if (comma == std::string_view::npos) return levels;
    start = comma + 1;
  }
}

}  // namespace

void UpgradeManager::LoadLevels(const std::string& text) {
  // The whole text is parsed before any level is touched, so a bad last piece cannot leave the
  // earlier ones applied.
  const std::optional<std::vector<int>> levels = ParseLevels(text);
  if (!levels) {
    engine::Log::Warning("Refused the saved \"upgrades\" \"" + text + "\": a piece is not a whole number");
    return;
  }
  if (levels->size() > upgrades.size()) {
    engine::Log::Warning("The saved \"upgrades\" \"" + text + "\" has " + std::to_string(levels->size()) +
                         " pieces; the ones past " + std::to_string(upgrades.size()) + " are ignored");
  }
  // With fewer pieces than upgrades, the remaining upgrades keep the level they have.
  const std::size_t count = std::min(levels->size(), upgrades.size());
  for (std::size_t k = 0; k < count; ++k) {
    UpgradeInfo& info = upgrades[k];
    int level = (*levels)[k];
    if (level < 0) {
      engine::Log::Warning(std::string("The saved level ") + std::to_string(level) + " of " + UpgradeTypeName(info.Type) +
                           " is negative; read as 0");
      level = 0;
    } else if (level > info.MaxLevel()) {
      engine::Log::Warning(std::string("The saved level ") + std::to_string(level) + " of " + UpgradeTypeName(info.Type) +
                           " is above its maximum; cut to " + std::to_string(info.MaxLevel()));
      level = info.MaxLevel();
    }
    info.SetLevel(level);
  }
}

void UpgradeManager::Load(LoadDataWrapper loadedData) {
  if (const auto text = loadedData.TryLoadData<std::string>("upgrades")) LoadLevels(*text);
  if (const auto count = loadedData.TryLoadData<int>("upgradeCount")) {
    if (*count >= 0)
      upgradePurchaseCount = *count;
    else
      engine::Log::Warning("Refused the saved \"upgradeCount\" " + std::to_string(*count) + ": a count is never negative");
  }
  // Runs even when both tags are absent or refused, and only after the levels are in place, since
  // the effects are computed from them.
  ApplyAll();
}

// === UpgradeButton ============================================================================

void UpgradeButton::Awake() { button = Owner().GetComponent<engine::Button>(); }

void UpgradeButton::Start() {
  if (ResourceManager* resources = ResourceManager::Instance()) {
    // A change of resources can only alter whether the player can pay, so the title, level and
    // effect texts are left alone.
    Subscribe(resources->OnResourceUpdate, [this] { UpdateActivity(); });
  } else {
    engine::Log::Warning("UpgradeButton: no ResourceManager in the scene");
  }
  UpdateDisplay();
}

void UpgradeButton::Setup(UpgradeManager& manager, UpgradeType type) {
  manager_ = engine::Ref<UpgradeManager>(&manager);
  type_ = type;
  // Setup may run before Awake has fetched the button, and UpdateDisplay needs it to set
  // interactable.
  if (!button) button = Owner().GetComponent<engine::Button>();
  UpdateDisplay();
}

const UpgradeInfo* UpgradeButton::Linked() const {
  const UpgradeManager* m = manager_.Get();
  return m ? m->GetUpgrade(type_) : nullptr;
}

void UpgradeButton::SetText(engine::Ref<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get(); l && l->text != text) l->text = text;
}

void UpgradeButton::ShowMaxed() {
  if (engine::Button* b = button.Get()) b->interactable = false;
  SetText(priceLabel, "MAXED");
  if (auto* image = Owner().GetComponent<engine::Image>()) image->colour = maxedColour;
}

void UpgradeButton::UpdateDisplay() {
  const UpgradeInfo* info = Linked();
  // Without a linked manager or a matching upgrade the texts stay as they are; Start can run
  // before Setup, which then draws the display itself.
  if (!info) return;
  SetText(titleLabel, info->title);
  SetText(levelLabel, "Lv " + std::to_string(info->Level()));
  SetText(effectLabel, info->EffectString());
  if (info->Maxed()) {
    ShowMaxed();
    return;
  }
  // Brings the normal colour back when a reset or a higher maximum ends the maxed state.
  if (auto* image = Owner().GetComponent<engine::Image>()) image->colour = normalColour;
  SetText(priceLabel, "<sprite index=0> " + ResourceManager::CurrencyToString(info->Price()));
  UpdateActivity();
}

void UpgradeButton::UpdateActivity() {
  const UpgradeInfo* info = Linked();
  if (!info) return;
  if (info->Maxed()) {
    ShowMaxed();
    return;
  }
  price = info->Price();
  // An upgrade within the gold is where the tutorial's upgrade step shows.
  const ResourceManager* resources = ResourceManager::Instance();
  // Without a ResourceManager nothing counts as affordable and the button stays disabled. The
  // price comes from the same Price() that BuyUpgrade charges.
  const bool affordable = resources && price <= resources->GetAmount(Resource::Gold);
  // Raised on each refresh while the gold suffices, not just when it first does.
  if (affordable) RaiseTutorialStage(TutorialStage::Upgrade);
  if (engine::Button* b = button.Get()) b->interactable = affordable;
}

engine::SceneObject& CreateUpgradeManager(engine::Scene& scene, std::vector<UpgradeInfo> upgrades) {
  engine::SceneObject& obj = scene.CreateObject("UpgradeManager");
  obj.AddComponent<UpgradeManager>(std::move(upgrades));
  return obj;
}

}  // namespace cobbleton
