// What the benchmarks of the game scene share: the game in a throwaway data folder, and a
// generated 30 x 30 x 60 site (54,000 blocks) laid out in place of the first building.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "scene/game_scene.h"
#include "site/building_data.h"
#include "site/dig_manager.h"

namespace bench_support {

using namespace cobbleton;
namespace fs = std::filesystem;

// The game scene in a throwaway data folder, removed again at the end.
class GameInFolder {
 public:
  explicit GameInFolder(const char* name) : dir_(fs::temp_directory_path() / name) {
    fs::remove_all(dir_);
    engine::Files::SetDataDir(dir_);
    engine::Log::SetQuiet(true);  // "Saving!" on every iteration
    std::vector<std::string> problems;
    ok_ = RegisterGameScenes(runtime_, GameOptions{.skipIntro = true}, problems);
    if (ok_) runtime_.RunFrames(30, 1.0 / 30.0);
  }
  ~GameInFolder() {
    engine::Log::SetQuiet(false);
    engine::Files::SetDataDir({});
    fs::remove_all(dir_);
  }
  [[nodiscard]] bool Ok() const { return ok_; }
  [[nodiscard]] const fs::path& Dir() const { return dir_; }
  [[nodiscard]] engine::Runtime& GetRuntime() { return runtime_; }

 protected:
  fs::path dir_;
  engine::Runtime runtime_{7};
  bool ok_ = false;
};

constexpr int kSide = 30, kLayers = 60, kDiggable = 20;
constexpr int kSoil = 2, kStone = 3, kBase = 0, kBrick = 5, kGlass = 7;

// 30 x 30 cells, 60 layers: 20 diggable, the base, 39 building layers; a site half way through,
// with the turns, colours and part progress a played site has (finished: every block done).
inline BuildingData LargeSite(bool finished = false) {
  BuildingData d;
  d.DimensionsX = kSide;
  d.DimensionsY = kSide;
  d.DiggableLayerCount = kDiggable;
  d.LayerCount = kLayers;
  d.Blocks.reserve(static_cast<std::size_t>(kSide) * kSide * kLayers);
  static const char* const kColours[] = {"8B5A2BFF", "915E2DFF", "89592AFF", "B5452FFF", "A8D8F0B4"};
  int n = 0;
  for (int layer = 0; layer < kLayers; ++layer) {
    for (int x = 0; x < kSide; ++x) {
      for (int y = 0; y < kSide; ++y, ++n) {
        BlockData b;
        b.GridX = x;
        b.GridY = y;
        b.GridZ = layer - kDiggable;
        const bool dug = layer < kDiggable / 2;
        if (b.GridZ < 0) {
          b.BlockID = (n % 7 == 0) ? kStone : kSoil;
          b.blockType = BlockType::Diggable;
          b.Rotation = static_cast<float>((n % 4) * 90);
          b.Progress = dug ? 1.0f : static_cast<float>(n % 10) * 0.037f;
        } else if (b.GridZ == 0) {
          b.BlockID = kBase;
          b.blockType = BlockType::Base;
        } else {
          b.BlockID = (n % 11 == 0) ? kGlass : kBrick;
          b.blockType = BlockType::Buildable;
          b.Progress = layer < kDiggable + 5 ? 1.0f : 0.0f;
        }
        if (finished) b.Progress = 1000.0f;  // past the strength of any layer
        b.hexColour = kColours[n % 5];
        d.Blocks.push_back(std::move(b));
      }
    }
  }
  return d;
}

// The game scene with the large site laid out in place of the first building.
class LargeSiteGame : public GameInFolder {
 public:
  explicit LargeSiteGame(bool finished = false, const char* folder = "cobbleton-save-bench-large")
      : GameInFolder(folder) {
    DigManager* site = DigManager::Instance();
    if (!Ok() || site == nullptr) return;
    site->Reset();
    laidOut_ = site->Load(LargeSite(finished)) && site->BlockCount() > 0;
  }
  [[nodiscard]] bool LaidOut() const { return laidOut_; }

 private:
  bool laidOut_ = false;
};


}  // namespace bench_support
