/*
 * Runs a calendar of daily rewards: one claim per calendar day, a streak that restarts after a
 * missed day or the last reward, and the window that shows it. dayCount is the index on offer,
 * lastClaimedDay the last one taken (-1 for none), and lastClaimed with lastClaimedOffset fixes
 * the date they are measured from. Claim records a claim, CheckDays later moves dayCount on, and
 * RewardAvailable decides what the buttons and the timer show. Tiles and popup are redrawn from
 * this state, so it must be updated before them.
 */
#include "economy/daily_reward_manager.h"

#include <algorithm>
#include <cstdio>

#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "frame/game_manager.h"
#include "frame/save_manager.h"
#include "ui/audio_manager.h"

namespace cobbleton {
namespace {

using engine::Clock;
using Seconds = std::chrono::seconds;

constexpr const char* kDayCountTag = "dayCount";
constexpr const char* kLastClaimedDayTag = "lastClaimedDay";
constexpr const char* kLastClaimedTag = "lastClaimed";
constexpr const char* kLastClaimedOffsetTag = "lastClaimedOffset";
// No zone is further than this from UTC.
constexpr std::int32_t kMaxOffsetSeconds = 18 * 3600;

void Refuse(const char* tag, const std::string& why) {
  engine::Log::Warning(std::string("Refused the saved \"") + tag + "\": " + why);
}

// Whole days since 1970-01-01 of the calendar date of `t` in a zone `offset` east of UTC.
std::int64_t DayNumber(Clock::TimePoint t, Seconds offset) {
  const auto seconds = std::chrono::duration_cast<Seconds>((t + offset).time_since_epoch()).count();
  // Division truncates toward zero, so times before 1970 are shifted first to round down: -1 gives
  // -86400 / 86400 = -1, the day before the epoch, not 0.
  return seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
}

std::string DayLabel(int index) { return "DAY " + std::to_string(index + 1); }

}  // namespace

const char* DailyRewardTypeName(DailyRewardType type) {
  switch (type) {
    case DailyRewardType::Chest: return "Chest";
    case DailyRewardType::Gems: return "Gems";
    case DailyRewardType::XP: return "XP";
    case DailyRewardType::XPBoost: return "XPBoost";
    case DailyRewardType::SpeedBoost: return "SpeedBoost";
    case DailyRewardType::ExclusiveCard: return "ExclusiveCard";
  }
  return "";
}

// --- the tile ---------------------------------------------------------------------------------

void DailyRewardTile::Initialise(const DailyReward& reward, int index, bool claimed, bool ready,
                                 std::function<void(int)> clickAction) {
  rewardIndex = index;
  claimed_ = claimed;
  ready_ = ready;
  onClick = std::move(clickAction);
  if (engine::Image* icon = iconImage.Get()) icon->sprite = reward.icon;
  if (engine::Label* label = title.Get()) label->text = reward.title;
  if (engine::DisplayGroup* g = group.Get()) g->alpha = claimed || ready ? 1.0f : 0.3f;
  const bool active = ready && !claimed;
  if (engine::Image* back = background.Get()) {
    back->sprite = active ? activeSprite : standardSprite;
    back->colour = active ? activeColour : standardColour;
  }
  if (engine::Label* state = stateLabel.Get()) state->text = claimed ? "Claimed" : active ? "Today" : DayLabel(index);
}

void DailyRewardTile::Select() {
  if (onClick) onClick(rewardIndex);
}

// --- the manager ------------------------------------------------------------------------------

Seconds DailyRewardManager::LocalOffsetNow() {
  const Clock::TimePoint now = Clock::Now();
  // Both calls describe the same instant, once in local and once in UTC fields. Reading both back
  // as UTC leaves the zone's offset as the difference: 14:00 - 12:00 gives 7200 seconds. A failed
  // conversion yields 0.
  const auto local = Clock::FromUtc(Clock::ToLocal(now));
  const auto utc = Clock::FromUtc(Clock::ToUtc(now));
  return local && utc ? std::chrono::duration_cast<Seconds>(*local - *utc) : Seconds(0);
}

// Counts date changes, not spans of 24 hours: 23:59 to 00:01 is 1. The result is negative when
// `to` falls on an earlier date.
int DailyRewardManager::DaysBetween(Clock::TimePoint from, Clock::TimePoint to, Seconds offset) {
  return static_cast<int>(DayNumber(to, offset) - DayNumber(from, offset));
}

void DailyRewardManager::Awake() { RegisterInstance(this); }

void DailyRewardManager::Start() {
  if (Instance() != this) return;
  StartRoutine(MinuteCheck());
  if (GameManager* game = GameManager::Instance()) Subscribe(game->OnSlowUpdate, [this] { UpdateTimer(); });
}

engine::Routine DailyRewardManager::MinuteCheck() {
  for (;;) {
    co_await engine::WaitSeconds(kCheckSeconds);
    CheckDays();
  }
}

// After a claim the next day's reward comes on a later calendar day than the claim's, so a
// claim dated ahead of the clock offers nothing until the day after it.
bool DailyRewardManager::RewardAvailable() const {
  // Without a claim in the streak the first reward is open at once. After claiming index 2 both
  // counters are 2, and nothing is offered until CheckDays raises dayCount to 3.
  return dayCount != lastClaimedDay && (lastClaimedDay < 0 || DaysBetween(lastClaimed, Clock::Now(), lastClaimedOffset) >= 1);
}

void DailyRewardManager::CheckDays() {
  const int days = DaysBetween(lastClaimed, Clock::Now(), lastClaimedOffset);
  if (days == 1) {
    // The clamp lets repeated checks on the same day advance only once: after claiming index 2,
    // dayCount goes from 2 to 3, and the next check clamps 4 back to 3. With lastClaimedDay at -1
    // it stays at 0.
    dayCount = std::clamp(dayCount + 1, lastClaimedDay, lastClaimedDay + 1);
    if (dayCount >= RewardCount()) {
      dayCount = 0;
      lastClaimedDay = -1;
    }
  } else if (days > 1) {
    // A claim on Monday can be followed up on Tuesday; by Wednesday the gap is 2 and the streak
    // starts over.
    dayCount = 0;
    lastClaimedDay = -1;
  }
  ShowOpenButton();
}

void DailyRewardManager::ShowOpenButton() {
  if (engine::SceneObject* button = openButton.Get()) button->SetActive(RewardAvailable());
}

bool DailyRewardManager::Claim(int index) {
  if (!Ready(index) || !RewardAvailable() || index < 0 || index >= RewardCount()) return false;
  ClaimReward(rewards[static_cast<std::size_t>(index)]);
  // The claim is recorded before the redraws below, which read these fields. Storing the offset
  // with the time keeps later day counts in the zone of the claim, even if the device changes
  // zone.
  lastClaimedDay = index;
  lastClaimed = Clock::Now();
  lastClaimedOffset = LocalOffsetNow();
  ClosePopup();
  RefreshGrid();
  CheckDays();
  UpdateTimer();
  OnClaimed.Raise(index + 1);
  return true;
}

void DailyRewardManager::ClaimReward(const DailyReward& reward) {
  ResourceManager* resources = ResourceManager::Instance();
  ProgressionManager* progression = ProgressionManager::Instance();
  switch (reward.type) {
    case DailyRewardType::Chest: OnGrantChest.Raise(reward.amount); break;
    case DailyRewardType::Gems:
      if (resources) resources->AddResource(Resource::Gems, reward.amount);
      break;
    case DailyRewardType::XP:
      if (progression) progression->AddXPPercentage(static_cast<float>(reward.amount) / 100.0f);
      break;
    case DailyRewardType::XPBoost:
      if (progression) progression->AddXPBoost(static_cast<float>(reward.amount));
      break;
    case DailyRewardType::SpeedBoost: OnGrantSpeedBoostSeconds.Raise(reward.amount); break;
    // For a card the amount holds the builder's id, which ReadReward leaves for the scene to fill
    // in.
    case DailyRewardType::ExclusiveCard: OnGrantExclusiveCard.Raise(reward.amount); break;
  }
}

void DailyRewardManager::AddDay() {
  // Moves the last claim back 24 hours instead of changing dayCount, so CheckDays applies its
  // usual rule: a claimed day gives way to the next, an unclaimed one stays on offer.
  lastClaimed = Clock::Now() - Seconds(86400);
  CheckDays();
  RefreshGrid();
}

void DailyRewardManager::UpdateTimer() {
  engine::Label* label = nextAvailableLabel.Get();
  if (!label || RewardAvailable()) return;
  const Clock::TimePoint now = Clock::Now();
  const Seconds offset = lastClaimedOffset;
  // The next calendar day, or the one after a claim dated ahead of the clock.
  const std::int64_t nextDay = std::max(DayNumber(now, offset), DayNumber(lastClaimed, offset)) + 1;
  // nextDay * 86400 is midnight as a local clock reads it; taking the offset off gives the real
  // instant. Two hours east of UTC, that is 22:00 UTC on the day before.
  const Clock::TimePoint midnight = Clock::TimePoint(Seconds(nextDay * 86400)) - offset;
  const auto left = std::max<std::int64_t>(0, std::chrono::duration_cast<Seconds>(midnight - now).count());
  char text[64];
  // Hours are not wrapped at 24, since a claim dated ahead can leave more than a day: 90061
  // seconds reads 25:01:01.
  std::snprintf(text, sizeof text, "Next reward in %02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
  label->text = text;
}

// --- the window -------------------------------------------------------------------------------

void DailyRewardManager::Open() {
  if (!initialised)
    SetupGrid();
  else
    RefreshGrid();
  ClosePopup();
  if (UIWindow* window = display.Get()) window->Show();
}

void DailyRewardManager::SetupGrid() {
  engine::SceneObject* parent = tileParent.Get();
  if (parent && tileTemplate) {
    for (int i = 0; i < RewardCount(); ++i) {
      engine::SceneObject& o = GetScene().Instantiate(tileTemplate, parent);
      o.SetName("Day" + std::to_string(i + 1));
      if (auto* tile = o.GetComponent<DailyRewardTile>()) tiles.emplace_back(tile);
    }
  }
  initialised = true;
  RefreshGrid();
}

void DailyRewardManager::RefreshGrid() {
  const engine::Ref<DailyRewardManager> self(this);
  for (std::size_t i = 0; i < tiles.size() && i < rewards.size(); ++i) {
    DailyRewardTile* tile = tiles[i].Get();
    if (!tile) continue;
    const int index = static_cast<int>(i);
    // Days up to lastClaimedDay count as claimed: with 2, tiles 0 to 2. The callback holds a ref
    // because a press may come after the manager is gone.
    tile->Initialise(rewards[i], index, lastClaimedDay >= index, Ready(index), [self](int day) {
      if (DailyRewardManager* m = self.Get()) m->OpenPopup(day);
    });
  }
  BindButtons();
}

void DailyRewardManager::BindButtons() {
  const engine::Ref<DailyRewardManager> self(this);
  if (engine::Button* claim = claimButton.Get()) {
    // RefreshGrid binds again on each run, so the old listeners go first; otherwise one press
    // would call Claim several times. The listeners read dayCount when pressed, not when bound.
    claim->onClick.RemoveCodeListeners();
    claim->onClick.AddListener([self] {
      if (DailyRewardManager* m = self.Get()) m->Claim(m->dayCount);
    });
  }
  if (engine::Button* show = showButton.Get()) {
    show->onClick.RemoveCodeListeners();
    show->onClick.AddListener([self] {
      if (DailyRewardManager* m = self.Get()) m->OpenPopup(m->dayCount);
    });
  }
}

void DailyRewardManager::PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
}

void DailyRewardManager::OpenPopup(int index) {
  if (index < 0 || index >= RewardCount()) return;
  const DailyReward& reward = rewards[static_cast<std::size_t>(index)];
  if (engine::Label* day = dayText.Get()) day->text = DayLabel(index);
  if (engine::Label* t = popupTitle.Get()) t->text = reward.title;
  if (engine::Label* d = popupDesc.Get()) d->text = reward.description;
  if (engine::Image* image = popupImage.Get()) image->sprite = reward.icon;
  if (engine::Button* claim = claimButton.Get()) {
    // A tile can open the popup for a day that is not on offer, so the claim button appears only
    // where Claim would accept the index.
    const bool canClaim = Ready(index) && RewardAvailable();
    claim->Owner().SetActive(canClaim);
    claim->interactable = canClaim;
  }
  if (engine::Button* show = showButton.Get()) show->Owner().SetActive(false);
  if (engine::Button* close = closeButton.Get()) close->Owner().SetActive(false);
  PlayClick();
  if (UIPopup* p = popup.Get()) p->Show();
}

// Brings back the window controls that OpenPopup hid, then hides the popup. Open and Claim go
// through here too, so both also play the click.
void DailyRewardManager::ClosePopup() {
  ShowWindowControls();
  PlayClick();
  if (UIPopup* p = popup.Get()) p->Hide();
}

void DailyRewardManager::ShowWindowControls() {
  if (engine::Label* day = dayText.Get()) day->text = DayLabel(dayCount);
  const bool available = RewardAvailable();
  if (engine::Button* claim = claimButton.Get()) {
    claim->Owner().SetActive(false);
    claim->interactable = lastClaimedDay < dayCount;
  }
  // While a reward waits, the window offers the popup instead of closing; the close button and the
  // countdown appear once nothing is left to claim.
  if (engine::Button* show = showButton.Get()) show->Owner().SetActive(available);
  if (engine::Button* close = closeButton.Get()) close->Owner().SetActive(!available);
  if (engine::Label* label = nextAvailableLabel.Get()) label->Owner().SetActive(!available);
  UpdateTimer();
}

// --- the save ---------------------------------------------------------------------------------

void DailyRewardManager::Save(SaveDataWrapper saveData) {
  saveData.Add(kDayCountTag, dayCount);
  saveData.Add(kLastClaimedDayTag, lastClaimedDay);
  saveData.Add(kLastClaimedTag, SaveManager::SaveDateTime(lastClaimed));
  saveData.Add(kLastClaimedOffsetTag, static_cast<std::int32_t>(lastClaimedOffset.count()));
}

// Each value is checked on its own, and a refused counter keeps its present value. The rewards
// must be in place first: with an empty list the range test below would reset the streak.
void DailyRewardManager::Load(LoadDataWrapper loadedData) {
  if (auto v = loadedData.TryLoadData<int>(kDayCountTag)) {
    if (*v >= 0)
      dayCount = *v;
    else
      Refuse(kDayCountTag, std::to_string(*v) + " is no day");
  }
  if (auto v = loadedData.TryLoadData<int>(kLastClaimedDayTag)) {
    if (*v >= -1)
      lastClaimedDay = *v;
    else
      Refuse(kLastClaimedDayTag, std::to_string(*v) + " is no day");
  }
  // A save from before the offset was kept counts in the zone the game is in now.
  lastClaimedOffset = LocalOffsetNow();
  if (auto v = loadedData.TryLoadData<int>(kLastClaimedOffsetTag)) {
    if (*v >= -kMaxOffsetSeconds && *v <= kMaxOffsetSeconds)
      lastClaimedOffset = Seconds(*v);
    else
      Refuse(kLastClaimedOffsetTag, std::to_string(*v) + " seconds is no time zone");
  }
  // A streak beyond the calendar (a shorter one shipped since) starts again at day 1.
  if (dayCount >= RewardCount() || lastClaimedDay >= RewardCount()) {
    dayCount = 0;
    lastClaimedDay = -1;
  }
  if (auto text = loadedData.TryLoadData<std::string>(kLastClaimedTag)) {
    const auto parsed = Clock::ParseDateText(*text);
    if (!parsed) Refuse(kLastClaimedTag, "\"" + *text + "\" is not a date");
    // An unreadable date is treated as now, so the streak survives but the next reward after a
    // claim waits for tomorrow. CheckDays comes last because it needs the counters and offset
    // restored above.
    lastClaimed = parsed.value_or(Clock::Now());
    CheckDays();
  }
}

void DailyRewardManager::LoadDefault() {
  dayCount = 0;
  lastClaimedDay = -1;
  // Dating the missing claim to now makes the gap 0, and lastClaimedDay at -1 still opens the
  // first reward at once.
  lastClaimed = Clock::Now();
  lastClaimedOffset = LocalOffsetNow();
  CheckDays();
}

}  // namespace cobbleton
