// StatisticsManager: the player's lifetime counters (gold and gems earned and spent, blocks dug
// and built, buildings finished and the best time of each, time played and away, card boxes and
// their cards by rarity, adverts watched, the best account level) and the gold earned in each of
// the last sixty minutes of play.
//
// It counts what it is told: the scene binds the events of the rooms that know what happened
// (the balances' changes, a builder's finished block, a finished building, an opened box, a
// watched advert, the time away) to the Count methods. Time is the time of play: the frames'
// real length, whatever the speed boost does to the game's clock; minutes of play are counted
// from the first frame of the game.
//
// Saved under the tag "statistics" as a JSON object of short snake_case keys. An older save
// without the tag starts every counter at 0. A tag of another kind, a text that is no JSON
// object, or a value that is not a finite number of at least 0 is refused and logged
// ("Refused the saved statistics ..."); every other counter loads.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/core/single_instance.h"
#include "engine/json.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "economy/resource_manager.h"
#include "frame/save_data.h"

namespace cobbleton {

// Card rarities the counters keep (the roster's Default .. Legendary).
inline constexpr int kStatisticsRarities = 5;
inline constexpr const char* kStatisticsTag = "statistics";

struct Statistics {
  double goldEarned = 0, goldSpent = 0, gemsEarned = 0, gemsSpent = 0;
  double blocksDug = 0, blocksBuilt = 0;
  double buildingsFinished = 0;
  double secondsPlayed = 0, secondsAway = 0;
  double boxesOpened = 0;
  std::array<double, kStatisticsRarities> cardsByRarity{};
  double advertsWatched = 0;
  double bestLevel = 0;
  // Building id -> the fewest seconds of play it took from its start to its completion.
  std::map<int, double> bestSeconds;
};

class StatisticsManager : public engine::Component,
                          public engine::SingleInstance<StatisticsManager>,
                          public ISaveLoad {
 public:
  static constexpr int kChartMinutes = 60;

  StatisticsManager() { WantsUpdate(); }

  // --- what the scene binds ---
  // A balance changed by `delta` (earned when positive, spent when negative).
  void CountResource(Resource type, double delta);
  void CountBlock(bool built);
  // The building `id` stands complete; counted once per building, its time compared with the
  // best. A building seen complete again (restored complete from the save) is not counted twice.
  void CountBuildingFinished(int id);
  // The site was cleared for another building: its time starts from 0.
  void CountBuildingStarted();
  void CountBox();
  void CountCard(int rarity);
  void CountAdvert();
  void CountAway(double seconds);
  // Time of play; Update counts each frame's real length.
  void CountPlay(double seconds);

  [[nodiscard]] const Statistics& Counters() const { return counters_; }
  // The current account level (0 without a progression).
  [[nodiscard]] int CurrentLevel() const;
  [[nodiscard]] double BestLevel() const;
  // Seconds of play in the building on the site so far.
  [[nodiscard]] double BuildingSeconds() const { return buildingSeconds_; }
  // Gold earned in each whole minute of the last hour of play, oldest first (at most 60).
  [[nodiscard]] std::vector<double> GoldPerMinute() const;

  // The counters as reported (sim summary): short snake_case keys.
  [[nodiscard]] engine::OrderedJson ToJson() const;

  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override;

 protected:
  void Awake() override { RegisterInstance(this); }
  void Update() override;

 private:
  void Read(const engine::Json& saved);
  void EndMinutes();

  Statistics counters_;
  double buildingSeconds_ = 0;
  int lastFinished_ = -1;           // the building counted last
  std::deque<double> minutes_;      // whole minutes, oldest first
  double minuteGold_ = 0;           // the running minute's gold
  double minuteSeconds_ = 0;        // how far into the running minute
};

// Places the manager; the scene binds its counters.
StatisticsManager& CreateStatisticsManager(engine::Scene& scene);

}  // namespace cobbleton
