// Files: the persistent data folder (saves, recorded reminders), the resources folder of text
// content (content/), whole-file reads and atomic writes.
//
// Data folder: `--data-dir` wins, then the COBBLETON_DATA_DIR variable, then
// $XDG_DATA_HOME/cobbleton, then ~/.local/share/cobbleton.
// Resources folder: COBBLETON_CONTENT_DIR, else content/ beside the executable's source tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

namespace fs = std::filesystem;

class Files {
 public:
  [[nodiscard]] static fs::path DataDir();
  static void SetDataDir(fs::path dir);  // from --data-dir; empty resets to the default rule
  [[nodiscard]] static fs::path ContentDir();
  static void SetContentDir(fs::path dir);

  // The resources folder's text file `relative` ("Buildings/house.json"), or nullopt.
  [[nodiscard]] static std::optional<std::string> ReadResource(std::string_view relative, std::string* why = nullptr);

  // Largest file any reader takes whole: saves and building files are far smaller, and a
  // larger one is damage or a mistake, not content.
  static constexpr std::uintmax_t kMaxReadBytes = 64ull << 20;

  // The whole of a regular file, or nullopt with `why` set to a short reason that callers put
  // after the file's name: "not found", "is a folder", "is not a regular file" (devices, FIFOs,
  // sockets are never opened, so a read cannot block), "too large (N bytes; the limit is M)",
  // "cannot be read". Symbolic links are followed to what they name.
  [[nodiscard]] static std::optional<std::string> ReadAll(const fs::path& path, std::string* why = nullptr,
                                                          std::uintmax_t limit = kMaxReadBytes);
  // What WriteAtomic does when a folder on the way to the file is missing.
  enum class Folders {
    Create,     // makes it (the data folder and what the game keeps in it)
    MustExist,  // refuses: a file named by the user goes only where a folder already is
  };

  // Puts `bytes` into the regular file `path`, creating it if it does not exist: writes a
  // temporary file beside it, flushes it to disk, then renames it over the file, so a crash
  // leaves either the old file or the new one, never half of one. The file keeps its
  // permissions. A symbolic link is followed: the regular file it names is replaced and the
  // link stays as it is. Anything else is refused, never replaced: a folder, a device, FIFO or
  // socket, or a link to one of those or to nothing.
  //
  // False when it cannot. With `why`, the reason goes there, to follow the file's name: "is a
  // folder", "is not a regular file (a device, FIFO or socket)", "is a link to a missing file",
  // "is in a folder that does not exist", "cannot be written (<system reason>)"; without it,
  // the error is logged as "Cannot write PATH: reason".
  static bool WriteAtomic(const fs::path& path, std::string_view bytes, std::string* why = nullptr,
                          Folders folders = Folders::Create);
};

}  // namespace engine
