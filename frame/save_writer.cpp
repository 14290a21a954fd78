#include "frame/save_writer.h"

#include <sys/stat.h>

#include <exception>
#include <system_error>
#include <utility>

#include "engine/core/side_task.h"
#include "engine/files/files.h"
#include "frame/save_file.h"

namespace cobbleton {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::LogLine;

LogLine MoveUnreadableAside(const fs::path& path, const std::string& why, const std::string& suffix, fs::path& kept) {
  std::string moveWhy;
  kept = engine::Files::MoveAside(path, suffix, &moveWhy);
  return {LogLevel::Error, "Save file " + path.string() + " could not be read (" + why + "); " +
                               (kept.empty() ? "could not move it aside (" + moveWhy + "), left it in place"
                                             : "kept it as " + kept.string())};
}

namespace {

// Only running out of memory throws while saving; the game goes on and the save counts as failed.
LogLine OutOfMemory(const std::exception& e) {
  return {LogLevel::Error, std::string("The save could not be written (") + e.what() + ")"};
}

// Work on a side thread, where running out of memory is told as on the writer's own.
template <typename Work>
void Guarded(std::vector<LogLine>& lines, Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    lines.push_back(OutOfMemory(e));
  }
}

}  // namespace

SaveWriter& SaveWriter::Shared() {
  static SaveWriter writer;
  return writer;
}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::optional<SaveWriter::FileLook> SaveWriter::LookOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  const auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  return FileLook{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                  static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// --- the frame's side ---

bool SaveWriter::StartThread() {
  try {
    thread_ = std::thread(&SaveWriter::Run, this);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void SaveWriter::WaitIdle(std::unique_lock<std::mutex>& lock) {
  idle_.wait(lock, [this] { return !writing_ && !waiting_; });
}

void SaveWriter::Restart(SaveTable table, const fs::path& readFrom) {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  table_ = std::move(table);
  knownPath_ = readFrom;
  known_ = readFrom.empty() ? std::nullopt : LookOf(readFrom);
}

void SaveWriter::Submit(Save save) {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable() && !StartThread()) {
      // Out of threads: the save is written here rather than lost.
      std::vector<LogLine> lines;
      lastOk_ = Write(save, lines);
      lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
      return;
    }
    if (waiting_) {
      // Set after the waiting save's tags, as the two writes in a row would have set them.
      waiting_->tags.SetAll(std::move(save.tags), &waiting_->replaced);
      save.tags = std::move(waiting_->tags);
      save.replaced = std::move(waiting_->replaced);
    }
    waiting_ = std::move(save);
  }
  wake_.notify_one();
}

SaveWriter::Report SaveWriter::Finish() {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  Report report{lastOk_, std::move(lines_)};
  lines_.clear();
  return report;
}

std::vector<LogLine> SaveWriter::TakeLines() {
  std::lock_guard lock(mutex_);
  std::vector<LogLine> lines = std::move(lines_);
  lines_.clear();
  return lines;
}

// --- the writer's thread ---

void SaveWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return waiting_ || stopping_; });
    // Stopping still writes what waits: it is a save the game asked for.
    if (!waiting_) return;
    Save save = std::move(*waiting_);
    waiting_.reset();
    writing_ = true;
    lock.unlock();
    std::vector<LogLine> lines;
    const bool ok = Write(save, lines);
    lock.lock();
    writing_ = false;
    lastOk_ = ok;
    lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    idle_.notify_all();
  }
}

bool SaveWriter::Write(Save& save, std::vector<LogLine>& lines) {
  try {
    // Three things at once, each on its own thread: the backup is kept while the texts are made
    // and the body goes to a new file, and the check is worked out beside the body's write. The
    // check goes in front last, and nothing replaces the save before the commit. A file at the
    // save's path that this writer does not know is read through first (and moved aside when
    // it is no save), before the new file is opened in its place.
    const bool known = KnownReadable(save);
    if (!known && !MakeWay(save, lines)) return false;
    std::vector<LogLine> sideLines;  // the backup's
    std::optional<engine::SideTask> keepingBackup;
    if (known) keepingBackup.emplace([&] { Guarded(sideLines, [&] { KeepBackup(save, sideLines); }); });
    table_.SetAll(std::move(save.tags));
    const SealedSaveImage image(table_);

    std::string head;
    std::vector<LogLine> sealLines;
    engine::SideTask sealing([&] { Guarded(sealLines, [&] { head = image.Head(); }); });
    std::string why;
    std::optional<engine::Files::AtomicFile> file = engine::Files::AtomicFile::Open(save.path, &why);
    if (file && file->WriteAt(image.HeadSize(), image.Body().data(), image.Body().size())) file->Flush();
    sealing.Join();
    if (keepingBackup) keepingBackup->Join();
    for (auto* side : {&sideLines, &sealLines})
      lines.insert(lines.end(), std::make_move_iterator(side->begin()), std::make_move_iterator(side->end()));
    if (head.empty()) return false;  // told in sealLines; the new file is dropped
    if (file) file->WriteAt(0, {head});
    if (!file || !file->Commit(&why)) {
      lines.push_back({LogLevel::Error, "Cannot write " + save.path.string() + ": " + why});
      return false;
    }
    knownPath_ = save.path;
    known_ = LookOf(save.path);
    return true;
  } catch (const std::exception& e) {
    lines.push_back(OutOfMemory(e));
    return false;
  }
}

bool SaveWriter::KnownReadable(const Save& save) const {
  return known_ && knownPath_ == save.path && LookOf(save.path) == known_;
}

void SaveWriter::KeepBackup(const Save& save, std::vector<LogLine>& lines) {
  std::string why;
  if (!engine::Files::KeepCopy(save.path, save.backup, &why)) {
    lines.push_back({LogLevel::Error, "Cannot write " + save.backup.string() + ": " + why});
    lines.push_back({LogLevel::Error, "Could not keep the backup save"});
  }
}

bool SaveWriter::MakeWay(const Save& save, std::vector<LogLine>& lines) {
  std::error_code ec;
  if (!fs::exists(save.path, ec)) return true;
  // Any other file than the one KnownReadable finds is read through before it may become the
  // backup.
  bool readable = KnownReadable(save);
  std::string why;
  if (!readable) {
    const std::optional<std::string> old = engine::Files::ReadAll(save.path, &why);
    if (old) {
      const SaveOpenResult opened = OpenSaveFile(*old);
      readable = opened.read.Ok();
      if (!readable) why = opened.read.error.Describe();
    }
  }
  if (readable) {
    KeepBackup(save, lines);
    return true;
  }
  // Moved aside, so the write replaces nothing of the player's.
  fs::path kept;
  lines.push_back(MoveUnreadableAside(save.path, why, save.asideSuffix, kept));
  if (!kept.empty()) return true;
  lines.push_back({LogLevel::Error, "Nothing written over " + save.path.string()});
  return false;
}

}  // namespace cobbleton
