/*
 * Drives the current scene frame by frame and swaps it for another made by a registered builder.
 * Step raises a flag while the scene runs, and LoadScene reads it: during a frame it only notes
 * the number, which Step acts on after the destroys. Pause, Resume and Quit broadcast between
 * frames, so they flush destroys themselves.
 */
#include "engine/runtime.h"

#include "engine/core/log.h"

namespace engine {

Runtime::Runtime(std::uint64_t seed) : random(seed), scene_(std::make_unique<Scene>(*this)) {}

Runtime::~Runtime() {
  // The scene's components may still talk to the audio model while they go.
  scene_.reset();
}

void Runtime::RegisterScene(int id, std::function<void(Scene&)> build) { builders_[id] = std::move(build); }

void Runtime::LoadScene(int id) {
  if (!HasScene(id)) {
    Log::Warning("No scene with number " + std::to_string(id));
    return;
  }
  if (inFrame_) {
    // A later request in the same frame overwrites this one, so only the last scene asked for is
    // built.
    pendingScene_ = id;
  } else {
    SwapScene(id);
  }
}

void Runtime::SwapScene(int id) {
  scene_->Clear();
  audio.StopAll();
  scene_ = std::make_unique<Scene>(*this);
  currentSceneId_ = id;
  builders_[id](*scene_);
}

void Runtime::Step(double realSeconds) {
  inFrame_ = true;
  time.Advance(realSeconds);
  input.Latch();
  scene_->RunStarts();
  scene_->RunUpdates();
  scene_->RunRoutines();
  audio.Advance(realSeconds);
  scene_->FlushDestroys();
  inFrame_ = false;
  if (pendingScene_ >= 0) {
    const int id = pendingScene_;
    pendingScene_ = -1;
    SwapScene(id);
  }
}

void Runtime::RunFrames(int frames, double step) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(step);
}

void Runtime::RunSeconds(double realSeconds, double step) {
  // Rounds to the nearest whole frame: 1 s in steps of 0.3 s is 3.33 + 0.5, cut to 3 frames.
  const auto frames = static_cast<long long>(realSeconds / step + 0.5);
  for (long long i = 0; i < frames && !quitRequested_; ++i) Step(step);
}

void Runtime::Pause() {
  if (paused_) return;
  paused_ = true;
  scene_->BroadcastPause(true);
  scene_->FlushDestroys();
}

void Runtime::Resume() {
  if (!paused_) return;
  paused_ = false;
  scene_->BroadcastPause(false);
  scene_->FlushDestroys();
}

void Runtime::Quit() {
  scene_->BroadcastQuit();
  scene_->FlushDestroys();
}

}  // namespace engine
