/*
 * Carries an advert request from the game to the advertising service and its outcome back, reads
 * the service settings, and logs the starters that have no client here. A request parks its
 * callback in onAdFinish_ until the finish report takes it out and runs it. Settings are checked
 * key by key, so one refused value leaves the others in force.
 */
#include "services/ad_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "failed";
}

void AdManager::Awake() { RegisterInstance(this); }

void AdManager::Start() {
  // Only the registered instance goes on, so a second manager does not initialise the service
  // again with itself as listener.
  if (Instance() != this) return;
  if (service_) service_->Initialize(gameId, *this);
}

bool AdManager::AdReady() const { return service_ && service_->IsReady(myPlacementId); }

void AdManager::ShowRewardedVideo(AdWatch callback) {
  // Stored before Show, so a service that reports from inside that call already finds the
  // callback.
  onAdFinish_ = std::move(callback);
  if (service_) service_->Show(myPlacementId);
}

void AdManager::OnAdvertReady(const std::string& placementId) {
  if (placementId != myPlacementId || reportedReady_) return;
  reportedReady_ = true;
  engine::Log::Info("Adverts are ready.");
}

void AdManager::OnAdvertFinished(const std::string& placementId, ShowResult result) {
  if (!onAdFinish_) return;
  // Taken out before it runs: a second report of the same advert finds no callback.
  AdWatch callback = std::move(onAdFinish_);
  // A moved-from std::function has an unspecified value, so the null is set explicitly. Doing it
  // before the call also lets the callback request another advert without losing the new callback.
  onAdFinish_ = nullptr;
  OnAdvertResult.Raise(result);
  callback(result);
}

// === settings =================================================================================

namespace {

// True for an empty text too; Parse rules that out by its length check. The unsigned char matters
// because isdigit is undefined for negative char values.
bool AllDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
bool UpperOrDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0 || std::isupper(c) != 0; });
}

}  // namespace

ServiceSettings ServiceSettings::Parse(const std::string& text, std::vector<std::string>& problems) {
  ServiceSettings s;
  // Parsed without exceptions: malformed text gives a discarded value, which is not an object and
  // so takes the same exit as a bare list.
  const auto root = engine::Json::parse(text, nullptr, false);
  if (!root.is_object()) {
    problems.push_back(std::string(kFileName) + ": not a JSON object; the defaults are used");
    return s;
  }
  const auto text_of = [&](const char* key, std::string& out) {
    if (!root.contains(key)) return false;
    if (!root[key].is_string()) {
      problems.push_back(std::string(kFileName) + ": " + key + ": not a text; left out");
      return false;
    }
    out = root[key].get<std::string>();
    return true;
  };
  std::string value;
  if (text_of("adGameId", value)) {
    if (value.size() == 7 && AllDigits(value))
      s.adGameId = value;
    else
      problems.push_back(std::string(kFileName) + ": adGameId: not 7 decimal digits; left out");
  }
  value.clear();
  if (text_of("attributionKey", value)) {
    if (value.size() == 32 && UpperOrDigits(value))
      s.attributionKey = value;
    else
      problems.push_back(std::string(kFileName) + ": attributionKey: not 32 upper-case letters and digits; left out");
  }
  value.clear();
  // An empty name keeps the default and adds no problem line.
  if (text_of("adNetwork", value) && !value.empty()) s.adNetwork = value;
  return s;
}

ServiceSettings ServiceSettings::Load() {
  const auto path = engine::Files::DataDir() / kFileName;
  std::error_code ec;
  // With the error_code form, a path that cannot be examined counts as no file instead of
  // throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::string why;
  const auto text = engine::Files::ReadAll(path, &why, 1 << 16);
  if (!text) {
    engine::Log::Warning(std::string(kFileName) + ": cannot be read (" + why + "); the defaults are used");
    return {};
  }
  std::vector<std::string> problems;
  ServiceSettings s = Parse(*text, problems);
  for (const auto& p : problems) engine::Log::Warning(p);
  return s;
}

void ServiceStarters::Start() { Connect(); }

void ServiceStarters::OnApplicationPause(bool paused) {
  if (!paused) Connect();
}

void ServiceStarters::Connect() {
  engine::Log::Info(hasAttributionKey ? "Install attribution: no client on this platform; the key is not used."
                                      : "Install attribution: no client on this platform.");
  engine::Log::Info("Social app activation: no client on this platform.");
}

}  // namespace cobbleton
