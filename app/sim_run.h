// `cobbleton sim`: the game scene played headless at full speed by the autoplayer.
//
// The frame step is fixed at 1/30 s of real time, so a run is the same on every machine: a
// minute of play is 1800 frames. Blocks dug and built are those a builder was paid for (counted
// by the builders); blocks completed without payment (no path) and by explosions are left out.
// Gold, gems, the account level, its XP (towards the next level) and the upgrade levels are the
// game's at the end; gold_spent is what this run paid for upgrades.
//
// The wall clock is the run's own: it starts at a fixed date (or `clockStart`) and moves with
// the frames, in UTC as the local time, so daily rewards and time away come out the same on
// every machine. With `awaySeconds` the player leaves after every awaySeconds of play and comes
// back awaySeconds later: the game pauses, the clock moves on alone, the game resumes.
// offline_gold is what the return screen paid, daily_claims the daily rewards claimed.
// game's at the end; gold_spent is what this run paid for upgrades; boxes_opened, cards_drawn and
// cards_by_rarity count the card boxes of this run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/balance_report.h"
#include "engine/json.h"
#include "engine/time/clock.h"

namespace app {

struct SimOptions {
  double minutes = 10;
  std::optional<int> builders;  // the development override; unset: the roster and slots decide
  std::vector<std::string> buildersFrom;  // `--builders-from`: roster entries in the slots
  bool skipIntro = false;       // `--skip-intro`: no introduction to answer (benchmarks)
  std::uint64_t seed = 1;
  int progressEveryMinutes = 5;  // plain progress lines (not a terminal)
  double awaySeconds = 0;        // 0: the player never leaves
  std::optional<engine::Clock::TimePoint> clockStart;  // unset: kSimClockStart
  // Asked before every frame; true ends the run there (it still saves). Empty: never.
  std::function<bool()> stopRequested;
  BalanceRecord* record = nullptr;  // given: filled with the run's minutes and buildings
};

struct SimSummary {
  double gameSeconds = 0;
  double wallSeconds = 0;
  long long frames = 0;
  int buildingsCompleted = 0;
  int currentBuildId = 0;
  long long blocksDug = 0, blocksBuilt = 0, blocksAutocompleted = 0;
  double gold = 0, gems = 0, xp = 0;
  int accountLevel = 0;
  std::array<int, 3> upgradeLevels{};  // dig power, earning multiplier, slots
  double goldSpent = 0;
  int builders = 0;
  int slots = 0;             // slots in existence, locked or not (K under the override)
  int buildersUnlocked = 0;  // roster entries found (the basic builder among them)
  int presses = 0;
  double offlineGold = 0;
  int dailyClaims = 0;
  int absences = 0;
  bool introAnswered = false;   // the introduction is done (answered, or skipped)
  int introAnswers = 0;         // its pages the autoplayer answered
  int tutorialStepsDone = 0;    // tutorial steps completed
  int mapAdvances = 0;          // advances of the world map watched to their end
  // Card boxes opened, their cards, and the cards by rarity (Default .. Legendary).
  int boxesOpened = 0, cardsDrawn = 0;
  std::array<int, 5> cardsByRarity{};
  // What the bonus player got (app/bonus_player.h).
  int bonusesTaken = 0, bombs = 0, flyingRewards = 0, advertsWatched = 0;
  // The builders' powers: dances danced, frenzies begun, minions called.
  long long dances = 0, frenzies = 0, minionsSummoned = 0;
  std::map<std::string, int> rewardsClaimed;  // by reward type name
  // The gem store: purchases and gems paid this run; the bonuses bought (fractions) and the
  // player's test group at the end.
  int storePurchases = 0;
  double storeGemsSpent = 0;
  double incomeBonus = 0, xpBonus = 0;
  std::string abGroup;
  // Trophies earned, in the order earned, each with the game second it came (0: from the save),
  // and the autoplayer's looks at the trophy window.
  std::vector<std::pair<std::string, double>> achievements;
  int trophyLooks = 0;
  // The lifetime statistics (economy/statistics_manager.h) and the looks at their window.
  engine::OrderedJson statistics = engine::OrderedJson::object();
  int statisticsLooks = 0;
  bool stopped = false;  // ended early by stopRequested
  std::vector<double> buildingSeconds;  // game seconds each finished building took (app/balance_report.h)
  [[nodiscard]] engine::OrderedJson ToJson() const;
};

inline constexpr double kSimStep = 1.0 / 30.0;
// 2030-01-07 09:00:00 UTC, a Monday morning.
inline constexpr std::int64_t kSimClockStartUnix = 1894006800;

// Runs in the data folder already chosen (engine::Files); saves through the store at the end.
// Progress goes to `progress`: redrawn with \r when `live`, else a line every few minutes of
// play. False, with the reason on standard error, when the game cannot start (its content
// problems) or when the final save could not be written; the summary is then not to be shown.
bool RunSim(const SimOptions& options, std::ostream& progress, bool live, SimSummary& summary);

}  // namespace app
