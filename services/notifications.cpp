/*
 * Takes reminders through a static manager to the platform's service, which on the desktop stores
 * them as records in a JSON file. Initialise must come first: it creates the service from a
 * factory, and until that service reports ready, schedule and cancel calls are refused. Scheduling
 * or cancelling one reminder reads the whole file, edits the list and writes it back, so the file
 * is the only state the desktop service has and the records outlast the process.
 */
#include "services/notifications.h"

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton::LocalNotifications {
namespace {

constexpr const char* kAlreadyCalled = "Initialise on LocalNotificationManager already called";
constexpr const char* kNoImplementation =
    "No implementation of ILocalNotificationServices found. All calls to NotificationManager will error";
constexpr const char* kSeveralImplementations =
    "More than one implementation of ILocalNotificationServices found. Only one implementation of "
    "ILocalNotificationServices should be available per platform";
constexpr const char* kNotInitialised = "Cannot use LocalNotificationServices until Manager is Initialised";

}  // namespace

// --- desktop service ---

std::filesystem::path DesktopLocalNotificationServices::RecordPath() {
  return engine::Files::DataDir() / "Cobbleton/notifications.json";
}

void DesktopLocalNotificationServices::Initialise(std::function<void()> onComplete) {
  // Nothing needs preparing, so ready is reported before this call returns.
  if (onComplete) onComplete();
}

std::vector<RecordedNotification> DesktopLocalNotificationServices::ReadRecorded() {
  std::vector<RecordedNotification> out;
  std::string why;
  const auto text = engine::Files::ReadAll(RecordPath(), &why);
  if (!text) {
    // None recorded yet is the usual case; anything else standing there is worth a word.
    if (why != "not found") engine::Log::Warning("Recorded notifications " + why + "; starting an empty list");
    return out;
  }
  // Parsed without exceptions; malformed text is discarded and ends, like a wrong layout, in an
  // empty list, which the next schedule writes over the old file.
  const engine::Json doc = engine::Json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("notifications") || !doc["notifications"].is_array()) {
    engine::Log::Warning("Recorded notifications unreadable; starting an empty list");
    return out;
  }
  // A missing key takes its default, but a key of the wrong type, such as a text for id, throws;
  // the records read so far are then dropped too.
  try {
    for (const auto& n : doc["notifications"]) {
      if (!n.is_object()) continue;
      RecordedNotification r;
      r.id = n.value("id", 0);
      // Date text that cannot be parsed gives the default time point; the record itself stays.
      r.fireTime =
          engine::Clock::ParseDateText(n.value("fireTime", std::string())).value_or(engine::Clock::TimePoint{});
      r.delaySeconds = n.value("delaySeconds", 0.0);
      r.title = n.value("title", std::string());
      r.message = n.value("message", std::string());
      out.push_back(std::move(r));
    }
  } catch (const engine::Json::exception&) {
    engine::Log::Warning("Recorded notifications unreadable; starting an empty list");
    out.clear();
  }
  return out;
}

void DesktopLocalNotificationServices::WriteRecorded(const std::vector<RecordedNotification>& records) {
  engine::OrderedJson list = engine::OrderedJson::array();
  for (const auto& r : records) {
    list.push_back({{"id", r.id},
                    {"fireTime", engine::Clock::FormatDateText(r.fireTime)},
                    {"delaySeconds", r.delaySeconds},
                    {"title", r.title},
                    {"message", r.message}});
  }
  engine::OrderedJson doc = {{"notifications", list}};
  engine::Files::WriteAtomic(RecordPath(), doc.dump(2) + "\n");
}

void DesktopLocalNotificationServices::ScheduleLocalNotification(const BaseLocalNotification& notification) {
  auto records = ReadRecorded();
  // Removed before the new one is added, so the id appears once; the replacement goes to the end
  // of the list.
  std::erase_if(records, [&](const RecordedNotification& r) { return r.id == notification.Id(); });
  const engine::Clock::TimePoint now = engine::Clock::Now();
  // Read once, so fireTime and delaySeconds describe the same moment; a timespan notification
  // computes a new date at each read.
  const engine::Clock::TimePoint fire = notification.FireDate();
  records.push_back({notification.Id(), fire, engine::Clock::SecondsBetween(now, fire), notification.Title(),
                     notification.Message()});
  WriteRecorded(records);
}

void DesktopLocalNotificationServices::CancelLocalNotification(int notificationId) {
  auto records = ReadRecorded();
  const auto removed = std::erase_if(records, [&](const RecordedNotification& r) { return r.id == notificationId; });
  // An unknown id leaves the file untouched and does not create one.
  if (removed > 0) WriteRecorded(records);
}

void DesktopLocalNotificationServices::CancelAllLocalNotifications() {
  if (std::filesystem::exists(RecordPath())) WriteRecorded({});
}

// --- manager ---

std::vector<LocalNotificationManager::Factory> LocalNotificationManager::PlatformImplementations() {
  // An override holding an empty list counts too, which gives the case of a platform without a
  // service.
  if (implementationOverride) return *implementationOverride;
  return {[] { return std::make_unique<DesktopLocalNotificationServices>(); }};
}

bool LocalNotificationManager::Initialise(std::function<void()> onComplete) {
  if (isInitialising || hasInitialised) {
    engine::Log::Error(kAlreadyCalled);
    return false;
  }
  isInitialising = true;
  const auto factories = PlatformImplementations();
  if (factories.empty()) {
    // Stays "initialising", so a later call reports the first message.
    engine::Log::Error(kNoImplementation);
    return false;
  }
  // Stored before it is initialised, because onComplete may run inside that call and schedule at
  // once.
  localNotificationServices = factories.front()();
  localNotificationServices->Initialise([onComplete = std::move(onComplete)] {
    // Both flags change before onComplete runs, so the caller's code can already schedule. With
    // the desktop service this has happened by the time Initialise returns.
    hasInitialised = true;
    isInitialising = false;
    if (onComplete) onComplete();
  });
  // With two factories the first has been started by now, so false does not mean unusable;
  // HasInitialised tells that.
  if (factories.size() > 1) {
    engine::Log::Error(kSeveralImplementations);
    return false;
  }
  return true;
}

bool LocalNotificationManager::ScheduleNotification(const BaseLocalNotification& notification) {
  if (!hasInitialised) {
    engine::Log::Error(kNotInitialised);
    return false;
  }
  localNotificationServices->ScheduleLocalNotification(notification);
  return true;
}

bool LocalNotificationManager::CancelNotification(int notificationId) {
  if (!hasInitialised) {
    engine::Log::Error(kNotInitialised);
    return false;
  }
  localNotificationServices->CancelLocalNotification(notificationId);
  return true;
}

bool LocalNotificationManager::CancelAllNotifications() {
  if (!hasInitialised) {
    engine::Log::Error(kNotInitialised);
    return false;
  }
  localNotificationServices->CancelAllLocalNotifications();
  return true;
}

NotificationsEnabledState LocalNotificationManager::GetNotificationsEnabledState() {
  // No service exists until Initialise has created one.
  return localNotificationServices ? localNotificationServices->NotificationsEnabled()
                                   : NotificationsEnabledState::Unknown;
}

void LocalNotificationManager::SetImplementationsForTests(std::optional<std::vector<Factory>> implementations) {
  implementationOverride = std::move(implementations);
  // Drops the current service and flags, so the next Initialise picks from the new list.
  ResetForTests();
}

// Leaves implementationOverride in place, so a test's list survives a reset.
void LocalNotificationManager::ResetForTests() {
  localNotificationServices.reset();
  hasInitialised = false;
  isInitialising = false;
}

}  // namespace cobbleton::LocalNotifications
