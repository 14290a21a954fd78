// The balance report of `cobbleton sim --report DIR`: what a run looked like minute by minute
// and building by building, kept as plain tables that tuning reads.
//
// BalanceRecorder rides along every run (app/sim_run.cpp). Once a minute of play (1800 frames)
// it keeps a row of the summary: gold, gems, XP, level, builders, the upgrade levels and the
// building on the site. For every building the run finishes it keeps the game seconds it took
// (from the frame this run first saw it open for work to the frame it was complete), the gold
// earned on it (the gold at completion, less the gold at its start, plus what upgrades cost
// meanwhile: upgrades are the only gold the player spends) and the upgrades bought meanwhile.
//
// Several runs (one per seed) are summed up by their spread at each point: minimum, quartiles,
// median and maximum (SpreadOf). The files the report writes are in app/report_files.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

class Autoplayer;
struct SimSummary;

struct TimelineRow {
  double minute = 0;       // minutes of play (frames / 1800); the last row may fall between
  double gameSeconds = 0;  // the game's own clock (it stands still in the introduction)
  double gold = 0, gems = 0, xp = 0;
  int level = 0;
  int builders = 0;
  std::array<int, 3> upgrades{};  // dig power, earning multiplier, slots
  int building = 0;               // the site's build id (0: the first building)
  std::string buildingName;
};

struct BuildingRow {
  int index = 0;  // build id
  std::string name;
  double seconds = 0;  // game seconds
  double goldEarned = 0;
  int upgradesBought = 0;
};

struct BalanceRecord {
  std::vector<TimelineRow> timeline;
  std::vector<BuildingRow> buildings;
};

class BalanceRecorder {
 public:
  // Every frame after the player's move: notes a building newly open for work.
  void Watch(double gameSeconds, const Autoplayer& player);
  // The frame the run counts the building on the site as finished.
  void Finished(double gameSeconds, const Autoplayer& player);
  // True when `framesPlayed` ends a minute of play: a row is due (Sample, from a filled summary).
  [[nodiscard]] static bool MinuteEnds(long long framesPlayed);
  void Sample(long long framesPlayed, const SimSummary& filled);
  // At the end of the run: a last row when the run did not end on a whole minute.
  void Close(long long framesPlayed, const SimSummary& filled);

  [[nodiscard]] const BalanceRecord& Record() const { return record_; }
  [[nodiscard]] std::vector<double> BuildingSeconds() const;

 private:
  BalanceRecord record_;
  long long lastSampled_ = 0;
  // The building being timed: -1 when none is open.
  int openId_ = -1;
  double openSeconds_ = 0, openGold_ = 0, openSpent_ = 0;
  int openBought_ = 0;
};

// The five-number spread of a set of values; quartiles interpolate between the sorted values
// (the lower quartile of n values stands at (n - 1) / 4). All zero for no values.
struct Spread {
  double min = 0, q1 = 0, median = 0, q3 = 0, max = 0;
  bool operator==(const Spread&) const = default;
};
[[nodiscard]] Spread SpreadOf(std::vector<double> values);

}  // namespace app
