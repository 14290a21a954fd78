// `cobbleton save export FILE` and `cobbleton save import FILE`: a save carried to and from
// another machine (frame/save_transfer.h, app/save_import.h).
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/game_setup.h"
#include "app/save_import.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "frame/save_manager.h"
#include "frame/save_transfer.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Filled when the command line is parsed; `file` is where an export goes and where an import comes
// from.
struct SaveArgs {
  std::string file;
  std::string dataDir;
};

// Works the path out afresh at each call, so it must come after the callback has applied
// --data-dir; a path kept from before would still name the default folder.
fs::path SaveFile() { return engine::Files::DataDir() / cobbleton::SaveManager::kDefaultFilename; }

int Export(const SaveArgs& a) {
  std::string why;
  if (!cobbleton::save_transfer::ExportSave(SaveFile(), a.file, why)) {
    std::cerr << "cobbleton save export: " << why << "\n";
    return 1;
  }
  std::cout << "Exported the save of " << engine::Files::DataDir().string() << " to " << a.file << "\n";
  return 0;
}

int Import(const SaveArgs& a) {
  std::string why;
  fs::path backup;
  // A folder that cannot be prepared ends the import before FILE is looked at; Export has no such
  // step.
  if (!PrepareDataFolder("save import")) return 1;
  if (!ImportSave(a.file, backup, why)) {
    std::cerr << "cobbleton save import: " << why << "\n";
    return 1;
  }
  std::cout << "Imported " << a.file << " into " << SaveFile().string();
  if (!backup.empty()) std::cout << "; the save before it is kept as " << backup.string();
  std::cout << "\n";
  return 0;
}

// Registers one verb; Export and Import share a signature so that the same callback can run
// either. The callback holds the arguments by shared pointer, since parsing fills them after this
// function has returned, while `status` is held by reference and must outlive the parse.
void AddVerb(CLI::App& save, const char* name, const char* description, int (*run)(const SaveArgs&), int& status) {
  auto* cmd = save.add_subcommand(name, description);
  auto args = std::make_shared<SaveArgs>();
  cmd->add_option("file", args->file, "The file")->required();
  cmd->add_option("--data-dir", args->dataDir, "Folder of the save file (default: the XDG data home)");
  cmd->callback([args, run, &status] {
    if (!args->dataDir.empty()) engine::Files::SetDataDir(args->dataDir);
    // Only the outcome is shown; the check's own log lines go into its reason.
    engine::Log::SetMinimumPrinted(engine::LogLevel::Error);
    status = run(*args);
  });
}

}  // namespace

void AddSaveCommand(CLI::App& cli, int& status) {
  auto* save = cli.add_subcommand("save", "Export the save to a file, or import one in its place");
  // Exactly one verb must follow, so a bare `save` is a parse error.
  save->require_subcommand(1);
  AddVerb(*save, "export", "Write the save, sealed as the game keeps it, to FILE", Export, status);
  AddVerb(*save, "import",
          "Check FILE whole (its seal and every saved value, as the game loads them) and only then make it the save; "
          "the save before it is kept beside it",
          Import, status);
}

}  // namespace app
