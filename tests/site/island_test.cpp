// The island around the site: nothing stands where builders appear and work, a building always
// gets the same island, laying it draws nothing from the game's random source, and its content
// is checked with the file, the record and the key named.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/random.h"
#include "site/building_manager.h"
#include "site/island.h"
#include "site/island_layout.h"
#include "site_fixture.h"

using namespace cobbleton;

namespace {

// Checks island layouts as plain geometry, then inside a running site, then the messages for
// malformed content. The layout tests call LayIsland directly with a building's size, a seed and
// the direction towards the camera, and measure distances in the x, z plane. The scene test goes
// through MakeSite and CreateIsland and compares one random draw between two runs. ShippedIsland
// supplies the real content; a loading problem fails the calling test, but the content is still
// returned.
IslandContent ShippedIsland() {
  std::vector<std::string> problems;
  IslandContent content = LoadIslandContent(problems);
  // The message is evaluated only when the expectation fails, so `front()` is not called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  return content;
}

// How far `p` (x, z) lies outside the rectangle of half size `half` round the origin.
float Outside(engine::Vec3 p, engine::Vec2 half) {
  // Each axis counts only what lies beyond the half size, so a point inside gives 0. With half (2,
  // 3), the point x = 5, z = -7 gives dx = 3, dz = 4 and a distance of 5.
  const float dx = std::max(std::abs(p.x) - half.x, 0.0f), dz = std::max(std::abs(p.z) - half.y, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

// Every shipped building, whichever way the camera looks at it: each prop's footprint and each
// path stone keeps clear of the site's footprint and its margin, so of every cell a builder
// appears on; props stand on the island and not on each other or on the path.
TEST(IslandLayoutTest, NothingStandsInTheBuildersWayAroundAnyShippedBuilding) {
  const IslandContent island = ShippedIsland();
  // The spawn check below measures against this margin, so without a floor a smaller value in the
  // content would quietly weaken it.
  ASSERT_GT(island.margin, 0.9f);
  std::vector<std::string> problems;
  const auto site = LoadSiteContent(problems);
  ASSERT_TRUE(site) << problems.front();
  int buildings = 0;
  for (const BuildingProgression* progression : {&site->progressionA, &site->progressionB})
    for (int level = 0; level < static_cast<int>(progression->buildings.size()); ++level) {
      const BuildingInfo& info = progression->buildings[static_cast<std::size_t>(level)];
      BuildingData data;
      ASSERT_TRUE(BuildingManager::Check(info.Data, site->blocks.get(), &data).empty()) << info.BuildingName;
      const GridPos dims{data.DimensionsX, data.DimensionsY, 0};
      ++buildings;
      // A diagonal, an axis and a slanted direction; the first and last are not of unit length.
      for (const engine::Vec2 front : {engine::Vec2{-1, -1}, engine::Vec2{1, 0}, engine::Vec2{0.3f, 1}}) {
        const IslandLayout laid =
            LayIsland(island, dims, data.LayerCount - data.DiggableLayerCount, IslandSeed(info.BuildingName, level), front);
        const std::string where = info.BuildingName + " #" + std::to_string(level);
        EXPECT_FALSE(laid.props.empty()) << where;
        EXPECT_GT(laid.path.size(), 2u) << where;
        const engine::Vec2 clear = KeepClear(island, dims);
        std::vector<const IslandProp*> all;
        for (const auto* list : {&laid.path, &laid.props})
          for (const IslandProp& p : *list) all.push_back(&p);
        for (const IslandProp* p : all) {
          // The position is a footprint's centre, so it must lie a whole radius outside the
          // rectangle; the 1e-4 only absorbs float rounding.
          EXPECT_GE(Outside(p->position, clear), p->radius - 1e-4f) << where << ": a " << p->mesh;
          EXPECT_LE(std::hypot(p->position.x, p->position.z) + p->radius, laid.radius) << where << ": a " << p->mesh;
          for (const BlockData& b : data.Blocks) {
            // Measured from the cell's own placement rather than from KeepClear, so a wrong
            // rectangle there would still show up here.
            const engine::Vec3 spawn = DigManager::PlacementOf(b, dims.x, dims.y);
            EXPECT_GT(std::hypot(spawn.x - p->position.x, spawn.z - p->position.z), p->radius + island.margin)
                << where << ": a " << p->mesh << " by cell " << b.GridX << "," << b.GridY;
          }
        }
        // Only props take the outer place, so two path stones may touch or overlap. `all` points
        // into `laid`, which lets the address comparison skip the prop itself.
        for (std::size_t i = 0; i < laid.props.size(); ++i)
          for (const IslandProp* other : all) {
            const IslandProp& p = laid.props[i];
            if (other == &p) continue;
            EXPECT_GE(std::hypot(p.position.x - other->position.x, p.position.z - other->position.z),
                      p.radius + other->radius - 1e-4f)
                << where << ": a " << p.mesh << " on a " << other->mesh;
          }
      }
    }
  EXPECT_GT(buildings, 0);
}

// Props are compared exactly, without tolerance, because the same seed must repeat the same
// arithmetic. Path and flyers are compared by count only. The size check comes first so that
// indexing `b` stays in range.
bool SameLayout(const IslandLayout& a, const IslandLayout& b) {
  if (a.props.size() != b.props.size() || a.path.size() != b.path.size() || a.flyers.size() != b.flyers.size())
    return false;
  for (std::size_t i = 0; i < a.props.size(); ++i)
    if (a.props[i].mesh != b.props[i].mesh || !(a.props[i].position == b.props[i].position) ||
        a.props[i].turn != b.props[i].turn || a.props[i].size != b.props[i].size)
      return false;
  return true;
}

// Size, layers and direction stay fixed, so a difference can come only from the seed: once the
// name changes, once the level.
TEST(IslandLayoutTest, ABuildingAlwaysGetsItsOwnIsland) {
  const IslandContent island = ShippedIsland();
  const GridPos dims{6, 6, 0};
  const IslandLayout first = LayIsland(island, dims, 7, IslandSeed("Garden Shed", 0), {-1, -1});
  EXPECT_TRUE(SameLayout(first, LayIsland(island, dims, 7, IslandSeed("Garden Shed", 0), {-1, -1})));
  EXPECT_FALSE(SameLayout(first, LayIsland(island, dims, 7, IslandSeed("Bakery", 0), {-1, -1})));
  EXPECT_FALSE(SameLayout(first, LayIsland(island, dims, 7, IslandSeed("Garden Shed", 1), {-1, -1})));
}

// Tall props keep out of the ground between the camera and the building.
TEST(IslandLayoutTest, TallPropsStandAwayFromTheCamerasSide) {
  IslandContent island;
  island.props.push_back({"tree", "tree", 40, 40, 1, 1, 0.3f, true, {engine::Colour::White}});
  const engine::Vec2 front{-0.7071f, -0.7071f};
  const IslandLayout laid = LayIsland(island, {4, 4, 0}, 5, 99, front);
  // Fewer than the forty asked for may find room, but a handful would prove little about where
  // they stand.
  ASSERT_GT(laid.props.size(), 10u);
  for (const IslandProp& p : laid.props) {
    const float d = std::hypot(p.position.x, p.position.z);
    // `front` has unit length, so this is the cosine of the angle between prop and camera side;
    // below 0.7 means more than about 45 degrees off. A prop at (-3, -3) gives 1 and fails, one at
    // (3, -3) gives 0 and passes.
    EXPECT_LT((p.position.x * front.x + p.position.z * front.y) / d, 0.7f) << p.position.x << "," << p.position.z;
  }
}

class IslandSceneTest : public site_test::SiteTest {};

// Laid on the first frame and again for the next building, and the game's draws are the
// same as on a site without an island.
TEST_F(IslandSceneTest, LayingTheIslandLeavesTheGamesRandomSourceAlone) {
  using site_test::Info;
  using site_test::MakeBuilding;
  const auto play = [&](bool withIsland) {
    scene().Clear();
    runtime.random.Seed(5);
    DigManager& dig = MakeSite({Info("one", MakeBuilding(4, 4, 1, 3)), Info("two", MakeBuilding(6, 5, 1, 3))});
    dig.LoadDefault();
    Island* island = withIsland ? &CreateIsland(dig, ShippedIsland()) : nullptr;
    Seconds(0.1);
    const float firstReach = island ? island->Laid().radius : 0;
    if (island) {
      EXPECT_FALSE(island->Laid().props.empty());
    }
    dig.SkipBuilding();
    Seconds(0.1);
    if (island) {
      EXPECT_GT(island->Laid().radius, firstReach);  // laid again round the larger building
    }
    // The next draw stands for the state of the generator: both runs start from seed 5, so an
    // extra draw made for the island would shift it.
    return runtime.random.Next();
  };
  const std::uint64_t without = play(false);
  EXPECT_EQ(play(true), without);
}

struct BadIsland {
  const char* name;
  const char* json;
  const char* message;
};

class IslandContentTest : public testing::TestWithParam<BadIsland> {};

TEST_P(IslandContentTest, NamesTheFileTheRecordAndTheKey) {
  std::vector<std::string> problems;
  (void)LoadIslandContent(GetParam().json, problems);
  // Exactly one problem is expected, so a fault must not set off further messages.
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
  EXPECT_EQ(problems.front(), GetParam().message);
}

// Each text has a single fault, and keys left out, such as the margin in NoMesh, are not reported.
// In CountBackwards both numbers lie within 0 to 64, so only their order is wrong; list positions
// in messages count from 0.
INSTANTIATE_TEST_SUITE_P(
    Malformed, IslandContentTest,
    testing::Values(
        BadIsland{"NotAnObject", "[1]", "island.json: is not a JSON object"},
        BadIsland{"NoProps", R"({"margin": 1})", "island.json: props: needs a list"},
        BadIsland{"MarginTooSmall", R"({"margin": 0.1, "props": []})",
                  "island.json: margin: needs a number from 0.5 to 10"},
        BadIsland{"GroundNotAColour", R"({"ground": "green", "props": []})",
                  "island.json: ground: needs an HTML colour such as \"#6FAE4E\""},
        BadIsland{"CountBackwards",
                  R"({"props": [{"kind": "rock", "mesh": "rock", "count": [3, 1], "size": [1, 1], "colours": ["#888888"]}]})",
                  "island.json: props[0].count: needs [least, most] from 0 to 64"},
        BadIsland{"NoMesh", R"({"props": [{"kind": "rock", "count": [1, 2], "size": [1, 1], "colours": ["#888888"]}]})",
                  "island.json: props[0].mesh: needs a name"},
        BadIsland{"BadColourInList",
                  R"({"props": [{"kind": "rock", "mesh": "rock", "count": [1, 2], "size": [1, 1], "colours": ["#888888", 5]}]})",
                  "island.json: props[0].colours: [1] is not an HTML colour"},
        BadIsland{"PathWidth", R"({"path": {"width": 9}, "props": []})",
                  "island.json: path.width: needs a number from 0.3 to 3"},
        BadIsland{"SkyBirds", R"({"sky": {"birds": -1}, "props": []})",
                  "island.json: sky.birds: needs a number from 0 to 32"}),
    [](const testing::TestParamInfo<BadIsland>& info) { return std::string(info.param.name); });

}  // namespace
