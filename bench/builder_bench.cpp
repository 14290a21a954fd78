// What builders cost: one frame of the site against the number of builders and the size of the
// building, the allocations of a stroke and of a steady frame (operator new is counted), and how
// many seconds of play the default game simulates per second of wall time.
//
//   Frame/builders/cells/layers           one 1/30 s frame of a site whose builders have grown in,
//                                         walked to their blocks and strike them (the blocks are
//                                         made too strong to finish, so the frames stay alike);
//                                         counter "time_per_builder_frame" (seconds)
//   Turnover/builders                     small buildings finished one after another by many
//                                         builders, placed anew for each: processor time per
//                                         builder per frame (counter "time_per_builder_frame",
//                                         seconds), which should stay about the same from 100
//                                         to 3000 builders
//   BlockInteract                         Block::Interact alone
//   StrokeAndFrameAllocations             frames of 10 working builders: allocations per frame
//                                         and per stroke
//   AllocationsPerFinishedBlock           what one finished block allocates (not zero; see there)
//   GameSpeed/builders                    the game scene under the autoplayer, as `cobbleton sim`
//                                         plays it: game seconds per wall second (counter
//                                         "game_s_per_wall_s") and processor time per builder
//                                         per frame (counter "time_per_builder_frame", seconds)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "builders/builder_controller.h"
#include "builders/builder_templates.h"
#include "builders/slot_builders.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "frame/object_pool.h"
#include "bench/counting_allocator.h"
#include "frame/save_manager.h"
#include "scene/game_scene.h"
#include "site/building_manager.h"
#include "site/dig_manager.h"
#include "site/site_setup.h"
#include "ui/effects/pool_templates.h"


namespace {

using namespace cobbleton;
constexpr double kStep = 1.0 / 30.0;
constexpr int kSoil = 2, kBase = 0, kBrick = 5;

// dx x dy cells, `layers` layers: the lower ~third diggable, then the base, then building layers.
BuildingData MakeBuilding(int dx, int dy, int layers) {
  BuildingData d;
  const int dig = std::max(1, layers / 3);
  d.DimensionsX = dx;
  d.DimensionsY = dy;
  d.DiggableLayerCount = dig;
  d.LayerCount = layers;
  for (int layer = 0; layer < layers; ++layer)
    for (int x = 0; x < dx; ++x)
      for (int y = 0; y < dy; ++y) {
        BlockData b;
        b.GridX = x, b.GridY = y, b.GridZ = layer - dig;
        b.BlockID = b.GridZ < 0 ? kSoil : b.GridZ == 0 ? kBase : kBrick;
        b.hexColour = "FFFFFFFF";
        d.Blocks.push_back(b);
      }
  return d;
}

const BuilderTemplate& Basic() {
  static std::vector<BuilderTemplate> list = [] {
    std::vector<std::string> problems;
    return *LoadBuilderTemplates(problems);
  }();
  return *BasicTemplate(list);
}

// A site with a generated building (strength scaled up so that nothing finishes) and builders
// that have grown in and started work.
struct Site {
  engine::Runtime runtime{5};
  DigManager* dig = nullptr;

  // `buildings` copies of the building in the progression, for benchmarks that move on.
  Site(int builders, int cells, int layers, float strengthScaling, int buildings = 1) {
    engine::Log::SetMinimumPrinted(engine::LogLevel::Error);
    std::vector<std::string> problems;
    auto content = LoadSiteContent(problems);
    BuildingInfo info;
    info.BuildingName = "bench";
    info.LayerStrengthScaling = strengthScaling;
    info.Data = {"bench", WriteBuilding(MakeBuilding(cells, cells, layers))};
    const std::vector<BuildingInfo> list(static_cast<std::size_t>(buildings), info);
    content->progressionA.SetBuildings(list);
    content->progressionB.SetBuildings(list);
    engine::Scene& scene = runtime.GetScene();
    CreateObjectPool(scene, *LoadPoolObjects(nullptr));
    CreateResourceManager(scene);
    engine::SceneObject& site = CreateSite(scene, *content);
    dig = site.GetComponent<DigManager>();
    scene.CreateObject("Camera").AddComponent<engine::Camera>();
    dig->LoadDefault();
    PlaceSlotBuilders(*dig, Basic().tmpl, builders);
    // Grown in, walked over, striking.
    runtime.RunSeconds(8, kStep);
  }
};

// Seconds of processor time per builder and frame, for a loop of 1800 frames an iteration.
benchmark::Counter PerBuilderFrame(int builders) {
  return benchmark::Counter(1800.0 * builders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Frame(benchmark::State& state) {
  Site site(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
            1e6f);
  const long long before = allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    site.runtime.Step(kStep);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(frames));
  state.counters["time_per_builder_frame"] = benchmark::Counter(
      static_cast<double>(std::max<std::int64_t>(state.range(0), 1)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Frame)
    ->ArgNames({"builders", "cells", "layers"})
    ->ArgsProduct({{1, 10, 100, 1000, 3000}, {5}, {8}})
    ->ArgsProduct({{1, 10, 100, 1000, 3000}, {15}, {30}})
    ->ArgsProduct({{1, 10, 100, 1000, 3000}, {30}, {60}})
    ->Unit(benchmark::kMicrosecond);

// Buildings finished one after another by many builders. Each is small (3 x 3 cells, a layer
// dug and a layer built), so most builders strike a block or two, find nothing more, cheer when
// the building is done and shrink out, and the next building gets as many new ones: what a
// builder costs there, in its whole coming and going, must not grow with the number of
// builders. Counters: processor time per builder per frame, and buildings finished.
void Turnover(benchmark::State& state) {
  const int builders = static_cast<int>(state.range(0));
  Site site(builders, 3, 3, 1, 1000);
  int finished = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1800; ++i) {  // one minute of play
      site.runtime.Step(kStep);
      if (site.dig->Completed() && !site.dig->MovingOn()) {
        ++finished;
        site.dig->StartNextBuilding();
      }
    }
  }
  state.counters["time_per_builder_frame"] = PerBuilderFrame(builders);
  state.counters["buildings"] = benchmark::Counter(finished);
}
BENCHMARK(Turnover)->ArgName("builders")->Arg(100)->Arg(1000)->Arg(3000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BlockInteract(benchmark::State& state) {
  Site site(0, 5, 8, 1e9f);
  Block* b = site.dig->GetBlock(0, 2, 2);
  const long long before = allocations.load();
  for (auto _ : state) {
    b->Interact(0.5f);
    benchmark::DoNotOptimize(b->Progress());
  }
  state.counters["allocs_per_stroke"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BlockInteract);

float TotalProgress(DigManager& dig) {
  float sum = 0;
  for (int l = 0; l < dig.LayerCount(); ++l)
    for (const auto& column : dig.GetBlocksForLayer(l))
      for (const Block* b : column) sum += b->Progress();
  return sum;
}

void StrokeAndFrameAllocations(benchmark::State& state) {
  Site site(10, 10, 12, 1e6f);
  const float stroke = BuilderController::digPower * Basic().data.powerMultiplier;
  long long frames = 0, allocs = 0;
  double strokes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const float progressBefore = TotalProgress(*site.dig);
    state.ResumeTiming();
    const long long before = allocations.load();
    for (int i = 0; i < 300; ++i) site.runtime.Step(kStep);
    allocs += allocations.load() - before;
    frames += 300;
    state.PauseTiming();
    strokes += (TotalProgress(*site.dig) - progressBefore) / stroke;
    state.ResumeTiming();
  }
  state.counters["strokes"] = benchmark::Counter(strokes);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["allocs_per_stroke"] = benchmark::Counter(strokes > 0 ? static_cast<double>(allocs) / strokes : 0);
}
BENCHMARK(StrokeAndFrameAllocations)->Iterations(5)->Unit(benchmark::kMillisecond);

// Not a goal of zero: choosing the next block, walking to it and paying for it (the two routine
// frames, the completion and resource events, the floating text) allocate once per block.
void AllocationsPerFinishedBlock(benchmark::State& state) {
  Site site(10, 10, 12, 1);
  long long allocs = 0, blocks = 0;
  for (auto _ : state) {
    const long long before = allocations.load();
    const long long done = BuilderTally::blocksDug + BuilderTally::blocksBuilt;
    for (int i = 0; i < 1800; ++i) site.runtime.Step(kStep);
    allocs += allocations.load() - before;
    blocks += BuilderTally::blocksDug + BuilderTally::blocksBuilt - done;
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks));
  state.counters["allocs_per_block"] =
      benchmark::Counter(blocks > 0 ? static_cast<double>(allocs) / static_cast<double>(blocks) : 0);
}
BENCHMARK(AllocationsPerFinishedBlock)->Iterations(3)->Unit(benchmark::kMillisecond);

// The game scene in a throwaway data folder, played by the autoplayer.
void GameSpeed(benchmark::State& state) {
  engine::Log::SetMinimumPrinted(engine::LogLevel::Error);
  const auto folder = std::filesystem::temp_directory_path() / ("cobbleton-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::Files::SetDataDir(folder);
  SaveManager::ResetStatics();
  auto runtime = std::make_unique<engine::Runtime>(11);
  GameOptions options;
  options.builders = static_cast<int>(state.range(0));
  options.skipIntro = true;  // measured play starts at once
  std::vector<std::string> problems;
  if (!RegisterGameScenes(*runtime, options, problems)) {
    state.SkipWithError("game content");
    return;
  }
  // The autoplayer's one move: the next-building control whenever it is offered.
  engine::Ref<engine::Button> next;
  auto press = [&] {
    if (!next)
      if (auto* o = runtime->GetScene().Find(std::string("Canvas/") + hud::kNextBuildingButton))
        next = engine::Ref<engine::Button>(o->GetComponent<engine::Button>());
    if (next && next->Owner().ActiveInHierarchy() && next->IsInteractableInHierarchy()) next->Click();
  };
  double game = 0, wall = 0;
  for (auto _ : state) {
    const double start = runtime->time.time;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 1800; ++i) {  // one minute of play
      runtime->Step(kStep);
      press();
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += runtime->time.time - start;
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(game / wall);
  state.counters["time_per_builder_frame"] = PerBuilderFrame(*options.builders);
  runtime.reset();
  SaveManager::ResetStatics();
  engine::Files::SetDataDir({});
  std::filesystem::remove_all(folder);
}
BENCHMARK(GameSpeed)
    ->ArgName("builders")
    ->Arg(2)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
