// Files: the persistent data folder (saves, recorded reminders), the resources folder of text
// content (content/), whole-file reads, atomic writes and copies, and moving a damaged file
// aside. The functions that take paths only are safe to call from any thread (the save store
// writes from its own); the folder settings belong to the frame thread.
//
// Data folder: `--data-dir` wins, then the COBBLETON_DATA_DIR variable, then
// $XDG_DATA_HOME/cobbleton, then ~/.local/share/cobbleton.
// Resources folder: COBBLETON_CONTENT_DIR, then the installed game's (PREFIX/share/cobbleton/content
// for the program PREFIX/bin/cobbleton), else content/ of the source tree it was built from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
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
  // PREFIX/share/cobbleton/content for the program PREFIX/bin/NAME when that folder exists;
  // else empty.
  [[nodiscard]] static fs::path InstalledContentDir(const fs::path& program);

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
  // Makes `dir` ready to hold the game's files: creates it (and its parents) when missing, then
  // writes, flushes and removes a small probe file in it, since a folder that exists may still
  // be read-only or on a full disk. False with `why` set to a reason that reads after the
  // folder's name: "is not a folder", "could not be created (...)", "is not writable (...)".
  [[nodiscard]] static bool PrepareWritableFolder(const fs::path& dir, std::string* why = nullptr);
  // Renames `from` (whatever it is: a file, a link, a FIFO, a folder) to `from` + `suffix`, or
  // to that name with "-2", "-3", ... added when it is taken: never over anything already there.
  // The new path, or empty (with `why` set) when it could not be renamed.
  [[nodiscard]] static fs::path MoveAside(const fs::path& from, const std::string& suffix, std::string* why = nullptr);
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

  // WriteAtomic in steps, for a large file whose bytes come in pieces or whose head is known
  // only once the rest is written: Open makes the temporary file, WriteAt puts pieces in it (they
  // start on their way to the disk at once, so the flush at the end waits for little), Commit
  // flushes it and renames it over the file. Dropped without a Commit, the temporary file goes
  // and the file stays as it was. The refusals and reasons are WriteAtomic's, and a failed
  // write or flush is told by Commit.
  class AtomicFile {
   public:
    [[nodiscard]] static std::optional<AtomicFile> Open(const fs::path& path, std::string* why,
                                                        Folders folders = Folders::Create);
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    ~AtomicFile();

    // The pieces one after another from byte `offset` of the file.
    bool WriteAt(std::size_t offset, std::initializer_list<std::string_view> pieces) {
      return WriteAt(offset, pieces.begin(), pieces.size());
    }
    bool WriteAt(std::size_t offset, const std::string_view* pieces, std::size_t count);
    // Waits until what was written so far is on the disk, so that Commit has little left to
    // wait for: a head written after this flushes on its own.
    bool Flush();
    bool Commit(std::string* why);

   private:
    friend class Files;
    // The temporary file beside `file`, a regular file (or a new one) that WriteAtomic's checks
    // have passed; its mode is given to the new file when `keepMode`.
    static std::optional<AtomicFile> Begin(const fs::path& file, bool keepMode, unsigned mode, std::string* why);
    AtomicFile(fs::path file, fs::path tmp, int fd, bool keepMode, unsigned mode);
    fs::path file_, tmp_;
    int fd_ = -1;
    bool keepMode_ = false;
    unsigned mode_ = 0;
    int error_ = 0;  // the first failed write's
  };

  // Makes `to` hold what the regular file `from` holds, as WriteAtomic(to, bytes of `from`)
  // would: the same refusals of what stands at `to`, and a crash leaves the old `to` or the new
  // one. Where the file system allows, nothing is copied: `to` becomes a second name of the same
  // file (a hard link), which costs no writing and no flush, and it then has `from`'s
  // permissions; the new name is made lasting by the next flush of its folder (a WriteAtomic
  // beside it makes one). So `from` must only ever be replaced by a rename, as WriteAtomic replaces it,
  // never rewritten in place. Elsewhere the bytes are read and written as WriteAtomic writes
  // them. False when it cannot, with the reason in `why`: WriteAtomic's for `to`, or for the
  // source its path followed by "not found", "is not a regular file" or "cannot be read (...)".
  // Nothing is logged.
  static bool KeepCopy(const fs::path& from, const fs::path& to, std::string* why);

  // Tests: a watcher is told of each ReadAll, WriteAtomic, KeepCopy and MoveAside before it
  // touches the disk, on the thread that makes the call, so a test sees where file work runs.
  class Watcher {
   public:
    enum class Access { Read, Write, Move };
    virtual ~Watcher() = default;
    virtual void OnAccess(Access access, const fs::path& path) = 0;
  };
  // One watcher at a time; null (the default) for none. It must stay alive until every call
  // that may tell it has returned.
  static void SetWatcher(Watcher* watcher);

 private:
  static bool ReplaceWith(const fs::path& file, bool keepMode, unsigned mode, std::string_view bytes, std::string& why);
};

}  // namespace engine
