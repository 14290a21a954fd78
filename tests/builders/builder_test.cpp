#include <deque>
#include <numeric>

#include "builders/builder_controller.h"
#include "economy/time_booster.h"
#include "engine/render/world_text.h"
#include "frame/save_manager.h"
#include "site/dig_manager.h"
#include "tests/builders/builder_fixture.h"

using cobbleton::Block;
using cobbleton::BlockType;
using cobbleton::BuilderController;
using cobbleton::BlockData;
using cobbleton::BuilderTally;
using cobbleton::GridPos;
using cobbleton::StatBonus;
using cobbleton::StatType;
using cobbleton::Tool;

namespace builders_test {
namespace {

constexpr const char* kNoPath =
    "Path could not be found to target. Autocompleting block so none are missing from final structure.";

// --- stats ----------------------------------------------------------------------------------

struct StatCase {
  std::vector<StatBonus> bonuses;
  int level;
  std::array<float, 4> expected;  // DigSpeed, BuildSpeed, EarningBonus, MoveSpeed
};

TEST_F(BuilderTest, StatsFollowTheLevel) {
  const std::vector<StatCase> cases = {
      {{}, 0, {1, 1, 1, 1}},
      {{}, 7, {1, 1, 1, 1}},
      {{{StatType::DigSpeed, 1.5f, 0.25f}, {StatType::MoveSpeed, 2, 1}}, 0, {1.5f, 1, 1, 2}},
      {{{StatType::DigSpeed, 1.5f, 0.25f}, {StatType::MoveSpeed, 2, 1}}, 3, {2.25f, 1, 1, 5}},
      // The later entry for a stat wins.
      {{{StatType::EarningBonus, 3, 0}, {StatType::EarningBonus, 2, 0.5f}}, 2, {1, 1, 3, 1}},
  };
  for (const auto& c : cases) {
    auto d = Basic();
    d.statBonuses = c.bonuses;
    engine::SceneObject& o = scene().Instantiate(cobbleton::MakeBuilderTemplate(d));
    auto* b = o.GetComponent<BuilderController>();
    b->SetLevel(c.level);
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(b->statValues[static_cast<StatType>(i)], c.expected[i]) << "level " << c.level << " stat " << i;
  }
}

TEST_F(BuilderTest, StatValueForCardsUsesPowerOnlyForWorkSpeeds) {
  auto d = Basic();
  d.powerMultiplier = 2;
  d.statBonuses = {{StatType::DigSpeed, 1.5f, 0}, {StatType::MoveSpeed, 1.5f, 0}};
  auto* b = scene().Instantiate(cobbleton::MakeBuilderTemplate(d)).GetComponent<BuilderController>();
  EXPECT_FLOAT_EQ(b->GetStatValue(StatType::DigSpeed), 3);
  EXPECT_FLOAT_EQ(b->GetStatValue(StatType::BuildSpeed), 2);
  EXPECT_FLOAT_EQ(b->GetStatValue(StatType::MoveSpeed), 1.5f);
}

TEST_F(BuilderTest, FirstBuilderMakesTheSharedMultipliersLaterOnesKeepThem) {
  EXPECT_FALSE(BuilderController::globalStatMultipliers.has_value());
  scene().Instantiate(cobbleton::MakeBuilderTemplate(Basic()));
  ASSERT_TRUE(BuilderController::globalStatMultipliers.has_value());
  (*BuilderController::globalStatMultipliers)[StatType::EarningBonus] = 1.5f;
  scene().Instantiate(cobbleton::MakeBuilderTemplate(Basic()));
  EXPECT_FLOAT_EQ((*BuilderController::globalStatMultipliers)[StatType::EarningBonus], 1.5f);
  EXPECT_FLOAT_EQ(BuilderController::digPower, 0.5f);
}

// --- paying for blocks ------------------------------------------------------------------------

TEST_F(BuilderTest, EachFinishedBlockPaysTenGoldAndOneOrTwoExperience) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  auto& b = Place(dig);
  ASSERT_TRUE(RunUntil([&] { return dig.Completed(); }, 600));
  const int dug = CountWork(dig, BlockType::Diggable), built = CountWork(dig, BlockType::Buildable);
  ASSERT_EQ(goldPaid.size(), static_cast<std::size_t>(dug + built));
  for (double g : goldPaid) EXPECT_DOUBLE_EQ(g, 10);
  // One XP a dug block and two a built one, each through the modifier; the building's own XP
  // comes without it.
  EXPECT_DOUBLE_EQ(Xp(), (dug + 2 * built) * kXpModifier + 10);
  EXPECT_EQ(Played("GoldEarned"), dug + built);
  EXPECT_EQ(BuilderTally::blocksDug, dug);
  EXPECT_EQ(BuilderTally::blocksBuilt, built);
  // Done: it cheers with no tool, on a block of the top layer.
  EXPECT_TRUE(b.anim->GetBool("Cheer"));
  EXPECT_EQ(b.currentTool, Tool::None);
  ASSERT_TRUE(b.currentPos);
  EXPECT_EQ(b.currentPos->GridPosition().z, dig.LayerCount() - 1);
}

TEST_F(BuilderTest, EarningsFollowTheIncomeMultiplierAndEarningBonus) {
  auto& dig = Site(site_test::MakeBuilding(1, 2, 0, 1));
  resources->SetIncomeMultiplier(3);
  auto d = Basic();
  d.statBonuses = {{StatType::EarningBonus, 2, 0}};
  Place(dig, d);
  ASSERT_TRUE(RunUntil([&] { return dig.Completed(); }, 600));
  ASSERT_EQ(goldPaid.size(), 2u);
  EXPECT_DOUBLE_EQ(goldPaid[0], 60);
}

struct EarningCase {
  int level;
  double gold;
  const char* shown;
};

// The gold text shown last: the showing one nearest the end of the scene's roots (a text is
// shown in the world, under no object).
const engine::SceneObject* LatestGoldText(const engine::Scene& scene) {
  for (std::size_t i = scene.RootCount(); i-- > 0;) {
    const engine::SceneObject* o = scene.Root(i);
    if (o->Name() == "GoldText" && o->ActiveInHierarchy()) return o;
  }
  return nullptr;
}

TEST_F(BuilderTest, GoldPerBlockIsReckonedInTheStatsOwnPrecision) {
  // The basic builder earns 5% more a level. Its earning bonus at level 1 is the float nearest
  // 1.05, a hair under; ten times it in float is 10.5, while in double it stays a hair under
  // and would show "10".
  const std::vector<EarningCase> cases = {{0, 10, "10"}, {1, 10.5, "11"}, {3, 11.5, "12"}};
  for (const auto& c : cases) {
    goldPaid.clear();
    auto& dig = Site(site_test::MakeBuilding(1, 2, 0, 1));
    auto d = Basic();
    d.statBonuses = {{StatType::EarningBonus, 1, 0.05f}};
    BuilderController* builder = cobbleton::PlaceBuilder(dig, cobbleton::MakeBuilderTemplate(d), c.level);
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !goldPaid.empty(); }, 60));
    EXPECT_EQ(goldPaid[0], c.gold) << "level " << c.level;
    const engine::SceneObject* text = LatestGoldText(scene());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<engine::WorldText>()->text, c.shown) << "level " << c.level;
    scene().Destroy(dig.Owner());
    Frames(1);
  }
}

// The gold text rises where the block was finished, at the builder's size: the builder walking
// on (or going) takes it nowhere.
TEST_F(BuilderTest, GoldTextStaysWhereItWasEarned) {
  auto& dig = Site(site_test::MakeBuilding(1, 2, 0, 1));
  BuilderController* builder = cobbleton::PlaceBuilder(dig, cobbleton::MakeBuilderTemplate(Basic()), 0);
  ASSERT_NE(builder, nullptr);
  ASSERT_TRUE(RunUntil([&] { return !goldPaid.empty(); }, 60));
  const engine::SceneObject* text = LatestGoldText(scene());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Parent(), nullptr);
  const engine::Vec3 earned = text->WorldPosition();
  EXPECT_LT(engine::Distance(earned, builder->Owner().WorldMatrix().TransformPoint({0, 4.5f, 0})), 1e-4f);
  builder->Owner().SetWorldPosition(builder->Owner().WorldPosition() + engine::Vec3{5, 0, 3});
  Frames(3);
  ASSERT_TRUE(text->ActiveInHierarchy());
  EXPECT_LT(engine::Distance(text->WorldPosition(), earned), 1e-4f) << "the builder moved away";
}

TEST_F(BuilderTest, BlockWithoutPathIsCompletedWithoutPayment) {
  // One cell per layer: a diggable block on layer 0 cannot be stood on (both its neighbours are
  // itself) and has no neighbour to stand beside, so it is completed without work.
  auto& dig = Site(site_test::MakeBuilding(1, 1, 1, 1));
  engine::LogCapture log;
  Place(dig);
  ASSERT_TRUE(RunUntil([&] { return dig.Completed(); }, 600));
  EXPECT_EQ(log.Count(kNoPath), 1);
  EXPECT_EQ(BuilderTally::blocksAutocompleted, 1);
  // Only the built block was paid for.
  ASSERT_EQ(goldPaid.size(), 1u);
  EXPECT_DOUBLE_EQ(Xp(), 2 * kXpModifier + 10);
}

TEST_F(BuilderTest, TwoBuildersDigAndBuildASmallSite) {
  auto& dig = Site(site_test::MakeBuilding(4, 3, 2, 2));
  auto& a = Place(dig);
  auto& b = Place(dig);
  EXPECT_EQ(dig.BuilderCount(), 2u);
  engine::LogCapture log;
  ASSERT_TRUE(RunUntil([&] { return dig.Completed(); }, 3600));
  EXPECT_EQ(log.Count(kNoPath), 0);
  const int work = CountWork(dig, BlockType::Diggable) + CountWork(dig, BlockType::Buildable);
  EXPECT_EQ(BuilderTally::blocksDug + BuilderTally::blocksBuilt, work);
  EXPECT_EQ(goldPaid.size(), static_cast<std::size_t>(work));
  EXPECT_FLOAT_EQ(dig.ProgressFill(), 1);
  Frames(10);
  for (auto* w : {&a, &b}) {
    EXPECT_TRUE(w->anim->GetBool("Cheer"));
    EXPECT_FALSE(w->anim->GetBool("Dig") || w->anim->GetBool("Build") || w->anim->GetBool("Walk"));
    EXPECT_EQ(scene().Routines().ActiveCount(w), 0u);
  }
}

// --- standing and working ----------------------------------------------------------------------

// A builder whose walk and work can be started on a target of the test's choosing.
class ProbeBuilder : public BuilderController {
 public:
  void Walk() { StartRoutine(MoveToBlock()); }
  void Work() { StartRoutine(Interact()); }
};

struct StandCase {
  const char* name;
  GridPos target, from;
  GridPos expected;  // where the builder ends up standing to work
};

TEST_F(BuilderTest, BuilderStandsWhereTheStandingRuleSays) {
  // 3 x 3 cells: layer 0 diggable but for a base block at cell (2, 2), layer 1 the base but
  // for no ground at cell (1, 2), layer 2 to build. Neighbours come in the order (x-1, y),
  // (x, y-1), (x+1, y), (x, y+1).
  const std::vector<StandCase> cases = {
      // Standing on a target one may stand on: stay there.
      {"on its buildable target", {1, 1, 2}, {1, 1, 2}, {1, 1, 2}},
      // A walkable open neighbour takes over from an unfinished target, so the last of them in
      // order wins, even over the one the builder already stands on...
      {"beside a buildable target", {1, 0, 2}, {0, 0, 2}, {1, 1, 2}},
      // ...unless a later one that is not walkable is strictly nearer to where the builder is.
      {"nearer unwalkable neighbour", {1, 1, 2}, {0, 2, 2}, {1, 2, 2}},
      {"as near, walkable kept", {1, 1, 2}, {0, 0, 2}, {2, 1, 2}},
      {"farther, walkable kept", {1, 1, 2}, {2, 0, 2}, {2, 1, 2}},
      // The top of the mound is never walkable: the neighbour nearest the builder, the first
      // in order on a tie.
      {"mound, tie", {1, 1, 0}, {0, 0, 0}, {0, 1, 0}},
      {"mound, nearest", {1, 1, 0}, {2, 2, 0}, {2, 1, 0}},
      {"mound, beside already", {1, 1, 0}, {1, 0, 0}, {1, 0, 0}},
      // A walkable block that is not open (the base block in the mound) does not take over
      // from an unfinished diggable one; only nearness could.
      {"mound, walkable but not open", {2, 1, 0}, {1, 0, 0}, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = site_test::MakeBuilding(3, 3, 1, 1, site_test::kSoil, site_test::kBrick, [](BlockData& b) {
      if (b.GridZ == 0 && b.GridX == 1 && b.GridY == 2) b.BlockID = site_test::kEmpty;
      if (b.GridZ == -1 && b.GridX == 2 && b.GridY == 2) b.BlockID = site_test::kBase;
    });
    // Strong blocks: the work that follows the walk finishes nothing.
    auto& dig = MakeSite({site_test::Info("test", data, 10, 1000)});
    dig.LoadDefault();
    auto& probe = dig.Owner().CreateChild("probe").AddComponent<ProbeBuilder>();
    probe.jobTarget = engine::Ref<Block>(dig.GetBlock(c.target.z, c.target.x, c.target.y));
    probe.currentPos = engine::Ref<Block>(dig.GetBlock(c.from.z, c.from.x, c.from.y));
    probe.Walk();
    Seconds(3);
    ASSERT_TRUE(probe.currentPos);
    EXPECT_EQ(probe.currentPos->GridPosition(), c.expected);
    EXPECT_TRUE(goldPaid.empty());
    scene().Destroy(dig.Owner());
    Frames(1);
  }
}

TEST_F(BuilderTest, BuildersSharingABlockStandApartOnItsTopFaceAsAnotherDigsIt) {
  // Two builders dig the middle of the mound's top and stand beside it on (0, 1); a third digs
  // (0, 1) from where it is, (0, 0). Each stroke of the third lowers the block under the two.
  auto& dig = MakeSite({site_test::Info("test", site_test::MakeBuilding(3, 3, 1, 1), 10, 10)});
  dig.LoadDefault();
  Block* shared = dig.GetBlock(0, 0, 1);
  std::vector<ProbeBuilder*> probes;
  for (const GridPos target : {GridPos{1, 1, 0}, GridPos{1, 1, 0}, GridPos{0, 1, 0}}) {
    auto& probe = dig.Owner().CreateChild("probe").AddComponent<ProbeBuilder>();
    probe.jobTarget = engine::Ref<Block>(dig.GetBlock(target));
    probe.currentPos = engine::Ref<Block>(dig.GetBlock(0, 0, 0));
    probe.Walk();
    probes.push_back(&probe);
  }
  int checks = 0, offTheTop = 0;
  const float topBefore = shared->Owner().transform.LocalPosition().y + shared->Owner().transform.LocalScale().y;
  while (runtime.time.time < 6) {
    Frames(1);
    // Past the one step of their walk.
    if (runtime.time.time < 1) continue;
    for (ProbeBuilder* p : {probes[0], probes[1]}) {
      const engine::Transform& t = shared->Owner().transform;
      ++checks;
      offTheTop += p->Owner().transform.LocalPosition().y == t.LocalPosition().y + t.LocalScale().y ? 0 : 1;
    }
  }
  EXPECT_LT(shared->Owner().transform.LocalPosition().y + shared->Owner().transform.LocalScale().y, topBefore);
  EXPECT_EQ(offTheTop, 0) << "of " << checks;
  ASSERT_EQ(probes[0]->currentPos.Get(), shared);
  ASSERT_EQ(probes[1]->currentPos.Get(), shared);
  const engine::Vec3 a = probes[0]->Owner().transform.LocalPosition(), b = probes[1]->Owner().transform.LocalPosition();
  EXPECT_GT(engine::Distance(a, b), 0.3f);
  // Both on the block's top face.
  const engine::Vec3 middle = shared->Owner().transform.LocalPosition();
  for (const engine::Vec3 feet : {a, b}) {
    EXPECT_LT(std::abs(feet.x - middle.x), 0.5f);
    EXPECT_LT(std::abs(feet.z - middle.z), 0.5f);
  }
}

TEST_F(BuilderTest, TargetAlreadyCompleteIsPaidAtOnceWithoutAHit) {
  for (const bool paidBefore : {false, true}) {
    SCOPED_TRACE(paidBefore ? "already paid" : "not yet paid");
    goldPaid.clear();
    const double xpBefore = Xp();
    auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
    auto& probe = dig.Owner().CreateChild("probe").AddComponent<ProbeBuilder>();
    Block* target = dig.GetBlock(2, 1, 1);
    target->SetComplete();
    target->GoldClaimed = paidBefore;
    const float progress = target->Progress();
    probe.jobTarget = engine::Ref<Block>(target);
    probe.currentPos = engine::Ref<Block>(dig.GetBlock(2, 0, 1));
    probe.Work();
    // In the same frame: no wait, no hit.
    EXPECT_TRUE(target->GoldClaimed);
    EXPECT_EQ(goldPaid, paidBefore ? std::vector<double>{} : std::vector<double>{10});
    EXPECT_DOUBLE_EQ(Xp() - xpBefore, paidBefore ? 0 : 2 * kXpModifier);
    EXPECT_FLOAT_EQ(target->Progress(), progress);
    scene().Destroy(dig.Owner());
    Frames(1);
  }
}

// --- targets and claims -----------------------------------------------------------------------

TEST_F(BuilderTest, TargetFromUpdateTargetIsClaimedAndDestructionReleasesIt) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 0));
  auto& b = Place(dig);
  // The spawn target is not claimed.
  EXPECT_FALSE(b.jobTarget->HasMiner);
  ASSERT_TRUE(RunUntil([&] { return b.HoldsClaim(); }, 60));
  Block* claimed = b.jobTarget.Get();
  EXPECT_TRUE(claimed->HasMiner);
  scene().Destroy(b.Owner());
  Frames(1);
  EXPECT_FALSE(claimed->HasMiner);
  EXPECT_EQ(dig.BuilderCount(), 0u);
}

TEST_F(BuilderTest, DespawnOfTemporaryBuilderLeavesClaimsAlone) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 0));
  auto d = Basic();
  d.temporaryBuilder = true;
  auto& ghost = Place(dig, d);
  ASSERT_TRUE(RunUntil([&] { return BuilderTally::blocksDug > 0; }, 60));
  Frames(1);
  Block* target = ghost.jobTarget.Get();
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->HasMiner);
  target->HasMiner = true;  // as if a slot builder held it
  const engine::Ref<BuilderController> life(&ghost);
  ghost.Despawn();
  Seconds(1);
  EXPECT_TRUE(target->HasMiner);
  EXPECT_FALSE(life);
}

TEST_F(BuilderTest, RandomOrderBuilderHoldsNoClaim) {
  // Step 3 of choosing claims the neighbour, step 4 replaces it with a random block; the
  // neighbour must not stay claimed with nobody on it.
  auto& dig = Site(site_test::MakeBuilding(4, 4, 2, 0));
  auto d = Basic();
  d.randomBlockOrder = true;
  Place(dig, d);
  int finishedBlocks = 0;
  while (finishedBlocks < 6 && runtime.time.time < 600) {
    Frames(1);
    finishedBlocks = static_cast<int>(BuilderTally::blocksDug);
    for (int l = 0; l < dig.LayerCount(); ++l)
      for (auto& column : dig.GetBlocksForLayer(l))
        for (auto* blk : column) ASSERT_FALSE(blk->HasMiner) << "claim left at layer " << l;
  }
  EXPECT_GE(finishedBlocks, 6);
}

TEST_F(BuilderTest, RandomOrderBuildersFinishABuildingOfOneCellLayers) {
  // The top diggable block of a one-cell layer has no place to stand and is completed without
  // a path; the builder then claims a new target (step 1 of choosing) before step 4 swaps it
  // for a random one. That claim must go too, or nobody ever works the claimed block.
  auto& dig = Site(site_test::MakeBuilding(1, 1, 3, 2));
  auto d = Basic();
  d.randomBlockOrder = true;
  auto& a = Place(dig, d);
  auto& b = Place(dig, d);
  engine::LogCapture log;
  bool claimLeft = false;
  const bool done = RunUntil(
      [&] {
        for (int l = 0; l < dig.LayerCount(); ++l)
          for (auto& column : dig.GetBlocksForLayer(l))
            for (auto* blk : column) claimLeft = claimLeft || blk->HasMiner;
        return dig.Completed();
      },
      600);
  EXPECT_FALSE(claimLeft);
  EXPECT_FALSE(a.HoldsClaim() || b.HoldsClaim());
  ASSERT_TRUE(done);
  EXPECT_GE(log.Count(kNoPath), 1);
}

TEST_F(BuilderTest, SetUpWithNoFreeBlockStopsTheBuilderWhereItIs) {
  auto& dig = Site(site_test::MakeBuilding(2, 2, 1, 1));
  for (int l = 0; l < dig.LayerCount(); ++l)
    for (auto& column : dig.GetBlocksForLayer(l))
      for (auto* blk : column) blk->HasMiner = true;
  engine::SceneObject& o = scene().Instantiate(cobbleton::MakeBuilderTemplate(Basic()), &dig.Owner());
  o.transform.SetLocalPosition({5, 6, 7});
  auto& b = *o.GetComponent<BuilderController>();
  const engine::Vec3 scale = o.transform.LocalScale();
  b.SetUp();
  EXPECT_TRUE(b.isSetup);
  EXPECT_TRUE(b.finished);
  EXPECT_FALSE(b.currentPos);
  EXPECT_EQ(o.transform.LocalPosition(), (engine::Vec3{5, 6, 7}));
  EXPECT_EQ(o.transform.LocalScale(), scale);
  EXPECT_EQ(scene().Routines().ActiveCount(&b), 0u);
  Seconds(2);
  EXPECT_EQ(o.transform.LocalPosition(), (engine::Vec3{5, 6, 7}));
}

TEST_F(BuilderTest, SetUpBeforeTheBuildingIsReadyWaitsForTheSite) {
  auto& dig = MakeSite({site_test::Info("test", site_test::MakeBuilding(2, 2, 1, 1))});
  auto& b = Place(dig);
  EXPECT_FALSE(b.isSetup);
  EXPECT_EQ(dig.BuilderCount(), 1u);
  dig.LoadDefault();  // lays out, then sets up its builders
  EXPECT_TRUE(b.isSetup);
  EXPECT_TRUE(b.currentPos);
}

// --- path search ------------------------------------------------------------------------------

// The search as first written: a queue of steps each carrying its whole path.
std::vector<Block*> ReferencePath(cobbleton::DigManager& dig, Block* start, Block* target) {
  struct Step {
    Block* block;
    std::vector<Block*> path;
  };
  std::deque<Step> queue{{start, {}}};
  std::vector<Block*> visited;
  while (!queue.empty()) {
    Step s = queue.front();
    queue.pop_front();
    if (s.block == target) return s.path;
    for (Block* n : dig.GetAdjacentBlocks(s.block->GridPosition())) {
      auto p = s.path;
      p.push_back(n);
      if (n == target) return p;
      if (std::find(visited.begin(), visited.end(), n) == visited.end()) {
        queue.push_back({n, p});
        visited.push_back(n);
      }
    }
  }
  return {};
}

TEST_F(BuilderTest, PathIsTheFirstShortestInNeighbourOrder) {
  auto& dig = Site(site_test::MakeBuilding(5, 4, 1, 0));
  engine::SceneObject& o = scene().Instantiate(cobbleton::MakeBuilderTemplate(Basic()), &dig.Owner());
  auto& b = *o.GetComponent<BuilderController>();
  std::vector<Block*> path;
  for (int sx = 0; sx < 5; ++sx)
    for (int sy = 0; sy < 4; ++sy)
      for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 4; ++ty) {
          Block* start = dig.GetBlock(1, sx, sy);
          Block* target = dig.GetBlock(1, tx, ty);
          // Standing on the layer below: the search first moves the builder up to the target's.
          b.currentPos = engine::Ref<Block>(dig.GetBlock(0, sx, sy));
          ASSERT_TRUE(b.FindPath(target, path));
          EXPECT_EQ(b.currentPos.Get(), start);
          EXPECT_EQ(path, ReferencePath(dig, start, target)) << sx << "," << sy << " -> " << tx << "," << ty;
          EXPECT_EQ(path.size(), static_cast<std::size_t>(std::abs(tx - sx) + std::abs(ty - sy)));
        }
  EXPECT_FALSE(b.FindPath(nullptr, path));
  // From (0,0) to (2,2) of a 3x3 corner, x is walked first.
  b.currentPos = engine::Ref<Block>(dig.GetBlock(1, 0, 0));
  ASSERT_TRUE(b.FindPath(dig.GetBlock(1, 2, 2), path));
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path[0], dig.GetBlock(1, 1, 0));
  EXPECT_EQ(path[1], dig.GetBlock(1, 2, 0));
}

TEST_F(BuilderTest, StepTakesHalfASecondOverMoveSpeedInGameTime) {
  // A strip of ground to build on: builders walk along it to stand beside their targets.
  auto& dig = Site(site_test::MakeBuilding(6, 1, 0, 1));
  auto d = Basic();
  d.statBonuses = {{StatType::MoveSpeed, 2, 0}};
  auto& b = Place(dig, d);
  runtime.time.timeScale = 3;
  // Game time between the starts of consecutive steps of one walk.
  std::vector<double> intervals;
  bool walking = false;
  Block* here = nullptr;
  double lastStep = 0;
  while (!dig.Completed() && runtime.time.time < 600) {
    Frames(1);
    const bool nowWalking = b.anim->GetBool("Walk");
    if (nowWalking && b.currentPos.Get() != here) {
      if (walking) intervals.push_back(runtime.time.time - lastStep);
      lastStep = runtime.time.time;
    }
    walking = nowWalking;
    here = b.currentPos.Get();
  }
  ASSERT_FALSE(intervals.empty());
  for (double i : intervals) EXPECT_NEAR(i, 0.25, 1e-4);
}

// --- looks --------------------------------------------------------------------------------------

// Where an idle builder looks and where the camera is, both flattened onto the ground, in world
// space: the site may be turned.
engine::Vec3 Flat(engine::Vec3 v) { return engine::Vec3{v.x, 0, v.z}.Normalized(); }
engine::Vec3 Facing(const BuilderController& b) {
  return Flat(b.Owner().WorldMatrix().TransformDirection({0, 0, -1}));
}
engine::Vec3 Towards(const BuilderController& b, const engine::SceneObject& camera) {
  return Flat(camera.WorldPosition() - b.Owner().WorldPosition());
}

TEST_F(BuilderTest, IdleBuilderFacesTheSiteCamera) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  dig.Owner().transform.SetLocalYaw(-135);
  engine::SceneObject& camera = cobbleton::CreateSiteCamera(scene(), dig).Owner();
  auto& b = Place(dig);
  Seconds(1);
  for (const engine::Vec3 at : {engine::Vec3{10, 8, -4}, engine::Vec3{-6, 12, 9}}) {
    camera.transform.SetLocalPosition(at);
    b.SetIdle();
    EXPECT_NEAR(engine::Distance(Facing(b), Towards(b, camera)), 0, 1e-4f);
  }
}

TEST_F(BuilderTest, IdleBuilderOnASiteWithoutCameraFacesTheSceneCamera) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  dig.Owner().transform.SetLocalYaw(20);
  engine::SceneObject& camera = scene().CreateObject("Camera");
  camera.AddComponent<engine::Camera>();
  camera.transform.SetLocalPosition({-7, 5, -3});
  auto& b = Place(dig);
  Seconds(1);
  b.SetIdle();
  EXPECT_NEAR(engine::Distance(Facing(b), Towards(b, camera)), 0, 1e-4f);
}

TEST_F(BuilderTest, FasterGameSpeedGivesTheToolsTheBoostLook) {
  auto& dig = Site(site_test::MakeBuilding(2, 2, 1, 1));
  auto& b = Place(dig);
  const engine::Colour hammer = b.hammer->colour, shovel = b.shovel->colour;
  cobbleton::TimeBooster::OnTimeScaleUpdated.Raise(3);
  EXPECT_EQ(b.hammer->colour, b.boostMaterial);
  EXPECT_EQ(b.shovel->colour, b.boostMaterial);
  EXPECT_TRUE(b.boostParticles->IsPlaying());
  cobbleton::TimeBooster::OnTimeScaleUpdated.Raise(1);
  EXPECT_EQ(b.hammer->colour, hammer);
  EXPECT_EQ(b.shovel->colour, shovel);
}

TEST_F(BuilderTest, ToolsMatchTheWork) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  auto& b = Place(dig);
  EXPECT_FALSE(b.hammer->visible || b.shovel->visible);
  ASSERT_TRUE(RunUntil([&] { return b.anim->GetBool("Dig"); }, 60));
  EXPECT_EQ(b.currentTool, Tool::Shovel);
  EXPECT_TRUE(b.shovel->visible);
  EXPECT_FALSE(b.hammer->visible);
  ASSERT_TRUE(RunUntil([&] { return b.anim->GetBool("Build"); }, 600));
  EXPECT_EQ(b.currentTool, Tool::Hammer);
  EXPECT_TRUE(b.hammer->visible);
}

TEST_F(BuilderTest, StrokesRaiseDustAtTheTopOfTheirBlockFromTheSitesOneEffect) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  dig.Owner().transform.SetLocalPosition({5, 0, -2});
  auto& a = Place(dig);
  auto& b = Place(dig);
  // One effect for the whole site, under the site; none on the figures.
  ASSERT_TRUE(a.dustParticles);
  EXPECT_EQ(a.dustParticles.Get(), b.dustParticles.Get());
  EXPECT_EQ(a.dustParticles->Owner().Parent(), &dig.Owner());
  EXPECT_EQ(a.Owner().Find("Dust"), nullptr);
  engine::ParticleEffect& dust = *a.dustParticles;
  // The frame of the first stroke: its particles start at the top of the struck block.
  std::size_t before = 0;
  ASSERT_TRUE(RunUntil([&] { return dust.Particles().size() > before || (before = dust.Particles().size(), false); }, 60));
  // (Both may strike in the same frame.)
  EXPECT_EQ(dust.Particles().size() % static_cast<std::size_t>(dust.burstCount), 0u);
  for (const auto& p : dust.Particles()) {
    bool fromATarget = false;
    for (BuilderController* w : {&a, &b}) {
      if (!w->jobTarget) continue;
      const engine::Transform& t = w->jobTarget->Owner().transform;
      const engine::Vec3 top = dig.Owner().WorldMatrix().TransformPoint(t.LocalPosition() + engine::Vec3{0, t.LocalScale().y, 0});
      fromATarget = fromATarget || engine::Distance(p.position, top) < 1e-4f;
    }
    EXPECT_TRUE(fromATarget);
  }
  // The dust moves in the site's space: it goes where the site goes.
  const engine::Vec3 was = dust.Particles()[0].position;
  dig.Owner().transform.SetLocalPosition(dig.Owner().transform.LocalPosition() + engine::Vec3{0, 3, 0});
  EXPECT_NEAR(dust.Particles()[0].position.y, was.y + 3, 1e-4f);
}

struct VoiceCase {
  bool loaded;
  double waitFirst;  // real seconds before the builder is placed
  int voices;
};

TEST_F(BuilderTest, VoiceOnlyAfterLoadingAndFiveSeconds) {
  FinishLoading();
  auto voice = std::make_shared<engine::AudioClip>();
  voice->name = "voice";
  voice->sampleRate = 1;
  voice->samples.assign(600, 0.0f);  // still playing when counted
  const std::vector<VoiceCase> cases = {{true, 0, 0}, {true, 6, 1}, {false, 6, 0}};
  for (const auto& c : cases) {
    if (!c.loaded) cobbleton::SaveManager::ResetStatics();
    const int before = Played("voice");
    Seconds(c.waitFirst);
    auto& dig = Site(site_test::MakeBuilding(2, 2, 1, 0));
    engine::SceneObject& o = scene().Instantiate(cobbleton::MakeBuilderTemplate(Basic()), &dig.Owner());
    auto& b = *o.GetComponent<BuilderController>();
    b.voice = voice;
    b.SetUp();
    EXPECT_EQ(Played("voice") - before, c.voices) << "loaded " << c.loaded << " after " << runtime.time.unscaledTime;
    scene().Destroy(dig.Owner());
    Frames(1);
  }
}

TEST_F(BuilderTest, SpawnGrowsInOverRealTimeThenWorks) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 0));
  runtime.time.timeScale = 0;  // game time stands still; the spawn does not
  auto& b = Place(dig);
  EXPECT_EQ(b.Owner().transform.LocalScale(), engine::Vec3::Zero());
  Seconds(1);
  EXPECT_EQ(b.Owner().transform.LocalScale(), b.initialScale);
  EXPECT_EQ(BuilderTally::blocksDug, 0);
  runtime.time.timeScale = 1;
  ASSERT_TRUE(RunUntil([&] { return BuilderTally::blocksDug > 0; }, 60));
}

}  // namespace
}  // namespace builders_test
