/*
 * Finds the data and content folders, reads whole files within a size limit, and replaces files by
 * renaming a finished temporary over them. For a write, FindWriteTarget settles which file is
 * meant and with what mode, Begin makes FILE.tmp beside it, WriteAt fills it, and Commit flushes,
 * closes and renames it. KeepCopy tries a hard link first and falls back to that route. Reads,
 * moves and writes are told to the watcher, if one is set, before they are tried, so it hears of
 * failed ones too.
 */
#include "engine/files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace {
fs::path dataDirOverride;
fs::path contentDirOverride;
std::atomic<Files::Watcher*> watcher{nullptr};

// The acquire pairs with the release in SetWatcher, so what was set up in the watcher before it
// was installed is visible here. The pointer is not owned: the watcher must outlive its use.
void Tell(Files::Watcher::Access access, const fs::path& path) {
  if (Files::Watcher* w = watcher.load(std::memory_order_acquire)) w->OnAccess(access, path);
}
}  // namespace

void Files::SetWatcher(Watcher* w) { watcher.store(w, std::memory_order_release); }

fs::path Files::DataDir() {
  if (!dataDirOverride.empty()) return dataDirOverride;
  // A variable that is set but empty counts as unset, here and below.
  if (const char* env = std::getenv("COBBLETON_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "cobbleton";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/cobbleton";
  return fs::current_path() / ".cobbleton";
}

void Files::SetDataDir(fs::path dir) { dataDirOverride = std::move(dir); }

fs::path Files::ContentDir() {
  if (!contentDirOverride.empty()) return contentDirOverride;
  if (const char* env = std::getenv("COBBLETON_CONTENT_DIR"); env && *env) return env;
  // The running program stays where it is: one look is enough.
  static const fs::path installed = [] {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : InstalledContentDir(program);
  }();
  if (!installed.empty()) return installed;
  return fs::path(COBBLETON_SOURCE_DIR) / "content";
}

fs::path Files::InstalledContentDir(const fs::path& program) {
  // /usr/bin/cobbleton gives /usr/share/cobbleton/content: the first parent drops the program's
  // name, the second its bin folder.
  const fs::path dir = program.parent_path().parent_path() / "share/cobbleton/content";
  std::error_code ec;
  return fs::is_directory(dir, ec) ? dir : fs::path();
}

void Files::SetContentDir(fs::path dir) { contentDirOverride = std::move(dir); }

std::optional<std::string> Files::ReadResource(std::string_view relative, std::string* why) {
  return ReadAll(ContentDir() / fs::path(relative), why);
}

std::optional<std::string> Files::ReadAll(const fs::path& path, std::string* why, std::uintmax_t limit) {
  Tell(Watcher::Access::Read, path);
  const auto fail = [why](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before `ec`, which may be set for a missing file too; the other order would report it
  // as unreadable.
  if (status.type() == fs::file_type::not_found) return fail("not found");
  if (ec) return fail("cannot be read");
  if (status.type() == fs::file_type::directory) return fail("is a folder");
  if (status.type() != fs::file_type::regular) return fail("is not a regular file");
  // O_NONBLOCK: should the path be swapped for a FIFO after the check, the open still returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail("cannot be read");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("is not a regular file");
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > limit) {
    ::close(fd);
    return fail("too large (" + std::to_string(size) + " bytes; the limit is " + std::to_string(limit) + ")");
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  // Reads what the size promised and one byte more, so a file that grew past the limit since
  // the stat is caught rather than cut.
  for (;;) {
    // A full buffer does not prove the end of the file, so it grows and reads again. With 1000
    // bytes and a limit of 4096 it becomes min(4097, 5596) = 4097, the next read returns 0, and
    // the final resize cuts it back to 1000. A file that reports size 0 but has content is read
    // the same way.
    if (got == bytes.size()) {
      if (bytes.size() > limit) break;
      bytes.resize(std::min<std::uintmax_t>(limit + 1, bytes.size() + 4096 + bytes.size() / 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      ::close(fd);
      return fail("cannot be read");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > limit) return fail("too large (more than " + std::to_string(limit) + " bytes)");
  bytes.resize(got);
  return bytes;
}

// Proves the folder usable by writing and flushing a real file, as permission bits say nothing of
// a read-only mount or a full disk.
bool Files::PrepareWritableFolder(const fs::path& dir, std::string* why) {
  const auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (status.type() == fs::file_type::not_found) {
    fs::create_directories(dir, ec);
    if (ec) return fail("could not be created (" + ec.message() + ")");
  } else if (ec) {
    return fail("cannot be reached (" + ec.message() + ")");
  } else if (status.type() != fs::file_type::directory) {
    return fail("is not a folder");
  }
  const fs::path probe = dir / (".write-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(std::string("is not writable (") + std::strerror(errno) + ")");
  // One block, as a save needs at least: a full disk still lets an empty file be created.
  static const char block[4096] = {};
  const ssize_t n = ::write(fd, block, sizeof block);
  // A short write sets no errno, so it is taken as a full disk. The error is kept in a variable
  // because close and unlink below may change errno.
  int error = n < 0 ? errno : (n != static_cast<ssize_t>(sizeof block) ? ENOSPC : 0);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (error != 0) return fail(std::string("is not writable (") + std::strerror(error) + ")");
  return true;
}

fs::path Files::MoveAside(const fs::path& from, const std::string& suffix, std::string* why) {
  Tell(Watcher::Access::Move, from);
  const std::string base = from.string() + suffix;
  // With suffix ".bad", a.txt goes to a.txt.bad, then a.txt.bad-2 and so on up to -1000. The
  // no-replace flag makes the test for a free name and the rename a single step.
  for (int n = 1; n <= 1000; ++n) {
    const fs::path to = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) break;
    // A file system without the no-replace rename: look first (a race here is the only risk).
    std::error_code ec;
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) continue;
    fs::rename(from, to, ec);
    if (!ec) return to;
    errno = ec.value();
    break;
  }
  if (why) *why = errno == EEXIST ? std::string("every name is taken") : std::strerror(errno);
  return {};
}

namespace {

// The regular file a write replaces: `path` itself, or the file a link at `path` names.
struct WriteTarget {
  fs::path file;
  // Also decides whether Commit applies `mode`: a new file keeps what the open and the umask gave
  // it.
  bool exists = false;
  mode_t mode = 0644;
};

std::string CannotWrite(int error) { return std::string("cannot be written (") + std::strerror(error) + ")"; }

bool FindExisting(const fs::path& path, struct stat st, WriteTarget& target, std::string& why) {
  fs::path file = path;
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    // Resolved so that the later rename replaces the linked file; on the unresolved path it would
    // replace the link.
    file = fs::canonical(path, ec);
    if (ec) {
      why = ec == std::errc::no_such_file_or_directory ? "is a link to a missing file" : CannotWrite(ec.value());
      return false;
    }
    if (::stat(file.c_str(), &st) != 0) {
      why = CannotWrite(errno);
      return false;
    }
  }
  if (S_ISDIR(st.st_mode)) {
    why = "is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file (a device, FIFO or socket)";
    return false;
  }
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100640 becomes 0640.
  target = {file, true, static_cast<mode_t>(st.st_mode & 07777)};
  return true;
}

bool FindNew(const fs::path& path, Files::Folders folders, WriteTarget& target, std::string& why) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  if (folders == Files::Folders::Create && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      why = "is in a folder that cannot be made (" + ec.message() + ")";
      return false;
    }
  }
  const fs::file_type type = fs::status(folder, ec).type();
  if (type == fs::file_type::not_found) {
    why = "is in a folder that does not exist";
    return false;
  }
  if (type != fs::file_type::directory) {
    why = ec ? CannotWrite(ec.value()) : "is in something that is not a folder";
    return false;
  }
  target = {path, false, 0644};
  return true;
}

bool FindWriteTarget(const fs::path& path, Files::Folders folders, WriteTarget& target, std::string& why) {
  struct stat st {};
  // lstat rather than stat: a link to a missing file must be found here, not taken for a free
  // name. Only ENOENT means that nothing is there; other errors leave it open, so they end the
  // write.
  if (::lstat(path.c_str(), &st) == 0) return FindExisting(path, st, target, why);
  if (errno != ENOENT) {
    why = CannotWrite(errno);
    return false;
  }
  return FindNew(path, folders, target, why);
}

// Files written in large steps are handed to the disk as they go: a flush at the end then
// waits for the last step only.
constexpr std::size_t kWriteStep = 1u << 20;

// Loops because a write may take fewer bytes than asked. On failure errno is set for the caller,
// also when a write returns 0.
bool WriteAllAt(int fd, std::string_view bytes, std::size_t offset) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const std::size_t step = std::min(bytes.size() - written, kWriteStep);
    const ssize_t n = ::pwrite(fd, bytes.data() + written, step, static_cast<off_t>(offset + written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    // Starts the write-out without waiting, and its result is ignored: the later fsync is what
    // counts. The size tested is that of the whole piece, so the short last step of a large one is
    // sent too.
    if (bytes.size() > kWriteStep) ::sync_file_range(fd, static_cast<off_t>(offset + written), n, SYNC_FILE_RANGE_WRITE);
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself survive a crash; a folder that cannot be synced changes nothing.
void SyncFolder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<Files::AtomicFile> Files::AtomicFile::Open(const fs::path& path, std::string* why, Folders folders) {
  Tell(Watcher::Access::Write, path);
  WriteTarget target;
  std::string reason;
  if (FindWriteTarget(path, folders, target, reason)) return Begin(target.file, target.exists, target.mode, why);
  if (why) *why = std::move(reason);
  return std::nullopt;
}

std::optional<Files::AtomicFile> Files::AtomicFile::Begin(const fs::path& file, bool keepMode, unsigned mode,
                                                          std::string* why) {
  // Beside the target, so both lie on one file system and the rename can take effect in one step.
  fs::path tmp = file.string() + ".tmp";
  // Whatever lies at the temporary name (a crash's leftover, a planted link) goes first; the
  // new file is always made afresh and never opened through a link.
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0) return AtomicFile(file, std::move(tmp), fd, keepMode, mode);
  if (why) *why = CannotWrite(errno);
  return std::nullopt;
}

Files::AtomicFile::AtomicFile(fs::path file, fs::path tmp, int fd, bool keepMode, unsigned mode)
    : file_(std::move(file)), tmp_(std::move(tmp)), fd_(fd), keepMode_(keepMode), mode_(mode) {}

// The source's descriptor becomes -1, so only the new object closes it and removes the temporary
// file.
Files::AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : file_(std::move(other.file_)), tmp_(std::move(other.tmp_)), fd_(std::exchange(other.fd_, -1)),
      keepMode_(other.keepMode_), mode_(other.mode_), error_(other.error_) {}

Files::AtomicFile::~AtomicFile() {
  // Negative once committed or moved from; otherwise the write was abandoned and the target stays
  // as it was.
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(tmp_.c_str());
}

bool Files::AtomicFile::WriteAt(std::size_t offset, const std::string_view* pieces, std::size_t count) {
  // Pieces go back to back: offset 100 with pieces of 10 and 5 bytes writes at 100 and 110. The
  // first error sticks, so later WriteAt and Flush calls do nothing and Commit fails with it.
  for (std::size_t i = 0; i < count && error_ == 0; ++i) {
    if (!WriteAllAt(fd_, pieces[i], offset)) error_ = errno;
    offset += pieces[i].size();
  }
  return error_ == 0;
}

bool Files::AtomicFile::Flush() {
  if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
  return error_ == 0;
}

bool Files::AtomicFile::Commit(std::string* why) {
  // Each step runs only if those before it succeeded, apart from the close, which must happen
  // either way. The fsync comes before the rename, or a crash could leave the final name on a file
  // whose bytes had not reached the disk.
  int error = error_;
  if (error == 0 && keepMode_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) error = errno;
  if (error == 0 && ::fsync(fd_) != 0) error = errno;
  // Clearing `fd_` keeps the destructor from closing the same number again or unlinking a name
  // that is no longer its own.
  if (::close(std::exchange(fd_, -1)) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp_.c_str(), file_.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp_.c_str());
    if (why) *why = CannotWrite(error);
    return false;
  }
  SyncFolder(file_);
  return true;
}

// `file` must be resolved already, as FindWriteTarget does: a link here would itself be replaced.
// When a step fails, `temporary` goes out of scope and removes its file.
bool Files::ReplaceWith(const fs::path& file, bool keepMode, unsigned mode, std::string_view bytes, std::string& why) {
  std::optional<AtomicFile> temporary = AtomicFile::Begin(file, keepMode, mode, &why);
  return temporary && temporary->WriteAt(0, {bytes}) && temporary->Commit(&why);
}

namespace {

// Gives the regular file `from` the second name `target.file`, replacing what is there with a
// rename. False with errno set when the file system cannot (or `from` went meanwhile).
bool LinkInto(const fs::path& from, const WriteTarget& target) {
  const fs::path tmp = target.file.string() + ".tmp";
  ::unlink(tmp.c_str());
  // AT_SYMLINK_FOLLOW: a save that is a link gets its file linked, not the link itself.
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  if (::rename(tmp.c_str(), target.file.c_str()) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    errno = error;
    return false;
  }
  // A rename between two names of one file does nothing and leaves the temporary name.
  ::unlink(tmp.c_str());
  return true;
}

}  // namespace

// A hard link needs no copying, and keeps the old contents because writes here rename a new file
// over a name instead of changing the file in place: a later WriteAtomic on `from` leaves `to`
// with the earlier bytes. Code that wrote into the file in place would change both.
bool Files::KeepCopy(const fs::path& from, const fs::path& to, std::string* why) {
  Tell(Watcher::Access::Write, to);
  std::string reason;
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) {
    reason = from.string() + (errno == ENOENT ? std::string(" not found")
                                              : std::string(" cannot be read (") + std::strerror(errno) + ")");
  } else if (!S_ISREG(st.st_mode)) {
    reason = from.string() + " is not a regular file";
  } else {
    WriteTarget target;
    if (FindWriteTarget(to, Folders::Create, target, reason)) {
      if (LinkInto(from, target)) return true;
      // No hard links here (another file system, FAT, a link limit): copy the bytes instead.
      if (std::optional<std::string> bytes = ReadAll(from, &reason)) {
        if (ReplaceWith(target.file, target.exists, target.mode, *bytes, reason)) return true;
      } else {
        // ReadAll's reason is about `from`, while those of FindWriteTarget and ReplaceWith are
        // about `to`, so this one has to name its file.
        reason = from.string() + " " + reason;
      }
    }
  }
  if (why) *why = std::move(reason);
  return false;
}

bool Files::WriteAtomic(const fs::path& path, std::string_view bytes, std::string* why, Folders folders) {
  Tell(Watcher::Access::Write, path);
  WriteTarget target;
  std::string reason;
  if (FindWriteTarget(path, folders, target, reason) &&
      ReplaceWith(target.file, target.exists, target.mode, bytes, reason)) return true;
  // A caller that passes no `why` gets the failure in the log instead.
  if (why)
    *why = std::move(reason);
  else
    Log::Error("Cannot write " + path.string() + ": " + reason);
  return false;
}

}  // namespace engine
