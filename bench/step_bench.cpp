// What one game step costs in the real game: the game scene built as `cobbleton sim` builds it
// (fresh statics, seed 1, a throwaway data folder), played for ten minutes of game time by the
// simulator's one move (the next-building control whenever it is offered). Every Step is timed
// on its own; the counters are per step, over all iterations:
//
//   GameStep/builders   mean_us, median_us, p99_us and max_us of one 1/30 s step (the press is not
//                       timed); over_4ms_per_run, the steps of a run longer than 4 ms, and
//                       over_4ms_share, their part of the total step time
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builders/builder_controller.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "frame/save_manager.h"
#include "scene/game_scene.h"

namespace {

using namespace cobbleton;
constexpr double kStep = 1.0 / 30.0;
constexpr int kStepsPerRun = 10 * 60 * 30;  // ten minutes of play

// The next-building control, pressed whenever it is shown and interactable.
class Presser {
 public:
  explicit Presser(engine::Runtime& runtime) : runtime_(runtime) {}
  void Tick() {
    if (!button_) {
      if (auto* o = runtime_.GetScene().Find(std::string("Canvas/") + hud::kNextBuildingButton))
        button_ = engine::Ref<engine::Button>(o->GetComponent<engine::Button>());
      if (!button_) return;
    }
    if (button_->Owner().ActiveInHierarchy() && button_->IsInteractableInHierarchy()) button_->Click();
  }

 private:
  engine::Runtime& runtime_;
  engine::Ref<engine::Button> button_;
};

// Appends the length of every step of one run, in microseconds. False when the game cannot start.
bool PlayOneRun(int builders, std::vector<double>& stepMicros) {
  BuilderTally::Reset();
  BuilderController::ResetStatics();
  SaveManager::ResetStatics();
  auto runtime = std::make_unique<engine::Runtime>(1);
  GameOptions options;
  options.builders = builders;
  options.skipIntro = true;  // measured play starts at once
  std::vector<std::string> problems;
  if (!RegisterGameScenes(*runtime, options, problems)) return false;
  Presser presser(*runtime);
  for (int i = 0; i < kStepsPerRun; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    runtime->Step(kStep);
    const auto t1 = std::chrono::steady_clock::now();
    stepMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    presser.Tick();
  }
  runtime.reset();
  SaveManager::ResetStatics();
  return true;
}

void GameStep(benchmark::State& state) {
  engine::Log::SetMinimumPrinted(engine::LogLevel::Error);
  const auto folder = std::filesystem::temp_directory_path() / ("cobbleton-step-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::Files::SetDataDir(folder);
  std::vector<double> steps;
  steps.reserve(static_cast<std::size_t>(kStepsPerRun) * static_cast<std::size_t>(state.max_iterations));
  bool ok = true;
  for (auto _ : state) {
    const std::size_t before = steps.size();
    if (!PlayOneRun(static_cast<int>(state.range(0)), steps)) {
      ok = false;
      break;
    }
    double total = 0;
    for (std::size_t i = before; i < steps.size(); ++i) total += steps[i];
    state.SetIterationTime(total / 1e6);
    std::filesystem::remove_all(folder);  // each run starts a new game
    std::filesystem::create_directories(folder);
  }
  engine::Files::SetDataDir({});
  std::filesystem::remove_all(folder);
  if (!ok) {
    state.SkipWithError("the game content could not be loaded");
    return;
  }
  double sum = 0;
  for (double s : steps) sum += s;
  std::sort(steps.begin(), steps.end());
  const auto at = [&](double q) { return steps[static_cast<std::size_t>(q * static_cast<double>(steps.size() - 1))]; };
  state.counters["mean_us"] = sum / static_cast<double>(steps.size());
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = steps.back();
  state.counters["median_us"] = at(0.5);
  const auto over4ms = std::count_if(steps.begin(), steps.end(), [](double s) { return s > 4000; });
  state.counters["over_4ms_per_run"] = static_cast<double>(over4ms) / static_cast<double>(state.iterations());
  double spikes = 0;
  for (auto it = steps.end() - over4ms; it != steps.end(); ++it) spikes += *it;
  state.counters["over_4ms_share"] = spikes / sum;
}
BENCHMARK(GameStep)
    ->ArgName("builders")
    ->Arg(2)
    ->Arg(100)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
