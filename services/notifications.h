// Local notifications: reminders the game posts while it is closed (offline earnings decides
// which and when). LocalNotificationManager is the static front, initialised once per process;
// it forwards to the one ILocalNotificationServices of this platform, which it finds itself, so
// callers never name a platform.
//
// On the desktop the service is DesktopLocalNotificationServices: it records each scheduled
// reminder in Files::DataDir() / "Cobbleton/notifications.json" and removes it on cancel.
//
// Misuse (a second Initialise, no or several services, a schedule or cancel before the service
// reported ready) is logged as an error with its message and ends the call; nothing is thrown,
// so a misuse never unwinds through the frame loop. Frame thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/clock.h"

namespace cobbleton::LocalNotifications {

enum class NotificationsEnabledState { Unknown = 0, Enabled = 1, Disabled = 2 };

class BaseLocalNotification {
 public:
  virtual ~BaseLocalNotification() = default;
  [[nodiscard]] int Id() const { return id; }
  [[nodiscard]] const std::string& Title() const { return title; }
  [[nodiscard]] const std::string& Message() const { return message; }
  // When the notification is to appear.
  [[nodiscard]] virtual engine::Clock::TimePoint FireDate() const = 0;

 protected:
  BaseLocalNotification(int setId, std::string setTitle, std::string setMessage)
      : id(setId), title(std::move(setTitle)), message(std::move(setMessage)) {}

  int id;
  std::string title;
  std::string message;
};

// Fires `fireFromSeconds` after the moment its fire date is read: scheduling reads it, so the
// delay runs from the schedule, not from the creation.
class LocalNotificationFromTimespan : public BaseLocalNotification {
 public:
  LocalNotificationFromTimespan(int fireFromSeconds, int setId, std::string setTitle, std::string setMessage)
      : BaseLocalNotification(setId, std::move(setTitle), std::move(setMessage)), fireFromSeconds(fireFromSeconds) {}
  [[nodiscard]] engine::Clock::TimePoint FireDate() const override {
    return engine::Clock::Now() + std::chrono::seconds(fireFromSeconds);
  }
  int fireFromSeconds;
};

class LocalNotificationSpecificDateTime : public BaseLocalNotification {
 public:
  LocalNotificationSpecificDateTime(engine::Clock::TimePoint setFireDate, int setId, std::string setTitle,
                                    std::string setMessage)
      : BaseLocalNotification(setId, std::move(setTitle), std::move(setMessage)), fireDate(setFireDate) {}
  [[nodiscard]] engine::Clock::TimePoint FireDate() const override { return fireDate; }
  engine::Clock::TimePoint fireDate;
};

class ILocalNotificationServices {
 public:
  virtual ~ILocalNotificationServices() = default;
  // Prepares the platform and calls `onComplete` on the frame thread when ready.
  virtual void Initialise(std::function<void()> onComplete) = 0;
  virtual void CancelAllLocalNotifications() = 0;
  virtual void CancelLocalNotification(int notificationId) = 0;
  virtual void ScheduleLocalNotification(const BaseLocalNotification& notification) = 0;
  [[nodiscard]] virtual NotificationsEnabledState NotificationsEnabled() const = 0;
};

// One reminder as the desktop service records it.
struct RecordedNotification {
  int id = 0;
  engine::Clock::TimePoint fireTime;
  double delaySeconds = 0;
  std::string title;
  std::string message;
};

// The desktop stand-in for the phone's notification facility: a small JSON file of the pending
// reminders, {"notifications": [{"id", "fireTime" (date text), "delaySeconds", "title",
// "message"}]}. Scheduling an id again replaces its record, as a phone replaces a notification.
class DesktopLocalNotificationServices : public ILocalNotificationServices {
 public:
  void Initialise(std::function<void()> onComplete) override;
  void CancelAllLocalNotifications() override;
  void CancelLocalNotification(int notificationId) override;
  void ScheduleLocalNotification(const BaseLocalNotification& notification) override;
  [[nodiscard]] NotificationsEnabledState NotificationsEnabled() const override {
    return NotificationsEnabledState::Unknown;
  }

  [[nodiscard]] static std::filesystem::path RecordPath();
  // The recorded reminders in file order; empty when there is no readable file.
  [[nodiscard]] static std::vector<RecordedNotification> ReadRecorded();

 private:
  static void WriteRecorded(const std::vector<RecordedNotification>& records);
};

class LocalNotificationManager {
 public:
  using Factory = std::function<std::unique_ptr<ILocalNotificationServices>()>;

  LocalNotificationManager() = delete;

  // Once per process. Returns false (and logs why) on a second call, also while the first is
  // still under way, or when this platform has no service. With several services the first is
  // started and the call still reports the fault.
  static bool Initialise(std::function<void()> onComplete);
  // Valid once HasInitialised(); before that they log and return false.
  static bool ScheduleNotification(const BaseLocalNotification& notification);
  static bool CancelNotification(int notificationId);
  static bool CancelAllNotifications();

  [[nodiscard]] static bool HasInitialised() { return hasInitialised; }
  [[nodiscard]] static bool IsInitialising() { return isInitialising; }
  [[nodiscard]] static NotificationsEnabledState GetNotificationsEnabledState();

  // The services this platform offers; the desktop build has exactly one.
  [[nodiscard]] static std::vector<Factory> PlatformImplementations();
  // Tests replace the list (an empty optional restores the platform's) and reset the state.
  static void SetImplementationsForTests(std::optional<std::vector<Factory>> implementations);
  static void ResetForTests();

 private:
  static inline std::unique_ptr<ILocalNotificationServices> localNotificationServices;
  static inline bool hasInitialised = false;
  static inline bool isInitialising = false;
  static inline std::optional<std::vector<Factory>> implementationOverride;
};

}  // namespace cobbleton::LocalNotifications
