// SaveManager: the whole game's persistent state in one save file of tagged values.
//
// Every ISaveLoad of the scene takes part, in scene order: on load each reads its tags (or sets
// its defaults in a new game); on save each writes its tags into one shared table, so tags that
// nobody writes any more keep their loaded values. The store loads in its first frame (Start)
// and saves when the application pauses or quits and when the scene unloads.
//
// A save is built on the frame (the participants' Save calls, the stamps) and written by the
// save writer's thread (save_writer.h): sealing, the backup, the atomic write and its flushes
// never hold up a frame. The writer takes one save at a time and folds the saves that wait into
// one. Loading stays on the frame and first waits for the writer, and so do the quit and
// DeleteSave. Whether a write reached the disk is known on the frame only when it waits
// (FinishWriting), so what the game reads never hangs on the writer's timing.
//
// Files, beside each other in the data folder:
//   <filename>                    the save (sealed, see save_file.h)
//   <filename>.bak                the previous readable save, kept at every write
//   <filename>.unreadable-<UTC>   a file that could not be read, renamed aside as it stands
//                                 ("-2", "-3", ... added rather than replace an earlier one)
// A file that cannot be read is never half-loaded: it is kept aside, the backup is tried, and
// only then does the game start new. Whatever stands at the path and is no readable save (a
// damaged file, a folder, a FIFO, a link to a device, a file over the read limit) counts as
// unreadable, with the reason in the log. Only DeleteSave removes a save.
//
// Store-owned tags: "timeLeft" (date text of the last save), "trustedTime" (the clock's trusted
// mark, date text; see engine/time/clock.h) and the seal "saveCheck". Both stamps are left out
// while the clock has never read a plausible date.
//
// "Now" always comes from engine::Clock. Frame thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/time/clock.h"
#include "frame/save_data.h"

namespace cobbleton {

class SaveManager : public engine::Component, public engine::SingleInstance<SaveManager> {
 public:
  using TimePoint = engine::Clock::TimePoint;

  static constexpr const char* kDefaultFilename = "Cobbleton/saveData.txt";
  // The save file's path relative to the data folder.
  std::string filename = kDefaultFilename;

  // Seconds since the last save, never negative: after every participant loaded from a file
  // (before OnLoad), and on a resume that follows a pause. A stamp outside the clock's
  // plausible years counts as none ("Failed to load time!", no time away). Static: subscribe through Component::Subscribe so an
  // old scene's object is never called.
  static inline engine::Event<double> OnReturnToGame;
  // Every participant has loaded or taken its defaults. Cleared when the scene unloads.
  static inline engine::Event<> OnLoad;
  // The first load of the process has finished.
  [[nodiscard]] static bool LoadingComplete() { return loadingComplete; }

  // Waits for the writer, then loads or defaults every participant; Start runs it. Raises
  // OnReturnToGame (file only) and OnLoad once.
  void Load();
  // Collects every participant's tags and the stamp and hands them to the writer, which puts
  // them in the file after the save it is writing, if any. Returns true once handed over;
  // false, handing nothing over, when saving is prevented, before the first load, or when a
  // participant's Save throws.
  bool Save();
  // Waits until every save handed to the writer is in the file or has failed, logs what the
  // writer had to say and brings LastSaveFailed up to date. Returns !LastSaveFailed().
  bool FinishWriting();
  // The latest save that had something to write could not write it: a participant threw (known
  // at once), or its write failed (known at the next FinishWriting; the quit waits, so after
  // the quit this is the final save's outcome). A save that is prevented or comes before the
  // first load changes nothing. The front ends read it after the quit to exit non-zero.
  [[nodiscard]] bool LastSaveFailed() const { return lastSaveFailed; }
  // Waits for the writer, deletes the save and its backup, if any, and prevents every later
  // save of this store.
  void DeleteSave();

  // The participants of this scene, in scene order.
  [[nodiscard]] std::vector<ISaveLoad*> GetAllSaveable() const;
  [[nodiscard]] std::filesystem::path SavePath() const;
  [[nodiscard]] std::filesystem::path BackupPath() const;
  [[nodiscard]] bool GameStarted() const { return gameStarted; }
  [[nodiscard]] bool PreventSave() const { return preventSave; }
  [[nodiscard]] TimePoint TimeLeft() const { return timeLeft; }

  // While held, Save writes nothing and returns false; a scene's store starts unheld. The
  // import of a save holds the running game's saves until its new scene has loaded the file.
  void HoldSaves(bool held) { savesHeld = held; }
  [[nodiscard]] bool SavesHeld() const { return savesHeld; }

  // "20261224T031500Z": the UTC stamp in the names of the files kept beside the save.
  [[nodiscard]] static std::string FileStamp(TimePoint t);
  // Date text "year:month:day:hour:minute:second" (UTC, no leading zeros).
  [[nodiscard]] static std::string SaveDateTime(TimePoint t);
  // The date-time of `text`; `defaultTime` when it is empty, or (logging "Failed to load time!")
  // when it is not six numbers naming a valid date and time.
  [[nodiscard]] static TimePoint GetDateTime(const std::string& text, TimePoint defaultTime);

  // The readable class name of a participant ("DigManager"), as the load log lines show it.
  [[nodiscard]] static std::string TypeName(const ISaveLoad& participant);

  // Tests and a new process: the writer finished (its lines logged), the static events emptied
  // and LoadingComplete false again.
  static void ResetStatics();

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  struct FailedLoad {
    const ISaveLoad* participant;
    std::shared_ptr<engine::LifeToken> life;
  };

  // The table of the save, else of the backup, else nullopt (a new game); `readFrom` is set to
  // the file it came from. The participants prepare their loads from each file while its seal
  // is checked, and forget them when it is refused.
  std::optional<SaveTable> ReadBestSave(std::filesystem::path& readFrom, const std::vector<ISaveLoad*>& participants);
  // Save() past its checks: the participants' tags and the stamps of `now` (set here), or
  // nullopt when a participant threw.
  std::optional<SaveTable> BuildSave(TimePoint& now);
  // The suffix of the name an unreadable file is kept under.
  [[nodiscard]] static std::string AsideSuffix(TimePoint now);
  // Renames the unreadable file at `path` aside and logs why it could not be read; the new
  // path, or empty when it stays in place.
  std::filesystem::path KeepAside(const std::filesystem::path& path, const std::string& why);
  void NoteFailedLoad(const ISaveLoad& participant, const std::string& exception);
  [[nodiscard]] bool LoadFailed(const ISaveLoad* participant) const;

  static inline bool loadingComplete = false;

  TimePoint timeLeft{};
  bool preventSave = false;
  bool savesHeld = false;
  bool gameStarted = false;
  bool lastSaveFailed = false;
  // The latest save went to the writer; its outcome is taken at the next FinishWriting.
  bool latestSaveWriting = false;
  // A pause has been seen since time away was last counted.
  bool pausePending = false;
  std::vector<FailedLoad> failedLoads;
};

}  // namespace cobbleton
