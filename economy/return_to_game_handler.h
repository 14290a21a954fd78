// Offline earnings: while the game is paused or closed the site earns half a gold a second, up
// to a cap. Coming back after more than two minutes shows the return screen with the gold
// waiting, taken plainly or doubled by a rewarded advert. Shorter absences stay stored and add
// to the next one. The handler also schedules the reminders posted while the player is away
// (when the game pauses and when it quits) and cancels them when the game resumes.
//
// The stored total never passes idleTimeCap, however many absences it gathers, and an absence
// that is not a finite number of at least 0 seconds (a clock that went back) stores nothing.
//
// Adverts are not this room's business: the scene fills `showAdvert` with whatever shows a
// rewarded advert. While it is empty (or `adsDisabled` says so) the screen offers one "Claim"
// button that pays double, as the advert-free game does.
//
// Save tag: "storedTime" (text, the seconds in the general format, 15 significant digits).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/time/clock.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"
#include "ui/ui_window.h"

namespace cobbleton {

// How a rewarded advert ended.
enum class AdvertResult { Finished = 0, Skipped = 1, Failed = 2 };
// Shows a rewarded advert and calls back once with how it ended.
using ShowAdvertHook = std::function<void(std::function<void(AdvertResult)>)>;

// One reminder: fires `seconds` from the moment it was planned.
struct PlannedReminder {
  int id = 0;
  std::int64_t seconds = 0;
  friend bool operator==(const PlannedReminder&, const PlannedReminder&) = default;
};

// The titles of a text asset: one per line feed.
[[nodiscard]] std::vector<std::string> SplitNotificationLines(std::string_view text);

class ReturnToGameHandler : public engine::Component,
                            public engine::SingleInstance<ReturnToGameHandler>,
                            public ISaveLoad {
 public:
  static constexpr double kGoldPerSecond = 0.5;
  // Absences up to this many stored seconds show no screen.
  static constexpr double kScreenThreshold = 120;
  static constexpr int kReminderCount = 5;
  static constexpr const char* kIdleDoublePlacement = "idle_double";
  static constexpr const char* kReminderMessage = "Come back and claim your rewards!";
  static constexpr const char* kLastReminderTitle = "You have 5 days worth of \xF0\x9F\x92\xB0 to spend!";

  // --- scene-set ---
  double idleTimeCap = 6 * 3600.0;
  engine::Ref<UIWindow> returnToGameScreen;
  engine::Ref<engine::Label> incomeGeneratedLabel;
  engine::Ref<engine::Button> adButton;
  engine::Ref<engine::Label> adButtonText;
  engine::Ref<engine::Button> noAdButton;
  // What the doubling button reads while adverts are on offer.
  std::string adButtonAdvertText = "Watch an advert: x2";
  // Seams the scene binds (empty: no adverts, adverts not switched off, no introduction).
  ShowAdvertHook showAdvert;
  std::function<bool()> adsDisabled;
  std::function<bool()> introductionCompleted;
  // A doubling advert was watched to its end; carries the placement ("idle_double") for the
  // ad event.
  engine::Event<std::string> OnAdvertWatched;

  // One title per line; carriage returns are stripped and empty lines dropped.
  void SetNotificationText(std::string_view dailyNotificationStrings);
  [[nodiscard]] const std::vector<std::string>& NotificationStrings() const { return notificationStrings; }

  // The save store's return-to-game event: `timeAway` seconds since the last save or pause.
  void OnReturnToGame(double timeAway);
  // Pays the waiting gold, doubled when `adWatched`, and clears the stored seconds.
  void ClaimIdleIncome(bool adWatched);
  [[nodiscard]] static double GetAmountForTime(double time) { return time * kGoldPerSecond; }
  [[nodiscard]] double StoredTime() const { return storedTime; }
  // No advert can be shown: the single "Claim" button pays double.
  [[nodiscard]] bool AdvertsOff() const;

  // The reminders for a pause at `now` on the game's clock, in local time: ids 1 to 5 a day
  // apart, moved to 08:00 when they would fall in the night, and id 0 at 17:00 when the first
  // was moved.
  [[nodiscard]] static std::vector<PlannedReminder> PlanReminders(engine::Clock::TimePoint now);
  // Schedules the planned reminders when the notification service is ready.
  void ScheduleReminders();
  // Cancels reminders 0 to 5.
  static void CancelReminders();

  void Save(SaveDataWrapper saveData) override;
  // A "storedTime" that is not a finite number of at least 0 is logged and refused.
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override {}

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override { ScheduleReminders(); }

 private:
  void PrepareScreen();
  void CloseScreen();
  [[nodiscard]] std::string RandomTitle();

  std::vector<std::string> notificationStrings;
  double storedTime = 0;
};

}  // namespace cobbleton
