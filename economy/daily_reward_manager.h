// Daily rewards: a calendar of one reward per calendar day, claimed in order from day 1.
// Claiming on consecutive calendar days walks down the list; a calendar day without a claim
// starts it again at day 1, and so does the day after the last one. The manager checks the
// date every minute of game time, shows the calendar window with one tile per day (claimed,
// today's, locked), a detail popup per day and the countdown to the next reward.
//
// Days are calendar dates of the game's clock in the UTC offset saved with the last claim, so
// moving the device to another time zone never makes a day pass early. A last claim dated after
// now (the clock was turned back) offers nothing until the day after that date.
//
// Rewards that belong to rooms above the economy are raised as events the scene binds: a card
// box (OnGrantChest with the box's kind), an exclusive builder card (OnGrantExclusiveCard with
// the builder's id) and seconds of speed boost (OnGrantSpeedBoostSeconds). Gems and XP are paid
// here directly.
//
// Save tags: "dayCount" (int), "lastClaimedDay" (int), "lastClaimed" (date text) and
// "lastClaimedOffset" (int, seconds east of UTC).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"
#include "ui/ui_popup.h"
#include "ui/ui_window.h"

namespace cobbleton {

class DailyRewardTile;

class DailyRewardManager : public engine::Component,
                           public engine::SingleInstance<DailyRewardManager>,
                           public ISaveLoad {
 public:
  enum class DailyRewardType : std::int32_t { Chest = 0, Gems = 1, XP = 2, XPBoost = 3, SpeedBoost = 4, ExclusiveCard = 5 };
  static constexpr int kTypeCount = 6;

  struct DailyReward {
    DailyRewardType type = DailyRewardType::Gems;
    // Chest: the box's kind; Gems: how many; XP: percent of the level's requirement; XPBoost and
    // SpeedBoost: seconds; ExclusiveCard: the builder's id.
    std::int32_t amount = 0;
    std::string title;
    std::string description;
    std::string icon;  // a sprite name
  };

  static constexpr double kCheckSeconds = 60;

  DailyRewardManager() = default;

  // --- scene-set ---
  std::vector<DailyReward> rewards;
  engine::Ref<UIWindow> display;
  engine::Ref<engine::SceneObject> openButton;
  engine::Ref<engine::Button> claimButton, showButton, closeButton;
  engine::Ref<engine::Label> dayText, nextAvailableLabel;
  engine::Ref<UIPopup> popup;
  engine::Ref<engine::Label> popupTitle, popupDesc;
  engine::Ref<engine::Image> popupImage;
  engine::Ref<engine::SceneObject> tileParent;
  // Builds a tile: its root must carry a DailyRewardTile and a UiRect.
  engine::Template tileTemplate;

  // --- what the calendar tells the rooms above it ---
  engine::Event<int> OnGrantChest;
  engine::Event<int> OnGrantExclusiveCard;
  engine::Event<int> OnGrantSpeedBoostSeconds;
  // A day was claimed, with the days in a row claimed so far (1 for day 1).
  engine::Event<int> OnClaimed;

  // --- the calendar ---
  void Open();
  void OpenPopup(int index);
  void ClosePopup();
  // The window's own controls as they stand with no detail open (the day, the show or close
  // button, the countdown). ClosePopup runs it; so does the popup's close action, for a popup
  // hidden by the back key.
  void ShowWindowControls();
  // Claims day `index`: refused (false) unless it is today's unclaimed reward.
  bool Claim(int index);
  void ClaimReward(const DailyReward& toClaim);
  // Makes the next day's reward available at once (a development action bound in the scene).
  void AddDay();
  void CheckDays();
  // The countdown, on every slow tick.
  void UpdateTimer();
  void SetupGrid();
  void RefreshGrid();

  // Today's reward is there to be claimed: not yet claimed, and (after a claim) on a later
  // calendar day than that claim.
  [[nodiscard]] bool RewardAvailable() const;
  [[nodiscard]] int DayCount() const { return dayCount; }
  [[nodiscard]] int LastClaimedDay() const { return lastClaimedDay; }
  [[nodiscard]] engine::Clock::TimePoint LastClaimed() const { return lastClaimed; }
  [[nodiscard]] const std::vector<engine::Ref<DailyRewardTile>>& Tiles() const { return tiles; }
  // Calendar days from the date of `from` to the date of `to` in a zone `offset` east of UTC.
  [[nodiscard]] static int DaysBetween(engine::Clock::TimePoint from, engine::Clock::TimePoint to,
                                       std::chrono::seconds offset);
  // The local zone's offset from UTC now.
  [[nodiscard]] static std::chrono::seconds LocalOffsetNow();

  void Save(SaveDataWrapper saveData) override;
  // Each tag on its own; a value of the wrong kind or out of range is logged and refused.
  void Load(LoadDataWrapper loadedData) override;
  // A fresh game: day 1 available at once.
  void LoadDefault() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine MinuteCheck();
  [[nodiscard]] bool Ready(int index) const { return index == lastClaimedDay + 1 && index == dayCount; }
  [[nodiscard]] int RewardCount() const { return static_cast<int>(rewards.size()); }
  void BindButtons();
  void ShowOpenButton();
  void PlayClick();

  int dayCount = 0;
  int lastClaimedDay = -1;
  engine::Clock::TimePoint lastClaimed{};
  std::chrono::seconds lastClaimedOffset{0};
  std::vector<engine::Ref<DailyRewardTile>> tiles;
  bool initialised = false;
};

using DailyReward = DailyRewardManager::DailyReward;
using DailyRewardType = DailyRewardManager::DailyRewardType;

[[nodiscard]] const char* DailyRewardTypeName(DailyRewardType type);

// One day of the calendar window.
class DailyRewardTile : public engine::Component {
 public:
  engine::Ref<engine::Image> iconImage, background;
  engine::Ref<engine::Label> title;
  engine::Ref<engine::DisplayGroup> group;
  engine::Ref<engine::Label> stateLabel;  // "Claimed", "Today", or empty
  std::string standardSprite = "panel";
  std::string activeSprite = "panel";
  engine::Colour standardColour{0.22f, 0.26f, 0.38f, 1};
  engine::Colour activeColour{0.3f, 0.74f, 0.36f, 1};
  int rewardIndex = 0;
  std::function<void(int)> onClick;

  void Initialise(const DailyReward& reward, int index, bool claimed, bool ready, std::function<void(int)> clickAction);
  // The tile's button: opens the day's detail.
  void Select();
  [[nodiscard]] bool Claimed() const { return claimed_; }
  [[nodiscard]] bool IsReady() const { return ready_; }

 private:
  bool claimed_ = false;
  bool ready_ = false;
};

}  // namespace cobbleton
