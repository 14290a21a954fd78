// The account's level: unlike gold and upgrades it stays from building to building. Finished
// blocks, explosions, completed buildings and some rewards give experience (XP) through
// ProgressionManager::AddXP. The XP bar trails the XP gathered; once the bar has passed the
// current level's requirement the level-up screen opens with that level's rewards, and the
// level is taken, its rewards granted and its actions run only when the player claims.
//
// The levels come from a table (content/levels.json); past its end each further level needs
// postmaxScaling XP more than the one before and repeats the last row's rewards. A timed XP
// boost doubles the XP earned from work; the XP multiplier (bought in the store) scales it.
//
// Rewards that land in rooms above economy are announced through the manager's events: a new
// builder slot (OnNewSlot, the roster adds a slot) and a card box (OnBuilderBox with the box's
// kind). Gems are paid directly.
//
// With no manager in the scene, XP is dropped: callers reach it through Instance() and skip it
// when there is none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"

namespace cobbleton {

class LevelUpScreen;
class PopupText;
class Timer;

enum class LevelUpRewardType : std::int32_t { NewSlot = 0, BuilderBox = 1, Gems = 2 };
inline constexpr int kLevelUpRewardTypeCount = 3;
[[nodiscard]] const char* LevelUpRewardTypeName(LevelUpRewardType type);

struct LevelUpReward {
  LevelUpRewardType Type = LevelUpRewardType::Gems;
  // Gems: how many. BuilderBox: the kind of box, truncated to a whole number. NewSlot: unused.
  float Amount = 0;
};

// One row of the level table.
struct Level {
  double RequiredXP = 100;  // XP that completes this level; above 0
  std::vector<LevelUpReward> Rewards;
  std::vector<std::string> CustomRewardMessages;  // extra lines on the level-up screen
  // Run when the level is claimed, and again on load for every level already passed, so that
  // what claiming it switched on in the scene is switched on again. Bound by the scene.
  engine::ActionList LevelCompleteActions;
};

class ProgressionManager : public engine::Component,
                           public engine::SingleInstance<ProgressionManager>,
                           public ISaveLoad {
 public:
  static constexpr int kDefaultPostmaxScaling = 500;

  explicit ProgressionManager(std::vector<Level> table = {}, int postmaxScaling_ = kDefaultPostmaxScaling);

  // --- scene-set ---
  std::vector<Level> levels;
  int postmaxScaling = kDefaultPostmaxScaling;  // extra XP per level beyond the table
  engine::Ref<engine::Image> xpBar;             // fill 0..1
  engine::Ref<engine::Label> levelText;         // "Level 3"
  engine::Ref<engine::Label> xpBarText;         // "35 / 120 XP", optional
  engine::Ref<PopupText> xpText;                // the "+12XP" pop-up
  engine::Ref<Timer> boostTimer;                // count-down of the XP boost
  engine::Ref<LevelUpScreen> levelUpUI;

  // --- what the progression tells the rooms above it ---
  // A claimed level grants a builder slot.
  engine::Event<> OnNewSlot;
  // A claimed level grants a card box of this kind.
  engine::Event<int> OnBuilderBox;

  // --- earning ---
  // Adds XP. With `useModifier` (XP from work) the amount is scaled by the XP multiplier and
  // doubled while the boost runs. Amounts at or below 0 add nothing. Gains of at least ten
  // times the multiplier pop up as "+12XP".
  void AddXP(float amount, bool useModifier);
  // Adds `percent` (0.1 is 10 %) of the current requirement, and always pops the gain up.
  void AddXPPercentage(float percent);
  // Adds seconds of XP boost (real time) and shows its count-down. Refused when not a finite
  // number above 0.
  void AddXPBoost(float time);
  void SetXPMultiplier(float newMulti);

  // --- the level ---
  // XP that completes the current level: its row's RequiredXP plus, past the table,
  // postmaxScaling for every level beyond it. 0 without a table.
  [[nodiscard]] double CurrentRequiredXP() const;
  // The claim action: grants the current row's rewards, reports "LevelUp", runs its actions,
  // carries the surplus XP over and moves to the next level.
  void LevelUp();
  // Level label and bar.
  void UpdateDisplay();

  [[nodiscard]] int LevelTotal() const { return levelTotal; }
  [[nodiscard]] int CurrentRewardLevel() const { return currentRewardLevel; }
  [[nodiscard]] double CurrentXP() const { return currentXP; }
  [[nodiscard]] double DisplayedXP() const { return displayedXP; }
  [[nodiscard]] float XPMultiplier() const { return xpMultiplier; }
  [[nodiscard]] float XPBoostTime() const { return xpBoostTime; }
  // The bar's fill: displayed XP over the requirement, in [0, 1]; empty when there is no
  // requirement to divide by.
  [[nodiscard]] float XPFill() const;

  // --- save participation ---
  // "accountLevel" (int), "rewardLevel" (int), "accountXp" (double), "xpBoostTime" (float).
  void Save(SaveDataWrapper saveData) override;
  // Each tag is taken on its own; a value of the wrong kind or out of its range is logged and
  // refused and the rest loads: "accountLevel" below 1 and "accountXp" that is not a finite
  // number of at least 0 are refused; "rewardLevel" is clamped into the table. The actions of
  // every level below the current row then run, each at most once however often the manager
  // loads. The bar shows the loaded XP at once.
  void Load(LoadDataWrapper loadedData) override;
  // A fresh game: level 1, no XP.
  void LoadDefault() override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Runs the actions of the rows below the current one not yet run in this scene.
  void ReplayPassedLevels();
  void ShowGain(double gain);
  [[nodiscard]] int LastRow() const { return static_cast<int>(levels.size()) - 1; }

  int currentRewardLevel = 0;
  int levelTotal = 1;
  double currentXP = 0;
  double displayedXP = 0;
  float xpMultiplier = 1;
  float xpBoostTime = 0;
  // Rows whose actions have run in this scene (claimed or replayed), from row 0 on.
  int actionsRunThrough = 0;
  // What the labels show, so that they are written only when it changes.
  int shownLevel = -1, shownBarXP = -1, shownBarRequired = -1;
};

// Places the manager with its level table. Create it after the upgrades and before the site.
engine::SceneObject& CreateProgressionManager(engine::Scene& scene, std::vector<Level> levels,
                                              int postmaxScaling = ProgressionManager::kDefaultPostmaxScaling);

}  // namespace cobbleton
