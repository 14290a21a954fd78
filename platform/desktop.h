// The desktop front end: an SDL2 window with an OpenGL 3.3 core context, the renderers, the
// audio device and the input mapping, and the frame loop that drives an engine::Runtime.
// This header includes neither SDL nor OpenGL, so app/ can hold one without either.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace platform {

// Panels of a toolkit drawn over the game's picture (the building editor's): it sees the
// window's events first, builds its panels before each step of the game and draws after it.
class DesktopOverlay {
 public:
  virtual ~DesktopOverlay() = default;
  // Once the window and its GL context are up (SDL_Window* and SDL_GLContext). False with why.
  virtual bool Init(void* window, void* glContext, std::string& error) = 0;
  // An SDL_Event; true when the panels take it, so the game does not see it.
  virtual bool HandleEvent(const void* event) = 0;
  // Before the game's step: the panels of this frame.
  virtual void BeginFrame(engine::Runtime& runtime) = 0;
  // After the game is drawn, into the same picture.
  virtual void Render() = 0;
  // Before the context goes.
  virtual void Shutdown() = 0;
};

struct DesktopOptions {
  int width = 540, height = 960;  // window size in points (portrait)
  std::string title = "Cobbleton";
  // Quit after this many frames (0: run until closed). Such runs step a fixed 1/60 s per
  // frame, so their pictures repeat run after run.
  int frames = 0;
  std::string screenshot;  // PNG of the last frame, written before quitting
  bool audio = true;
  // Samples a pixel for smooth edges (0 off, 2, 4 or 8); -1 chooses: off where the driver draws
  // on the CPU (a software rasteriser pays for every sample), kDefaultSamples on a GPU.
  int msaa = -1;
  // Where the glyph atlas is kept between runs (empty: baked every run).
  std::string fontCacheDir;
  DesktopOverlay* overlay = nullptr;  // not owned; outlives the Desktop's Run
};

inline constexpr int kDefaultSamples = 4;

// Whether GL_RENDERER names a driver that rasterises on the CPU.
[[nodiscard]] bool IsSoftwareRasteriser(std::string_view renderer);

struct DesktopStats {
  int frames = 0;
  double frameMs = 0;   // mean wall time of a whole frame (events, step, render, swap)
  double stepMs = 0;    // mean time in Runtime::Step
  double renderMs = 0;  // mean time drawing (until the GPU finished, for honest numbers)
  double slowestFrameMs = 0, slowestStepMs = 0, slowestRenderMs = 0;
  int instances = 0;  // mesh instances in the last frame
  int drawCalls = 0;
  int uploads = 0;                    // instances written to the GPU in the last frame
  long long firstFrameUploads = 0;    // ... in the first frame (everything arrives)
  long long laterUploads = 0;         // ... in all the frames after it
  long long laterCanvasBuilds = 0;    // builds of the interface's vertices after the first frame
  int samples = 0;                    // multisampling in use
  std::string renderer;               // GL_RENDERER of the context
  // Start-up: the window and its context, the renderers' set-up (shaders, meshes, the font),
  // and the first frame once the game was built.
  double windowMs = 0, drawingSetupMs = 0, firstFrameMs = 0;
  bool fontFromCache = false;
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
  // Filled by Open: what the driver is, what was chosen, how long it took.
  [[nodiscard]] const DesktopStats& OpenStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
