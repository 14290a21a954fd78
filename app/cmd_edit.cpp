// `cobbleton edit [FILE]`: the building editor in a window (the setup screen, or FILE opened),
// or headless playing an editor script. Files are saved to, and the setup screen lists, one
// folder: the content's Buildings folder unless --dir names another.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/commands.h"
#include "app/plain_number.h"
#include "editor/building_editor.h"
#include "editor/editor_scene.h"
#include "editor/editor_script.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "site/block_lookup.h"

#ifdef COBBLETON_HAS_WINDOW
#include "app/editor_ui.h"
#include "platform/desktop.h"
#include "platform/imgui_overlay.h"
#endif

namespace app {

namespace {

// The command line as given. The size stays text until the command's callback parses it, and
// frames stays 0 when --frames is not used, since the option itself accepts no less than 1.
struct EditOptions {
  std::string file;
  std::string dir;
  std::string size = "540x960";
  int frames = 0;
  std::string screenshot;
  std::string script;
  bool headless = false;
  bool verbose = false;
};

constexpr int kMaxFrames = 10'000'000;
// Seconds per frame in headless runs; being fixed, it makes a script's waits independent of how
// fast the machine is.
constexpr double kStep = 1.0 / 60.0;

// What a run of the editor needs before its first frame: the block table, the folder, the
// scene, the file asked for and the script. Each failure is said on standard error.
struct EditSession {
  // Declared before the scene and script so that it is destroyed after them: members go in reverse
  // order.
  engine::Runtime runtime{0};
  cobbleton::EditorScene scene;
  cobbleton::EditorScript script;

  // Returns an exit status: 0 when ready, 2 when the script cannot be read or parsed, 1 for any
  // other failure. The script is checked before the scene is built, so a bad one fails early,
  // while the building file has to wait until there is an editor to load it.
  int Prepare(const EditOptions& o) {
    std::vector<std::string> problems;
    auto lookup = cobbleton::LoadBlockLookup(problems);
    // Problems are printed even when the table loads, so a partial complaint is not lost; only a
    // missing table ends the command.
    for (const auto& p : problems) std::cerr << p << '\n';
    if (!lookup) {
      std::cerr << "cobbleton edit: the block tables cannot be read\n";
      return 1;
    }
    const std::filesystem::path folder = o.dir.empty() ? engine::Files::ContentDir() / "Buildings" : std::filesystem::path(o.dir);
    std::string why;
    if (!engine::Files::PrepareWritableFolder(folder, &why)) {
      std::cerr << "cobbleton edit: the folder " << folder.string() << " " << why << "\n";
      return 1;
    }
    if (!o.script.empty()) {
      const auto text = engine::Files::ReadAll(o.script, &why, 1 << 20);
      if (!text) {
        std::cerr << "cobbleton edit: cannot read the script " << o.script << ": " << why << "\n";
        return 2;
      }
      if (!script.Parse(*text, why)) {
        std::cerr << o.script << ":" << why << "\n";
        return 2;
      }
    }
    // The block table is handed over here, and lookup must not be used after this line.
    scene = cobbleton::BuildEditorScene(runtime.GetScene(), std::move(lookup), folder);
    runtime.Step(0);  // the editor's objects wake and start
    // Loading comes after the step above because it needs an editor that has already started.
    if (!o.file.empty()) {
      const auto text = engine::Files::ReadAll(o.file, &why);
      if (!text) {
        std::cerr << "cobbleton edit: " << o.file << ": " << why << "\n";
        return 1;
      }
      // The building is named after the file without folder or extension: houses/tower.txt becomes
      // tower. An empty answer from BuildingNameProblem means that the name is acceptable.
      const std::string name = std::filesystem::path(o.file).stem().string();
      if (const std::string bad = cobbleton::BuildingNameProblem(name); !bad.empty()) {
        std::cerr << "cobbleton edit: " << o.file << ": " << bad << "\n";
        return 1;
      }
      if (!scene.editor->Load(cobbleton::TextAsset{name, *text})) {
        std::cerr << "cobbleton edit: " << o.file << " is not a building the editor can open\n";
        return 1;
      }
      // A second step of zero length lets what the load created start before the first real frame
      // or script action.
      runtime.Step(0);
    }
    return 0;
  }
};

int EditHeadless(const EditOptions& o) {
  EditSession session;
  // Any status other than 0 counts as true here and becomes the command's exit status.
  if (const int failed = session.Prepare(o)) return failed;
  cobbleton::BuildingEditor& editor = *session.scene.editor;
  while (!session.script.Done()) {
    std::string why;
    if (!session.script.Step(editor, why)) {
      std::cerr << o.script << ":" << why << "\n";
      return 1;
    }
    // A frame after each action: blocks shown start, destroyed ones go.
    session.runtime.RunFrames(std::max(1, session.script.WaitFrames()), kStep);
  }
  // In a headless run --frames adds frames after the script has ended; without it none are added.
  session.runtime.RunFrames(o.frames, kStep);
  return 0;
}

int EditWindow(const EditOptions& o, int width, int height) {
#ifdef COBBLETON_HAS_WINDOW
  EditSession session;
  if (const int failed = session.Prepare(o)) return failed;
  // The script moves into the UI, which plays it from then on, so its failure is later asked of
  // the UI and not of the session. The UI refers to the session's editor, so the session must be
  // declared first and outlive it.
  BuildingEditorUI ui(*session.scene.editor, std::move(session.script));
  // The overlay's callback holds a reference to ui, so it too must be declared after what it uses.
  platform::ImGuiOverlay overlay([&ui](engine::Runtime& runtime) { ui.Frame(runtime); });
  platform::DesktopOptions d;
  d.title = "Cobbleton building editor";
  d.width = width;
  d.height = height;
  d.frames = o.frames;
  d.screenshot = o.screenshot;
  d.audio = false;
  d.overlay = &overlay;
  platform::Desktop desktop;
  std::string error;
  bool noDisplay = false;
  if (!desktop.Open(d, error, noDisplay)) {
    // A missing display gets a hint to run headless; other failures to open show just their own
    // message.
    std::cerr << "cobbleton edit: " << (noDisplay ? "no display (" + error + "); try `cobbleton edit --headless --script FILE`" : error)
              << "\n";
    return 1;
  }
  platform::DesktopStats stats;
  const bool ok = desktop.Run(session.runtime, stats, error);
  if (!ok) {
    std::cerr << "cobbleton edit: " << error << "\n";
    return 1;
  }
  // A failed script does not show up in the result of Run, so it is checked separately and turns
  // an otherwise good run into status 1.
  if (!ui.ScriptFailure().empty()) {
    std::cerr << o.script << ":" << ui.ScriptFailure() << "\n";
    return 1;
  }
  return 0;
#else
  (void)o;
  (void)width;
  (void)height;
  std::cerr << "cobbleton edit: this build has no window; try `cobbleton edit --headless --script FILE`\n";
  return 1;
#endif
}

}  // namespace

void AddEditCommand(CLI::App& cli, int& status) {
  auto* cmd = cli.add_subcommand("edit", "The building editor: make and change building files");
  // Shared because the options are written and the callback runs during parsing, after this
  // function has returned. The callback's copy of the pointer keeps them alive; status is held by
  // reference and must outlive the parse.
  auto o = std::make_shared<EditOptions>();
  cmd->add_option("file", o->file, "A building file to open (else the setup screen)");
  cmd->add_option("--dir", o->dir, "Folder the editor saves to and lists (default: the content's Buildings)");
  cmd->add_option("--size", o->size, "Window size WxH in points, each 64..8192 (default 540x960)");
  cmd->add_option("--frames", o->frames, "Quit after N frames (fixed 1/60 s steps)")->check(WholeNumber(1, kMaxFrames));
  cmd->add_option("--screenshot", o->screenshot, "Write the last frame as a PNG file");
  cmd->add_option("--script", o->script, "Editor actions to play, one a frame (see README.md)");
  cmd->add_flag("--headless", o->headless, "No window: play the script given with --script");
  cmd->add_flag("--verbose", o->verbose, "Show every log line on standard error, not only warnings and errors");
  cmd->callback([o, &status] {
    int width = 0, height = 0;
    // An empty text means that the size was accepted. It is checked for headless runs too,
    // although only the window uses it. Wrong usage gives status 2, as a bad script does.
    if (const std::string why = ParseSize(o->size, width, height); !why.empty()) {
      std::cerr << "cobbleton edit: --size: " << why << "\n";
      status = 2;
      return;
    }
    // Without a window the script is the only source of actions, so a headless run without one is
    // refused.
    if (o->headless && o->script.empty()) {
      std::cerr << "cobbleton edit: --headless needs --script FILE\n";
      status = 2;
      return;
    }
    if (o->headless && !o->screenshot.empty()) {
      std::cerr << "cobbleton edit: --screenshot needs the window\n";
      status = 2;
      return;
    }
    // Set before either run begins, so that the messages logged while preparing are filtered as
    // well.
    if (!o->verbose) engine::Log::SetMinimumPrinted(engine::LogLevel::Warning);
    status = o->headless ? EditHeadless(*o) : EditWindow(*o, width, height);
  });
}

}  // namespace app
