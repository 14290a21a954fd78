// `cobbleton play`: the game in a window, or headless driven by a script.
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>

#include "app/commands.h"
#include "app/game_setup.h"
#include "app/plain_number.h"
#include "app/play_script.h"
#include "app/session_log.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"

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
};

// Frames a counted run may ask for: about 46 hours at 60 a second.
constexpr int kMaxFrames = 10'000'000;
constexpr int kMinSide = 64, kMaxSide = 8192;

// WxH, each side a whole number from kMinSide to kMaxSide; else the reason.
std::string ParseSize(const std::string& text, int& w, int& h) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return Quoted(text) + " is not WxH, such as 540x960";
  std::string why;
  const auto width = ParseWhole(std::string_view(text).substr(0, x), kMinSide, kMaxSide, why);
  if (!width) return "width " + why;
  const auto height = ParseWhole(std::string_view(text).substr(x + 1), kMinSide, kMaxSide, why);
  if (!height) return "height " + why;
  w = static_cast<int>(*width);
  h = static_cast<int>(*height);
  return {};
}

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
  if (!BuildGameScene(runtime, Override(o.builders))) return 1;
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

int PlayWindow(const PlayOptions& o, int width, int height) {
#ifdef COBBLETON_HAS_WINDOW
  platform::DesktopOptions d;
  d.width = width;
  d.height = height;
  d.frames = o.frames;
  d.screenshot = o.screenshot;
  // Counted runs are checks and measurements; they have nothing to play sound to.
  d.audio = o.frames == 0;
  platform::Desktop desktop;
  std::string error;
  bool noDisplay = false;
  if (!desktop.Open(d, error, noDisplay)) {
    if (noDisplay)
      std::cerr << "cobbleton play: no display (" << error
                << "); try `cobbleton play --headless --script FILE` or `cobbleton sim`\n";
    else
      std::cerr << "cobbleton play: " << error << "; try `cobbleton play --headless --script FILE` or `cobbleton sim`\n";
    return 1;
  }
  engine::Runtime runtime(o.seed);
  runtime.input.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  if (!BuildGameScene(runtime, Override(o.builders))) return 1;
  platform::DesktopStats stats;
  const bool ok = desktop.Run(runtime, stats, error);
  if (o.frames > 0) {
    std::printf("%d frames: %.2f ms a frame (step %.2f, draw %.2f), %d mesh instances in %d draw calls, %s\n",
                stats.frames, stats.frameMs, stats.stepMs, stats.renderMs, stats.instances, stats.drawCalls,
                stats.renderer.c_str());
  }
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
  cmd->add_option("--script", o->script, "Script of player actions for --headless (see README.md)");
  cmd->add_flag("--verbose", o->verbose, "Show every log line on standard error, not only warnings and errors");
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
    if (!o->headless && !o->script.empty()) {
      std::cerr << "cobbleton play: --script runs with --headless\n";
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
    status = o->headless ? PlayHeadless(*o, width, height) : PlayWindow(*o, width, height);
    EndSessionLog();
  });
}

}  // namespace app
