/*
 * Keeps two XP figures, the real one and a shown one that chases it, and turns them into levels.
 * Gains go into currentXP; Update moves displayedXP towards it and, once that passes the
 * requirement, hands the level-up screen a callback to LevelUp, which pays the rewards and takes
 * the requirement off both figures. The table row and the level number are counted apart, because
 * the row stops at the last one while the number goes on. Load restores the saved figures before
 * it replays passed rows, so the table and its actions must be in place by then.
 */
#include "economy/progression_manager.h"

#include <algorithm>
#include <cmath>

#include "economy/level_up_screen.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/time/time.h"
#include "frame/timer.h"
#include "services/analytics.h"
#include "ui/audio_manager.h"
#include "ui/effects/popup_text.h"

namespace cobbleton {

const char* LevelUpRewardTypeName(LevelUpRewardType type) {
  switch (type) {
    case LevelUpRewardType::NewSlot: return "NewSlot";
    case LevelUpRewardType::BuilderBox: return "BuilderBox";
    case LevelUpRewardType::Gems: return "Gems";
  }
  return "?";
}

ProgressionManager::ProgressionManager(std::vector<Level> table, int postmaxScaling_)
    : levels(std::move(table)), postmaxScaling(postmaxScaling_) {
  WantsUpdate();
}

void ProgressionManager::Awake() { RegisterInstance(this); }

// === earning ==================================================================================

void ProgressionManager::AddXP(float amount, bool useModifier) {
  // With a multiplier of 1.25 and the boost running, 8 XP becomes 10 and then 20. The pop-up
  // threshold below is 12.5 in that case, as it scales with the multiplier but not with the boost.
  if (useModifier) {
    amount = xpMultiplier * amount;
    if (xpBoostTime > 0) amount *= 2;
  }
  // Not a number, or nothing to add: the XP stays as it is.
  if (!(amount > 0) || !std::isfinite(amount)) return;
  currentXP += amount;
  // Small gains happen many times a second; only the larger ones are worth a pop-up.
  if (amount >= 10 * xpMultiplier) ShowGain(amount);
}

// Works from the requirement alone, so neither the multiplier nor the boost enters: 0.1 of a 1500
// XP requirement adds 150. A negative percentage takes XP away, but not below 0.
void ProgressionManager::AddXPPercentage(float percent) {
  const double gain = CurrentRequiredXP() * static_cast<double>(percent);
  if (!std::isfinite(gain)) return;
  currentXP = std::max(0.0, currentXP + gain);
  ShowGain(gain);
}

void ProgressionManager::ShowGain(double gain) {
  PopupText* popup = xpText.Get();
  if (!popup) return;
  // Halves round to the even neighbour, so a gain of 12.5 reads "+12XP" while the full 12.5 is
  // added.
  popup->UpdateText("+" + engine::FormatFixed(gain, 0, engine::Rounding::HalfToEven) + "XP");
  popup->Owner().SetActive(true);
}

void ProgressionManager::AddXPBoost(float time) {
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too.
  if (!(time > 0) || !std::isfinite(time)) {
    engine::Log::Warning("AddXPBoost: refused " + engine::FormatFloat(time) + " seconds");
    return;
  }
  // Boosts add up rather than replace each other: 30 seconds left plus 60 new ones run for 90.
  xpBoostTime += time;
  if (Timer* timer = boostTimer.Get()) {
    timer->SetProgress(xpBoostTime);
    timer->Owner().SetActive(true);
  }
}

void ProgressionManager::SetXPMultiplier(float newMulti) { xpMultiplier = newMulti; }

// === the level ================================================================================

double ProgressionManager::CurrentRequiredXP() const {
  // Must come before the clamp: without rows LastRow() is -1, and std::clamp needs its lower bound
  // not to exceed the upper.
  if (levels.empty()) return 0;
  const int row = std::clamp(currentRewardLevel, 0, LastRow());
  // In 64 bits: a level in the millions would overflow 32.
  const long long beyond = std::max(0LL, static_cast<long long>(levelTotal) - static_cast<long long>(levels.size()));
  // With 10 rows and a scaling of 500, level 10 needs just the last row's RequiredXP, level 11
  // needs 500 more and level 12 needs 1000 more.
  return levels[static_cast<std::size_t>(row)].RequiredXP + static_cast<double>(beyond * postmaxScaling);
}

float ProgressionManager::XPFill() const {
  const double required = CurrentRequiredXP();
  if (!(required > 0) || !std::isfinite(displayedXP)) return 0;
  // The clamp matters while a claim is pending, when displayedXP stands above the requirement and
  // the ratio exceeds 1.
  return static_cast<float>(std::clamp(displayedXP / required, 0.0, 1.0));
}

// Does not test the XP itself; Update offers the claim only once the bar is past the requirement.
// Rewards, report and actions all use the old row and level number, so both counters move on last.
void ProgressionManager::LevelUp() {
  if (levels.empty()) return;
  const int row = std::clamp(currentRewardLevel, 0, LastRow());
  const Level& level = levels[static_cast<std::size_t>(row)];
  for (const LevelUpReward& reward : level.Rewards) {
    switch (reward.Type) {
      case LevelUpRewardType::NewSlot:
        OnNewSlot.Raise();
        break;
      case LevelUpRewardType::Gems:
        if (ResourceManager* resources = ResourceManager::Instance()) resources->AddResource(Resource::Gems, reward.Amount);
        break;
      case LevelUpRewardType::BuilderBox:
        OnBuilderBox.Raise(static_cast<int>(reward.Amount));
        break;
    }
  }
  Analytics::DesignEvent("LevelUp", levelTotal);
  level.LevelCompleteActions.Invoke();
  // Marks this row as run, so a later Load in the same scene does not replay it. Claiming row 2
  // makes the count 3.
  actionsRunThrough = std::max(actionsRunThrough, row + 1);
  // The requirement of the level just completed, before the level number moves on. The bar
  // starts the next level from the surplus too, rather than sliding down from full: sliding, it
  // could pass a small next requirement that the XP itself has not reached.
  const double required = CurrentRequiredXP();
  // With 130 XP against a requirement of 120 and the bar at 121, 10 XP carry over and the bar
  // restarts at 1.
  currentXP = std::max(0.0, currentXP - required);
  displayedXP = std::max(0.0, displayedXP - required);
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("AccountLevelUpClaim");
  levelTotal += 1;
  // The row stays on the last one while levelTotal keeps growing; CurrentRequiredXP turns that
  // growth into the extra XP.
  if (currentRewardLevel < LastRow()) currentRewardLevel += 1;
  UpdateDisplay();
}

void ProgressionManager::UpdateDisplay() {
  if (engine::Label* label = levelText.Get(); label && shownLevel != levelTotal) {
    shownLevel = levelTotal;
    label->text = "Level " + std::to_string(levelTotal);
  }
  if (engine::Image* bar = xpBar.Get()) bar->fillAmount = XPFill();
  if (engine::Label* label = xpBarText.Get()) {
    // Whole numbers are what the player reads; the text changes only when they do.
    const double required = CurrentRequiredXP();
    // Rounding down here and up for the requirement keeps the text from claiming a level early:
    // 119.6 of 120 reads "119 / 120 XP". The cap of 2e9 keeps the cast within a 32-bit int.
    const int shownXP = static_cast<int>(std::clamp(std::floor(displayedXP), 0.0, 2e9));
    const int shownRequired = static_cast<int>(std::clamp(std::ceil(required), 0.0, 2e9));
    if (shownXP != shownBarXP || shownRequired != shownBarRequired) {
      shownBarXP = shownXP;
      shownBarRequired = shownRequired;
      label->text = std::to_string(shownXP) + " / " + std::to_string(shownRequired) + " XP";
    }
  }
}

void ProgressionManager::Update() {
  const float dt = GetTime().unscaledDeltaTime;
  // The bar trails the XP; the level-up screen waits until the bar itself has passed the
  // requirement, so it opens a moment after the XP arrived (and not at all for XP exactly
  // equal to it).
  const float t = std::min(1.0f, 2 * dt);
  // Here t is the share of the gap closed in this frame: 0.02 seconds closes 4 % of it. Capped at
  // 1, a frame longer than half a second lands on the target instead of overshooting.
  const auto from = static_cast<float>(displayedXP);
  const auto to = static_cast<float>(currentXP);
  displayedXP = static_cast<double>(from + (to - from) * t);
  UpdateDisplay();
  const double required = CurrentRequiredXP();
  // Stays true frame after frame until LevelUp lowers displayedXP. An empty table gives a
  // requirement of 0, so this test also guards the row lookup below.
  if (required > 0 && displayedXP > required) {
    if (LevelUpScreen* screen = levelUpUI.Get()) {
      const Level& level = levels[static_cast<std::size_t>(std::clamp(currentRewardLevel, 0, LastRow()))];
      // The claim may come long after this call, so the callback holds a Ref and looks the manager
      // up when it runs.
      const engine::Ref<ProgressionManager> self(this);
      screen->UpdateDisplay(level.Rewards, level.CustomRewardMessages, [self] {
        if (ProgressionManager* p = self.Get()) p->LevelUp();
      });
    }
  }
  Timer* timer = boostTimer.Get();
  if (xpBoostTime > 0) {
    // The frame that uses up the boost still sets the timer to 0; the next Update takes the other
    // branch and hides it.
    xpBoostTime = std::max(0.0f, xpBoostTime - dt);
    if (timer) timer->SetProgress(xpBoostTime);
  } else if (timer && timer->Owner().ActiveSelf()) {
    timer->Owner().SetActive(false);
  }
}

// === save participation =======================================================================

void ProgressionManager::Save(SaveDataWrapper saveData) {
  saveData.Add("accountLevel", levelTotal);
  saveData.Add("rewardLevel", currentRewardLevel);
  saveData.Add("accountXp", currentXP);
  saveData.Add("xpBoostTime", xpBoostTime);
}

namespace {

void Refused(const char* tag, const std::string& value, const char* why) {
  engine::Log::Warning(std::string("Refused the saved \"") + tag + "\" " + value + ": " + why);
}

}  // namespace

void ProgressionManager::Load(LoadDataWrapper loadedData) {
  if (const auto level = loadedData.TryLoadData<int>("accountLevel")) {
    if (*level >= 1)
      levelTotal = *level;
    else
      Refused("accountLevel", std::to_string(*level), "the account level starts at 1");
  }
  if (const auto row = loadedData.TryLoadData<int>("rewardLevel")) {
    // A saved row of 12 in a table of 10 rows becomes 9, the last row. This can happen when the
    // table is shorter than it was at saving.
    const int clamped = levels.empty() ? 0 : std::clamp(*row, 0, LastRow());
    if (clamped != *row) {
      engine::Log::Warning("The saved \"rewardLevel\" " + std::to_string(*row) + " lies outside the level table; read as " +
                           std::to_string(clamped));
    }
    currentRewardLevel = clamped;
  }
  if (const auto xp = loadedData.TryLoadData<double>("accountXp")) {
    if (std::isfinite(*xp) && *xp >= 0)
      currentXP = *xp;
    else
      Refused("accountXp", engine::FormatDouble(*xp), "not a finite amount of at least 0");
  }
  if (const auto boost = loadedData.TryLoadData<float>("xpBoostTime")) {
    // Time away does not use the boost up: what was left is left.
    if (*boost > 0 && std::isfinite(*boost))
      AddXPBoost(*boost);
    else if (*boost != 0)
      Refused("xpBoostTime", engine::FormatFloat(*boost), "not a finite time of at least 0");
  }
  // Needs the restored currentRewardLevel, so it follows the tags.
  ReplayPassedLevels();
  // Without this the bar would slide from its previous value up to the loaded XP.
  displayedXP = currentXP;
  UpdateDisplay();
}

// The counter is a member, so it resumes where the last run stopped: with row 3 current and 1 row
// run, rows 1 and 2 run now and a second call runs nothing. The current row is left out because it
// is not yet claimed.
void ProgressionManager::ReplayPassedLevels() {
  const int below = std::min(currentRewardLevel, static_cast<int>(levels.size()));
  for (; actionsRunThrough < below; ++actionsRunThrough) {
    levels[static_cast<std::size_t>(actionsRunThrough)].LevelCompleteActions.Invoke();
  }
}

void ProgressionManager::LoadDefault() {
  currentXP = 0;
  displayedXP = 0;
  currentRewardLevel = 0;
  levelTotal = 1;
  UpdateDisplay();
}

// The widget references start unset and are tested at each use, so the manager also works without
// them; without levelUpUI, though, Update offers no claim.
engine::SceneObject& CreateProgressionManager(engine::Scene& scene, std::vector<Level> levels, int postmaxScaling) {
  engine::SceneObject& obj = scene.CreateObject("ProgressionManager");
  obj.AddComponent<ProgressionManager>(std::move(levels), postmaxScaling);
  return obj;
}

}  // namespace cobbleton
