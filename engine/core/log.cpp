/*
 * Sends each line to the innermost capture if one is alive, otherwise to the log file and standard
 * error. Write holds one mutex throughout, so lines from several threads stay whole and both
 * outputs get them in the same order. The file is flushed after each line, and when the next line
 * would pass the limit it is moved to PATH.1 and a new one is begun.
 */
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {
// Lines may come from more than one thread (the window is opened while the game is built).
std::mutex writeMutex;
LogCapture* currentCapture = nullptr;
LogLevel minimumPrinted = LogLevel::Info;
bool quiet = false;

struct LogFile {
  std::filesystem::path path;
  std::FILE* file = nullptr;
  std::uintmax_t written = 0;
  std::uintmax_t maxBytes = 0;
};
LogFile logFile;

// Moves a regular file at `path` aside to PATH.1; anything else there stays for the open to refuse.
void KeepPrevious(const std::filesystem::path& path) {
  struct stat st {};
  // lstat looks at the link itself, so a link is left in place and O_NOFOLLOW in StartFile refuses
  // it.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::error_code ec;
  std::filesystem::rename(path, path.string() + ".1", ec);
}

// A fresh file at `path`, never through a link; nullptr with `why` when it cannot be.
std::FILE* StartFile(const std::filesystem::path& path, std::string& why) {
  KeepPrevious(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) {
    why = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

void WriteToFile(const char* prefix, std::string_view text) {
  if (logFile.file == nullptr) return;
  const std::uintmax_t size = std::strlen(prefix) + text.size() + 1;
  // With a limit of 100 and 90 written, a 20-byte line opens a new file. The first test lets a
  // line longer than the limit go into a file that is still empty, where rolling over would gain
  // nothing.
  if (logFile.written > 0 && logFile.written + size > logFile.maxBytes) {
    std::fclose(logFile.file);
    std::string why;
    logFile.file = StartFile(logFile.path, why);
    logFile.written = 0;
    // `file` is now null, so later lines skip the file and go on to standard error.
    if (logFile.file == nullptr) return;
  }
  std::fprintf(logFile.file, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  std::fflush(logFile.file);
  logFile.written += size;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  const std::lock_guard lock(writeMutex);
  if (currentCapture != nullptr) {
    currentCapture->lines_.push_back({level, std::string(text)});
    return;
  }
  WriteToFile(Prefix(level), text);
  // Relies on LogLevel running from least to most severe.
  if (quiet || level < minimumPrinted) return;
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumPrinted(LogLevel level) { minimumPrinted = level; }
void Log::SetQuiet(bool q) { quiet = q; }

bool Log::OpenFile(const std::filesystem::path& path, std::string* why, std::uintmax_t maxBytes) {
  // Done before the new file is opened, so the earlier log has ended even when this returns false.
  CloseFile();
  std::string reason;
  std::FILE* file = StartFile(path, reason);
  if (file == nullptr) {
    if (why) *why = reason;
    return false;
  }
  logFile = {path, file, 0, maxBytes};
  return true;
}

void Log::CloseFile() {
  if (logFile.file != nullptr) std::fclose(logFile.file);
  logFile = {};
}

// Captures form a stack through `outer_`, so they must end in the reverse of the order they began.
LogCapture::LogCapture() : outer_(currentCapture) { currentCapture = this; }
LogCapture::~LogCapture() { currentCapture = outer_; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : lines_) {
    // Counts lines, not matches: a line holding the text twice adds one.
    if (line.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
