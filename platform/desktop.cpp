/*
 * Opens an SDL window with an OpenGL context and drives a game runtime through it, frame by frame.
 * Open has to succeed before Run: it brings up video, the context, the GL functions, the renderers
 * and the optional overlay in that order, as each needs what came before. Run then repeats events,
 * game step, drawing and swap until the window closes, the runtime asks to quit or the frame count
 * is reached. Both work on one Impl, whose destructor takes down whatever was brought up, so a
 * failed Open can simply return.
 */
#include "platform/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/time/frame_pacing.h"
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
// Keeps the fraction: 16,700 microseconds give 16.7, not 16.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

// Null pointers, zero names and false flags mean "not brought up". The destructor goes by them, so
// each must be set as soon as its resource exists.
struct Desktop::Impl {
  DesktopOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoUp = false;
  SceneRenderer scene;
  UiRenderer ui;
  AudioDevice audio;
  InputMapper input;
  // Run copies this when it starts, but samples can still drop to 0 while it draws.
  DesktopStats opened;  // what Open found and chose
  bool overlayUp = false;
  // Multisampled drawing goes to this framebuffer and is resolved into the window's.
  GLuint msaaFramebuffer = 0, msaaColour = 0, msaaDepth = 0;
  // Size of the storage last allocated, compared with the drawable to notice a resize.
  int msaaWidth = 0, msaaHeight = 0;

  // The order matters: the overlay and the GL objects need the context, the context needs its
  // window, and SDL goes last.
  ~Impl() {
    if (overlayUp) options.overlay->Shutdown();
    audio.Close();
    if (msaaFramebuffer && gl::DeleteFramebuffers) {
      gl::DeleteFramebuffers(1, &msaaFramebuffer);
      gl::DeleteRenderbuffers(1, &msaaColour);
      gl::DeleteRenderbuffers(1, &msaaDepth);
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoUp) SDL_Quit();
  }

  // The multisampled framebuffer at the drawable's size; false (drawing then goes straight to
  // the window) when the driver refuses it.
  bool EnsureMultisampled(int width, int height) {
    // Asked on each drawn frame, so an unchanged size returns at once. After a resize the same
    // three names are kept and only their storage is allocated again.
    if (msaaFramebuffer && width == msaaWidth && height == msaaHeight) return true;
    if (!msaaFramebuffer) {
      gl::GenFramebuffers(1, &msaaFramebuffer);
      gl::GenRenderbuffers(1, &msaaColour);
      gl::GenRenderbuffers(1, &msaaDepth);
    }
    // Colour and depth must have the same sample count, or the framebuffer is incomplete.
    const int samples = opened.samples;
    gl::BindRenderbuffer(GL_RENDERBUFFER, msaaColour);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves the window's framebuffer bound whatever the outcome; on success the caller binds the
    // multisampled one itself.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    msaaWidth = width;
    msaaHeight = height;
    if (!complete) {
      engine::Log::Warning("Multisampling (" + std::to_string(samples) + " samples) is not available here; drawing without");
      // Run tests samples before calling here, so the zero makes a refusal final: one warning, and
      // no new try on the next frame.
      opened.samples = 0;
    }
    return complete;
  }

  // One try at a window with a 3.3 core context; `samples` 0 for no multisampling.
  bool TryContext(int samples, bool core) {
    // Attributes outlast a failed try; without the reset, the forward-compatible flag of the core
    // try would carry over into the compatibility one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, core ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    if (core) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    // SDL picks the window's pixel format from the attributes, so they have to be set before this
    // call.
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context) {
      // The next try makes a window of its own. The null keeps the destructor from destroying this
      // one a second time.
      SDL_DestroyWindow(window);
      window = nullptr;
      return false;
    }
    return true;
  }
};

Desktop::Desktop() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
Desktop::~Desktop() = default;

// Looks for a known name anywhere in the string, minding case: "llvmpipe (LLVM, 256 bits)" is
// true. An empty string is false and so counts as a GPU.
bool IsSoftwareRasteriser(std::string_view renderer) {
  for (std::string_view cpu : {"llvmpipe", "softpipe", "SwiftShader", "swrast", "Software Rasterizer",
                               "GDI Generic", "Basic Render Driver", "lavapipe"}) {
    if (renderer.find(cpu) != std::string_view::npos) return true;
  }
  return false;
}

const DesktopStats& Desktop::OpenStats() const { return impl_->opened; }

// After a failure, `error` has the reason and whatever is already up stays until the Desktop is
// destroyed. `noDisplay` is set only where no usable video driver was found, not for a missing
// context or GL function.
bool Desktop::Open(const DesktopOptions& options, std::string& error, bool& noDisplay) {
  Impl& d = *impl_;
  d.options = options;
  noDisplay = false;
  const auto openStart = Clock::now();
#ifdef __linux__
  // Asked first, so that SDL's own attempts at a display do not print lines of their own.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    noDisplay = true;
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
#endif
  // Hints go before SDL_Init, since SDL reads this one while starting video and would otherwise
  // hold the screen saver off.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    noDisplay = true;
    error = SDL_GetError();
    return false;
  }
  // Set before the checks below, so that their early returns still lead to SDL_Quit.
  d.videoUp = true;
  // SDL falls back to drivers that draw nowhere; unless asked for by name, that is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  // With SDL_VIDEODRIVER=offscreen the run goes ahead; if SDL ends up on "offscreen" unasked, Open
  // fails.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && !asked && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                           SDL_strcmp(driver, "evdev") == 0)) {
    noDisplay = true;
    error = std::string("only the \"") + driver + "\" video driver is available";
    return false;
  }
  // The window itself is never multisampled: whether to is only known once the driver is (a
  // multisampled framebuffer of our own does it, see EnsureMultisampled).
  if (!d.TryContext(0, true) && !d.TryContext(0, false)) {
    error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  const char* missing = nullptr;
  // Needs a current context, which SDL_GL_CreateContext has just provided; gl:: calls come only
  // after it.
  if (!gl::Load(&SDL_GL_GetProcAddress, missing)) {
    error = std::string("OpenGL lacks ") + missing;
    return false;
  }
  if (const GLubyte* name = gl::GetString(GL_RENDERER)) d.opened.renderer = reinterpret_cast<const char*>(name);
  // With -1, llvmpipe gets 0 and a GPU gets 4; an explicit 0 stays 0.
  int samples = options.msaa >= 0 ? options.msaa : (IsSoftwareRasteriser(d.opened.renderer) ? 0 : kDefaultSamples);
  if (samples > 0) {
    // Starts at 0, so a query that writes nothing turns multisampling off.
    GLint most = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &most);
    if (samples > most) {
      engine::Log::Warning("Multisampling: " + std::to_string(samples) + " samples asked for, this driver offers " +
                           std::to_string(most));
      samples = most;
    }
  }
  // One sample smooths nothing and counts as off: 8 asked with 4 offered gives 4, with 1 offered
  // gives 0.
  d.opened.samples = samples > 1 ? samples : 0;
  // Runs with a frame count do not wait for the display, which would otherwise show up in their
  // frame times.
  SDL_GL_SetSwapInterval(options.frames > 0 ? 0 : 1);
  const auto setupStart = Clock::now();
  d.opened.windowMs = Ms(setupStart - openStart);
  if (!d.scene.Init(error) || !d.ui.Init(options.fontCacheDir, error)) {
    error = "cannot set up drawing: " + error;
    return false;
  }
  if (options.overlay) {
    if (!options.overlay->Init(d.window, d.context, error)) {
      error = "cannot set up the panels: " + error;
      return false;
    }
    // Set only after Init succeeded: each later call to the overlay, Shutdown included, depends on
    // it.
    d.overlayUp = true;
  }
  d.opened.fontFromCache = d.ui.FontFromCache();
  // The interface's figures are the site's figure, drawn by the scene's renderer.
  platform::SceneRenderer& scene = d.scene;
  // The captured reference holds because scene and ui live in the same Impl, and scene, declared
  // first, is destroyed after ui.
  d.ui.drawModel = [&scene](const engine::UiModel& model, const int (&box)[4], const int (&clip)[4]) {
    scene.DrawModel(model, {box[0], box[1], box[2], box[3]}, {clip[0], clip[1], clip[2], clip[3]});
  };
  d.opened.drawingSetupMs = Ms(Clock::now() - setupStart);
  return true;
}

bool Desktop::Run(engine::Runtime& runtime, DesktopStats& stats, std::string& error) {
  Impl& d = *impl_;
  // Waits until here because the device plays from the runtime's audio, which Open does not have.
  // The loop runs whatever comes of it.
  if (d.options.audio) d.audio.Open(runtime.audio);
  const bool fixedStep = d.options.frames > 0;
  bool ok = true;
  bool closing = false;
  auto last = Clock::now();
  const auto runStart = last;
  // Brings over the start-up figures; the totals and maxima below build on their zeros.
  stats = d.opened;
  double frameMs = 0, stepMs = 0, renderMs = 0;
  int frames = 0;
  // Events tell only of changes, so the starting state comes from the window's flags.
  bool hidden = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_HIDDEN) != 0;
  engine::FrameState pace;
  pace.fixedStep = fixedStep;
  long long canvasBuildsAfterFirst = 0;
  while (!closing) {
    const auto frameStart = Clock::now();
    int ww = 0, wh = 0, pw = 0, ph = 0;
    // Points serve input and layout, pixels serve GL: on a high-density screen a 540x960 window
    // may have a 1080x1920 drawable. Both are read before the events, so a resize handled in this
    // pass shows in the next.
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
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN) hidden = true;
        if (e.window.event == SDL_WINDOWEVENT_SHOWN) hidden = false;
      }
      // On a phone, going to the background and back.
      if (e.type == SDL_APP_WILLENTERBACKGROUND) runtime.Pause();
      if (e.type == SDL_APP_DIDENTERFOREGROUND) runtime.Resume();
      // Goes on to the next event. Closing, pausing and hiding are handled above, so the overlay
      // cannot swallow them.
      if (d.overlayUp && d.options.overlay->HandleEvent(&e)) continue;
      d.input.Handle(e, runtime.input, windowSize);
    }
    d.input.EndEvents(runtime.input);
    if (closing) break;
    pace.minimised = runtime.Paused();
    pace.hidden = hidden;
    // Clears the time left by the previous pass; this first plan only settles whether to step and
    // draw, or how long to sleep when paused.
    pace.spentSeconds = 0;
    const engine::FramePlan plan = engine::FramePacing::Plan(pace);
    if (!plan.step) {
      // Paused (minimised): no step, no drawing; asleep until an event or the wait's end.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(plan.waitSeconds * 1000.0));
      // Restarts the clock, so that the time asleep does not count towards the next step.
      last = Clock::now();
      continue;
    }
    const auto now = Clock::now();
    // A long stall (a drag of the window, a debugger) must not become one giant game step.
    const double dt = fixedStep ? 1.0 / 60.0 : std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
    // Takes the real time, not the clamped one: after a stall of 0.35 s the game moves 0.1 s and
    // the rest is dropped, not caught up.
    last = now;
    runtime.input.SetScreenSize(windowSize);
    if (d.overlayUp) d.options.overlay->BeginFrame(runtime);
    const auto stepStart = Clock::now();
    runtime.Step(dt);
    const auto stepEnd = Clock::now();
    // Runs on undrawn frames too. On drawn ones its time falls after stepEnd and so counts as
    // rendering.
    d.audio.UpdateGains();
    if (!plan.draw) {
      // Stepped but unseen: nothing is drawn, and the loop sleeps the rest of its longer frame.
      pace.spentSeconds = std::chrono::duration<double>(Clock::now() - frameStart).count();
      // Planned again now that the time spent is known, which leaves just the remainder to wait.
      // The null leaves a waking event in the queue for the next poll.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(engine::FramePacing::Plan(pace).waitSeconds * 1000.0));
      // The check at the loop's end is not reached from here. Undrawn passes also stay out of the
      // frame count and the means.
      if (runtime.QuitRequested()) break;
      continue;
    }
    const bool multisampled = d.opened.samples > 0 && d.EnsureMultisampled(pw, ph);
    if (multisampled) gl::BindFramebuffer(GL_FRAMEBUFFER, d.msaaFramebuffer);
    d.scene.Render(runtime, pw, ph);
    d.ui.Render(runtime, windowSize, pw, ph, d.scene.MainCamera(), d.scene.WorldTexts());
    if (d.overlayUp) d.options.overlay->Render();
    if (multisampled) {
      // Resolves the samples into the window's back buffer. A multisampled source needs equal
      // rectangles, and depth is left behind as nothing reads it afterwards.
      gl::BindFramebuffer(GL_READ_FRAMEBUFFER, d.msaaFramebuffer);
      gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      gl::BlitFramebuffer(0, 0, pw, ph, 0, 0, pw, ph, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      // The screenshot's ReadPixels needs a single-sampled source, here the window's framebuffer.
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ++frames;
    const int uploads = d.scene.InstanceUploads();
    (frames == 1 ? stats.firstFrameUploads : stats.laterUploads) += uploads;
    // CanvasBuilds is treated as a running total: 3 after the first frame and 10 now give 7 later
    // builds.
    if (frames == 1) canvasBuildsAfterFirst = d.ui.CanvasBuilds();
    stats.laterCanvasBuilds = d.ui.CanvasBuilds() - canvasBuildsAfterFirst;
    const bool lastFrame = fixedStep && frames >= d.options.frames;
    // Without this the GPU may still be working at renderEnd, and the time would cover little more
    // than handing over commands.
    if (fixedStep) gl::Finish();
    const auto renderEnd = Clock::now();
    // Has to come before the swap, after which the back buffer's contents are undefined.
    if (lastFrame && !d.options.screenshot.empty()) {
      std::vector<unsigned char> pixels(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4);
      gl::ReadBuffer(GL_BACK);
      gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
      gl::ReadPixels(0, 0, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      const std::size_t row = static_cast<std::size_t>(pw) * 4;
      // GL hands out the bottom row first and PNG wants the top one: at a height of 960, output
      // row 0 comes from row 959.
      std::vector<unsigned char> flipped(pixels.size());
      for (int y = 0; y < ph; ++y)
        std::copy_n(&pixels[static_cast<std::size_t>(ph - 1 - y) * row], row, &flipped[static_cast<std::size_t>(y) * row]);
      // The window's alpha is whatever blending left; a picture is opaque.
      for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
      if (!stbi_write_png(d.options.screenshot.c_str(), pw, ph, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write " + d.options.screenshot;
        // The run still ends in the normal way, with swap, figures and Quit; only the result tells
        // of the failure.
        ok = false;
      }
    }
    SDL_GL_SwapWindow(d.window);
    // The whole frame includes the swap and any wait for vsync in it, but not the delay below.
    const double step = Ms(stepEnd - stepStart), render = Ms(renderEnd - stepEnd), whole = Ms(Clock::now() - frameStart);
    stepMs += step;
    renderMs += render;
    frameMs += whole;
    stats.slowestStepMs = std::max(stats.slowestStepMs, step);
    stats.slowestRenderMs = std::max(stats.slowestRenderMs, render);
    stats.slowestFrameMs = std::max(stats.slowestFrameMs, whole);
    if (frames == 1) stats.firstFrameMs = Ms(Clock::now() - runStart);
    if (runtime.QuitRequested() || lastFrame) break;
    // Where the swap does not wait for the display (no vsync, a virtual screen), hold the
    // loop to about 60 frames a second (30 with the battery saver) instead of burning every
    // core on frames nobody sees.
    pace.spentSeconds = std::chrono::duration<double>(Clock::now() - frameStart).count();
    // The cast drops the fraction: a wait of 0.0117 s sleeps 11 ms.
    if (const double wait = engine::FramePacing::Plan(pace).waitSeconds; wait > 0)
      SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }
  // Each way out of the loop leads here, so the runtime quits even if no frame was drawn.
  runtime.Quit();
  d.audio.Close();
  stats.frames = frames;
  // Closing before the first drawn frame leaves 0 frames, and the means stay 0 instead of dividing
  // by zero.
  stats.frameMs = frames ? frameMs / frames : 0;
  stats.stepMs = frames ? stepMs / frames : 0;
  stats.renderMs = frames ? renderMs / frames : 0;
  stats.instances = d.scene.InstancesDrawn();
  stats.drawCalls = d.scene.DrawCalls();
  stats.uploads = d.scene.InstanceUploads();
  // Read again because EnsureMultisampled may have turned it off since the copy at the start.
  stats.samples = d.opened.samples;
  return ok;
}

}  // namespace platform
