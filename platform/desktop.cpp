#include "platform/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "platform/audio_device.h"
#include "platform/gl.h"
#include "platform/input_map.h"
#include "platform/scene_renderer.h"
#include "platform/ui_renderer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

struct Desktop::Impl {
  DesktopOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoUp = false;
  SceneRenderer scene;
  UiRenderer ui;
  AudioDevice audio;
  InputMapper input;
  std::string rendererName;

  ~Impl() {
    audio.Close();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoUp) SDL_Quit();
  }

  // One try at a window with a 3.3 core context; `samples` 0 for no multisampling.
  bool TryContext(int samples, bool core) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, core ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    if (core) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context) {
      SDL_DestroyWindow(window);
      window = nullptr;
      return false;
    }
    return true;
  }
};

Desktop::Desktop() : impl_(std::make_unique<Impl>()) {}
Desktop::~Desktop() = default;

bool Desktop::Open(const DesktopOptions& options, std::string& error, bool& noDisplay) {
  Impl& d = *impl_;
  d.options = options;
  noDisplay = false;
#ifdef __linux__
  // Asked first, so that SDL's own attempts at a display do not print lines of their own.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    noDisplay = true;
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
#endif
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    noDisplay = true;
    error = SDL_GetError();
    return false;
  }
  d.videoUp = true;
  // SDL falls back to drivers that draw nowhere; unless asked for by name, that is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && !asked && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                           SDL_strcmp(driver, "evdev") == 0)) {
    noDisplay = true;
    error = std::string("only the \"") + driver + "\" video driver is available";
    return false;
  }
  // Multisampled edges where the driver offers them; a plain core context where it does not.
  if (!d.TryContext(4, true) && !d.TryContext(0, true) && !d.TryContext(0, false)) {
    error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  const char* missing = nullptr;
  if (!gl::Load(&SDL_GL_GetProcAddress, missing)) {
    error = std::string("OpenGL lacks ") + missing;
    return false;
  }
  if (const GLubyte* name = gl::GetString(GL_RENDERER)) d.rendererName = reinterpret_cast<const char*>(name);
  SDL_GL_SetSwapInterval(options.frames > 0 ? 0 : 1);
  if (!d.scene.Init(error) || !d.ui.Init(error)) {
    error = "cannot set up drawing: " + error;
    return false;
  }
  return true;
}

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
}  // namespace

bool Desktop::Run(engine::Runtime& runtime, DesktopStats& stats, std::string& error) {
  Impl& d = *impl_;
  if (d.options.audio) d.audio.Open(runtime.audio);
  const bool fixedStep = d.options.frames > 0;
  bool ok = true;
  bool closing = false;
  auto last = Clock::now();
  double frameMs = 0, stepMs = 0, renderMs = 0;
  int frames = 0;
  while (!closing) {
    const auto frameStart = Clock::now();
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(d.window, &ww, &wh);
    SDL_GL_GetDrawableSize(d.window, &pw, &ph);
    const engine::Vec2 windowSize{static_cast<float>(ww), static_cast<float>(wh)};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) closing = true;
      if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) runtime.Pause();
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) runtime.Resume();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing = true;
      }
      // On a phone, going to the background and back.
      if (e.type == SDL_APP_WILLENTERBACKGROUND) runtime.Pause();
      if (e.type == SDL_APP_DIDENTERFOREGROUND) runtime.Resume();
      d.input.Handle(e, runtime.input, windowSize);
    }
    d.input.EndEvents(runtime.input);
    if (closing) break;
    if (runtime.Paused()) {
      SDL_WaitEventTimeout(nullptr, 100);
      last = Clock::now();
      continue;
    }
    const auto now = Clock::now();
    // A long stall (a drag of the window, a debugger) must not become one giant game step.
    const double dt = fixedStep ? 1.0 / 60.0 : std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
    last = now;
    runtime.input.SetScreenSize(windowSize);
    const auto stepStart = Clock::now();
    runtime.Step(dt);
    const auto stepEnd = Clock::now();
    d.audio.UpdateGains();
    d.scene.Render(runtime, pw, ph);
    d.ui.Render(runtime, windowSize, pw, ph, d.scene.MainCamera(), d.scene.WorldTexts());
    ++frames;
    const bool lastFrame = fixedStep && frames >= d.options.frames;
    if (fixedStep) gl::Finish();
    const auto renderEnd = Clock::now();
    if (lastFrame && !d.options.screenshot.empty()) {
      std::vector<unsigned char> pixels(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4);
      gl::ReadBuffer(GL_BACK);
      gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
      gl::ReadPixels(0, 0, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      const std::size_t row = static_cast<std::size_t>(pw) * 4;
      std::vector<unsigned char> flipped(pixels.size());
      for (int y = 0; y < ph; ++y)
        std::copy_n(&pixels[static_cast<std::size_t>(ph - 1 - y) * row], row, &flipped[static_cast<std::size_t>(y) * row]);
      // The window's alpha is whatever blending left; a picture is opaque.
      for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
      if (!stbi_write_png(d.options.screenshot.c_str(), pw, ph, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write " + d.options.screenshot;
        ok = false;
      }
    }
    SDL_GL_SwapWindow(d.window);
    stepMs += Ms(stepEnd - stepStart);
    renderMs += Ms(renderEnd - stepEnd);
    frameMs += Ms(Clock::now() - frameStart);
    if (runtime.QuitRequested() || lastFrame) break;
    // Where the swap does not wait for the display (no vsync, a virtual screen), hold the
    // loop to about 60 frames a second instead of burning every core on frames nobody sees.
    if (!fixedStep) {
      const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
      if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
    }
  }
  runtime.Quit();
  d.audio.Close();
  stats.frames = frames;
  stats.frameMs = frames ? frameMs / frames : 0;
  stats.stepMs = frames ? stepMs / frames : 0;
  stats.renderMs = frames ? renderMs / frames : 0;
  stats.instances = d.scene.InstancesDrawn();
  stats.drawCalls = d.scene.DrawCalls();
  stats.renderer = d.rendererName;
  return ok;
}

}  // namespace platform
