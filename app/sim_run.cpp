/*
 * Plays the game scene frame by frame as fast as the machine allows and sums the run up. RunSim
 * sets up the runtime, a wall clock of its own and the autoplayer; in each frame the clock moves
 * first, then the game, then the player. Fill copies the running totals of the managers and the
 * player into the summary and can be repeated at will, while the loop itself counts finished
 * buildings and absences. The managers and tallies are shared statics, so two runs at once in one
 * process would mix.
 */
#include "app/sim_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <vector>

#include "app/autoplayer.h"
#include "app/game_setup.h"
#include "builders/builder_controller.h"
#include "builders/builder_manager.h"
#include "builders/loot_box_manager.h"
#include "builders/power_builders.h"
#include "economy/premium_store.h"
#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "economy/statistics_manager.h"
#include "economy/upgrade_manager.h"
#include "frame/save_manager.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "scene/achievement_manager.h"
#include "scene/game_scene.h"
#include "site/block_lookup.h"
#include "services/ab_test_manager.h"
#include "site/dig_manager.h"
#include "ui/introduction.h"
#include "ui/tutorial_manager.h"

namespace app {

// The keys do not all match the field names: presses goes out as next_building_presses and
// trophyLooks as window_looks under achievements. `stopped` is not written, so a caller who needs
// it reads the field.
engine::OrderedJson SimSummary::ToJson() const {
  engine::OrderedJson j;
  j["game_seconds"] = gameSeconds;
  j["wall_seconds"] = wallSeconds;
  j["frames"] = frames;
  j["buildings_completed"] = buildingsCompleted;
  j["current_build_id"] = currentBuildId;
  j["blocks_dug"] = blocksDug;
  j["blocks_built"] = blocksBuilt;
  j["blocks_autocompleted"] = blocksAutocompleted;
  j["gold"] = gold;
  j["gems"] = gems;
  j["xp"] = xp;
  j["account_level"] = accountLevel;
  j["upgrade_levels"] = upgradeLevels;
  j["gold_spent"] = goldSpent;
  j["builders"] = builders;
  j["slots"] = slots;
  j["builders_unlocked"] = buildersUnlocked;
  j["next_building_presses"] = presses;
  j["offline_gold"] = offlineGold;
  j["daily_claims"] = dailyClaims;
  j["absences"] = absences;
  j["intro_answered"] = introAnswered;
  j["intro_answers"] = introAnswers;
  j["tutorial_steps_done"] = tutorialStepsDone;
  j["map_advances"] = mapAdvances;
  j["boxes_opened"] = boxesOpened;
  j["cards_drawn"] = cardsDrawn;
  engine::OrderedJson rarities = engine::OrderedJson::object();
  // The array has five entries and its index is not checked, so kRarityCount must not grow past 5
  // without it.
  for (int r = 0; r < cobbleton::kRarityCount; ++r)
    rarities[cobbleton::RarityName(static_cast<cobbleton::BuilderRarity>(r))] = cardsByRarity[static_cast<std::size_t>(r)];
  j["cards_by_rarity"] = rarities;
  j["bonuses_taken"] = bonusesTaken;
  engine::OrderedJson rewards = engine::OrderedJson::object();
  // Each reward type gets a key, with 0 for one never claimed, so reports of different runs have
  // the same shape. The map is searched with find because [] would insert, which a const method
  // cannot do.
  for (int i = 0; i < cobbleton::kRewardTypeCount; ++i) {
    const char* name = cobbleton::RewardTypeName(static_cast<cobbleton::RewardType>(i));
    const auto it = rewardsClaimed.find(name);
    rewards[name] = it == rewardsClaimed.end() ? 0 : it->second;
  }
  j["rewards_claimed"] = rewards;
  j["bombs"] = bombs;
  j["flying_rewards"] = flyingRewards;
  j["adverts_watched"] = advertsWatched;
  j["store_purchases"] = storePurchases;
  j["store_gems_spent"] = storeGemsSpent;
  j["income_bonus"] = incomeBonus;
  j["xp_bonus"] = xpBonus;
  j["ab_group"] = abGroup;
  j["dances"] = dances;
  j["frenzies"] = frenzies;
  j["minions_summoned"] = minionsSummoned;
  j["building_seconds"] = buildingSeconds;
  engine::OrderedJson earned = engine::OrderedJson::object();
  for (const auto& [id, second] : achievements) earned[id] = second;
  j["achievements"] = {{"count", achievements.size()}, {"earned", earned}, {"window_looks", trophyLooks}};
  j["statistics"] = statistics;
  // Added after the copy above, which would otherwise overwrite it. Without a statistics manager
  // the section still comes out, holding just this key.
  j["statistics"]["window_looks"] = statisticsLooks;
  return j;
}

namespace {

// Values are set, not added, so filling for a progress line does not change the final result. When
// a manager has no instance, its fields keep what they held before. Call it while the scene is
// alive, before Quit.
void Fill(engine::Runtime& runtime, const Autoplayer& player, SimSummary& s) {
  s.gameSeconds = runtime.time.time;
  s.frames = static_cast<long long>(runtime.time.frameCount);
  s.blocksDug = cobbleton::BuilderTally::blocksDug;
  s.blocksBuilt = cobbleton::BuilderTally::blocksBuilt;
  s.blocksAutocompleted = cobbleton::BuilderTally::blocksAutocompleted;
  s.dances = cobbleton::SpecialTally::dances;
  s.frenzies = cobbleton::SpecialTally::frenzies;
  s.minionsSummoned = cobbleton::SpecialTally::minionsSummoned;
  if (auto* site = cobbleton::DigManager::Instance()) s.currentBuildId = site->BuildID();
  if (auto* r = cobbleton::ResourceManager::Instance()) {
    s.gold = r->GetAmount(cobbleton::Resource::Gold);
    s.gems = r->GetAmount(cobbleton::Resource::Gems);
  }
  if (const auto* progression = cobbleton::ProgressionManager::Instance()) {
    s.accountLevel = progression->LevelTotal();
    s.xp = progression->CurrentXP();
  }
  if (const auto* upgrades = cobbleton::UpgradeManager::Instance()) {
    // The index is the UpgradeType's value, so the order of that enum decides which level lands in
    // which place. An upgrade the manager does not know reads as level 0.
    for (std::size_t i = 0; i < s.upgradeLevels.size(); ++i) {
      const auto* info = upgrades->GetUpgrade(static_cast<cobbleton::UpgradeType>(i));
      s.upgradeLevels[i] = info ? info->Level() : 0;
    }
  }
  s.goldSpent = player.GoldSpent();
  // The player's builders: ghosts hired by a bonus are not counted.
  const auto all = runtime.GetScene().FindAllObjectsOfType<cobbleton::BuilderController>();
  s.builders = static_cast<int>(std::count_if(all.begin(), all.end(), [](const cobbleton::BuilderController* b) {
    return !b->temporaryBuilder;
  }));
  if (auto* roster = cobbleton::BuilderManager::Instance()) {
    s.slots = roster->SlotCount;
    s.buildersUnlocked = static_cast<int>(std::count_if(roster->builders.begin(), roster->builders.end(),
                                                        [](const cobbleton::BuilderData& b) { return b.Unlocked(); }));
  }
  s.presses = player.Presses();
  s.offlineGold = player.Away().OfflineGold();
  s.dailyClaims = player.Away().DailyClaims();
  s.introAnswered = cobbleton::IntroductionBehaviour::IntroCompleted();
  s.introAnswers = player.IntroAnswers();
  s.mapAdvances = player.MapAdvances();
  if (const auto* tutorial = cobbleton::TutorialManager::Instance()) {
    s.tutorialStepsDone = static_cast<int>(std::count_if(tutorial->tutorialSteps.begin(), tutorial->tutorialSteps.end(),
                                                         [](const auto& step) { return step.Completed; }));
  }
  if (const auto* boxes = cobbleton::LootBoxManager::Instance()) {
    s.boxesOpened = boxes->BoxesOpened();
    s.cardsDrawn = boxes->CardsDrawn();
    for (std::size_t r = 0; r < s.cardsByRarity.size(); ++r) s.cardsByRarity[r] = boxes->CardsByRarity()[r];
  }
  s.bonusesTaken = player.Bonus().BonusesTaken();
  s.rewardsClaimed = player.Bonus().RewardsClaimed();
  s.bombs = player.Bonus().Bombs();
  s.flyingRewards = player.Bonus().FlyingRewards();
  s.advertsWatched = player.Bonus().AdvertsWatched();
  s.storePurchases = player.Shopper().Purchases();
  s.storeGemsSpent = player.Shopper().GemsSpent();
  if (const auto* store = runtime.GetScene().FindObjectOfType<cobbleton::PremiumStoreManager>()) {
    s.incomeBonus = store->boughtEarningsMultiplier;
    s.xpBonus = store->boughtXPMultiplier;
  }
  s.abGroup = cobbleton::ABTestManager::GroupName(cobbleton::ABTestManager::Current());
  // The list is appended to below; without this, three fills would list each trophy three times.
  s.achievements.clear();
  if (const auto* trophies = cobbleton::AchievementManager::Instance())
    for (const auto& e : trophies->EarnedInOrder()) s.achievements.emplace_back(e.id, e.gameSecond);
  s.trophyLooks = player.Trophies().Looks();
  if (const auto* stats = cobbleton::StatisticsManager::Instance()) s.statistics = stats->ToJson();
  s.statisticsLooks = player.Statistics().Looks();
}

// The run's wall clock: its start plus the frames played and the time spent away. It gives
// the clock back its own source and zone when it goes.
class SimClock {
 public:
  // The source reads seconds_ through `this` whenever the time is asked, so an Advance shows at
  // once and the object must stay where it is. outer_ is taken in the initialiser list, before the
  // body replaces the source.
  explicit SimClock(engine::Clock::TimePoint start) : start_(start), outer_(engine::Clock::GetSource()) {
    engine::Clock::SetSource([this] {
      // The sum is kept as a double and converted whole, so the cut to clock ticks does not add
      // up. Were the ticks microseconds, cutting each step would give 30 times 33333, or 0.99999
      // s, for a second of play.
      return start_ + std::chrono::duration_cast<engine::Clock::TimePoint::duration>(
                          std::chrono::duration<double>(seconds_));
    });
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
  }
  ~SimClock() {
    engine::Clock::SetSource(outer_);
    engine::Clock::SetLocalOffset(std::nullopt);
  }
  // A copy's destructor would put the outer source back while the first clock is still in use.
  SimClock(const SimClock&) = delete;
  SimClock& operator=(const SimClock&) = delete;
  void Advance(double seconds) { seconds_ += seconds; }

 private:
  engine::Clock::TimePoint start_;
  engine::Clock::Source outer_;
  double seconds_ = 0;
};

// The site's progress comes from the live game and not from the summary, so the last line must be
// written before Quit.
std::string Line(const SimSummary& s) {
  char text[160];
  // Rounded before it is split, so the seconds never show as 60: 59.7 s gives 1:00, and 754.6 s
  // becomes 755, shown as 12:35.
  const long long shown = std::llround(s.gameSeconds);
  const int minutes = static_cast<int>(shown / 60);
  const auto* site = cobbleton::DigManager::Instance();
  const float percent = site ? site->ProgressFill() * 100 : 0;
  std::snprintf(text, sizeof text, "building %d  %5.1f%%  game %3d:%02d  gold %s", s.currentBuildId + 1, percent,
                minutes, static_cast<int>(shown % 60),
                cobbleton::ResourceManager::CurrencyToString(s.gold).c_str());
  return text;
}

}  // namespace

// The summary should come in new, since buildingsCompleted and absences count up from what it
// holds.
bool RunSim(const SimOptions& options, std::ostream& progress, bool live, SimSummary& summary) {
  const auto wallStart = std::chrono::steady_clock::now();
  // As a fresh process would start.
  ResetGameStatics();
  engine::Runtime runtime(options.seed);
  cobbleton::GameOptions game;
  game.builders = options.builders;
  game.buildersFrom = options.buildersFrom;
  game.skipIntro = options.skipIntro;
  std::vector<std::string> problems;
  if (!cobbleton::RegisterGameScenes(runtime, game, problems)) {
    for (const auto& p : problems) std::cerr << p << "\n";
    return false;
  }
  if (!BuildingFilesPlayable()) return false;
  // Declared after the runtime, so it is destroyed first, but only once Quit has run: the closing
  // save still sees the run's time.
  SimClock clock(options.clockStart.value_or(
      engine::Clock::TimePoint(std::chrono::seconds(kSimClockStartUnix))));
  Autoplayer player(runtime);
  BalanceRecorder recorder;
  // Play between absences, in frames: 600 s give 18000. 0 means no absences, and a time under half
  // a step also rounds to 0.
  const long long awayEvery = options.awaySeconds > 0 ? std::llround(options.awaySeconds / kSimStep) : 0;

  // Rounded, because 1/30 is not exact in a double and a quotient just under a whole number would
  // lose a frame when cut. Ten minutes give 18000 frames. With zero minutes the loop is skipped,
  // but the summary is still filled and the runtime quit.
  const long long frames = std::llround(options.minutes * 60.0 / kSimStep);
  const long long plainEvery = std::llround(options.progressEveryMinutes * 60.0 / kSimStep);
  int lastCounted = -1;
  auto lastDraw = wallStart;
  long long played = 0;
  for (long long f = 0; f < frames; ++f) {
    // Leaves by break, not return, so the closing steps after the loop still run. `played` then
    // holds the whole frames done.
    if (options.stopRequested && options.stopRequested()) {
      summary.stopped = true;
      break;
    }
    clock.Advance(kSimStep);
    runtime.Step(kSimStep);
    played = f + 1;
    // The clock moves between Pause and Resume, so the game finds the gap on its return, while no
    // frame is played. No absence falls on the last frame: 30 minutes with 600 s away are 54000
    // frames, with absences after 18000 and 36000 but not at the end.
    if (awayEvery > 0 && (f + 1) % awayEvery == 0 && f + 1 < frames) {
      runtime.Pause();
      clock.Advance(options.awaySeconds);
      runtime.Resume();
      ++summary.absences;
    }
    // Looked at before the player acts, since its Tick may move on to the next building and hide
    // the completion.
    if (auto* site = cobbleton::DigManager::Instance()) {
      // A building counts when this run sees it become complete; one restored complete from
      // the save was finished before.
      if (site->Completed() && site->BuildID() != lastCounted) {
        // In the first frame the id is only noted. After that, lastCounted keeps a building that
        // stays complete for many frames from counting more than once.
        if (f > 0) {
          ++summary.buildingsCompleted;
          recorder.Finished(runtime.time.time, player);
        }
        lastCounted = site->BuildID();
      }
    }
    player.Tick();
    recorder.Watch(runtime.time.time, player);
    // Comes after the player's Tick, so the sample includes what it did in this frame. Fill goes
    // first because Sample is given the summary.
    if (BalanceRecorder::MinuteEnds(played)) {
      Fill(runtime, player, summary);
      recorder.Sample(played, summary);
    }

    if (live) {
      const auto now = std::chrono::steady_clock::now();
      // Redraws at most five times a second of real time, as filling the summary walks the scene.
      // The spaces after the line cover up to three characters left from a longer one.
      if (now - lastDraw > std::chrono::milliseconds(200)) {
        lastDraw = now;
        Fill(runtime, player, summary);
        progress << "\r" << Line(summary) << "   " << std::flush;
      }
    } else if (plainEvery > 0 && (f + 1) % plainEvery == 0) {
      Fill(runtime, player, summary);
      progress << Line(summary) << "\n" << std::flush;
    }
  }
  // Takes in the frames since the last fill, so that the recorder closes on the final numbers.
  Fill(runtime, player, summary);
  recorder.Close(played, summary);
  summary.buildingSeconds = recorder.BuildingSeconds();
  if (options.record) *options.record = recorder.Record();
  if (live) progress << "\r" << Line(summary) << "   \n" << std::flush;
  runtime.Quit();  // the save store writes the game
  // Taken after Quit, so setup and the closing save count as wall time.
  summary.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // Can be asked only after Quit, which does the writing. The summary is filled by now even when
  // this returns false.
  if (const auto* save = cobbleton::SaveManager::Instance(); save && save->LastSaveFailed()) {
    std::cerr << "cobbleton sim: the game could not be saved to " << save->SavePath().string() << "; no summary\n";
    return false;
  }
  return true;
}

}  // namespace app
