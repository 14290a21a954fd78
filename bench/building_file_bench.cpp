// What building files cost: the site's text for the save and its read back, for a large site
// the benchmark makes itself (30 x 30 cells, 60 layers: 54,000 blocks, half dug and half built,
// with rewards and tints), and the game's start-up, which reads every shipped building.
//
//   SiteText/Write          the site's records as text (WriteBuilding, direct)
//   SiteText/WriteWithDom   the same through the document model, as the game wrote it before
//   SiteText/Read           the game's read of that text (ParseBuilding, lenient: the fast path)
//   SiteText/ReadInFull     the same by the full reader alone, as the game read it before
//   SiteSave/TextConversion the site's part of a save: its records gathered from the laid-out
//                           blocks and written as "buildProgress"
//   SiteSave/Total          the same, then the save table sealed and written to a throwaway
//                           folder as the store does
//   SiteLoad/ToFirstFrame   a sealed save holding the site opened as the store opens it (the
//                           site's progress read and checked while the seal is), the site laid
//                           out, and the first frame stepped (counters: the milliseconds of
//                           each part)
//   SiteLoad/LayOutOnly     the site's records laid out without any text, for the share of
//                           the load that is not reading (counter: allocations per block)
//   StartUp/ToFirstFrame    the game's content read and checked, the game scene built in a
//                           throwaway data folder (a new game) and its first frame stepped; the
//                           building files are read behind it (counter: the milliseconds until
//                           the last of them is read, waited for outside the timed part so that
//                           each start-up begins with nothing being read)
//
// The times are wall time per iteration (manual timing where a fresh scene is built around
// each one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "frame/object_pool.h"
#include "frame/save_data.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"
#include "scene/game_scene.h"
#include "site/building_data.h"
#include "site/building_manager.h"
#include "site/building_reads.h"
#include "site/dig_manager.h"
#include "site/site_setup.h"
#include "tests/site/dom_building_writer.h"
#include "ui/effects/pool_templates.h"
#include "bench/counting_allocator.h"

namespace {

using namespace cobbleton;
using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 30.0;
constexpr int kBase = 0, kSoil = 2, kBrick = 5, kGlass = 7;
constexpr int kSide = 30, kLayers = 60, kDiggable = 20;

// The large site part way through: the upper diggable layers dug, the lower building layers
// built, one layer of each under way; tints vary, one block in forty holds a reward.
BuildingData LargeSite() {
  std::mt19937 random(54000);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  BuildingData d;
  d.DimensionsX = d.DimensionsY = kSide;
  d.DiggableLayerCount = kDiggable;
  d.LayerCount = kLayers;
  constexpr int kDugDown = kDiggable / 2, kBuiltUp = (kLayers - kDiggable - 1) / 2;
  for (int layer = 0; layer < kLayers; ++layer)
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y) {
        BlockData b;
        b.GridX = x, b.GridY = y, b.GridZ = layer - kDiggable;
        b.Rotation = static_cast<float>(90 * static_cast<int>(random() % 4));
        if (b.GridZ < 0) {
          b.BlockID = kSoil;
          b.blockType = BlockType::Diggable;
          const int depth = -b.GridZ;
          b.Progress = depth < kDugDown ? 0.0f : depth == kDugDown ? unit(random) : 1.0f;
        } else if (b.GridZ == 0) {
          b.BlockID = kBase;
        } else {
          b.BlockID = (x + y) % 7 == 0 ? kGlass : kBrick;
          b.blockType = BlockType::Buildable;
          b.Progress = b.GridZ < kBuiltUp ? 1.0f : b.GridZ == kBuiltUp ? unit(random) : 0.0f;
        }
        char colour[9];
        std::snprintf(colour, sizeof colour, "%02X%02X%02XFF", static_cast<unsigned>(random() % 256),
                      static_cast<unsigned>(random() % 256), static_cast<unsigned>(random() % 256));
        b.hexColour = colour;
        if (random() % 40 == 0) {
          b.HasReward = true;
          const int kind = static_cast<int>(random() % kRewardTypeCount);
          b.RewardData.id = kind;
          b.RewardData.rewardType = static_cast<RewardType>(kind);
          b.RewardData.rewardValue = kind == 3 ? 2.5f : 100.0f;
          b.RewardData.hexColour = b.hexColour;
        }
        d.Blocks.push_back(std::move(b));
      }
  return d;
}

const BuildingData& Site() {
  static const BuildingData site = LargeSite();
  return site;
}

const std::string& SiteText() {
  static const std::string text = WriteBuilding(Site());
  return text;
}

const SiteContent& Content() {
  static const SiteContent content = [] {
    engine::Log::SetMinimumPrinted(engine::LogLevel::Error);
    std::vector<std::string> problems;
    auto c = LoadSiteContent(problems);
    if (!c) std::abort();
    return std::move(*c);
  }();
  return content;
}

// A throwaway data folder for the benchmarks that write.
struct ThrowawayFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cobbleton-building-bench-" + std::to_string(::getpid()));
  ThrowawayFolder() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    engine::Files::SetDataDir(path);
  }
  ~ThrowawayFolder() {
    engine::Files::SetDataDir({});
    std::filesystem::remove_all(path);
  }
};

// A scene with the site, whose only level is the large site as a fresh building.
struct SiteScene {
  std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>(3);
  DigManager* dig = nullptr;

  SiteScene() {
    SiteContent content = Content();
    BuildingInfo info;
    info.BuildingName = "large site";
    BuildingData fresh = Site();
    for (BlockData& b : fresh.Blocks) b.Progress = 0;
    // As LoadProgression hands it out: with its parse.
    info.Data = BuildingManager::Prepare("large", WriteBuilding(fresh));
    content.progressionA.SetBuildings({info});
    content.progressionB.SetBuildings({info});
    engine::Scene& scene = runtime->GetScene();
    CreateObjectPool(scene, *LoadPoolObjects(nullptr));
    CreateResourceManager(scene);
    dig = CreateSite(scene, content).GetComponent<DigManager>();
    CreateSiteCamera(scene, *dig);
  }
};

void SiteTextWrite(benchmark::State& state) {
  const BuildingData& site = Site();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = WriteBuilding(site);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["blocks"] = static_cast<double>(site.Blocks.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(SiteTextWrite)->Name("SiteText/Write")->Unit(benchmark::kMillisecond);

void SiteTextWriteWithDom(benchmark::State& state) {
  const BuildingData& site = Site();
  for (auto _ : state) {
    std::string text = site_test::WriteBuildingWithDom(site);
    if (text != SiteText()) state.SkipWithError("the two writers disagree");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SiteText().size()));
}
BENCHMARK(SiteTextWriteWithDom)->Name("SiteText/WriteWithDom")->Unit(benchmark::kMillisecond);

void SiteTextRead(benchmark::State& state, BuildingParse (*read)(std::string_view, ReadMode)) {
  const std::string& text = SiteText();
  for (auto _ : state) {
    BuildingParse parse = read(text, ReadMode::Lenient);
    if (!parse.data) state.SkipWithError("the site's text does not read");
    benchmark::DoNotOptimize(parse);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(SiteTextRead, Read, &ParseBuilding)->Name("SiteText/Read")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SiteTextRead, ReadInFull, &ParseBuildingInFull)
    ->Name("SiteText/ReadInFull")
    ->Unit(benchmark::kMillisecond);

// TextConversion: the site's part of a save on the frame. Total: that, the whole file sealed and
// written in one go: the simple path, for comparison with the game's writer, which overlaps
// the work (save_bench's LargeSiteSave).
void SiteSave(benchmark::State& state, bool total) {
  ThrowawayFolder folder;
  SiteScene scene;
  if (!scene.dig->Load(Site())) {
    state.SkipWithError("the site does not lay out");
    return;
  }
  scene.runtime->Step(kStep);
  SaveTable table;
  for (auto _ : state) {
    scene.dig->Save(SaveDataWrapper(table));
    if (total && !engine::Files::WriteAtomic(folder.path / "save.txt", SealSaveFile(table))) {
      state.SkipWithError("the save cannot be written");
    }
  }
  if (const auto* text = std::get_if<std::string>(table.Get("buildProgress"))) {
    state.counters["text_bytes"] = static_cast<double>(text->size());
  }
}
BENCHMARK_CAPTURE(SiteSave, TextConversion, false)->Name("SiteSave/TextConversion")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SiteSave, Total, true)->Name("SiteSave/Total")->Unit(benchmark::kMillisecond);

void SiteLoad(benchmark::State& state) {
  SaveTable saved;
  saved.Set("buildProgress", SiteText());
  saved.Set("currentBuildID", 0);
  saved.Set("buildingCompleted", false);
  const std::string file = SealSaveFile(saved);
  int blocks = 0;
  double open = 0, restore = 0, frame = 0;
  const auto seconds = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  };
  for (auto _ : state) {
    SiteScene scene;
    const auto start = Clock::now();
    // As the store opens it: the site reads its progress ahead while the seal is checked.
    SaveOpenResult opened =
        OpenSaveFile(file, [&scene](const SaveTable& table) { scene.dig->PrepareLoad(LoadDataWrapper(table)); });
    if (!opened.read.table) {
      state.SkipWithError("the save does not open");
      break;
    }
    const auto opening = Clock::now();
    scene.dig->Load(LoadDataWrapper(*opened.read.table));
    const auto restoring = Clock::now();
    scene.runtime->Step(kStep);
    const auto end = Clock::now();
    state.SetIterationTime(seconds(start, end));
    open += seconds(start, opening);
    restore += seconds(opening, restoring);
    frame += seconds(restoring, end);
    blocks = scene.dig->BlockCount();
    if (scene.dig->LayerCount() != kLayers) state.SkipWithError("the saved site was not laid out");
  }
  // Milliseconds per load: the save file opened with the site's progress read, the site laid
  // out, the frame.
  const auto perLoad = [&](double total) { return 1000 * total / static_cast<double>(state.iterations()); };
  state.counters["open_ms"] = perLoad(open);
  state.counters["restore_ms"] = perLoad(restore);
  state.counters["frame_ms"] = perLoad(frame);
  state.counters["work_blocks"] = blocks;
}
BENCHMARK(SiteLoad)->Name("SiteLoad/ToFirstFrame")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void SiteLayOut(benchmark::State& state) {
  long long made = 0;
  for (auto _ : state) {
    SiteScene scene;
    const long long before = allocations.load();
    const auto start = Clock::now();
    if (!scene.dig->Load(Site())) state.SkipWithError("the site does not lay out");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    made += allocations.load() - before;
  }
  // Allocations of the lay-out for each block of the site.
  state.counters["allocs_per_block"] =
      static_cast<double>(made) / static_cast<double>(state.iterations() * Site().Blocks.size());
}
BENCHMARK(SiteLayOut)->Name("SiteLoad/LayOutOnly")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void StartUp(benchmark::State& state) {
  ThrowawayFolder folder;
  engine::Log::SetMinimumPrinted(engine::LogLevel::Error);
  double allRead = 0;
  for (auto _ : state) {
    SaveManager::ResetStatics();
    const auto start = Clock::now();
    auto runtime = std::make_unique<engine::Runtime>(1);
    std::vector<std::string> problems;
    if (!RegisterGameScenes(*runtime, GameOptions{.skipIntro = true}, problems)) {
      state.SkipWithError("game content");
      break;
    }
    runtime->Step(kStep);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    WaitForReadsBehind();
    allRead += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    runtime.reset();
    std::filesystem::remove_all(folder.path);
    std::filesystem::create_directories(folder.path);
  }
  SaveManager::ResetStatics();
  state.counters["all_read_ms"] = allRead / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(StartUp)->Name("StartUp/ToFirstFrame")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
