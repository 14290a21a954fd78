// The log of a command that plays (`play`, `sim`): every line goes to the log file in the data
// folder, where a player or a bug report finds it; standard error shows only warnings and
// errors, or every line with --verbose.
#pragma once

namespace app {

// The log file's name in the data folder. The one of the run before is kept beside it with
// ".1" added.
inline constexpr const char* kLogFileName = "cobbleton.log";

// Opens the log file in the data folder chosen (engine::Files), making the folder if needed.
// When the file cannot be opened this says so on standard error and play goes on without it.
void StartSessionLog(bool verbose);
// Closes the log file (before a throwaway data folder goes).
void EndSessionLog();

}  // namespace app
