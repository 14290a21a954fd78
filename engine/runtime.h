// Runtime: what a running game has once per process: the clocks, the input state, the seeded
// random source, the audio model, and the current scene with the numbered scenes it can load.
// The front ends (window, headless script, simulator, tests) all drive it through Step().
//
// One frame (Step):
//   1. clocks advance by the real frame length (game time by it times the time scale)
//   2. input latches the events queued since the last frame
//   3. Start of every component queued to start
//   4. Update of every updating component, in the order they asked for updates
//   5. routines whose wait ended are resumed
//   6. the audio model advances playing sources
//   7. destroys requested during the frame run; a requested scene change happens here
// The front end renders after Step returns, from the render registry.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/math/random.h"
#include "engine/render/render_registry.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {

class Runtime {
 public:
  explicit Runtime(std::uint64_t seed = 0);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Time time;
  Input input;
  Random random;
  AudioSystem audio;
  // What the front end draws, listed by the render components as they are enabled and
  // disabled (before the scene below, so it outlives the scene's last OnDisable).
  RenderRegistry renderables;

  [[nodiscard]] Scene& GetScene() { return *scene_; }

  // Scene builders by number. LoadScene replaces the current scene: immediately between
  // frames, at the end of the frame when called during one.
  void RegisterScene(int id, std::function<void(Scene&)> build);
  [[nodiscard]] bool HasScene(int id) const { return builders_.count(id) > 0; }
  void LoadScene(int id);
  [[nodiscard]] int CurrentSceneId() const { return currentSceneId_; }

  // One frame of `realSeconds`.
  void Step(double realSeconds);
  // Headless: `frames` frames of a fixed step, as fast as the CPU allows.
  void RunFrames(int frames, double step);
  void RunSeconds(double realSeconds, double step);

  // The application's pause, resume and quit, between frames.
  void Pause();
  void Resume();
  void Quit();
  [[nodiscard]] bool Paused() const { return paused_; }

  // The game asks to close (a quit control, the back key on the last screen).
  void RequestQuit() { quitRequested_ = true; }
  [[nodiscard]] bool QuitRequested() const { return quitRequested_; }

  [[nodiscard]] bool InFrame() const { return inFrame_; }

 private:
  void SwapScene(int id);

  std::unique_ptr<Scene> scene_;
  std::map<int, std::function<void(Scene&)>> builders_;
  int currentSceneId_ = -1;
  int pendingScene_ = -1;
  bool inFrame_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
