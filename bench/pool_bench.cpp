// Cost of the pooled effects that appear on almost every finished block, and proof that their
// steady state allocates nothing: operator new is counted, and a benchmark whose measured loop
// allocates reports an error instead of a time.
//
//   pool_round_trip      GetFromPool + ReturnToPool of a spare "GoldText"
//   floating_text_show   take a "GoldText", UpdateText, run frames until it returns itself
//   audio_play           AudioManager::Play of a named effect, frames until its player returns
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/runtime.h"
#include "bench/counting_allocator.h"
#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"
#include "ui/audio_manager.h"
#include "ui/effects/floating_text.h"
#include "ui/effects/pool_templates.h"


namespace {

using namespace cobbleton;
constexpr double kStep = 1.0 / 60.0;

struct Game {
  engine::Runtime runtime{7};
  Game() {
    auto objects = LoadPoolObjects(nullptr);
    CreateObjectPool(runtime.GetScene(), std::move(*objects));
    engine::SceneObject& cam = runtime.GetScene().CreateObject("Camera");
    cam.AddComponent<engine::Camera>();
    cam.transform.SetLocalPosition({0, 10, 10});
    auto effects = LoadSoundEffects(nullptr);
    CreateAudioManager(runtime.GetScene(), std::move(*effects));
    runtime.Step(kStep);
  }
};

void ReportAllocations(benchmark::State& state, long long before, long long iterations) {
  const long long count = allocations.load() - before;
  state.counters["allocs_per_iter"] = iterations ? static_cast<double>(count) / static_cast<double>(iterations) : 0;
  if (count != 0) state.SkipWithError("the steady state allocated");
}

void pool_round_trip(benchmark::State& state) {
  Game game;
  ObjectPool* pool = ObjectPool::Instance();
  // Warm: every list and scratch buffer at its working size.
  for (int i = 0; i < 4; ++i) pool->ReturnToPool(*pool->GetFromPool("Pinata Explosion"));
  const long long before = allocations.load();
  long long n = 0;
  for (auto _ : state) {
    engine::SceneObject* obj = pool->GetFromPool("Pinata Explosion");
    pool->ReturnToPool(*obj);
    benchmark::DoNotOptimize(obj);
    ++n;
  }
  ReportAllocations(state, before, n);
}
BENCHMARK(pool_round_trip);

void floating_text_show(benchmark::State& state) {
  Game game;
  ObjectPool* pool = ObjectPool::Instance();
  const auto show = [&] {
    engine::SceneObject* obj = pool->GetFromPool("GoldText");
    auto* text = obj->GetComponent<FloatingText>();
    text->UpdateText("12.3k", 1.2f, engine::Vec3{0, 0.5f, 0});
    int frames = 0;
    while (obj->ActiveSelf()) {
      game.runtime.Step(kStep);
      ++frames;
    }
    return frames;
  };
  for (int i = 0; i < 3; ++i) show();
  const long long before = allocations.load();
  long long n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(show());
    ++n;
  }
  ReportAllocations(state, before, n);
}
BENCHMARK(floating_text_show)->Unit(benchmark::kMicrosecond);

void audio_play(benchmark::State& state) {
  Game game;
  AudioManager* audio = AudioManager::Instance();
  const auto play = [&] {
    engine::AudioSource* source = audio->Play("GoldEarned", engine::Vec3{1, 2, 3}, 1);
    engine::SceneObject& player = source->Owner();
    while (player.ActiveSelf()) game.runtime.Step(kStep);
  };
  for (int i = 0; i < 8; ++i) play();
  const long long before = allocations.load();
  long long n = 0;
  for (auto _ : state) {
    play();
    ++n;
  }
  ReportAllocations(state, before, n);
}
BENCHMARK(audio_play)->Unit(benchmark::kMicrosecond);

}  // namespace
