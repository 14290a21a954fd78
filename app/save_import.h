// The import of a save, checked whole before anything is replaced (frame/save_transfer.h): the
// file must be a sealed save, and then the game is loaded from it in a throwaway folder of its
// own, through the same participants and readers a start uses; a warning or an error of that
// load (a refused value, a participant that failed) refuses the file, with that line as the
// reason. Only then is the current save kept and the file put in its place.
//
// The running game imports through another process of the command (RunImportProcess), since a
// second game cannot load beside it in one process: each manager is the single one of its kind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// The dry-run load of `bytes`; false with the reason when the game refuses any of it. Plays in
// its own throwaway folder and leaves the data folder as it was chosen.
bool DryRunLoad(std::string_view bytes, std::string& why);

// The whole import of `file` into the save of the data folder chosen (engine::Files). `backup`
// names the copy of the current save kept (empty when there was none).
bool ImportSave(const std::filesystem::path& file, std::filesystem::path& backup, std::string& why);

// `program save import FILE --data-dir DATA` in a process of its own, waited for; its argument
// list is passed as it stands (no shell). True when it imported; else false with what it wrote
// on standard error (or how it ended) in `why`.
bool RunImportProcess(const std::filesystem::path& program, const std::filesystem::path& file,
                      const std::filesystem::path& dataDir, std::string& why);

// Lets the options panel of `play` import (scene/save_transfer_ui.h): through this program, run
// again on the data folder chosen.
void BindWindowImport();

}  // namespace app
