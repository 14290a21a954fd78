/*
 * Turns seconds spent away into gold and plans the reminders that fire meanwhile. An absence
 * reported by the save store's event joins storedTime; once the total passes the threshold, the
 * screen is filled in and shown, and its buttons lead to ClaimIdleIncome, which pays through
 * ResourceManager and sets the total back to 0. Seconds not yet claimed go through Save and Load.
 * Pausing and quitting schedule reminders, resuming cancels them by the same ids.
 */
#include "economy/return_to_game_handler.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "engine/text/number_format.h"
#include "frame/game_manager.h"
#include "frame/save_manager.h"
#include "services/notifications.h"
#include "ui/audio_manager.h"

namespace cobbleton {
namespace {

using engine::CivilTime;
using engine::Clock;
using Seconds = std::chrono::seconds;

constexpr const char* kStoredTimeTag = "storedTime";

// The same calendar time `days` days later (pure calendar arithmetic, no zone).
CivilTime AddDays(CivilTime c, int days) {
  // The fields are read as if they were UTC, where a day has 86400 seconds, so 07:30 plus one day
  // is 07:30 even across a change of summer time.
  const auto t = Clock::FromUtc(c);
  return t ? Clock::ToUtc(*t + Seconds(86400LL * days)) : c;
}

CivilTime At(CivilTime c, int hour) {
  c.hour = hour;
  c.minute = 0;
  c.second = 0;
  return c;
}

// The local zone's offset from UTC at `t`, whole seconds.
Seconds OffsetAt(Clock::TimePoint t) {
  // Both readings of one instant are converted back as if they were UTC, so their difference is
  // the offset: 14:00 local against 12:00 UTC gives 7200 seconds.
  const auto local = Clock::FromUtc(Clock::ToLocal(t));
  const auto utc = Clock::FromUtc(Clock::ToUtc(t));
  return local && utc ? std::chrono::duration_cast<Seconds>(*local - *utc) : Seconds(0);
}

// The instant a local calendar time names, near `near` (a change of summer time between the
// two is taken into account).
Clock::TimePoint FromLocal(const CivilTime& c, Clock::TimePoint near) {
  const auto asUtc = Clock::FromUtc(c);
  if (!asUtc) return near;
  // The guess uses the offset at `near`, the result the offset at the guess. With +1 h now and +2
  // h on the target day, 08:00 is first guessed as 07:00 UTC; the offset there is +2 h, so the
  // result is 06:00 UTC.
  const Clock::TimePoint guess = *asUtc - OffsetAt(near);
  return *asUtc - OffsetAt(guess);
}

std::int64_t WholeSecondsBetween(Clock::TimePoint from, Clock::TimePoint to) {
  return static_cast<std::int64_t>(std::trunc(Clock::SecondsBetween(from, to)));
}

}  // namespace

void ReturnToGameHandler::Awake() {
  if (!RegisterInstance(this)) return;
  Subscribe(SaveManager::OnReturnToGame, [this](double timeAway) { OnReturnToGame(timeAway); });
}

std::vector<std::string> SplitNotificationLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // `<=` allows a last round at the very end of the text, whose empty piece is dropped; `start =
  // end + 1` then passes the size and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    // An asset saved with Windows line ends: the carriage returns are no part of a title, and a
    // blank line is no title at all.
    std::erase(line, '\r');
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void ReturnToGameHandler::SetNotificationText(std::string_view text) {
  notificationStrings = SplitNotificationLines(text);
}

bool ReturnToGameHandler::AdvertsOff() const { return !showAdvert || (adsDisabled && adsDisabled()); }

void ReturnToGameHandler::OnReturnToGame(double timeAway) {
  // An absence during the introduction is dropped, not stored for later. An unset hook counts as
  // completed.
  if (introductionCompleted && !introductionCompleted()) return;
  // A clock that went back is no time away.
  if (!std::isfinite(timeAway) || timeAway < 0) return;
  // The cap holds for the total: short absences left unpaid add up to it, not beyond.
  storedTime = std::min(storedTime + timeAway, idleTimeCap);
  // Exactly 120 seconds still shows nothing. The total is kept, so two absences of 70 seconds make
  // 140 and open the screen on the second return.
  if (storedTime <= kScreenThreshold) return;
  PrepareScreen();
  if (UIWindow* screen = returnToGameScreen.Get()) screen->Show();
}

void ReturnToGameHandler::PrepareScreen() {
  const bool advertsOff = AdvertsOff();
  // The label must match what the doubling button pays: 3600 stored seconds show 1800 gold, or
  // 3600 with adverts off.
  const double shown = advertsOff ? GetAmountForTime(storedTime * 2) : GetAmountForTime(storedTime);
  if (engine::Label* label = incomeGeneratedLabel.Get()) label->text = ResourceManager::CurrencyToString(shown);
  if (engine::Button* plain = noAdButton.Get()) {
    plain->Owner().SetActive(!advertsOff);
    // This method runs before each showing, so listeners from earlier ones are removed; otherwise
    // one click would claim and play the sound several times.
    plain->onClick.RemoveCodeListeners();
    plain->onClick.AddListener([this] {
      ClaimIdleIncome(false);
      if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
      CloseScreen();
    });
  }
  if (engine::Label* text = adButtonText.Get()) text->text = advertsOff ? "Claim" : adButtonAdvertText;
  if (engine::Button* doubling = adButton.Get()) {
    doubling->onClick.RemoveCodeListeners();
    doubling->onClick.AddListener([this] {
      // Asked again at the click, because the answer of adsDisabled may have changed since the
      // screen was filled in. It also ensures that showAdvert is not empty when called below.
      if (AdvertsOff()) {
        ClaimIdleIncome(true);
        CloseScreen();
        return;
      }
      // The advert may end after this component is gone, so the callback looks it up through a Ref
      // instead of keeping `this`.
      const engine::Ref<ReturnToGameHandler> self(this);
      showAdvert([self](AdvertResult result) {
        ReturnToGameHandler* handler = self.Get();
        // A skipped or failed advert leaves the screen open and the seconds stored, so the player
        // can still choose either button.
        if (!handler || result != AdvertResult::Finished) return;
        handler->ClaimIdleIncome(true);
        handler->OnAdvertWatched.Raise(kIdleDoublePlacement);
        handler->CloseScreen();
      });
    });
  }
}

void ReturnToGameHandler::CloseScreen() {
  if (UIWindow* screen = returnToGameScreen.Get()) screen->Hide();
}

void ReturnToGameHandler::ClaimIdleIncome(bool adWatched) {
  // The rate is flat: no income multiplier enters here. Clearing the seconds afterwards makes a
  // second click worth 0, which the test for a positive amount keeps from raising events.
  const double amount = GetAmountForTime(storedTime) * (adWatched ? 2 : 1);
  if (ResourceManager* resources = ResourceManager::Instance(); resources && amount > 0)
    resources->AddResource(Resource::Gold, amount);
  storedTime = 0;
}

std::vector<PlannedReminder> ReturnToGameHandler::PlanReminders(Clock::TimePoint now) {
  std::vector<PlannedReminder> plan;
  const CivilTime today = Clock::ToLocal(now);
  for (int i = 1; i <= kReminderCount; ++i) {
    CivilTime date = AddDays(today, i);
    // From 23:00 on, a reminder waits for the next morning. A pause on Monday at 23:30 moves the
    // first from Tuesday 23:30 to Wednesday 08:00; Tuesday would stay empty, so id 0 takes its
    // 17:00.
    if (date.hour == 23) {
      date = AddDays(At(date, 8), 1);
      if (i == 1) plan.push_back({0, WholeSecondsBetween(now, FromLocal(AddDays(At(today, 17), 1), now))});
    } else if (date.hour < 8) {
      // Before 08:00, the reminder moves within its own day. A pause on Tuesday at 02:15 moves the
      // first to Wednesday 08:00, and id 0 comes at 17:00 on the same Tuesday.
      date = At(date, 8);
      if (i == 1) plan.push_back({0, WholeSecondsBetween(now, FromLocal(At(today, 17), now))});
    }
    plan.push_back({i, WholeSecondsBetween(now, FromLocal(date, now))});
  }
  return plan;
}

std::string ReturnToGameHandler::RandomTitle() {
  if (notificationStrings.empty()) return kReminderMessage;
  return notificationStrings[static_cast<std::size_t>(
      GetRandom().Range(0, static_cast<int>(notificationStrings.size())))];
}

void ReturnToGameHandler::ScheduleReminders() {
  const GameManager* game = GameManager::Instance();
  if (!game || !game->NotificationsAvailable()) return;
  using LocalNotifications::LocalNotificationFromTimespan;
  using LocalNotifications::LocalNotificationManager;
  for (const PlannedReminder& r : PlanReminders(Clock::Now())) {
    // The last title speaks of 5 days, so its wording depends on kReminderCount.
    const std::string title = r.id == kReminderCount ? kLastReminderTitle : RandomTitle();
    LocalNotificationManager::ScheduleNotification(
        LocalNotificationFromTimespan(static_cast<int>(r.seconds), r.id, title, kReminderMessage));
  }
}

void ReturnToGameHandler::CancelReminders() {
  if (!LocalNotifications::LocalNotificationManager::HasInitialised()) return;
  // Id 0 is planned only on some pauses, but the whole range is cancelled each time, so nobody has
  // to remember which were scheduled.
  for (int id = 0; id <= kReminderCount; ++id) LocalNotifications::LocalNotificationManager::CancelNotification(id);
}

void ReturnToGameHandler::OnApplicationPause(bool paused) {
  if (Instance() != this) return;
  if (paused)
    ScheduleReminders();
  else
    CancelReminders();
}

void ReturnToGameHandler::Save(SaveDataWrapper saveData) {
  saveData.Add(kStoredTimeTag, engine::FormatGeneral(storedTime, 15));
}

void ReturnToGameHandler::Load(LoadDataWrapper loadedData) {
  const auto text = loadedData.TryLoadData<std::string>(kStoredTimeTag);
  if (!text) return;
  double value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The number must fill the whole text, so "12x" is refused. from_chars also accepts "inf" and
  // "nan", hence the test for a finite value.
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0) {
    engine::Log::Warning("Refused the saved \"storedTime\": \"" + *text + "\" is not a number of seconds");
    return;
  }
  storedTime = value;
}

}  // namespace cobbleton
