#include "engine/files/files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace {
fs::path dataDirOverride;
fs::path contentDirOverride;
}  // namespace

fs::path Files::DataDir() {
  if (!dataDirOverride.empty()) return dataDirOverride;
  if (const char* env = std::getenv("COBBLETON_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "cobbleton";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/cobbleton";
  return fs::current_path() / ".cobbleton";
}

void Files::SetDataDir(fs::path dir) { dataDirOverride = std::move(dir); }

fs::path Files::ContentDir() {
  if (!contentDirOverride.empty()) return contentDirOverride;
  if (const char* env = std::getenv("COBBLETON_CONTENT_DIR"); env && *env) return env;
  return fs::path(COBBLETON_SOURCE_DIR) / "content";
}

void Files::SetContentDir(fs::path dir) { contentDirOverride = std::move(dir); }

std::optional<std::string> Files::ReadResource(std::string_view relative) {
  return ReadAll(ContentDir() / fs::path(relative));
}

std::optional<std::string> Files::ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

bool Files::WriteAtomic(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Cannot write " + tmp.string());
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ::close(fd);
      fs::remove(tmp, ec);
      Log::Error("Cannot write " + tmp.string());
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) {
    fs::remove(tmp, ec);
    Log::Error("Cannot flush " + tmp.string());
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    Log::Error("Cannot replace " + path.string());
    return false;
  }
  return true;
}

}  // namespace engine
