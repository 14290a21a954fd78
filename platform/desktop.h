// The desktop front end: an SDL2 window with an OpenGL 3.3 core context, the renderers, the
// audio device and the input mapping, and the frame loop that drives an engine::Runtime.
// This header includes neither SDL nor OpenGL, so app/ can hold one without either.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Runtime;
}

namespace platform {

struct DesktopOptions {
  int width = 540, height = 960;  // window size in points (portrait)
  std::string title = "Cobbleton";
  // Quit after this many frames (0: run until closed). Such runs step a fixed 1/60 s per
  // frame, so their pictures repeat run after run.
  int frames = 0;
  std::string screenshot;  // PNG of the last frame, written before quitting
  bool audio = true;
};

struct DesktopStats {
  int frames = 0;
  double frameMs = 0;   // mean wall time of a whole frame (events, step, render, swap)
  double stepMs = 0;    // mean time in Runtime::Step
  double renderMs = 0;  // mean time drawing (until the GPU finished, for honest numbers)
  int instances = 0;    // mesh instances in the last frame
  int drawCalls = 0;
  std::string renderer;  // GL_RENDERER of the context
};

class Desktop {
 public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Opens the window, the GL context, the renderers and the audio device. False with a one-line
  // reason: `noDisplay` tells apart "there is no display at all" from other failures.
  bool Open(const DesktopOptions& options, std::string& error, bool& noDisplay);
  // Runs frames until the window closes, the game asks to quit, or the frame count is reached;
  // the runtime then quits (the save store saves). False if the screenshot could not be written.
  bool Run(engine::Runtime& runtime, DesktopStats& stats, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
