// `cobbleton play`: the game in a window, or headless driven by a script.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>

#include "app/commands.h"
#include "app/game_setup.h"
#include "app/look_aids.h"
#include "app/save_import.h"
#include "app/plain_number.h"
#include "app/play_script.h"
#include "app/session_log.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "site/dig_manager.h"

#ifdef COBBLETON_HAS_WINDOW
#include "platform/desktop.h"
#endif

namespace app {

namespace {

struct PlayOptions {
  std::string dataDir;
  std::uint64_t seed = 0;
  std::string size = "540x960";
  int frames = 0;
  std::string screenshot;
  bool headless = false;
  int builders = -1;  // not given: the roster and the slots decide
  std::string script;
  bool verbose = false;
  int msaa = -1;
  bool stats = false;
  std::string siteFile;
  bool skipIntro = false;
  std::string look;
};

// Frames a counted run may ask for: about 46 hours at 60 a second.
constexpr int kMaxFrames = 10'000'000;
// `--builders K` when given.
std::optional<int> Override(int builders) {
  if (builders < 0) return std::nullopt;
  return builders;
}

// The script's text, or nullopt after saying on standard error why it cannot be read.
std::optional<std::string> ReadScript(const std::string& path) {
  std::string why;
  std::optional<std::string> text = engine::Files::ReadAll(path, &why, PlayScript::kMaxScriptBytes);
  if (!text) std::cerr << "cobbleton play: cannot read the script " << path << ": " << why << "\n";
  return text;
}

// Lays out the building file `path` on the site in place of the one the game chose, as moving
// on to it would (a measuring aid: large sites without playing up to them). The game lays out
// its own building in its first frame's starts, so a frame of no length comes first.
bool LoadSiteFile(engine::Runtime& runtime, const std::string& path) {
  std::string why;
  const auto text = engine::Files::ReadAll(path, &why);
  if (!text) {
    std::cerr << "cobbleton play: --site-file " << path << ": " << why << "\n";
    return false;
  }
  runtime.Step(0);
  cobbleton::DigManager* site = cobbleton::DigManager::Instance();
  if (!site) {
    std::cerr << "cobbleton play: --site-file: the game has no site\n";
    return false;
  }
  site->Reset();
  if (!site->Load(cobbleton::TextAsset{path, *text})) {
    std::cerr << "cobbleton play: --site-file " << path << ": not a building the site can lay out\n";
    return false;
  }
  return true;
}

// `--look NAME` (app/look_aids.h).
bool Look(engine::Runtime& runtime, const std::string& name) {
  std::string why;
  if (ApplyLook(runtime, name, why)) return true;
  std::cerr << "cobbleton play: --look " << name << ": " << why << "\n";
  return false;
}

int PlayHeadless(const PlayOptions& o, int width, int height) {
  PlayScript script;
  ScriptFailure failure;
  if (!o.script.empty()) {
    const std::optional<std::string> text = ReadScript(o.script);
    if (!text) return 2;
    if (!script.Parse(*text, failure)) {
      std::cerr << o.script << ":" << failure.line << ": " << failure.message << "\n";
      return 2;
    }
  }
  engine::Runtime runtime(o.seed);
  runtime.input.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  if (!BuildGameScene(runtime, Override(o.builders), o.skipIntro)) return 1;
  if (!o.siteFile.empty() && !LoadSiteFile(runtime, o.siteFile)) return 2;
  if (!o.look.empty() && !Look(runtime, o.look)) return 2;
  const bool ok = script.Run(runtime, failure);
  if (ok) script.PlayFrames(runtime, o.frames);
  runtime.Quit();
  const bool saved = FinalSaveWritten("play");
  if (!ok) {
    std::cerr << o.script << ":" << failure.line << ": " << failure.message << "\n";
    return 2;
  }
  return saved ? 0 : 1;
}

#ifdef COBBLETON_HAS_WINDOW
void PrintStats(const platform::DesktopStats& s, double sceneMs) {
  std::printf("frame: %.2f ms a frame, slowest %.2f\n", s.frameMs, s.slowestFrameMs);
  std::printf("step: %.3f ms a frame, slowest %.3f\n", s.stepMs, s.slowestStepMs);
  std::printf("draw: %.2f ms a frame, slowest %.2f\n", s.renderMs, s.slowestRenderMs);
  std::printf("last frame: %d draw calls, %d mesh instances, %d uploaded\n", s.drawCalls, s.instances, s.uploads);
  std::printf("uploads: %lld instances in the first frame, %lld in the %d after it\n", s.firstFrameUploads,
              s.laterUploads, s.frames > 0 ? s.frames - 1 : 0);
  std::printf("interface: %lld parts built again in the %d frames after the first\n", s.laterCanvasBuilds,
              s.frames > 0 ? s.frames - 1 : 0);
  if (s.samples > 0)
    std::printf("multisampling: %d samples\n", s.samples);
  else
    std::printf("multisampling: off\n");
  std::printf("start-up: window and context %.0f ms, drawing set-up %.0f ms (glyphs %s), the game meanwhile %.0f ms, "
              "first frame %.0f ms\n",
              s.windowMs, s.drawingSetupMs, s.fontFromCache ? "from the cache" : "baked", sceneMs, s.firstFrameMs);
  std::printf("renderer: %s\n", s.renderer.c_str());
}
#endif

int PlayWindow(const PlayOptions& o, int width, int height) {
#ifdef COBBLETON_HAS_WINDOW
  platform::DesktopOptions d;
  d.width = width;
  d.height = height;
  d.frames = o.frames;
  d.screenshot = o.screenshot;
  d.msaa = o.msaa;
  d.fontCacheDir = (engine::Files::DataDir() / "cache").string();
  // Counted runs are checks and measurements; they have nothing to play sound to.
  d.audio = o.frames == 0;
  engine::Runtime runtime(o.seed);
  runtime.input.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  // The game is built on a second thread while the window, its context and the renderers are
  // set up: the one touches only the runtime, the other only SDL and OpenGL.
  int built = 0;  // what to exit with when the game could not be built
  double sceneMs = 0;
  std::thread builder([&] {
    const auto sceneStart = std::chrono::steady_clock::now();
    if (!BuildGameScene(runtime, Override(o.builders), o.skipIntro))
      built = 1;
    else if (!o.siteFile.empty() && !LoadSiteFile(runtime, o.siteFile))
      built = 2;
    else if (!o.look.empty() && !Look(runtime, o.look))
      built = 2;
    sceneMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sceneStart).count();
  });
  platform::Desktop desktop;
  std::string error;
  bool noDisplay = false;
  const bool opened = desktop.Open(d, error, noDisplay);
  builder.join();
  if (!opened) {
    if (noDisplay)
      std::cerr << "cobbleton play: no display (" << error
                << "); try `cobbleton play --headless --script FILE` or `cobbleton sim`\n";
    else
      std::cerr << "cobbleton play: " << error << "; try `cobbleton play --headless --script FILE` or `cobbleton sim`\n";
    return 1;
  }
  if (built) return built;
  // A script plays first (unseen, at its own step); the window then shows where it left the game.
  if (!o.script.empty()) {
    PlayScript script;
    ScriptFailure failure;
    const std::optional<std::string> text = ReadScript(o.script);
    if (!text) return 2;
    if (!script.Parse(*text, failure) || !script.Run(runtime, failure)) {
      std::cerr << o.script << ":" << failure.line << ": " << failure.message << "\n";
      return 2;
    }
  }
  platform::DesktopStats stats;
  const bool ok = desktop.Run(runtime, stats, error);
  if (o.frames > 0) {
    std::printf("%d frames: %.2f ms a frame (step %.2f, draw %.2f), %d mesh instances in %d draw calls, %s\n",
                stats.frames, stats.frameMs, stats.stepMs, stats.renderMs, stats.instances, stats.drawCalls,
                stats.renderer.c_str());
  }
  if (o.stats) PrintStats(stats, sceneMs);
  if (!ok) {
    std::cerr << "cobbleton play: " << error << "\n";
    return 1;
  }
  return FinalSaveWritten("play") ? 0 : 1;
#else
  (void)o;
  (void)width;
  (void)height;
  std::cerr << "cobbleton play: this build has no window; try `cobbleton play --headless --script FILE` or "
               "`cobbleton sim`\n";
  return 1;
#endif
}

}  // namespace

void AddPlayCommand(CLI::App& cli, int& status) {
  auto* cmd = cli.add_subcommand("play", "Play the game in a window (or headless, driven by a script)");
  auto o = std::make_shared<PlayOptions>();
  cmd->add_option("--data-dir", o->dataDir, "Folder of the save file (default: the XDG data home)");
  cmd->add_option("--seed", o->seed, "Seed of the game's random numbers")
      ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
  cmd->add_option("--size", o->size, "Window size WxH in points, each 64..8192 (default 540x960)");
  cmd->add_option("--frames", o->frames, "Quit after N frames (fixed 1/60 s steps)")->check(WholeNumber(1, kMaxFrames));
  cmd->add_option("--screenshot", o->screenshot, "Write the last frame as a PNG file");
  cmd->add_option("--builders", o->builders,
                  "Development override: every building starts with K basic builders in unlocked slots")
      ->check(WholeNumber(0, kMaxBuilders));
  cmd->add_flag("--headless", o->headless, "No window: play the script given with --script");
  cmd->add_option("--script", o->script, "Script of player actions (see README.md); with the window it plays before the window's frames");
  cmd->add_flag("--verbose", o->verbose, "Show every log line on standard error, not only warnings and errors");
  cmd->add_option("--msaa", o->msaa, "Multisampling: 0 (off), 2, 4 or 8 samples (default: off on a software "
                                     "renderer, 4 on a GPU)")
      ->check(CLI::IsMember({0, 2, 4, 8}));
  cmd->add_flag("--skip-intro", o->skipIntro, "Start playing at once, without the introduction");
  cmd->add_flag("--stats", o->stats, "Print frame, draw and start-up figures when the window closes");
  // A measuring aid, documented in README.md: not a way to play.
  cmd->add_option("--site-file", o->siteFile, "Lay out this building file on the site")->group("");
  cmd->add_option("--look", o->look, "Put the game in a state worth a screenshot")->group("");
  cmd->callback([o, &status] {
    int width = 0, height = 0;
    if (const std::string why = ParseSize(o->size, width, height); !why.empty()) {
      std::cerr << "cobbleton play: --size: " << why << "\n";
      status = 2;
      return;
    }
    if (o->headless && o->script.empty() && o->frames == 0) {
      std::cerr << "cobbleton play: --headless needs --script FILE (or --frames N)\n";
      status = 2;
      return;
    }
    if (o->headless && !o->screenshot.empty()) std::cerr << "cobbleton play: --screenshot needs the window; ignored\n";
    if (!o->dataDir.empty()) engine::Files::SetDataDir(o->dataDir);
    if (!PrepareDataFolder("play")) {
      status = 1;
      return;
    }
    StartSessionLog(o->verbose);
    BindWindowImport();
    status = o->headless ? PlayHeadless(*o, width, height) : PlayWindow(*o, width, height);
    EndSessionLog();
  });
}

}  // namespace app
