/*
 * Sends the session's log to a file in the data folder, which must therefore be chosen before the
 * start call.
 */
#include "app/session_log.h"

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/files/files.h"

namespace app {

void StartSessionLog(bool verbose) {
  engine::Log::SetMinimumPrinted(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  const std::filesystem::path folder = engine::Files::DataDir();
  // Not checked: if the folder cannot be made, opening the file fails and gives the warning.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string why;
  if (!engine::Log::OpenFile(folder / kLogFileName, &why))
    engine::Log::Warning("Cannot write the log " + (folder / kLogFileName).string() + " (" + why + ")");
}

void EndSessionLog() { engine::Log::CloseFile(); }

}  // namespace app
