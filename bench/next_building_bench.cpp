// What finishing a large site and moving on to the next building cost on the frame: the game
// scene with a 30 x 30 x 60 site (54,000 blocks) in place of the first building, each step of
// 1/30 s timed. The large site has had its first frame (its blocks' first Start, which is its
// own lay-out's) before anything is timed. Five iterations, each on a game of its own:
//
//   LargeSiteNextBuilding   the finished site moved on, then three seconds of steps: the fade
//                           to covered, the old site cleared and the next building laid out
//                           under cover, the fade back
//   LargestShippedLayOut    moving on to the progression's largest building from a finished one:
//                           the move's steps with the lay-out spread over frames (Spread) or all
//                           in the move's frame (OneFrame, for comparison)
//   LargeSiteCompletion     the last unfinished block of the site finished and the building
//                           completed (XP, the completion's listeners, the save handed to its
//                           writer) in one step, then a second of steps while the save is written
//
// Counters: max_ms, the longest step of all iterations; median_max_ms, the median of each
// iteration's longest step (the steadier figure on a shared machine); over_4ms, the steps
// longer than 4 ms, per iteration. The iteration time is the sum of the timed steps.
//
// COBBLETON_BENCH_STEPS=1 in the environment prints every timed step longer than 1 ms to the
// error stream, as "iteration step ms".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/save_manager.h"
#include "large_site.h"
#include "site/building_manager.h"
#include "ui/effects/face_camera.h"

namespace {

using namespace cobbleton;

constexpr double kStep = 1.0 / 30.0;
constexpr int kIterations = 5;

// The steps of all iterations of a benchmark, timed, and the counters made of them.
class StepTimes {
 public:
  // Steps the game once and times it.
  void Step(engine::Runtime& runtime) {
    const auto start = std::chrono::steady_clock::now();
    runtime.Step(kStep);
    Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  // A timed part of a step made of more than Runtime::Step.
  void Add(double ms) {
    if (show_ && ms > 1) std::fprintf(stderr, "%d %d %.3f\n", iteration_, step_, ms);
    ++step_;
    total_ += ms;
    longest_ = std::max(longest_, ms);
    over_ += ms > 4 ? 1 : 0;
  }
  // Ends an iteration: its time is the sum of its steps.
  void EndIteration(benchmark::State& state) {
    state.SetIterationTime(total_ / 1e3);
    longestEach_.push_back(longest_);
    total_ = longest_ = 0;
    step_ = 0;
    ++iteration_;
  }
  void Report(benchmark::State& state) {
    if (longestEach_.empty()) return;
    std::vector<double> sorted = longestEach_;
    std::sort(sorted.begin(), sorted.end());
    state.counters["max_ms"] = sorted.back();
    state.counters["median_max_ms"] = sorted[sorted.size() / 2];
    state.counters["over_4ms"] = benchmark::Counter(over_, benchmark::Counter::kAvgIterations);
  }

 private:
  bool show_ = std::getenv("COBBLETON_BENCH_STEPS") != nullptr;
  int iteration_ = 0, step_ = 0;
  double total_ = 0, longest_ = 0, over_ = 0;
  std::vector<double> longestEach_;
};

void LargeSiteNextBuilding(benchmark::State& state) {
  StepTimes times;
  for (auto _ : state) {
    bench_support::LargeSiteGame game(true, "cobbleton-next-building-bench");
    DigManager* site = DigManager::Instance();
    if (!game.LaidOut() || site == nullptr || !site->Completed()) {
      state.SkipWithError("the finished large site could not be laid out");
      return;
    }
    game.GetRuntime().Step(kStep);
    const int before = site->BuildID();
    site->StartNextBuilding();
    for (int i = 0; i < 90; ++i) times.Step(game.GetRuntime());
    if (site->BuildID() != before + 1) state.SkipWithError("the site did not move on");
    times.EndIteration(state);
  }
  times.Report(state);
}
BENCHMARK(LargeSiteNextBuilding)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);

// The large site with every block finished but the last of the top layer.
class AllButOneGame : public bench_support::GameInFolder {
 public:
  AllButOneGame() : GameInFolder("cobbleton-completion-bench") {
    DigManager* site = DigManager::Instance();
    if (!Ok() || site == nullptr) return;
    BuildingData data = bench_support::LargeSite(true);
    data.Blocks.back().Progress = 0;
    site->Reset();
    if (!site->Load(data)) return;
    const int top = site->LayerCount() - 1;
    const auto& grid = site->GetBlocksForLayer(top);
    last_ = grid.back().back();
  }
  [[nodiscard]] Block* Last() const { return last_; }

 private:
  Block* last_ = nullptr;
};

void LargeSiteCompletion(benchmark::State& state) {
  StepTimes times;
  for (auto _ : state) {
    AllButOneGame game;
    DigManager* site = DigManager::Instance();
    if (game.Last() == nullptr || site == nullptr || site->Completed()) {
      state.SkipWithError("the nearly finished large site could not be laid out");
      return;
    }
    game.GetRuntime().Step(kStep);
    // What play has done by then: the camera looked up (each stroke's gold text turns to it)
    // and the layers below the top found complete as the builders finished them.
    (void)MainCamera(game.GetRuntime().GetScene());
    for (int layer = 0; layer + 1 < site->LayerCount(); ++layer) (void)site->IsLayerComplete(layer);
    // The stroke that finishes the last block and the builder's question after it, then the
    // rest of that frame.
    const auto start = std::chrono::steady_clock::now();
    game.Last()->SetComplete();
    const bool finished = site->CheckDigComplete();
    game.GetRuntime().Step(kStep);
    times.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    for (int i = 0; i < 30; ++i) times.Step(game.GetRuntime());
    if (!finished || !site->Completed()) state.SkipWithError("the building was not completed");
    // The save the completion handed over is in this game's folder before the folder goes.
    if (SaveManager* save = SaveManager::Instance()) save->FinishWriting();
    times.EndIteration(state);
  }
  times.Report(state);
}
BENCHMARK(LargeSiteCompletion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);

// Moving on to the largest building of the progression (from a finished one before it): the
// steps of the move, the old building taken down and the largest laid out under the cover.
// OneFrame lays it all out in the move's frame, as the site did before it spread the lay-out.
void LargestShippedLayOut(benchmark::State& state, bool oneFrame) {
  StepTimes times;
  for (auto _ : state) {
    bench_support::GameInFolder game("cobbleton-shipped-lay-out-bench");
    DigManager* site = DigManager::Instance();
    if (!game.Ok() || site == nullptr) {
      state.SkipWithError("the game could not be built");
      return;
    }
    const BuildingProgression& progression = site->CurrentProgression();
    int largest = 1;
    std::size_t blocks = 0;
    for (int level = 1; level <= progression.MaxLevel(); ++level) {
      const auto data = BuildingManager::Load(progression.GetBuilding(level).Data);
      if (data && data->Blocks.size() > blocks) {
        blocks = data->Blocks.size();
        largest = level;
      }
    }
    // The building before it, finished, as a save would restore it.
    if (oneFrame) site->blocksLaidOutPerFrame = SIZE_MAX;
    SaveTable before;
    before.Set("currentBuildID", std::int32_t{largest - 1});
    before.Set("buildingCompleted", true);
    site->Reset();
    site->Load(LoadDataWrapper(before));
    engine::Runtime& runtime = game.GetRuntime();
    for (int i = 0; i < 30; ++i) runtime.Step(kStep);
    site->StartNextBuilding();
    for (int i = 0; i < 120; ++i) times.Step(runtime);
    if (site->BuildID() != largest || site->BlockCount() == 0) state.SkipWithError("the site did not move on");
    state.counters["blocks"] = static_cast<double>(blocks);
    times.EndIteration(state);
  }
  times.Report(state);
}
BENCHMARK_CAPTURE(LargestShippedLayOut, Spread, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kIterations);
BENCHMARK_CAPTURE(LargestShippedLayOut, OneFrame, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kIterations);

}  // namespace
