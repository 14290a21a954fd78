// AdManager: the game's one gateway to rewarded adverts. It initialises the advertising service
// behind IAdvertService, says whether an advert is ready, shows one and hands the outcome to
// whoever asked. Only "finished" counts as watched: every caller grants its reward for finished
// and nothing for skipped or failed.
//
// The advert being shown has one callback: ShowRewardedVideo replaces any earlier one. The
// callback is cleared before it is called, so a service that reports the same advert twice
// pays nothing the second time. AdReady asks the service each time it is read.
//
// The service identifiers (the game id, the attribution key) are settings (ServiceSettings) and
// are never written to the log. On the desktop the attribution and social starters are no-ops
// that say so in the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"

namespace cobbleton {

enum class ShowResult : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };
[[nodiscard]] const char* ShowResultName(ShowResult result);  // "failed", "skipped", "finished"

// What the advertising service reports back; the service calls these on the frame thread.
class IAdvertListener {
 public:
  virtual ~IAdvertListener() = default;
  virtual void OnAdvertReady(const std::string& placementId) = 0;
  virtual void OnAdvertStarted(const std::string& placementId) = 0;
  virtual void OnAdvertFinished(const std::string& placementId, ShowResult result) = 0;
  virtual void OnAdvertError(const std::string& message) = 0;
};

// The advertising service as the game uses it.
class IAdvertService {
 public:
  virtual ~IAdvertService() = default;
  // `gameId` is a setting; the service must not log it.
  virtual void Initialize(const std::string& gameId, IAdvertListener& listener) = 0;
  [[nodiscard]] virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void Show(const std::string& placementId) = 0;
};

class AdManager : public engine::Component, public engine::SingleInstance<AdManager>, public IAdvertListener {
 public:
  using AdWatch = std::function<void(ShowResult)>;

  // --- scene-set ---
  std::string gameId;  // the service's game identifier (a setting, never logged)
  std::string myPlacementId = "rewardedVideo";
  // The service; it must outlive the manager or be cleared first (SetService(nullptr)).
  void SetService(IAdvertService* service) { service_ = service; }

  // Raised with every outcome the current callback receives (the simulator counts watched
  // adverts with it).
  engine::Event<ShowResult> OnAdvertResult;

  // Whether the service has an advert ready for the placement, asked now.
  [[nodiscard]] bool AdReady() const;
  // Makes `callback` the advert callback (replacing any earlier one) and asks the service to
  // show the placement.
  void ShowRewardedVideo(AdWatch callback);
  [[nodiscard]] bool Waiting() const { return static_cast<bool>(onAdFinish_); }

  // --- the service's callbacks ---
  void OnAdvertReady(const std::string& placementId) override;
  void OnAdvertStarted(const std::string& placementId) override {}
  void OnAdvertFinished(const std::string& placementId, ShowResult result) override;
  void OnAdvertError(const std::string& message) override {}

 protected:
  void Awake() override;
  void Start() override;

 private:
  IAdvertService* service_ = nullptr;
  AdWatch onAdFinish_;
  bool reportedReady_ = false;
};

// The identifiers of the outside services, read from "services.json" in the data folder:
// {"adGameId": "1234567", "attributionKey": "32 upper-case letters and digits",
//  "adNetwork": "name sent with ad events"}. Every key is optional. A value of the wrong shape is
// left out with a log line that names the key, never the value.
struct ServiceSettings {
  std::string adGameId;
  std::string attributionKey;
  std::string adNetwork = "desktop";

  static constexpr const char* kFileName = "services.json";
  // From the text of the file; `problems` gets one line per refused key.
  [[nodiscard]] static ServiceSettings Parse(const std::string& text, std::vector<std::string>& problems);
  // From the data folder; no file gives the defaults.
  [[nodiscard]] static ServiceSettings Load();
};

// The install-attribution and social starters: on the desktop there is no client to start, so
// each says so in the log (once at start-up and on every resume), without the key.
class ServiceStarters : public engine::Component {
 public:
  bool hasAttributionKey = false;

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Connect();
};

}  // namespace cobbleton
