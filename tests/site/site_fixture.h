// Small buildings and a site in a scene, for the site's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "site/block_lookup.h"
#include "site/building_data.h"
#include "site/dig_manager.h"
#include "site/site_setup.h"
#include "tests/common/managers_fixture.h"
#include "tests/common/throwaway.h"

namespace site_test {

// Numbers of the shipped block table.
inline constexpr int kBase = 0, kEmpty = 1, kSoil = 2, kStone = 3, kBrick = 5, kGlass = 7;

inline std::shared_ptr<cobbleton::BlockLookup> ShippedLookup() {
  std::vector<std::string> problems;
  auto lookup = cobbleton::LoadBlockLookup(problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  return lookup;
}

// A building of dx x dy cells: `dig` diggable layers of `digBlock`, the base, and `build`
// building layers of `buildBlock`. `edit` may change any record.
inline cobbleton::BuildingData MakeBuilding(int dx, int dy, int dig, int build, int digBlock = kSoil,
                                            int buildBlock = kBrick,
                                            const std::function<void(cobbleton::BlockData&)>& edit = {}) {
  cobbleton::BuildingData d;
  d.DimensionsX = dx;
  d.DimensionsY = dy;
  d.DiggableLayerCount = dig;
  d.LayerCount = dig + 1 + build;
  for (int layer = 0; layer < d.LayerCount; ++layer)
    for (int x = 0; x < dx; ++x)
      for (int y = 0; y < dy; ++y) {
        cobbleton::BlockData b;
        b.GridX = x;
        b.GridY = y;
        b.GridZ = layer - dig;
        b.BlockID = b.GridZ < 0 ? digBlock : b.GridZ == 0 ? kBase : buildBlock;
        b.hexColour = "FFFFFFFF";
        if (edit) edit(b);
        d.Blocks.push_back(b);
      }
  return d;
}

// A throwaway resource folder (named from `prefix`) whose "Buildings" holds three files: "good"
// (3 x 3), "bad" (the same with record 4 naming no block of the table) and "broken" (its text
// cut short). The caller removes it.
inline std::filesystem::path FolderOfFaultyBuildings(const std::string& prefix) {
  const auto dir = testing_support::ThrowawayFolder(prefix);
  std::filesystem::create_directories(dir / "Buildings");
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / "Buildings" / (name + ".json")) << text;
  };
  cobbleton::BuildingData bad = MakeBuilding(3, 3, 1, 1);
  bad.Blocks[4].BlockID = 999;
  write("good", cobbleton::WriteBuilding(MakeBuilding(3, 3, 1, 1)));
  write("bad", cobbleton::WriteBuilding(bad));
  write("broken", "{\"DimensionsX\": ");
  return dir;
}

inline cobbleton::BuildingInfo Info(const std::string& name, const cobbleton::BuildingData& data, int xp = 10,
                                    float scaling = 1, int sky = 0) {
  cobbleton::BuildingInfo info;
  info.BuildingName = name;
  info.RewardXP = xp;
  info.LayerStrengthScaling = scaling;
  info.skyId = sky;
  info.Data = {name, cobbleton::WriteBuilding(data)};
  return info;
}

// A builder stand-in.
class FakeWorker : public engine::Component, public cobbleton::ISiteWorker {
 public:
  int setUps = 0;
  void SetUp() override { ++setUps; }
};

// A site among the real managers, with what it tells the parts above it recorded.
class SiteTest : public testing_support::ManagersTest {
 protected:
  void SetUp() override {
    testing_support::ManagersTest::SetUp();
    lookup = ShippedLookup();
  }

  // A site with the given progression for group A (and B = the same list reversed if empty).
  cobbleton::DigManager& MakeSite(std::vector<cobbleton::BuildingInfo> a, std::vector<cobbleton::BuildingInfo> b = {}) {
    cobbleton::SiteContent content;
    content.blocks = lookup;
    content.progressionA.SetBuildings(std::move(a));
    content.progressionB.SetBuildings(std::move(b));
    siteObject = &cobbleton::CreateSite(scene(), content);
    auto* dig = siteObject->GetComponent<cobbleton::DigManager>();
    dig->OnLevelRestored.Add([this](int level) { levelsRestored.push_back(level); });
    dig->OnNextBuildingShown.Add([this] { ++nextBuildingsShown; });
    dig->OnComplete.AddListener([this] { ++completeRuns; });
    bar = &scene().CreateObject("Bar").AddComponent<engine::Image>();
    dig->progressBar = engine::Ref<engine::Image>(bar);
    return *dig;
  }

  // Finishes every diggable and buildable block once, layer by layer.
  static int FinishAll(cobbleton::DigManager& dig) {
    int n = 0;
    for (int l = 0; l < dig.LayerCount(); ++l)
      for (auto& column : dig.GetBlocksForLayer(l))
        for (cobbleton::Block* b : column)
          if (b->Type == cobbleton::BlockType::Diggable || b->Type == cobbleton::BlockType::Buildable) {
            b->Interact(b->Strength);
            ++n;
          }
    return n;
  }

  std::shared_ptr<cobbleton::BlockLookup> lookup;
  std::vector<int> levelsRestored;  // the levels the site told the map on load
  int nextBuildingsShown = 0;       // the moves on that told the tutorial to show again
  int completeRuns = 0;             // runs of OnComplete (the tutorial hides)
  engine::SceneObject* siteObject = nullptr;
  engine::Image* bar = nullptr;
};

}  // namespace site_test
