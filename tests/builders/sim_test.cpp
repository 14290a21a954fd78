#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/sim_run.h"
#include "builders/builder_controller.h"
#include "common/throwaway.h"
#include "engine/files/files.h"
#include "engine/scene/scene_object.h"
#include "frame/save_manager.h"
#include "site/dig_manager.h"

namespace {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing_support::ThrowawayFolder("cobbleton-simtest");
  }
  void TearDown() override {
    engine::Files::SetDataDir({});
    cobbleton::SaveManager::ResetStatics();
    std::filesystem::remove_all(folder);
  }
  app::SimSummary Run(const app::SimOptions& o, const std::filesystem::path& dir, std::string* out = nullptr) {
    engine::Files::SetDataDir(dir);
    std::ostringstream progress;
    app::SimSummary s;
    EXPECT_TRUE(app::RunSim(o, progress, false, s));
    if (out) *out = progress.str();
    return s;
  }
  std::filesystem::path folder;
};

engine::OrderedJson WithoutWallTime(const app::SimSummary& s) {
  auto j = s.ToJson();
  j.erase("wall_seconds");
  return j;
}

TEST_F(SimTest, SameSeedAndOptionsGiveTheSameSummary) {
  app::SimOptions o;
  o.minutes = 25;
  o.builders = 4;
  o.seed = 3;
  std::string lines;
  const auto a = Run(o, folder / "a", &lines);
  const auto b = Run(o, folder / "b");
  EXPECT_EQ(WithoutWallTime(a), WithoutWallTime(b));
  EXPECT_GE(a.buildingsCompleted, 1);
  EXPECT_EQ(a.frames, 25 * 60 * 30);
  // Game time stands still from the introduction's first page, shown in the first frame, until
  // its last answer; taps in a tap frenzy speed it up afterwards.
  EXPECT_TRUE(a.introAnswered);
  EXPECT_EQ(a.introAnswers, 3);
  EXPECT_GE(a.gameSeconds, 25 * 60 - (a.introAnswers - 1) * app::kSimStep - 1e-6);
  // The four of the override, or none when the run ends between buildings: the portal takes the
  // builders of a finished building, and the next building places four again.
  EXPECT_TRUE(a.builders == 4 || a.builders == 0) << a.builders;
  EXPECT_GT(a.blocksDug, 0);
  EXPECT_GT(a.blocksBuilt, 0);
  // A line every five minutes of play.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5);
  o.seed = 4;
  EXPECT_NE(WithoutWallTime(Run(o, folder / "c")), WithoutWallTime(a));
}

TEST_F(SimTest, WithoutTheOverrideTheRosterAndTheSlotsDecideAndTheSummarySaysSo) {
  app::SimOptions o;
  o.minutes = 2;
  const auto s = Run(o, folder / "roster");
  const auto j = s.ToJson();
  // A new player's two slots, and a third when the ghost builders' help reaches its level early.
  EXPECT_GE(j["slots"], 2);
  EXPECT_LE(j["slots"], 3);
  // The basic builder, and only card boxes (of level-ups and building rewards) find others.
  if (j["boxes_opened"] == 0) {
    EXPECT_EQ(j["builders_unlocked"], 1) << "only the basic builder is found";
  }
  EXPECT_GE(j["builders_unlocked"], 1);
  EXPECT_GE(s.builders, 1);
  EXPECT_LE(s.builders, s.slots);
  EXPECT_GT(s.blocksDug, 0);
}

TEST_F(SimTest, BuildersFromFillsOneSlotPerNameAndTheSummaryCountsTheirPowers) {
  app::SimOptions o;
  o.minutes = 8;
  o.seed = 11;
  o.buildersFrom = {"Cinder", "Quarry Queen", "Jig"};
  const auto s = Run(o, folder / "powers");
  EXPECT_EQ(s.slots, 3);
  // Minions are not slot builders.
  EXPECT_EQ(s.builders, 3);
  EXPECT_GT(s.frenzies, 0);
  EXPECT_GT(s.minionsSummoned, 0);
  EXPECT_GT(s.dances, 0);
  const auto j = s.ToJson();
  EXPECT_EQ(j["dances"], s.dances);
  EXPECT_EQ(j["frenzies"], s.frenzies);
  EXPECT_EQ(j["minions_summoned"], s.minionsSummoned);
}

TEST_F(SimTest, AnExistingDataFolderContinuesTheSavedGame) {
  // Short enough that both runs stay on the first building: moving on would start a new run
  // of gold.
  app::SimOptions o;
  o.minutes = 1;
  o.builders = 1;
  const auto first = Run(o, folder / "game");
  ASSERT_TRUE(std::filesystem::exists(folder / "game" / "Cobbleton" / "saveData.txt"));
  const auto second = Run(o, folder / "game");
  // The gold earned in the first run is still there, and more has been earned on top (some of
  // it spent on upgrades).
  EXPECT_GT(second.gold + second.goldSpent, first.gold);
  EXPECT_GE(second.accountLevel, first.accountLevel);
  EXPECT_EQ(second.currentBuildId, first.currentBuildId);
}

// Two minutes into a new game the autoplayer has bought every upgrade and claimed a level, and
// the summary says so.
TEST_F(SimTest, TheAutoplayerBuysUpgradesAndClaimsLevelUps) {
  app::SimOptions o;
  o.minutes = 2;
  o.builders = 2;
  const auto s = Run(o, folder / "game");
  for (std::size_t i = 0; i < s.upgradeLevels.size(); ++i) EXPECT_GT(s.upgradeLevels[i], 0) << i;
  EXPECT_GT(s.accountLevel, 1);
  // Each upgrade's first level at least: 100 + 150 + 250.
  EXPECT_GE(s.goldSpent, 500);
  const auto j = s.ToJson();
  EXPECT_EQ(j["upgrade_levels"].size(), 3u);
  EXPECT_EQ(j["account_level"], s.accountLevel);
  EXPECT_EQ(j["gold_spent"], s.goldSpent);
  EXPECT_EQ(j["xp"], s.xp);
}

// What a builder stands on, in the site's space: the highest top face, at or below its feet,
// among the blocks of its cell that bear (open space, a dug block or one not yet begun bears
// nobody, nor does a block part built hanging in mid-air: it grows from the middle of its
// bottom face and bears only when that face touches a block under it); and whether a block
// holds its feet inside. Many builders may begin the building while the last of the mound
// still stands in the same place: a cell where the mound and the building both have blocks
// is not judged (`judged` false).
struct Footing {
  float ground = -1e9f;
  bool judged = true, found = false, inside = false;
};

Footing FootingOf(const cobbleton::DigManager& site, engine::Vec3 feet) {
  const cobbleton::GridPos dims = site.GetDimensions();
  const int x = static_cast<int>(std::lround(feet.x + static_cast<float>(dims.x - 1) * 0.5f));
  const int y = static_cast<int>(std::lround(feet.z + static_cast<float>(dims.y - 1) * 0.5f));
  const int base = site.LayerCount() - site.GetHeight();
  struct Solid {
    float bottom, top;
    bool whole;
  };
  std::vector<Solid> column;
  bool mound = false, building = false;
  for (int layer = 0; layer < site.LayerCount(); ++layer) {
    const cobbleton::Block* b = site.GetBlock(layer, x, y);
    if (!b || b->Type == cobbleton::BlockType::Empty) continue;
    const engine::Transform& t = b->Owner().transform;
    if (t.LocalScale().y <= 0) continue;
    mound = mound || layer < base;
    building = building || layer > base;
    column.push_back({t.LocalPosition().y, t.LocalPosition().y + t.LocalScale().y,
                      b->Type != cobbleton::BlockType::Buildable || b->Complete() || layer == base});
  }
  Footing f;
  f.judged = !(mound && building);
  for (const Solid& s : column) {
    bool bears = s.whole;
    for (const Solid& under : column)
      bears = bears || (under.bottom < s.bottom && under.top >= s.bottom - 1e-3f);
    if (bears && s.bottom <= feet.y + 1e-3f) {
      f.ground = std::max(f.ground, s.top);
      f.found = true;
    }
    f.inside = f.inside || (s.bottom < feet.y - 1e-3f && s.top > feet.y + 1e-3f);
  }
  return f;
}

// Every few seconds of play, no two builders that are not walking (a walk passes between two
// heights) stand on the same spot, and each stands on the top face of a block that bears,
// neither above open space nor inside a block.
TEST_F(SimTest, BuildersStandOnTheTopFaceOfTheirBlockAndApartFromEachOther) {
  struct Case {
    int builders;
    double minutes;
  };
  for (const Case c : {Case{6, 4}, Case{40, 4}}) {
    SCOPED_TRACE(std::to_string(c.builders) + " builders");
    app::SimOptions o;
    o.minutes = c.minutes;
    o.builders = c.builders;
    long long frame = 0;
    int checked = 0, floating = 0, sunk = 0, together = 0;
    std::string first;
    o.stopRequested = [&] {
      auto* site = cobbleton::DigManager::Instance();
      if (++frame % 90 != 0 || !site) return false;
      std::vector<engine::Vec3> spots;
      for (auto* b : site->GetScene().FindAllObjectsOfType<cobbleton::BuilderController>()) {
        // A builder leaving (a slot given to another) cheers and shrinks out where it stood.
        if (!b->isSetup || !b->currentPos || b->Owner().DestroyPending() || b->Leaving()) continue;
        if (b->anim && b->anim->GetBool("Walk")) continue;
        const engine::Vec3 feet = b->Owner().transform.LocalPosition();
        for (const engine::Vec3& s : spots) together += engine::Distance(s, feet) < 0.05f ? 1 : 0;
        spots.push_back(feet);
        const Footing f = FootingOf(*site, feet);
        if (!f.judged) continue;
        const bool above = !f.found || feet.y > f.ground + 1e-3f;
        ++checked;
        floating += above ? 1 : 0;
        sunk += f.inside ? 1 : 0;
        if ((above || f.inside) && first.empty())
          first = "frame " + std::to_string(frame) + ": feet at " + std::to_string(feet.y) + ", ground at " +
                  std::to_string(f.ground);
      }
      return false;
    };
    Run(o, folder / std::to_string(c.builders));
    EXPECT_GT(checked, 100);
    EXPECT_EQ(floating, 0) << first;
    EXPECT_EQ(sunk, 0) << first;
    EXPECT_EQ(together, 0);
  }
}

}  // namespace
