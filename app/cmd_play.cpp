// `cobbleton play`: the game in a window, or headless driven by a script.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/commands.h"
#include "app/game_setup.h"
#include "app/play_script.h"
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
  int builders = 2;
  std::string script;
};

bool ParseSize(const std::string& text, int& w, int& h) {
  char x = 0;
  std::istringstream in(text);
  return (in >> w >> x >> h) && x == 'x' && in.eof() && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

int PlayHeadless(const PlayOptions& o, int width, int height) {
  PlayScript script;
  ScriptFailure failure;
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      std::cerr << "cobbleton play: cannot read the script " << o.script << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!script.Parse(text.str(), failure)) {
      std::cerr << o.script << ":" << failure.line << ": " << failure.message << "\n";
      return 2;
    }
  }
  engine::Runtime runtime(o.seed);
  runtime.input.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  if (!BuildGameScene(runtime, o.builders)) return 1;
  bool ok = true;
  if (!o.script.empty()) ok = script.Run(runtime, failure);
  if (ok && o.frames > 0) runtime.RunFrames(o.frames, PlayScript::kStep);
  runtime.Quit();
  if (!ok) {
    std::cerr << o.script << ":" << failure.line << ": " << failure.message << "\n";
    return 2;
  }
  return 0;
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
  engine::Log::SetMinimumPrinted(engine::LogLevel::Warning);
  engine::Runtime runtime(o.seed);
  runtime.input.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  if (!BuildGameScene(runtime, o.builders)) return 1;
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
  return 0;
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
  cmd->add_option("--seed", o->seed, "Seed of the game's random numbers");
  cmd->add_option("--size", o->size, "Window size WxH in points (default 540x960)");
  cmd->add_option("--frames", o->frames, "Quit after N frames (fixed 1/60 s steps)")->check(CLI::NonNegativeNumber);
  cmd->add_option("--screenshot", o->screenshot, "Write the last frame as a PNG file");
  cmd->add_option("--builders", o->builders, "Builders on the site (default 2)")->check(BuilderCount());
  cmd->add_flag("--headless", o->headless, "No window: play the script given with --script");
  cmd->add_option("--script", o->script, "Script of player actions for --headless (see README.md)");
  cmd->callback([o, &status] {
    int width = 0, height = 0;
    if (!ParseSize(o->size, width, height)) {
      std::cerr << "cobbleton play: --size takes WxH, such as 540x960\n";
      status = 2;
      return;
    }
    if (!o->dataDir.empty()) engine::Files::SetDataDir(o->dataDir);
    if (o->headless) {
      if (o->script.empty() && o->frames == 0) {
        std::cerr << "cobbleton play: --headless needs --script FILE (or --frames N)\n";
        status = 2;
        return;
      }
      if (!o->screenshot.empty()) std::cerr << "cobbleton play: --screenshot needs the window; ignored\n";
      status = PlayHeadless(*o, width, height);
      return;
    }
    if (!o->script.empty()) {
      std::cerr << "cobbleton play: --script runs with --headless\n";
      status = 2;
      return;
    }
    status = PlayWindow(*o, width, height);
  });
}

}  // namespace app
