// Trophies in the real game: each one earned by the situation it names, once; kept across a
// restart with its date; an older save without them, and a damaged one, start with none while
// the rest of the game loads; the toast, the HUD control and the window.
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/play_script.h"
#include "bonus/bonus_manager.h"
#include "builders/builder_manager.h"
#include "builders/loot_box_manager.h"
#include "common/game_fixture.h"
#include "economy/daily_reward_manager.h"
#include "economy/progression_manager.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"
#include "scene/achievement_manager.h"
#include "scene/achievements_window.h"
#include "services/ad_manager.h"
#include "site/block.h"
#include "site/dig_manager.h"

using namespace cobbleton;

namespace {

// 2031-05-17 10:00:00 UTC.
constexpr std::int64_t kTrophyDay = 1936778400;

// The situations' helpers are public: the table of cases below plays them.
class TrophyGameTest : public testing_support::GameTest {
 public:
  // The clock is frozen after the base set-up and stands at kTrophyDay until a test sets another
  // source, so dates can be compared for exact equality. The zero offset makes the date shown, "17
  // May 2031", the same in whatever time zone the test runs.
  void SetUp() override {
    GameTest::SetUp();
    engine::Clock::SetSource([] { return *engine::Clock::FromUnixTime(kTrophyDay, 0); });
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
  }
  // The offset is static state that would outlast the test, so the override is cleared here.
  void TearDown() override {
    engine::Clock::SetLocalOffset(std::nullopt);
    GameTest::TearDown();
  }
  void Start() {
    StartGame();
    Seconds(0.5);
    ASSERT_NE(Trophies(), nullptr);
  }
  static AchievementManager* Trophies() { return AchievementManager::Instance(); }
  AchievementToast* Toast() { return scene().FindObjectOfType<AchievementToast>(); }
  // Trophy fanfares playing now.
  int TrophySounds() {
    // The device mutex is held for the whole walk over the voices, since VoicesLocked hands out
    // the list itself and takes no lock for the caller.
    std::lock_guard lock(runtime->audio.DeviceMutex());
    int n = 0;
    // rfind with position 0 is a prefix test: a clip whose name merely begins with kSound counts
    // too.
    for (const engine::Voice& v : runtime->audio.VoicesLocked())
      if (v.clip && v.clip->name.rfind(trophy_ui::kSound, 0) == 0) ++n;
    return n;
  }

  // Every block of the site's building done, as its builders would.
  void FinishBuilding() {
    DigManager* site = DigManager::Instance();
    // Goes from layer 0 upwards and gives a block its full Strength in one Interact. Empty cells,
    // finished blocks and blocks of other types are passed over.
    for (int layer = 0; layer < site->LayerCount(); ++layer)
      for (const auto& column : site->GetBlocksForLayer(layer))
        for (Block* b : column)
          if (b && !b->Complete() && (b->Type == BlockType::Diggable || b->Type == BlockType::Buildable))
            b->Interact(b->Strength);
    // Half a second of play lets the site take in the finished blocks before it is asked whether
    // the building is complete.
    Seconds(0.5);
    ASSERT_TRUE(site->CheckFullyComplete());
  }
  void FinishBuildings(int count) {
    DigManager* site = DigManager::Instance();
    // MaxLevel is an index counted from 0, so 20 buildings need a MaxLevel of at least 19.
    // GTEST_SKIP returns from this helper alone; the test body has to ask IsSkipped() afterwards.
    if (site->CurrentProgression().MaxLevel() + 1 < count)
      GTEST_SKIP() << "the progression holds fewer than " << count << " buildings";
    for (int i = 0; i < count; ++i) {
      // The first building already stands when the game starts, so only the later ones are called
      // up. The wait for the site to be ready is bounded at 40 x 0.25 = 10 seconds, so a site that
      // stays unready fails in FinishBuilding instead of hanging the test.
      if (i > 0) {
        site->StartNextBuilding();
        for (int wait = 0; wait < 40 && !site->CheckReady(); ++wait) Seconds(0.25);
      }
      FinishBuilding();
    }
  }
  // A single point of XP is what makes a builder found here. Taking the first id of the rarity
  // means that a second call reaches the same builder, who is already found and should announce
  // nothing new.
  static void FindBuilder(BuilderRarity rarity) {
    BuilderManager* roster = BuilderManager::Instance();
    const auto ids = roster->GetBuilderIDsFromRarity(rarity);
    ASSERT_FALSE(ids.empty()) << RarityName(rarity);
    roster->AddBuilderXP(ids.front(), 1);
  }
  // Records count levels from 0 and the player sees them from 1: for a shown level of 10 the loop
  // stops at record->level 9. The XP is given first so that LevelUp has enough to spend, and the
  // assertion ends the loop if a level is refused. On a second call the level is already there and
  // only XP is added.
  static void RaiseABuilderTo(int shownLevel) {
    BuilderManager* roster = BuilderManager::Instance();
    const int id = roster->GetBuilderIDsFromRarity(BuilderRarity::Common).front();
    roster->AddBuilderXP(id, 1000000);
    BuilderData* record = roster->GetBuilderData(id);
    while (record->level + 1 < shownLevel) ASSERT_TRUE(record->LevelUp());
  }
  // A pass gives the whole XP that the current level asks for and then claims the level, since
  // AddXP alone is not relied on to raise it. Once the level is reached, a further call does
  // nothing.
  static void ReachAccountLevel(int level) {
    ProgressionManager* progression = ProgressionManager::Instance();
    while (progression->LevelTotal() < level) {
      progression->AddXP(static_cast<float>(progression->CurrentRequiredXP()), false);
      progression->LevelUp();
    }
  }
  // Days are counted from 0 for Claim and from 1 in the message. The clock stands still in these
  // tests, so AddDay is what moves the calendar on between claims.
  static void ClaimDays(int days) {
    DailyRewardManager* daily = DailyRewardManager::Instance();
    for (int day = 0; day < days; ++day) {
      ASSERT_TRUE(daily->Claim(day)) << "day " << day + 1;
      daily->AddDay();
    }
  }
  // The test itself reports the advert as finished, under the manager's own placement id, so
  // nothing has to be played or waited for. The callback is empty because only the count of
  // watched adverts matters.
  static void WatchAdverts(int count) {
    AdManager* ads = AdManager::Instance();
    for (int i = 0; i < count; ++i) {
      ads->ShowRewardedVideo([](ShowResult) {});
      ads->OnAdvertFinished(ads->myPlacementId, ShowResult::Finished);
    }
  }
  // A blast of `radius` at the first block of the mound still to dig, from the top; lastBlast
  // is how many blocks it completed.
  void Blast(float radius) {
    DigManager* site = DigManager::Instance();
    // The listener goes in before the charge is set off: the BigBlast case reads lastBlast as soon
    // as Blast returns. If no block is left to dig, nothing is blasted and lastBlast keeps its old
    // value.
    site->OnBlast.Add([this](int n) { lastBlast = n; });
    for (int layer = site->LayerCount() - 1; layer >= 0; --layer)
      for (const auto& column : site->GetBlocksForLayer(layer))
        for (Block* b : column)
          if (b && b->Type == BlockType::Diggable && !b->Complete()) {
            site->ActivateTNT(radius, b->Owner().transform.LocalPosition());
            return;
          }
  }
  int lastBlast = 0;
};

// The name becomes the test's suffix, the id is the trophy's key in the manager, and the situation
// receives the running fixture so that it can drive the game through the public helpers.
struct TrophyCase {
  const char* name;
  const char* id;
  std::function<void(TrophyGameTest&)> situation;
};

// The situations, each played once and then once again.
const TrophyCase kCases[] = {
    {"FirstBuilding", "first_building", [](TrophyGameTest& t) { t.FinishBuildings(1); }},
    {"FiveBuildings", "buildings_5", [](TrophyGameTest& t) { t.FinishBuildings(5); }},
    {"TenBuildings", "buildings_10", [](TrophyGameTest& t) { t.FinishBuildings(10); }},
    {"TwentyBuildings", "buildings_20", [](TrophyGameTest& t) { t.FinishBuildings(20); }},
    {"GoldTenThousand", "gold_10k", [](TrophyGameTest&) { ResourceManager::Instance()->AddResource(Resource::Gold, 1e4); }},
    {"GoldMillion", "gold_1m", [](TrophyGameTest&) {
       // Four payments of 250,000 make exactly 1,000,000, so the trophy has to come from the
       // running tally and not from one large payment.
       for (int i = 0; i < 4; ++i) ResourceManager::Instance()->AddResource(Resource::Gold, 2.5e5);
     }},
    {"GoldBillion", "gold_1b", [](TrophyGameTest&) { ResourceManager::Instance()->AddResource(Resource::Gold, 1e9); }},
    {"CommonFound", "found_common", [](TrophyGameTest&) { TrophyGameTest::FindBuilder(BuilderRarity::Common); }},
    {"RareFound", "found_rare", [](TrophyGameTest&) { TrophyGameTest::FindBuilder(BuilderRarity::Rare); }},
    {"EpicFound", "found_epic", [](TrophyGameTest&) { TrophyGameTest::FindBuilder(BuilderRarity::Epic); }},
    {"LegendaryFound", "found_legendary", [](TrophyGameTest&) { TrophyGameTest::FindBuilder(BuilderRarity::Legendary); }},
    {"EveryRarityFound", "every_rarity", [](TrophyGameTest&) {
       for (BuilderRarity r : {BuilderRarity::Common, BuilderRarity::Rare, BuilderRarity::Epic, BuilderRarity::Legendary})
         TrophyGameTest::FindBuilder(r);
     }},
    {"LegendaryAtWork", "legendary_at_work", [](TrophyGameTest&) {
       // The builder has to be found before being put to work, so this case earns found_legendary
       // on the way; the test counts only the trophy of its own id.
       TrophyGameTest::FindBuilder(BuilderRarity::Legendary);
       BuilderManager* roster = BuilderManager::Instance();
       ASSERT_NE(roster->AssignBuilder(roster->GetBuilderIDsFromRarity(BuilderRarity::Legendary).front()), nullptr);
     }},
    {"BuilderLevelTen", "builder_level_10", [](TrophyGameTest&) { TrophyGameTest::RaiseABuilderTo(10); }},
    {"SevenDayStreak", "daily_streak_7", [](TrophyGameTest&) { TrophyGameTest::ClaimDays(7); }},
    {"BigBlast", "big_blast", [](TrophyGameTest& t) {
       t.Blast(40);
       // Tells a mound that is too small for the trophy apart from a trophy that was not given for
       // a large enough blast.
       ASSERT_GE(t.lastBlast, 20) << "the mound has blocks enough for the big blast";
     }},
    {"AccountLevelFive", "level_5", [](TrophyGameTest&) { TrophyGameTest::ReachAccountLevel(5); }},
    {"AccountLevelTen", "level_10", [](TrophyGameTest&) { TrophyGameTest::ReachAccountLevel(10); }},
    {"AccountLevelTwentyFive", "level_25", [](TrophyGameTest&) { TrophyGameTest::ReachAccountLevel(25); }},
    {"FirstBox", "boxes_1", [](TrophyGameTest&) { ASSERT_TRUE(LootBoxManager::Instance()->OpenBox(0)); }},
    {"TwentyFiveBoxes", "boxes_25", [](TrophyGameTest&) {
       for (int i = 0; i < 25; ++i) ASSERT_TRUE(LootBoxManager::Instance()->OpenBox(0));
     }},
    {"TenBonuses", "bonuses_10", [](TrophyGameTest&) {
       // The same kind of bonus is claimed ten times: the trophy counts claims, not different
       // bonuses.
       for (int i = 0; i < 10; ++i) BonusManager::Instance()->ClaimBonus(BonusType::TapBooster, false);
     }},
    {"FiveAdverts", "adverts_5", [](TrophyGameTest&) { TrophyGameTest::WatchAdverts(5); }},
};

// Public inheritance lets the test pass itself to a situation as a plain TrophyGameTest&.
class TrophySituation : public TrophyGameTest, public ::testing::WithParamInterface<TrophyCase> {};

TEST_P(TrophySituation, EarnsItsTrophyOnceWithTheDate) {
  const TrophyCase& c = GetParam();
  Start();
  // An id that the manager does not know stops the test here, before Find(c.id) is dereferenced
  // further down.
  ASSERT_NE(Trophies()->Find(c.id), nullptr) << c.id;
  EXPECT_FALSE(Trophies()->IsEarned(c.id)) << "not before its situation";
  int announced = 0;
  // Filters by id because one situation may earn several trophies: a billion gold also passes the
  // marks of ten thousand and a million.
  Trophies()->OnEarned.Add([&](const AchievementData& a) { announced += a.id == c.id; });
  c.situation(*this);
  // A failed ASSERT or a skip inside a situation returns only from that function, so the test has
  // to look for both before it goes on.
  if (IsSkipped() || HasFatalFailure()) return;
  Seconds(1);
  ASSERT_TRUE(Trophies()->IsEarned(c.id));
  EXPECT_EQ(Trophies()->EarnedRecord(c.id)->date, *engine::Clock::FromUnixTime(kTrophyDay, 0));
  // An earned trophy must read exactly its goal, also when the situation went past it.
  EXPECT_DOUBLE_EQ(Trophies()->Progress(*Trophies()->Find(c.id)), Trophies()->Find(c.id)->goal);
  // A finished building stays finished: the buildings are not played twice.
  if (std::string(c.id).rfind("buildings_", 0) != 0 && c.id != std::string("first_building")) c.situation(*this);
  Seconds(1);
  // The count covers both plays of the situation, and the list below is checked as well, so
  // neither a second announcement nor a second record gets through.
  EXPECT_EQ(announced, 1) << "earned once";
  const auto& order = Trophies()->EarnedInOrder();
  EXPECT_EQ(std::count_if(order.begin(), order.end(), [&](const auto& e) { return e.id == c.id; }), 1);
}

// GoogleTest needs these names to be unique within the suite and made of letters, digits or
// underscores, so a new case's name must keep to that.
INSTANTIATE_TEST_SUITE_P(EveryTrophy, TrophySituation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TrophyCase>& info) { return std::string(info.param.name); });

// Half way is not there: four thousand gold of ten, and a blast of a few blocks.
TEST_F(TrophyGameTest, ProgressCountsTowardsTheGoalWithoutEarningIt) {
  Start();
  Blast(1.2f);
  Seconds(1);
  // The baseline is read after the blast has had a second to settle, so that gold it may have paid
  // is not mistaken for part of the 4000. The later comparison is exact and leaves no room for
  // other income.
  const double before = Trophies()->Progress(*Trophies()->Find("gold_10k"));
  ResourceManager::Instance()->AddResource(Resource::Gold, 4000);
  // Adding and then removing the same 4000 puts the balance back where it was. Progress must still
  // stand 4000 higher, because it follows gold earned and not gold held.
  ASSERT_TRUE(ResourceManager::Instance()->RemoveResource(Resource::Gold, 4000));
  Seconds(1);
  EXPECT_DOUBLE_EQ(Trophies()->Progress(*Trophies()->Find("gold_10k")), before + 4000) << "spending takes nothing back";
  EXPECT_FALSE(Trophies()->IsEarned("gold_10k"));
  EXPECT_LT(lastBlast, 20);
  EXPECT_FALSE(Trophies()->IsEarned("big_blast"));
}

// The finished building reloaded finished is still one building.
TEST_F(TrophyGameTest, TrophiesAndTalliesSurviveARestart) {
  Start();
  FinishBuilding();
  ResourceManager::Instance()->AddResource(Resource::Gold, 12345);
  Seconds(1);
  ASSERT_TRUE(Trophies()->IsEarned("first_building"));
  // The tallies are copied out as plain numbers before Quit, since the manager they come from
  // belongs to the session that ends there.
  const double buildings = Trophies()->Tallies().buildings;
  const double gold = Trophies()->Tallies().gold;
  runtime->Quit();

  // Five days are 432,000 seconds. With the clock moved on, a trophy earned afresh at loading
  // would be dated 22 May and not the 17th, so the date check proves that the record itself was
  // kept.
  engine::Clock::SetSource([] { return *engine::Clock::FromUnixTime(kTrophyDay + 5 * 86400, 0); });
  Start();
  Seconds(1);
  ASSERT_TRUE(Trophies()->IsEarned("first_building"));
  EXPECT_EQ(Trophies()->EarnedRecord("first_building")->date, *engine::Clock::FromUnixTime(kTrophyDay, 0));
  EXPECT_EQ(Trophies()->Tallies().buildings, buildings);
  EXPECT_DOUBLE_EQ(Trophies()->Tallies().gold, gold);
  // The building was finished before the gold was added, so it must still head the list after
  // loading.
  EXPECT_EQ(Trophies()->EarnedInOrder().front().id, "first_building");
}

// Rewrites every save of the data folder through `change`.
void RewriteSaves(const std::filesystem::path& folder, const std::function<void(SaveTable&)>& change) {
  int rewritten = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const auto bytes = engine::Files::ReadAll(entry.path(), nullptr);
    if (!bytes) continue;
    SaveOpenResult opened = OpenSaveFile(*bytes);
    // Only files that open without error and carry a seal are taken for saves; whatever else lies
    // in the folder is left untouched.
    if (!opened.read.Ok() || !opened.sealed) continue;
    change(*opened.read.table);
    // The changed table is sealed again, so that the game meets a well-formed save in which only
    // the edited tag differs. The temporary stream closes at the end of the statement, which puts
    // the bytes on disk before the next start.
    std::ofstream(entry.path(), std::ios::binary) << SealSaveFile(*opened.read.table);
    ++rewritten;
  }
  // Without this check a folder holding no save would leave the edit undone, and the test would go
  // on as if it had been made.
  ASSERT_GT(rewritten, 0) << "no save in " << folder;
}

struct SavedCase {
  const char* name;
  std::function<void(SaveTable&)> change;
  const char* logged;  // "" when nothing is to be logged
};

class TrophySave : public TrophyGameTest, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(TrophySave, StartsWithNoneEarnedWhileTheRestLoads) {
  Start();
  ResourceManager::Instance()->AddResource(Resource::Gold, 1e4);
  Seconds(1);
  // The trophy has to be earned first, or finding none after the restart would prove nothing.
  ASSERT_TRUE(Trophies()->IsEarned("gold_10k"));
  const double gold = ResourceManager::Instance()->GetAmount(Resource::Gold);
  runtime->Quit();
  // The edit belongs between Quit, which leaves the save behind, and StartGame, which reads it.
  RewriteSaves(dataDir, GetParam().change);

  // The capture is created before the game starts, because the refusal is logged while the save
  // loads.
  engine::LogCapture log;
  StartGame();
  Seconds(0.2);
  EXPECT_EQ(Trophies()->EarnedCount(), 0);
  EXPECT_EQ(Trophies()->Tallies().gold, 0);
  EXPECT_DOUBLE_EQ(ResourceManager::Instance()->GetAmount(Resource::Gold), gold) << "the rest of the save loads";
  // Looks at the first character: an empty text ends at once, so the case of the older save skips
  // the log check.
  if (*GetParam().logged) {
    EXPECT_TRUE(log.Contains(GetParam().logged));
  }
}

const SavedCase kSaved[] = {
    {"OlderSaveWithoutTheTag", [](SaveTable& t) { t.Remove(AchievementManager::kSaveTag); }, ""},
    {"NotJson", [](SaveTable& t) { t.Set(AchievementManager::kSaveTag, std::string("{earned: first")); },
     "Refused the saved \"achievements\": is not a JSON object"},
    {"ANumber", [](SaveTable& t) { t.Set(AchievementManager::kSaveTag, std::int32_t{3}); },
     "Refused the saved \"achievements\""},
    {"ABadDate", [](SaveTable& t) {
       // The id is a real one and the JSON is sound, so only month 13 and day 40 can be the reason
       // for the refusal.
       t.Set(AchievementManager::kSaveTag,
             std::string(R"({"earned":[{"id":"first_building","date":"2031:13:40:0:0:0"}],"tally":{}})"));
     }, "is no date"},
    {"ATrophyNoLongerListed", [](SaveTable& t) {
       // Here the date is good and the id is the unknown part, so the entry is left out by itself.
       t.Set(AchievementManager::kSaveTag, std::string(R"({"earned":[{"id":"gone","date":"2031:5:1:0:0:0"}],"tally":{}})"));
     }, "The saved trophy \"gone\" is no longer in the list; left out"},
    {"ANegativeTally", [](SaveTable& t) {
       t.Set(AchievementManager::kSaveTag, std::string(R"({"earned":[],"tally":{"buildings":-4}})"));
     }, "\"tally.buildings\" is not a count"},
};

INSTANTIATE_TEST_SUITE_P(SavedTrophies, TrophySave, ::testing::ValuesIn(kSaved),
                         [](const ::testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

// Three trophies at once: one toast after the other, each with the trophy sound.
TEST_F(TrophyGameTest, TrophiesEarnedTogetherQueueTheirToasts) {
  Start();
  ResourceManager::Instance()->AddResource(Resource::Gold, 2e9);  // 10k, 1m and 1b at once
  Seconds(0.1);
  // Three trophies are earned at once but only one fanfare sounds, because the sound goes with the
  // toast and two toasts are still waiting.
  EXPECT_EQ(TrophySounds(), 1) << "the fanfare of the first";
  AchievementToast* toast = Toast();
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(toast->Showing());
  EXPECT_EQ(toast->ShownId(), "gold_10k");
  EXPECT_EQ(toast->Waiting(), 2u);
  Seconds(AchievementToast::kShowSeconds);
  EXPECT_EQ(toast->ShownId(), "gold_1m");
  // Two more turns and half a second bring the total to three full turns and 0.6 seconds, which is
  // past the end of the third toast.
  Seconds(AchievementToast::kShowSeconds * 2 + 0.5);
  EXPECT_FALSE(toast->Showing());
}

// The dump is a flat list in which a widget is known by its full path from the canvas. A path that
// is not there gives a null value.
engine::Json Widget(const engine::Json& dump, const std::string& path) {
  for (const auto& w : dump["widgets"])
    if (w["path"] == path) return w;
  return nullptr;
}

// A player's path: the first building finished, the toast seen and tapped, the window open at
// "First Building" in colour with its date, the rest grey with their goals; closed again.
TEST_F(TrophyGameTest, AScriptedPlayFinishesABuildingAndFindsItsTrophy) {
  Start();
  FinishBuilding();
  // The three dumps catch the screen at different moments of one run, and they are read only after
  // the script has ended.
  const auto seen = dataDir / "toast.json";
  const auto window = dataDir / "window.json";
  const auto closed = dataDir / "closed.json";
  app::PlayScript script;
  app::ScriptFailure failure;
  ASSERT_TRUE(script.Parse("wait 0.6\n"
                           "dump " + seen.string() + "\n"
                           "click TrophyToast\n"
                           "wait 0.3\n"
                           "dump " + window.string() + "\n"
                           "click CloseTrophies\n"
                           "wait 0.3\n"
                           "dump " + closed.string() + "\n",
                           failure))
      << failure.message;
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;

  const auto toast = engine::Json::parse(std::ifstream(seen));
  EXPECT_TRUE(Widget(toast, "TrophyCanvas/TrophyToast")["active"].get<bool>());
  EXPECT_EQ(Widget(toast, "TrophyCanvas/TrophyToast/Title")["text"], "First Building");

  const auto open = engine::Json::parse(std::ifstream(window));
  const std::string row = "TrophyCanvas/TrophyWindow/Panel/List/Content/Page0/Trophyfirst_building";
  EXPECT_TRUE(Widget(open, "TrophyCanvas/TrophyWindow/Panel")["active"].get<bool>());
  EXPECT_FALSE(Widget(open, "TrophyCanvas/TrophyToast")["active"].get<bool>()) << "the window took the toast away";
  EXPECT_EQ(Widget(open, row + "/State")["text"], "17 May 2031");
  // An earned row shows its date in State and hides the bar; an unearned one shows count and goal
  // with the bar visible.
  EXPECT_FALSE(Widget(open, row + "/Progress")["active"].get<bool>());
  const std::string other = "TrophyCanvas/TrophyWindow/Panel/List/Content/Page0/Trophybuildings_5";
  EXPECT_EQ(Widget(open, other + "/State")["text"], "1 / 5");
  EXPECT_TRUE(Widget(open, other + "/Progress")["active"].get<bool>());
  // One building of five fills 1 / 5 = 0.2 of the bar.
  EXPECT_FLOAT_EQ(Widget(open, other + "/Progress/Fill")["fill"].get<float>(), 0.2f);
  // The 23 is the length of the whole trophy list, and kCases above has as many entries; a trophy
  // added to the game changes this text.
  EXPECT_EQ(Widget(open, "TrophyCanvas/TrophyWindow/Panel/Count")["text"], "1 / 23 earned");

  const auto after = engine::Json::parse(std::ifstream(closed));
  EXPECT_FALSE(Widget(after, "TrophyCanvas/TrophyWindow/Panel")["active"].get<bool>());
  EXPECT_TRUE(Widget(after, "Canvas/TrophyButton")["active"].get<bool>());
}

// The HUD control opens the window; the arrows turn its pages and stop at the ends.
TEST_F(TrophyGameTest, TheHudControlOpensTheWindowAndTheArrowsTurnItsPages) {
  Start();
  app::PlayScript script;
  app::ScriptFailure failure;
  ASSERT_TRUE(script.Parse("click TrophyButton\nwait 0.3\nclick TrophyNextPage\nwait 1\n", failure)) << failure.message;
  ASSERT_TRUE(script.Run(*runtime, failure)) << failure.line << ": " << failure.message;
  auto windows = scene().FindAllObjectsOfType<AchievementsWindow>();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows.front()->Owner().ActiveSelf());
  // Pages are counted from 0, so one press of the arrow leads to page 1, the second one.
  EXPECT_EQ(windows.front()->Page(), 1);
  EXPECT_TRUE(windows.front()->previous->interactable);
  // Ten turns are meant to be more than the list has pages, so the last ones must stop at the end,
  // index size - 1, without wrapping round.
  for (int i = 0; i < 10; ++i) windows.front()->Turn(1);
  EXPECT_EQ(windows.front()->Page(), static_cast<int>(windows.front()->pages.size()) - 1);
  EXPECT_FALSE(windows.front()->next->interactable);
}

}  // namespace
