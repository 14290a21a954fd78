/*
 * Finds the user's documents folder, picks or names export files in it, and copies a save out to
 * an export or an imported one into place. Both copies work on whole byte strings and report
 * failure as false plus a reason in `why`, and no state is kept between calls. ExportSave runs
 * CheckSealed itself on the bytes it is about to write. InstallSave does not look at its bytes, so
 * a caller has to check them first.
 */
#include "frame/save_transfer.h"

#include <cstdlib>
#include <fstream>

#include "engine/files/files.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"

namespace cobbleton::save_transfer {
namespace {

namespace fs = std::filesystem;

fs::path EnvPath(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? fs::path(v) : fs::path();
}

// The folder of an XDG_DOCUMENTS_DIR="..." line: "$HOME/rest" or an absolute path; else empty.
fs::path DocumentsLine(const std::string& line, const fs::path& home) {
  // The key includes "=" and must be the first thing after blanks, so a line commented out with
  // "#" is passed over. With home /home/u, XDG_DOCUMENTS_DIR="$HOME/Papers" gives /home/u/Papers.
  const std::string key = "XDG_DOCUMENTS_DIR=";
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.compare(start, key.size(), key) != 0) return {};
  std::string value = line.substr(start + key.size());
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
  value = value.substr(1, value.size() - 2);
  // Six characters go, the slash included: joining a path that still began with "/" would discard
  // `home`.
  if (value.rfind("$HOME/", 0) == 0) return home.empty() ? fs::path() : home / value.substr(6);
  if (value.find('$') != std::string::npos || value.empty() || value.front() != '/') return {};
  return value;
}

// The last usable line wins, as when a shell reads the assignments in turn. A file that cannot be
// opened yields no lines and so an empty path.
fs::path UserDirsDocuments(const fs::path& home) {
  fs::path config = EnvPath("XDG_CONFIG_HOME");
  if (config.empty() || !config.is_absolute()) config = home.empty() ? fs::path() : home / ".config";
  if (config.empty()) return {};
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  fs::path found;
  while (std::getline(in, line))
    if (fs::path p = DocumentsLine(line, home); !p.empty()) found = p;
  return found;
}

}  // namespace

fs::path DocumentsDir() {
  const fs::path home = EnvPath("HOME");
  if (fs::path direct = EnvPath("XDG_DOCUMENTS_DIR"); direct.is_absolute()) return direct;
  if (fs::path listed = UserDirsDocuments(home); !listed.empty()) return listed;
  return home.empty() ? fs::path() : home / "Documents";
}

std::string ExportName(engine::Clock::TimePoint t) {
  return std::string(kExportStem) + "-" + SaveManager::FileStamp(t) + kExportExtension;
}

fs::path NewestExport(const fs::path& dir) {
  std::error_code ec;
  fs::path best;
  fs::file_time_type bestTime{};
  // `ec` ends the loop only when opening or advancing the listing fails. An error on one entry
  // just skips it, because increment resets `ec` before the condition is tested again.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kExportStem, 0) != 0 || it->path().extension() != kExportExtension) continue;
    if (!it->is_regular_file(ec)) continue;
    const fs::file_time_type t = it->last_write_time(ec);
    if (ec) continue;
    if (best.empty() || t > bestTime || (t == bestTime && name > best.filename().string())) {
      best = it->path();
      bestTime = t;
    }
  }
  return best;
}

bool CheckSealed(std::string_view bytes, std::string& why) {
  const SaveOpenResult opened = OpenSaveFile(bytes);
  if (!opened.read.Ok()) {
    why = "it is no readable save (" + opened.read.error.Describe() + ")";
    return false;
  }
  // An unsealed save can still open as readable, so the seal needs its own test.
  if (!opened.sealed) {
    why = "it carries no seal, so it cannot be told from a cut or changed file";
    return false;
  }
  return true;
}

bool ExportSave(const fs::path& save, const fs::path& to, std::string& why) {
  std::string reason;
  const std::optional<std::string> bytes = engine::Files::ReadAll(save, &reason);
  if (!bytes) {
    why = reason == "not found" ? "there is no save at " + save.string() + " to export"
                                : "the save " + save.string() + " " + reason;
    return false;
  }
  if (!CheckSealed(*bytes, reason)) {
    why = "the save " + save.string() + " cannot be exported: " + reason;
    return false;
  }
  if (!engine::Files::WriteAtomic(to, *bytes, &reason, engine::Files::Folders::MustExist)) {
    why = to.string() + " " + reason;
    return false;
  }
  return true;
}

bool InstallSave(const fs::path& save, std::string_view bytes, engine::Clock::TimePoint now, fs::path& backup,
                 std::string& why) {
  backup.clear();
  std::error_code ec;
  std::string reason;
  // symlink_status looks at the link itself, so even a dangling link counts as a current save to
  // be kept.
  if (fs::exists(fs::symlink_status(save, ec))) {
    fs::path keep = save.string() + kBackupSuffix + SaveManager::FileStamp(now);
    // A second import within the same second finds the stamped name taken and tries "-2", then
    // "-3", so no earlier copy is replaced.
    for (int n = 2; fs::exists(fs::symlink_status(keep, ec)); ++n)
      keep = save.string() + kBackupSuffix + SaveManager::FileStamp(now) + "-" + std::to_string(n);
    if (!engine::Files::KeepCopy(save, keep, &reason)) {
      why = "the current save could not be kept as " + keep.string() + ": " + reason;
      return false;
    }
    backup = keep;
  }
  // Reached only once the copy exists. If this write fails, `backup` still names that copy.
  if (!engine::Files::WriteAtomic(save, bytes, &reason)) {
    why = save.string() + " " + reason;
    return false;
  }
  return true;
}

}  // namespace cobbleton::save_transfer
