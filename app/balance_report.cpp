/*
 * Records how a run progresses, as one row per minute and one per finished building, and sums up
 * sets of values by their spread. Watch notes the clock, gold and spending when a building opens,
 * and Finished subtracts those notes from the current values. Watch therefore has to see a
 * building open before Finished is called for it, or its row keeps zeros.
 */
#include "app/balance_report.h"

#include <algorithm>
#include <cmath>

#include "app/autoplayer.h"
#include "app/sim_run.h"
#include "economy/resource_manager.h"
#include "site/dig_manager.h"

namespace app {

namespace {

constexpr long long kFramesPerMinute = 1800;  // 60 s of 1/30 s frames

double Gold() {
  const auto* resources = cobbleton::ResourceManager::Instance();
  return resources ? resources->GetAmount(cobbleton::Resource::Gold) : 0;
}

// The progression's name of build id `id`; empty past its end.
std::string BuildingName(const cobbleton::DigManager& site, int id) {
  const auto& progression = site.CurrentProgression();
  // MaxLevel itself is a valid id, so only ids above it are past the end.
  if (id < 0 || id > progression.MaxLevel()) return {};
  return progression.GetBuilding(id).BuildingName;
}

}  // namespace

void BalanceRecorder::Watch(double gameSeconds, const Autoplayer& player) {
  const auto* site = cobbleton::DigManager::Instance();
  // A building already being timed returns here, so its starting values are taken once and not
  // overwritten each frame.
  if (!site || !site->CheckReady() || site->Completed() || site->BuildID() == openId_) return;
  openId_ = site->BuildID();
  openSeconds_ = gameSeconds;
  openGold_ = Gold();
  openSpent_ = player.GoldSpent();
  openBought_ = player.UpgradesBought();
}

void BalanceRecorder::Finished(double gameSeconds, const Autoplayer& player) {
  const auto* site = cobbleton::DigManager::Instance();
  if (!site) return;
  BuildingRow row;
  row.index = site->BuildID();
  row.name = BuildingName(*site, row.index);
  // A building laid out complete (never seen open) took no time here.
  if (openId_ == row.index) {
    row.seconds = gameSeconds - openSeconds_;
    // Spending is added back: starting with 100 gold, ending with 150 and having spent 200
    // meanwhile gives 250 earned.
    row.goldEarned = Gold() - openGold_ + (player.GoldSpent() - openSpent_);
    row.upgradesBought = player.UpgradesBought() - openBought_;
    openId_ = -1;
  }
  record_.buildings.push_back(std::move(row));
}

// Also true for 0 frames, so a caller that asks before the first frame would get a row for minute
// 0.
bool BalanceRecorder::MinuteEnds(long long framesPlayed) { return framesPlayed % kFramesPerMinute == 0; }

void BalanceRecorder::Sample(long long framesPlayed, const SimSummary& s) {
  lastSampled_ = framesPlayed;
  TimelineRow row;
  // The cast keeps the fraction: 2700 frames give minute 1.5.
  row.minute = static_cast<double>(framesPlayed) / kFramesPerMinute;
  row.gameSeconds = s.gameSeconds;
  row.gold = s.gold;
  row.gems = s.gems;
  row.xp = s.xp;
  row.level = s.accountLevel;
  row.builders = s.builders;
  row.upgrades = s.upgradeLevels;
  row.building = s.currentBuildId;
  if (const auto* site = cobbleton::DigManager::Instance()) row.buildingName = BuildingName(*site, row.building);
  record_.timeline.push_back(std::move(row));
}

void BalanceRecorder::Close(long long framesPlayed, const SimSummary& filled) {
  // A run ending on a sampled frame gets no duplicate row, and a run of 0 frames gets none from
  // here.
  if (framesPlayed > lastSampled_) Sample(framesPlayed, filled);
}

std::vector<double> BalanceRecorder::BuildingSeconds() const {
  std::vector<double> seconds;
  for (const BuildingRow& b : record_.buildings) seconds.push_back(b.seconds);
  return seconds;
}

Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  // For 10, 20, 30, 40 and q = 0.25 the position is 0.75, so the result is 10 + 0.75 * 10 = 17.5.
  const auto at = [&values](double q) {
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // Clamped so that the last value, or a single one, has itself as its upper neighbour.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (position - static_cast<double>(below)) * (values[above] - values[below]);
  };
  return {values.front(), at(0.25), at(0.5), at(0.75), values.back()};
}

}  // namespace app
