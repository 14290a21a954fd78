// The player's trophies. AchievementManager keeps the tallies the game does not keep itself
// (buildings finished, gold earned, boxes opened, bonuses taken, adverts watched, the biggest
// blast, the longest daily streak) from the events of the rooms below, reads the rest (builders
// found and their levels, the account level) from their managers, and awards each trophy once, the
// first check after its goal is met, with the date of the game's clock. Trophies earned together come one
// after another through OnEarned, in the order of the list.
//
// Save tag: "achievements", a JSON text {"earned":[{"id":..,"date":..}],"tally":{..}}; a save
// without it starts with none earned, a malformed one is refused whole and logged.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "frame/save_data.h"
#include "scene/achievement_content.h"

namespace cobbleton {

class AchievementManager : public engine::Component,
                           public engine::SingleInstance<AchievementManager>,
                           public ISaveLoad {
 public:
  static constexpr const char* kSaveTag = "achievements";
  // How often the standing facts are read again (game seconds); events check at once.
  static constexpr double kCheckSeconds = 0.5;

  explicit AchievementManager(std::vector<AchievementData> list = {});

  struct Earned {
    std::string id;
    engine::Clock::TimePoint date;
    double gameSecond = 0;  // of this session; 0 for one loaded from the save
  };
  struct Tally {
    double buildings = 0, gold = 0, boxes = 0, bonuses = 0, adverts = 0, bestBlast = 0, bestStreak = 0;
    double lastBuilding = -1;  // the site's building counted last (a site reloaded finished counts once)
  };

  // Raised once per trophy earned, in the order earned.
  engine::Event<const AchievementData&> OnEarned;

  // --- what the rooms below report (the manager listens from its start; the trophies are
  // checked on the next frame) ---
  // The site's building `buildId` is finished; the same building again counts once.
  void BuildingFinished(int buildId);
  void GoldEarned(double amount);
  void BoxOpened();
  void BonusTaken();
  void AdvertWatched();
  void Blasted(int blocks);
  void DailyClaimed(int daysInARow);
  // Reads the standing facts and awards every trophy whose goal is met; nothing before the
  // save store has loaded.
  void Check();

  [[nodiscard]] const std::vector<AchievementData>& Achievements() const { return achievements_; }
  [[nodiscard]] const AchievementData* Find(const std::string& id) const;
  // Where the player stands towards the goal, at most the goal (the goal once earned).
  [[nodiscard]] double Progress(const AchievementData& a) const;
  [[nodiscard]] const Earned* EarnedRecord(const std::string& id) const;
  [[nodiscard]] bool IsEarned(const std::string& id) const { return EarnedRecord(id) != nullptr; }
  [[nodiscard]] const std::vector<Earned>& EarnedInOrder() const { return earned_; }
  [[nodiscard]] int EarnedCount() const { return static_cast<int>(earned_.size()); }
  [[nodiscard]] int Count() const { return static_cast<int>(achievements_.size()); }
  [[nodiscard]] const Tally& Tallies() const { return tally_; }

  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override;

 protected:
  void Awake() override;
  // Listens to the site, the balances, the card boxes, the bonuses and the adverts.
  void Start() override;
  void Update() override;

 private:
  // The value of `kind` now (the tallies, or the game's state).
  [[nodiscard]] double Current(const AchievementData& a) const;
  [[nodiscard]] bool Read(const std::string& text);

  std::vector<AchievementData> achievements_;
  std::vector<Earned> earned_;
  Tally tally_;
  double sinceCheck_ = 0;
  bool pending_ = false;
};

// Places the manager with the trophies of the content, after every participant it reads.
AchievementManager& CreateAchievementManager(engine::Scene& scene, std::vector<AchievementData> list);

}  // namespace cobbleton
