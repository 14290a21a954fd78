// Moving a save between machines: the export is the sealed save file as the store wrote it; an
// import must be a sealed save and replaces the current one only after its whole check (the
// dry-run load of every participant is the command's: app/save_import.h), with the current save
// kept first under a timestamped name beside it ("saveData.txt.before-import-<UTC>").
//
// The window's exports and imports go through the user's documents folder: $XDG_DOCUMENTS_DIR
// when it names an absolute folder, else the XDG_DOCUMENTS_DIR line of the user's
// user-dirs.dirs ($XDG_CONFIG_HOME, or ~/.config) when it is "$HOME/..." or absolute, else
// ~/Documents. Nothing there is run or expanded beyond that one $HOME.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/time/clock.h"

namespace cobbleton::save_transfer {

// The exports' names: "cobbleton-save.json" from the command line by choice, and from the
// window "cobbleton-save-<UTC stamp>.json".
inline constexpr const char* kExportStem = "cobbleton-save";
inline constexpr const char* kExportExtension = ".json";
inline constexpr const char* kBackupSuffix = ".before-import-";

[[nodiscard]] std::filesystem::path DocumentsDir();
[[nodiscard]] std::string ExportName(engine::Clock::TimePoint t);
// The newest export in `dir` (a regular file named kExportStem...kExportExtension, the latest
// modified; the larger name on a tie), or empty when there is none.
[[nodiscard]] std::filesystem::path NewestExport(const std::filesystem::path& dir);

// True when `bytes` are a whole sealed save; else false with the reason.
bool CheckSealed(std::string_view bytes, std::string& why);
// Writes the save at `save` to `to` as it stands, once it reads as a sealed save. `to`'s folder
// must exist. False with the reason otherwise.
bool ExportSave(const std::filesystem::path& save, const std::filesystem::path& to, std::string& why);
// Keeps the current save (when there is one) as `save` + kBackupSuffix + the stamp of `now`,
// then puts `bytes` in its place. `backup` is set to the copy kept (empty when there was no
// save). False with the reason when either step fails; the save is then as it was.
bool InstallSave(const std::filesystem::path& save, std::string_view bytes, engine::Clock::TimePoint now,
                 std::filesystem::path& backup, std::string& why);

}  // namespace cobbleton::save_transfer
