/*
 * Checks a save by loading it into a real game in a temporary folder, and installs it only if that
 * load raises no complaint. The import runs in stages (read, seal check, trial load, install) and
 * stops at the first failure with a reason. The trial load changes state shared by the whole
 * process, namely the data folder and the game's statics, so it must not run beside a live game.
 * The window therefore starts the program again as a child and takes the result from its exit
 * status and its error output.
 */
#include "app/save_import.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "frame/save_manager.h"
#include "frame/save_transfer.h"
#include "scene/game_scene.h"
#include "scene/save_transfer_ui.h"

// POSIX leaves this declaration to the program; it hands the child the same environment as this
// process.
extern char** environ;

namespace app {
namespace {

namespace fs = std::filesystem;

// While alive, the data folder is a fresh throwaway one; the folder chosen before comes back.
class ThrowawayDataDir {
 public:
  ThrowawayDataDir() : outer_(engine::Files::DataDir()) {
    // The process id keeps two importing processes apart. Within one process the name is the same
    // each time, so two of these objects must not be alive together.
    folder_ = fs::temp_directory_path() / ("cobbleton-import-check-" + std::to_string(::getpid()));
    std::error_code ec;
    // Clears whatever an earlier process with the same id may have left, so that no old save is
    // loaded.
    fs::remove_all(folder_, ec);
    engine::Files::SetDataDir(folder_);
  }
  ~ThrowawayDataDir() {
    // The former folder is restored before the removal, so the data folder never points at one
    // that is gone.
    engine::Files::SetDataDir(outer_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  ThrowawayDataDir(const ThrowawayDataDir&) = delete;
  ThrowawayDataDir& operator=(const ThrowawayDataDir&) = delete;
  [[nodiscard]] const fs::path& Folder() const { return folder_; }

 private:
  fs::path outer_, folder_;
};

std::string FirstComplaint(const std::vector<engine::LogLine>& lines) {
  for (const engine::LogLine& line : lines)
    if (line.level != engine::LogLevel::Info) return line.text;
  return {};
}

}  // namespace

bool DryRunLoad(std::string_view bytes, std::string& why) {
  // Declared first so that it is destroyed last, after the game that uses the folder, on every way
  // out.
  ThrowawayDataDir folder;
  std::string reason;
  if (!engine::Files::WriteAtomic(folder.Folder() / cobbleton::SaveManager::kDefaultFilename, bytes, &reason)) {
    why = "the check's own folder " + folder.Folder().string() + " " + reason;
    return false;
  }
  ResetGameStatics();
  std::string complaint;
  {
    // This scope ends the game before the statics are reset below. The capture is declared before
    // the runtime and so outlives it.
    engine::LogCapture capture;
    engine::Runtime runtime(1);
    cobbleton::GameOptions options;
    options.skipIntro = true;
    std::vector<std::string> problems;
    if (!cobbleton::RegisterGameScenes(runtime, options, problems)) {
      why = "the game's content cannot be played, so nothing could be checked";
      return false;
    }
    runtime.Step(0);  // the first frame: the save store loads every participant
    // Read before the save is deleted, so that only lines from setup and loading can refuse the
    // file.
    complaint = FirstComplaint(capture.Lines());
    // The check's game writes nothing more, not even into its own folder.
    if (auto* save = cobbleton::SaveManager::Instance()) save->DeleteSave();
  }
  ResetGameStatics();
  if (!complaint.empty()) {
    why = "the game refuses part of it: " + complaint;
    return false;
  }
  return true;
}

bool ImportSave(const fs::path& file, fs::path& backup, std::string& why) {
  std::string reason;
  // The file is read once and these same bytes are checked and installed, so a later change to the
  // file has no effect.
  const std::optional<std::string> bytes = engine::Files::ReadAll(file, &reason);
  if (!bytes) {
    why = file.string() + " " + reason;
    return false;
  }
  // The seal check runs first, and a file that fails it never reaches the game's readers.
  if (!cobbleton::save_transfer::CheckSealed(*bytes, reason) || !DryRunLoad(*bytes, reason)) {
    why = file.string() + " was not imported: " + reason;
    return false;
  }
  // By now the trial load has put the chosen data folder back, so this is the real save's path.
  const fs::path save = engine::Files::DataDir() / cobbleton::SaveManager::kDefaultFilename;
  if (!cobbleton::save_transfer::InstallSave(save, *bytes, engine::Clock::Now(), backup, reason)) {
    why = file.string() + " was not imported: " + reason;
    return false;
  }
  return true;
}

bool RunImportProcess(const fs::path& program, const fs::path& file, const fs::path& dataDir, std::string& why) {
  int pipeEnds[2];
  // Close-on-exec keeps the raw pipe ends out of the child; the copy made onto its standard error
  // does not carry the flag and stays open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    why = std::string("no pipe for the import: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Absolute paths: neither can be taken for an option of the command.
  std::error_code ec;
  const std::string programText = program.string(), fileText = fs::absolute(file, ec).string(),
                    dataText = fs::absolute(dataDir, ec).string();
  // The list must end with a null pointer, and it points into the strings above, which have to
  // live until the spawn returns.
  std::vector<char*> argv{const_cast<char*>(programText.c_str()), const_cast<char*>("save"),
                          const_cast<char*>("import"), const_cast<char*>(fileText.c_str()),
                          const_cast<char*>("--data-dir"), const_cast<char*>(dataText.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number instead of setting errno, hence strerror(spawned) below.
  const int spawned = ::posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
  // The write end is closed here before reading, since read reports the end only when no writer is
  // left.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    why = "the import could not be started: " + std::string(std::strerror(spawned));
    return false;
  }
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    // Past 4096 bytes the text is dropped but reading goes on, or the child could block on a full
    // pipe and never exit.
    if (said.size() < 4096) said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  // Waits again when a signal interrupts it, so the child is reaped and its status is known.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  // Its last line is its verdict.
  if (const std::size_t cut = said.rfind('\n'); cut != std::string::npos) said.erase(0, cut + 1);
  // Output of "a\nb\n" has become "b" by now; a silent child is described by how it ended.
  why = !said.empty() ? said : WIFEXITED(status) ? "the import ended with status " + std::to_string(WEXITSTATUS(status))
                                                 : std::string("the import was stopped by a signal");
  return false;
}

void BindWindowImport() {
  cobbleton::SaveTransferPanel::importer = [](const fs::path& file, std::string& why) {
    std::error_code ec;
    // On Linux this link names the running executable, whatever the working directory or PATH.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
      why = "this program cannot find itself to import (" + ec.message() + ")";
      return false;
    }
    // The data folder is looked up at each import, not when the importer is bound, and the call
    // blocks until the child has ended.
    return RunImportProcess(self, file, engine::Files::DataDir(), why);
  };
}

}  // namespace app
