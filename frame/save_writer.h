// SaveWriter: the save store's own thread, which puts every save on disk away from the frame.
//
// The store builds the tags of a save on the frame and hands them in (Submit). The writer sets
// them into the table of the game so far, so tags nobody writes again keep their values, seals
// that table (save_file.h) and writes it: the file in place is kept as the backup when it is a
// readable save, anything else there is moved aside first, then the new file replaces it
// atomically (engine/files). One save is written at a time. Saves handed in meanwhile wait as
// one: each joins the one already waiting, so the next write carries the latest value of every
// tag and the states in between are never written. The table keeps the tags it was handed
// whether or not their write succeeds: they are the game's state, and the next save writes
// them.
//
// The writer holds only what it was handed (tables, paths, texts), never a participant or any
// scene object, so a scene may go while it writes. Its log lines wait for the frame thread to
// collect them, since the engine log belongs to that thread. One writer serves the process
// (Shared) and one game's save at a time: Restart sets the table a newly loaded game goes on
// from. Every method is for the frame thread; each returns at once except where it waits.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "frame/save_data.h"

namespace cobbleton {

// Renames the file at `path` that is no readable save out of the way (to `path` + `suffix`, or
// with "-2", "-3", ... added when that is taken); sets `kept` to the new name, or empty when it
// stays in place. The error line that says what was found and where it went.
[[nodiscard]] engine::LogLine MoveUnreadableAside(const std::filesystem::path& path, const std::string& why,
                                                  const std::string& suffix, std::filesystem::path& kept);

class SaveWriter {
 public:
  struct Save {
    std::filesystem::path path;    // the save file
    std::filesystem::path backup;  // where the previous readable save is kept
    std::string asideSuffix;       // added to the name of an unreadable file moved out of the way
    SaveTable tags;                // what the participants and the store wrote this time
    // Values of an earlier waiting save that this one replaced: freed on the writer's thread,
    // since a site's building text takes a while to give back.
    std::vector<SaveValue> replaced;
  };
  struct Report {
    bool ok = true;                      // the latest write reached the disk (true when none ran)
    std::vector<engine::LogLine> lines;  // what the writes had to say, oldest first
  };

  // The process's writer; its thread starts with the first save and is joined at exit, after
  // the saves still waiting are written. Where no thread can be started, saves are written
  // on the caller's thread instead.
  [[nodiscard]] static SaveWriter& Shared();

  SaveWriter() = default;
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Waits for the saves handed in, then goes on from `table`: the table the store has just read
  // from the file `readFrom`, or an empty table and an empty path (a new game). That file is
  // known readable as it stands, so the next save keeps it as the backup without reading it.
  void Restart(SaveTable table, const std::filesystem::path& readFrom);
  // Hands a save in; it is written after the one being written, if any.
  void Submit(Save save);
  // Waits until every save handed in is written or has failed. Collects the lines since the
  // last collection.
  [[nodiscard]] Report Finish();
  // The lines of the writes done so far, without waiting.
  [[nodiscard]] std::vector<engine::LogLine> TakeLines();

 private:
  // What a file looked like right after it was written or read: a file that still looks so is
  // taken for the same file, unchanged. A replaced file has another inode; a change in place
  // moves the change time, which no program can set back (only a change within the same tick
  // of the file system's clock as the write itself would pass unseen).
  struct FileLook {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const FileLook&) const = default;
  };
  [[nodiscard]] static std::optional<FileLook> LookOf(const std::filesystem::path& path);

  // Under the mutex. False when the system has no thread to give.
  bool StartThread();
  void Run();
  // The writer's thread from here on: one save, and what it had to say.
  bool Write(Save& save, std::vector<engine::LogLine>& lines);
  // Keeps the file at the save's path as the backup, or moves it aside when it is no readable
  // save. False when it is in the way and cannot be moved.
  bool MakeWay(const Save& save, std::vector<engine::LogLine>& lines);
  // The file at the save's path is the one this writer wrote or the store read, untouched since:
  // a readable save.
  [[nodiscard]] bool KnownReadable(const Save& save) const;
  void KeepBackup(const Save& save, std::vector<engine::LogLine>& lines);
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  // Shared with the thread, under the mutex.
  std::mutex mutex_;
  std::condition_variable wake_;  // a save waits, or the writer is to stop
  std::condition_variable idle_;  // a write ended
  std::optional<Save> waiting_;
  bool writing_ = false;
  bool stopping_ = false;
  bool lastOk_ = true;
  std::vector<engine::LogLine> lines_;
  std::thread thread_;

  // The thread's own while it writes; Restart sets them only while it is idle.
  SaveTable table_;
  std::filesystem::path knownPath_;
  std::optional<FileLook> known_;
};

}  // namespace cobbleton
