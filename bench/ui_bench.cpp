// The interface renderer's work on the CPU each frame, without a window: the game's own
// interface (the game scene as `cobbleton play` starts it, 2 builders, a few seconds played),
// cut into parts as the renderer cuts it (each canvas's own widgets, then one part a child),
// each part watched over the objects it would draw. Per iteration:
//
//   UiWatchUnchanged   every part's Unchanged on an interface that did not change (a frame)
//   UiWatchEnd         every part's reading taken again over the objects it watches (End)
//   UiBatchesOrder     the drawing order of 430 quads laid out as the interface lays them:
//                      panels, buttons on them, captions of glyphs over those
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "builders/builder_controller.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "frame/save_manager.h"
#include "platform/ui_batches.h"
#include "platform/ui_watch.h"
#include "scene/game_scene.h"

namespace {

using namespace cobbleton;
using platform::UiBatches;
using platform::UiWatch;

// One part of the interface: the objects the renderer would walk for it, and its watch.
struct Part {
  engine::Canvas* canvas = nullptr;
  engine::SceneObject* child = nullptr;  // none: the canvas's own widgets
  UiWatch watch;
};

// The game's interface after a few seconds of play, its parts and the frame they stand in.
class Interface {
 public:
  Interface() : folder_(std::filesystem::temp_directory_path() / ("cobbleton-ui-bench-" + std::to_string(::getpid()))) {
    engine::Log::SetMinimumPrinted(engine::LogLevel::Error);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Files::SetDataDir(folder_);
    BuilderTally::Reset();
    BuilderController::ResetStatics();
    SaveManager::ResetStatics();
    runtime_ = std::make_unique<engine::Runtime>(1);
    GameOptions options;
    options.builders = 2;
    options.skipIntro = true;
    std::vector<std::string> problems;
    started_ = RegisterGameScenes(*runtime_, options, problems);
    if (!started_) return;
    for (int i = 0; i < 5 * 30; ++i) runtime_->Step(1.0 / 30.0);
    const std::vector<engine::Canvas*> canvases = UiWatch::DrawnCanvases(runtime_->GetScene());
    frame_ = {{540, 960}, 540, 960, {canvases.begin(), canvases.end()}, true};
    for (engine::Canvas* canvas : canvases) {
      engine::SceneObject& root = canvas->Owner();
      parts_.push_back(std::make_unique<Part>(Part{canvas, nullptr, {}}));
      if (!root.GetComponent<engine::ScrollView>())
        for (std::size_t i = 0; i < root.ChildCount(); ++i)
          parts_.push_back(std::make_unique<Part>(Part{canvas, root.Child(i), {}}));
    }
    for (auto& part : parts_) Take(*part);
  }
  ~Interface() {
    parts_.clear();
    runtime_.reset();
    SaveManager::ResetStatics();
    engine::Files::SetDataDir({});
    std::filesystem::remove_all(folder_);
  }
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] const UiWatch::Frame& Frame() const { return frame_; }
  std::vector<std::unique_ptr<Part>>& Parts() { return parts_; }

  // The part's reading, over the objects the renderer walks for it: a shown object's children
  // are walked, a hidden one's are not.
  void Take(Part& part) const {
    part.watch.Begin();
    engine::SceneObject& root = part.canvas->Owner();
    if (!part.child) {
      Walk(part.watch, root, *part.canvas, root.GetComponent<engine::ScrollView>() != nullptr);
    } else {
      const UiWatch::Widgets w = UiWatch::Find(root);
      part.watch.Watch(root, w);
      if (Shown(root, w, *part.canvas)) Walk(part.watch, *part.child, *part.canvas, true);
    }
    part.watch.End(frame_);
  }

 private:
  static bool Shown(const engine::SceneObject& o, const UiWatch::Widgets& w, const engine::Canvas& canvas) {
    return o.ActiveInHierarchy() && (!w.canvas || w.canvas == &canvas);
  }
  static void Walk(UiWatch& watch, engine::SceneObject& o, const engine::Canvas& canvas, bool children) {
    const UiWatch::Widgets w = UiWatch::Find(o);
    watch.Watch(o, w);
    if (!children || !Shown(o, w, canvas)) return;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Walk(watch, *o.Child(i), canvas, true);
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::Runtime> runtime_;
  bool started_ = false;
  UiWatch::Frame frame_;
  std::vector<std::unique_ptr<Part>> parts_;
};

void UiWatchUnchanged(benchmark::State& state) {
  Interface ui;
  if (!ui.Started()) {
    state.SkipWithError("the game content could not be loaded");
    return;
  }
  long long unchanged = 0;
  for (auto _ : state)
    for (auto& part : ui.Parts()) unchanged += part->watch.Unchanged(ui.Frame()) ? 1 : 0;
  state.counters["parts"] = static_cast<double>(ui.Parts().size());
  state.counters["unchanged_share"] =
      static_cast<double>(unchanged) / static_cast<double>(state.iterations() * static_cast<long long>(ui.Parts().size()));
}
BENCHMARK(UiWatchUnchanged)->Unit(benchmark::kMicrosecond);

void UiWatchEnd(benchmark::State& state) {
  Interface ui;
  if (!ui.Started()) {
    state.SkipWithError("the game content could not be loaded");
    return;
  }
  for (auto _ : state)
    for (auto& part : ui.Parts()) part->watch.End(ui.Frame());
}
BENCHMARK(UiWatchEnd)->Unit(benchmark::kMicrosecond);

// Quads as the interface lays them out on a 540 x 960 screen: panels (shapes), buttons on them
// (shapes, some filled), captions over those (glyphs, a row each).
std::vector<UiBatches::Quad> InterfaceQuads() {
  enum { kGlyphs, kShapes, kFilled, kSweeps, kPrograms };
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<UiBatches::Quad> quads;
  while (quads.size() < 430) {
    const float w = 80 + 380 * unit(random), h = 40 + 120 * unit(random);
    const float x = (540 - w) * unit(random), y = (960 - h) * unit(random);
    quads.push_back({x, y, x + w, y + h, kShapes});
    const float bw = w / 2, bh = h / 2, bx = x + w / 4, by = y + h / 4;
    quads.push_back({bx, by + 5, bx + bw, by + bh + 5, kShapes});
    quads.push_back({bx, by, bx + bw, by + bh, unit(random) < 0.3f ? kFilled : kShapes});
    if (unit(random) < 0.1f) quads.push_back({bx, by, bx + bh, by + bh, kSweeps});
    const int letters = 4 + static_cast<int>(8 * unit(random));
    for (int i = 0; i < letters; ++i) {
      const float gx = bx + 4 + static_cast<float>(i) * 11;
      quads.push_back({gx, by + 4, gx + 12, by + 20, kGlyphs});
    }
  }
  quads.resize(430);
  return quads;
}

void UiBatchesOrder(benchmark::State& state) {
  const std::vector<UiBatches::Quad> quads = InterfaceQuads();
  UiBatches batches(4, 540, 960);
  std::vector<std::size_t> order;
  std::vector<UiBatches::Run> runs;
  for (auto _ : state) {
    order.clear();
    runs.clear();
    batches.Order(quads, order, runs);
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["runs"] = static_cast<double>(runs.size());
}
BENCHMARK(UiBatchesOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
