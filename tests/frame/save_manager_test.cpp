/*
 * Plays whole sessions of the game on a temporary folder with a clock the tests move, and checks
 * the files left behind, the calls participants receive and the time away that is reported. A
 * session creates participants and manager, loads on its first frame and saves again when it ends;
 * the next session reads what the last one left, often after the test has damaged it. Calls and
 * static events share one journal, so their order can be compared, while `returns` holds the
 * seconds away. Writes happen behind the caller's back, so a test that looks at a file in
 * mid-session waits for the writer first.
 */
#include "frame/save_manager.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <functional>

#include "engine/core/log.h"
#include "frame/frame_fixture.h"
#include "frame/save_file.h"

using namespace cobbleton;
using frame_testing::FrameTest;
using ::testing::ElementsAre;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

class SaveManagerTest : public FrameTest {
 protected:
  // The base goes first: it resets the manager's statics, which would drop the hooks.
  void SetUp() override {
    FrameTest::SetUp();
    HookEvents();
  }
  // The static events are emptied between sessions by the scene unload and ResetStatics; hook
  // them again for each start.
  void HookEvents() {
    // The hooks survive EndSession, so tests hook again only after calling ResetStatics
    // themselves.
    SaveManager::OnReturnToGame.Add([this](double s) {
      returns.push_back(s);
      journal.push_back("OnReturnToGame");
    });
    SaveManager::OnLoad.Add([this] { journal.push_back("OnLoad"); });
  }
  // A missing or refused file fails the test here and yields an empty table. Get points into the
  // table, so a caller that keeps the pointer must keep the table as well.
  SaveTable FileTable() const {
    const SaveOpenResult r = OpenSaveFile(engine::Files::ReadAll(SaveFile()).value_or(""));
    EXPECT_TRUE(r.read.Ok()) << r.read.error.Describe();
    return r.read.table.value_or(SaveTable{});
  }
  // A session that leaves a save holding 2 over a backup holding 1, then `damage` done to the
  // save's bytes; the damaged bytes.
  std::string DamagedOverBackup(const std::function<void(std::string&)>& damage) {
    StartSession({{"a", 1}});
    // Waiting for this write matters: folded into the one at the session's end, it would leave no
    // backup holding 1.
    EXPECT_TRUE(SaveAndFinish());
    parts[0]->value = 2;
    EndSession();
    std::string damaged = engine::Files::ReadAll(SaveFile()).value();
    damage(damaged);
    // Written past the manager, so the backup is not replaced by the damaged bytes.
    EXPECT_TRUE(engine::Files::WriteAtomic(SaveFile(), damaged));
    return damaged;
  }
  std::vector<double> returns;
};

TEST_F(SaveManagerTest, NewGameGivesEveryoneDefaultsAndOneOnLoad) {
  engine::LogCapture log;
  StartSession({{"a", 5}, {"b", 6}});
  EXPECT_THAT(journal, ElementsAre("a.LoadDefault", "b.LoadDefault", "OnLoad"));
  // Without a file there is no stamp to count from, so the event is not raised at all, not even
  // with 0.
  EXPECT_TRUE(returns.empty());
  EXPECT_TRUE(log.Contains("Loading Participant as default"));
  EXPECT_EQ(log.Count("Loading Participant as default"), 2);
  EXPECT_TRUE(SaveManager::LoadingComplete());
  EXPECT_TRUE(save->GameStarted());
}

TEST_F(SaveManagerTest, FileStampedAnHourAgoReportsTheTimeAwayBetweenLoadsAndOnLoad) {
  StartSession({{"a", 5}, {"b", 6}});
  EndSession();
  journal.clear();
  now += seconds(3600);
  // Created with 0, so 5 and 6 below can come from the file alone.
  StartSession({{"a", 0}, {"b", 0}});
  // The time away is reported once everyone has loaded, so whoever listens finds the loaded state
  // in place.
  EXPECT_THAT(journal, ElementsAre("a.Load", "b.Load", "OnReturnToGame", "OnLoad"));
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_NEAR(returns[0], 3600, 1);
  EXPECT_EQ(parts[0]->value, 5);
  EXPECT_EQ(parts[1]->value, 6);
}

TEST_F(SaveManagerTest, FileLayoutIsTheSealThenTagsInTableOrder) {
  StartSession({{"a", 1}});
  EndSession();
  SaveTable expected;
  expected.Set("a", std::int32_t{1});
  // The manager's own two stamps follow the participants' tags. They are equal because the clock
  // stands still and nothing has pushed the trusted time ahead.
  expected.Set("timeLeft", std::string("2021:3:7:14:5:9"));
  expected.Set("trustedTime", std::string("2021:3:7:14:5:9"));
  // Comparing bytes rather than tables also catches a changed order or an extra tag.
  EXPECT_EQ(engine::Files::ReadAll(SaveFile()).value(), SealSaveFile(expected));
}

TEST_F(SaveManagerTest, TagNoParticipantWritesAnyMoreSurvivesEverySave) {
  StartSession({{"old", 41}, {"a", 1}});
  EndSession();
  // No participant answers for "old" in this session, so the manager itself has to carry the tag
  // over.
  StartSession({{"a", 0}});
  parts[0]->value = 2;
  EXPECT_TRUE(save->Save());
  now += seconds(10);
  // Saved more than once, since a tag could survive the first save and be lost in the next.
  EXPECT_TRUE(save->Save());
  EndSession();
  const SaveTable t = FileTable();
  ASSERT_NE(t.Get("old"), nullptr);
  EXPECT_EQ(std::get<std::int32_t>(*t.Get("old")), 41);
  EXPECT_EQ(std::get<std::int32_t>(*t.Get("a")), 2);
  // It keeps its place as well: values are replaced where they stand, not moved to the end.
  EXPECT_EQ(t.Entries().front().first, "old");
}

TEST_F(SaveManagerTest, PauseSavesAndResumeReportsTheTimeAway) {
  StartSession({{"a", 1}});
  engine::LogCapture log;
  runtime->Pause();
  now += seconds(100);
  runtime->Resume();
  // One save for the pair: pausing writes, resuming does not.
  EXPECT_EQ(log.Count("Saving!"), 1);
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_NEAR(returns[0], 100, 1e-6);
}

TEST_F(SaveManagerTest, ResumeWithoutAPauseCountsNothingTwice) {
  StartSession({{"a", 1}});
  EndSession();
  now += seconds(3600);
  StartSession({{"a", 1}});
  // This entry is the hour reported by the load itself.
  ASSERT_EQ(returns.size(), 1u);
  runtime->GetScene().BroadcastPause(false);  // a resume the platform sent without a pause
  EXPECT_EQ(returns.size(), 1u);
  runtime->Pause();
  now += seconds(5);
  runtime->Resume();
  // The first resume has used up the pause, so a repeated one finds nothing to count.
  runtime->GetScene().BroadcastPause(false);
  ASSERT_EQ(returns.size(), 2u);
  // Five seconds, counted from the pause and not from the load or the hour before it.
  EXPECT_NEAR(returns[1], 5, 1e-6);
}

TEST_F(SaveManagerTest, AfterDeleteSaveNothingIsWritten) {
  StartSession({{"a", 1}});
  EXPECT_TRUE(SaveAndFinish());
  EXPECT_TRUE(SaveAndFinish());  // a backup exists too now
  save->DeleteSave();
  EXPECT_TRUE(save->PreventSave());
  // Pausing and ending the session would both save; each has to respect the block set by the
  // deletion.
  runtime->Pause();
  runtime->Resume();
  EndSession();
  // The list covers the whole save folder, so the backup must be gone too.
  EXPECT_TRUE(Files().empty());
}

TEST_F(SaveManagerTest, AFailedWriteIsReportedUntilASaveSucceeds) {
  StartSession({{"a", 1}});
  EXPECT_TRUE(SaveAndFinish());
  EXPECT_FALSE(save->LastSaveFailed());
  fs::remove_all(dir / "Cobbleton");
  // With a plain file under the folder's name the folder cannot be created, which makes the write
  // fail.
  ASSERT_TRUE(engine::Files::WriteAtomic(dir / "Cobbleton", "a plain file where the save's folder goes"));
  engine::LogCapture log;
  EXPECT_TRUE(save->Save());  // handed to the writer, which fails
  // Save answers true once the work is handed over, so the failure shows here and in
  // LastSaveFailed.
  EXPECT_FALSE(save->FinishWriting());
  EXPECT_TRUE(save->LastSaveFailed());
  EXPECT_TRUE(log.Contains("Cannot write " + SaveFile().string() + ": "));
  fs::remove(dir / "Cobbleton");
  // The next save creates the folder again, and its success clears the failure.
  EXPECT_TRUE(SaveAndFinish());
  EXPECT_FALSE(save->LastSaveFailed());
  // Nothing to write is no failure.
  save->DeleteSave();
  // Saving is blocked after the deletion, so Save answers false without counting as a failed
  // write.
  EXPECT_FALSE(save->Save());
  EXPECT_FALSE(save->LastSaveFailed());
}

TEST_F(SaveManagerTest, DeleteSaveWithoutAFileDoesNothing) {
  StartSession({{"a", 1}}, false);
  save->DeleteSave();
  // Blocking saves here would keep a new game from being saved at all.
  EXPECT_FALSE(save->PreventSave());
}

TEST_F(SaveManagerTest, NoSaveBeforeTheFirstLoad) {
  StartSession({{"a", 7}});
  EndSession();
  const std::string saved = engine::Files::ReadAll(SaveFile()).value();
  StartSession({{"a", 0}}, false);  // the platform pauses before the first frame
  // The participant still holds 0 because nothing has loaded; a save now, or at quitting, would
  // replace the stored 7.
  runtime->Pause();
  runtime->Quit();
  EXPECT_EQ(engine::Files::ReadAll(SaveFile()).value(), saved);
}

TEST_F(SaveManagerTest, EveryWriteKeepsThePreviousFileAsBackup) {
  StartSession({{"a", 1}});
  EXPECT_TRUE(SaveAndFinish());
  const std::string first = engine::Files::ReadAll(SaveFile()).value();
  parts[0]->value = 2;
  now += seconds(1);
  // The value and the clock have both moved, so the two files cannot be equal by chance.
  EXPECT_TRUE(SaveAndFinish());
  EXPECT_EQ(engine::Files::ReadAll(BackupFile()).value(), first);
  EXPECT_NE(engine::Files::ReadAll(SaveFile()).value(), first);
}

// Writes text but reads a number under the same tag, so its Load throws on any file it saved
// itself.
class Thrower : public engine::Component, public ISaveLoad {
 public:
  void Save(SaveDataWrapper data) override { data.Add("thrower", std::string("fresh")); }
  void Load(LoadDataWrapper data) override { (void)data.LoadData("thrower", 0); }  // holds a string
  void LoadDefault() override {}
};

TEST_F(SaveManagerTest, ParticipantWhoseLoadThrewKeepsItsTagsAsLoaded) {
  {
    SaveTable t;
    t.Set("thrower", std::string("player's"));
    t.Set("a", std::int32_t{3});
    ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), SealSaveFile(t)));
  }
  engine::LogCapture log;
  runtime = std::make_unique<engine::Runtime>(7);
  // Created first, so its exception comes before the other participant's turn to load.
  runtime->GetScene().CreateObject("thrower").AddComponent<Thrower>();
  auto& a = runtime->GetScene().CreateObject("a").AddComponent<frame_testing::Participant>(journal, "a", 0);
  // Added after the participants, as StartSession does, which can only create Participants.
  CreateFrameObjects(runtime->GetScene());
  runtime->Step(1.0 / 60.0);
  EXPECT_TRUE(log.Contains("Exception caught whilst loading: Thrower"));
  EXPECT_TRUE(log.Contains("SaveTypeError: Tag \"thrower\" holds another kind of value"));
  EXPECT_EQ(a.value, 3);  // the next participant still loaded
  a.value = 4;
  EndSession();
  const SaveTable t = FileTable();
  // Save offered "fresh", yet the stored text stays: after a failed load the participant's state
  // does not stand for the player's data.
  EXPECT_EQ(std::get<std::string>(*t.Get("thrower")), "player's");
  EXPECT_EQ(std::get<std::int32_t>(*t.Get("a")), 4);
}

TEST_F(SaveManagerTest, UnreadableFileIsKeptAsideAndTheBackupLoads) {
  // Byte 0 is the marker that opens an entry. 'X' is 88, the number quoted in the log line below.
  const std::string damaged = DamagedOverBackup([](std::string& bytes) { bytes[0] = 'X'; });
  const std::string backup = engine::Files::ReadAll(BackupFile()).value();

  engine::LogCapture log;
  journal.clear();
  StartSession({{"a", 0}});
  EXPECT_THAT(journal, ElementsAre("a.Load", "OnReturnToGame", "OnLoad"));
  EXPECT_EQ(parts[0]->value, 1);
  // The suffix is the session's clock, 2021-03-07 14:05:09 UTC, in a form that fits a file name.
  EXPECT_TRUE(log.Contains("Save file " + SaveFile().string() + " could not be read (tag marker missing (found 88) at byte 0); kept it as " +
                           SaveFile().string() + ".unreadable-20210307T140509Z"));
  EXPECT_TRUE(log.Contains("Loaded the backup save " + BackupFile().string()));
  EndSession();
  EXPECT_TRUE(SomeFileHolds(damaged));
  // With the damaged file moved aside, this session's save found nothing at its path to turn into
  // a backup, so the good backup stayed.
  EXPECT_EQ(engine::Files::ReadAll(BackupFile()).value(), backup);
}

// Reads ahead and says so in the journal: what it was given, and when it was told to forget it.
class Preparer : public frame_testing::Participant {
 public:
  using Participant::Participant;
  void PrepareLoad(LoadDataWrapper data) override { record->push_back("prepared " + std::to_string(data.LoadData("a", -1))); }
  void ForgetLoad() override { record->push_back("forgot"); }
  // Must be set before the first frame, because both calls write through it. The base class keeps
  // its own journal pointer private.
  std::vector<std::string>* record = nullptr;
};

// Each file is handed over for reading ahead while its seal is checked; one that is refused is
// forgotten before the next is tried, and the load follows the one that is taken.
TEST_F(SaveManagerTest, ParticipantsReadAheadFromEachFileAndForgetTheRefusedOne) {
  // The entries still read; the seal does not match.
  (void)DamagedOverBackup([](std::string& bytes) { bytes[bytes.size() - 2] ^= 0x01; });

  // Built by hand because the reader needs its record before the load runs. Gives back the value
  // it loaded.
  const auto session = [this] {
    journal.clear();
    runtime = std::make_unique<engine::Runtime>(7);
    auto& reader = runtime->GetScene().CreateObject("a").AddComponent<Preparer>(journal, "a", 0);
    reader.record = &journal;
    CreateFrameObjects(runtime->GetScene());
    runtime->Step(1.0 / 60.0);
    return reader.value;
  };
  EXPECT_EQ(session(), 1);
  // 2 is the damaged save, whose entries can be read although its seal fails; 1 is the backup
  // taken in its place.
  EXPECT_THAT(journal, ElementsAre("prepared 2", "forgot", "prepared 1", "a.Load", "OnReturnToGame", "OnLoad"));
  runtime->Quit();
  runtime.reset();
  // This also drops the event hooks, hence the new hooking below.
  SaveManager::ResetStatics();
  HookEvents();
  EXPECT_EQ(session(), 1);
  // The first session's end wrote a whole save, so one file is read ahead and nothing has to be
  // forgotten.
  EXPECT_THAT(journal, ElementsAre("prepared 1", "a.Load", "OnReturnToGame", "OnLoad"));
}

// The participants are kept between saves; moving one about the tree puts it in its new place
// in scene order, and one added is found.
TEST_F(SaveManagerTest, ParticipantsFollowTheSceneOrderAsObjectsMove) {
  StartSession({{"a", 1}, {"b", 2}});
  // Asking once before the move gives the manager a list to keep, which the later calls must not
  // return stale.
  const std::vector<ISaveLoad*> first = save->GetAllSaveable();
  ASSERT_EQ(first, (std::vector<ISaveLoad*>{parts[0], parts[1]}));
  parts[0]->Owner().SetParent(&parts[1]->Owner());  // a now below b
  // A parent comes before its children, so moving a below b swaps the two.
  EXPECT_EQ(save->GetAllSaveable(), (std::vector<ISaveLoad*>{parts[1], parts[0]}));
  auto& c = parts[1]->Owner().CreateChild("c").AddComponent<frame_testing::Participant>(journal, "c", 3);
  EXPECT_EQ(save->GetAllSaveable(), (std::vector<ISaveLoad*>{parts[1], parts[0], &c}));
  runtime->GetScene().Destroy(parts[0]->Owner());
  // Carries out the destruction without running a frame. parts[0] dangles afterwards and is not
  // used again.
  runtime->GetScene().FlushDestroys();
  EXPECT_EQ(save->GetAllSaveable(), (std::vector<ISaveLoad*>{parts[1], &c})) << "one destroyed takes no part";
}

TEST_F(SaveManagerTest, ChangedCheckTagIsADamagedFileNotAnOldOne) {
  StartSession({{"a", 1}});
  EXPECT_TRUE(SaveAndFinish());
  parts[0]->value = 2;
  EndSession();  // file holds 2, backup holds 1
  std::string damaged = engine::Files::ReadAll(SaveFile()).value();
  // Byte 0 is the marker and byte 1 the tag's length, so the tag starts at 2 and byte 6 is its
  // fifth letter.
  damaged[6] = 'X';  // "saveXheck"
  ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), damaged));

  engine::LogCapture log;
  StartSession({{"a", 0}});
  EXPECT_EQ(parts[0]->value, 1);
  // Taken for a file without a seal, it would have loaded 2, and the unknown tag would have been
  // carried into each later save.
  EXPECT_TRUE(log.Contains("save check is damaged"));
  now += seconds(1);
  // Together with the save at the session's end this makes two writes, so the save and its backup
  // both come from this session.
  EXPECT_TRUE(SaveAndFinish());
  EndSession();
  for (const fs::path& file : {SaveFile(), BackupFile()}) {
    const SaveOpenResult r = OpenSaveFile(engine::Files::ReadAll(file).value_or(""));
    ASSERT_TRUE(r.read.Ok()) << file;
    EXPECT_TRUE(r.sealed) << file;
    EXPECT_FALSE(r.read.table->Has("saveXheck")) << file;
  }
}

// What may stand at the save's path instead of a save: each is refused at once with the reason,
// renamed aside as it is (a link stays a link, nothing is read or copied), and the game goes on
// from the backup and saves again.
TEST_F(SaveManagerTest, SpecialOrHugeSaveIsRefusedAtOnceAndMovedAside) {
  // `make` puts the thing at the save's path, `why` is the reason expected in the log, and `kept`
  // is the file type that must be found under the new name.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;
    fs::file_type kept;
  };
  const Case cases[] = {
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is not a regular file",
       fs::file_type::symlink},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file",
       fs::file_type::fifo},
      {"3 GiB file",
       [](const fs::path& p) {
         ASSERT_TRUE(engine::Files::WriteAtomic(p, "x"));
         // 3 << 30 does not fit a 32-bit int, hence the suffix; it gives the 3221225472 bytes
         // named in the expected reason, against a limit of 64 MiB.
         fs::resize_file(p, 3ull << 30);  // sparse: takes no room on the disk
       },
       "too large (3221225472 bytes; the limit is 67108864)", fs::file_type::regular},
      {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "is a folder",
       fs::file_type::directory},
  };
  StartSession({{"a", 1}});
  EndSession();
  const std::string good = engine::Files::ReadAll(SaveFile()).value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock stands still, so a file kept in an earlier round would already hold the name
    // expected below.
    fs::remove_all(dir / "Cobbleton");
    // Writing the backup also creates the folder again, which `make` relies on.
    ASSERT_TRUE(engine::Files::WriteAtomic(BackupFile(), good));
    c.make(SaveFile());
    engine::LogCapture log;
    StartSession({{"a", 0}});
    EXPECT_EQ(parts[0]->value, 1);
    const std::string kept = SaveFile().string() + ".unreadable-20210307T140509Z";
    EXPECT_TRUE(log.Contains("Save file " + SaveFile().string() + " could not be read (" + c.why + "); kept it as " +
                             kept));
    // symlink_status does not follow links; a status that did would describe the device behind the
    // link.
    EXPECT_EQ(fs::symlink_status(kept).type(), c.kept);
    EndSession();
    // The rename has freed the path, so the session's own save can be written there.
    EXPECT_TRUE(OpenSaveFile(engine::Files::ReadAll(SaveFile()).value_or("")).read.Ok());
  }
}

TEST_F(SaveManagerTest, DamagedFilesAreRenamedAsideNeverOverAnEarlierOne) {
  StartSession({{"a", 1}});
  EXPECT_TRUE(SaveAndFinish());
  EndSession();  // file and backup hold 1
  // Gives the file's inode number, or 0 when it cannot be read. A rename keeps the number while a
  // copy gets a new one, so equal numbers prove that the file itself was moved.
  const auto inode = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  std::vector<std::pair<ino_t, std::string>> damaged;
  for (const char* junk : {"first junk", "second junk"}) {
    ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), junk));
    // Taken before the session starts, since loading moves the file away.
    damaged.emplace_back(inode(SaveFile()), junk);
    StartSession({{"a", 0}});  // the same second: the kept names meet
    EXPECT_EQ(parts[0]->value, 1);
    EndSession();
  }
  const std::string kept = SaveFile().string() + ".unreadable-20210307T140509Z";
  EXPECT_EQ(inode(kept), damaged[0].first);
  EXPECT_EQ(engine::Files::ReadAll(kept).value_or(""), damaged[0].second);
  // The second file finds the name in use and gets "-2" appended, leaving the first as it was.
  EXPECT_EQ(inode(kept + "-2"), damaged[1].first);
  EXPECT_EQ(engine::Files::ReadAll(kept + "-2").value_or(""), damaged[1].second);
}

TEST_F(SaveManagerTest, FileDamagedDuringPlayIsMovedAsideAndTheSaveWritten) {
  StartSession({{"a", 1}});
  // Put there after the load, so it is the next save that meets it, not the start of a session.
  ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), "junk written meanwhile"));
  struct stat junk {};
  ASSERT_EQ(::stat(SaveFile().c_str(), &junk), 0);
  engine::LogCapture log;
  parts[0]->value = 5;
  EXPECT_TRUE(SaveAndFinish());
  EXPECT_TRUE(log.Contains("kept it as " + SaveFile().string() + ".unreadable-20210307T140509Z"));
  struct stat kept {};
  ASSERT_EQ(::stat((SaveFile().string() + ".unreadable-20210307T140509Z").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, junk.st_ino);  // renamed, not copied
  EXPECT_EQ(std::get<std::int32_t>(*FileTable().Get("a")), 5);
}

TEST_F(SaveManagerTest, NeitherFileReadableStartsNewAndKeepsBoth) {
  ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), "garbage"));
  ASSERT_TRUE(engine::Files::WriteAtomic(BackupFile(), "older garbage"));
  engine::LogCapture log;
  StartSession({{"a", 0}});
  // Defaults and no time away: with both files refused the session runs as a new game.
  EXPECT_THAT(journal, ElementsAre("a.LoadDefault", "OnLoad"));
  EXPECT_TRUE(log.Contains("No readable save found; starting a new game"));
  EndSession();
  // Looks for the bytes under any name, because the session's end has written a new save at the
  // usual path.
  EXPECT_TRUE(SomeFileHolds("garbage"));
  EXPECT_TRUE(SomeFileHolds("older garbage"));
}

TEST_F(SaveManagerTest, CuttingTheSaveAtEveryLengthLosesNothing) {
  StartSession({{"a", 1}, {"b", 2}});
  EndSession();
  const std::string original = engine::Files::ReadAll(SaveFile()).value();
  // Starts with a cut to zero bytes: an empty file must count as damaged too, not as a new game.
  for (std::size_t n = 0; n < original.size(); ++n) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    // Each round starts from an empty folder, so what it finds afterwards cannot come from the
    // round before.
    fs::remove_all(dir / "Cobbleton");
    const std::string cut = original.substr(0, n);
    ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), cut));
    ASSERT_TRUE(engine::Files::WriteAtomic(BackupFile(), original));
    engine::LogCapture log;
    StartSession({{"a", 0}, {"b", 0}});
    EXPECT_EQ(parts[0]->value, 1);
    EXPECT_EQ(parts[1]->value, 2);
    EndSession();
    // The session has saved by now, so this proves that the cut file was kept and not overwritten.
    EXPECT_TRUE(SomeFileHolds(cut));
    EXPECT_TRUE(SomeFileHolds(original));
  }
}

TEST_F(SaveManagerTest, ClockSetBackBeforeTheNextStartCountsNoNegativeTime) {
  StartSession({{"a", 1}});
  EndSession();
  const auto saved = now;
  engine::Clock::Reset();  // a new process: nothing trusted yet
  engine::Clock::SetSource([this] { return now; });
  // The clock now reads two hours before the stamp in the file; a plain difference would be -7200
  // seconds.
  now -= hours(2);
  StartSession({{"a", 0}});
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_GE(returns[0], 0.0);
  // The trusted time stored in the file holds the game's clock at the saved moment or later,
  // although the source reads earlier.
  EXPECT_GE(engine::Clock::Now(), saved);
}

TEST_F(SaveManagerTest, SceneUnloadSavesAndDropsOnLoadSubscribers) {
  runtime = std::make_unique<engine::Runtime>(7);
  runtime->RegisterScene(1, [this](engine::Scene& s) {
    s.CreateObject("a").AddComponent<frame_testing::Participant>(journal, "a", 9);
    CreateFrameObjects(s);
  });
  runtime->LoadScene(1);
  runtime->Step(1.0 / 60.0);
  engine::LogCapture log;
  GameManager::Instance()->ChangeScene(1);
  // Checked before the next frame: ChangeScene itself saves while the old scene's participants
  // still exist.
  EXPECT_EQ(log.Count("Saving!"), 1);
  // A subscriber left over from the old scene would be called for the next scene's load.
  EXPECT_TRUE(SaveManager::OnLoad.Empty());
  runtime->Step(1.0 / 60.0);  // the next scene's store waits for the write, then loads it
  EXPECT_EQ(std::get<std::int32_t>(*FileTable().Get("a")), 9);
}

TEST_F(SaveManagerTest, GetDateTimeRefusesWhatIsNotADate) {
  // An hour off, so that a correctly read date cannot be mistaken for the fallback.
  const auto fallback = now - hours(1);
  struct Case {
    const char* text;
    bool valid;
  };
  // The refused ones are a day that February does not have, five fields instead of six, a letter
  // in place of the day, and second 60.
  for (const Case c : {Case{"2021:3:7:14:5:9", true}, Case{"2021:2:30:12:0:0", false}, Case{"2021:3:7:14:5", false},
                       Case{"2021:3:x:14:5:9", false}, Case{"2021:3:7:14:5:60", false}}) {
    engine::LogCapture log;
    const auto t = SaveManager::GetDateTime(c.text, fallback);
    EXPECT_EQ(t == fallback, !c.valid) << c.text;
    EXPECT_EQ(log.Contains("Failed to load time!"), !c.valid) << c.text;
  }
  engine::LogCapture log;
  // An empty text stands for no stamp at all, so it gives the fallback without a complaint in the
  // log.
  EXPECT_EQ(SaveManager::GetDateTime("", fallback), fallback);
  EXPECT_FALSE(log.Contains("Failed to load time!"));
  // Fields are written without leading zeros: 3:7, not 03:07.
  EXPECT_EQ(SaveManager::SaveDateTime(now), "2021:3:7:14:5:9");
}

TEST_F(SaveManagerTest, MalformedStampCountsNoTimeAway) {
  SaveTable t;
  t.Set("timeLeft", std::string("2021:2:30:0:0:0"));
  ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), SealSaveFile(t)));
  engine::LogCapture log;
  // No participants are needed; the manager reads the stamp itself.
  StartSession({});
  EXPECT_TRUE(log.Contains("Failed to load time!"));
  // A stamp that is present but unusable still raises the event, with 0; a missing stamp raises
  // none.
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_EQ(returns[0], 0.0);
}

// 2262-04-12 lies just past what a time point holds, 3000 far past it, 1600 before it: each used
// to wrap (a negative time away, six billion seconds of it, or a clock pinned to 2184).
TEST_F(SaveManagerTest, StampsOutsideTheYears2000To2200CountNoTimeAwayAndMoveNoMark) {
  // The last one is the day before the accepted range begins, which tests its lower edge.
  for (const char* stamp : {"2262:4:12:0:0:0", "3000:1:1:0:0:0", "1600:1:1:0:0:0", "1999:12:31:0:0:0"}) {
    SCOPED_TRACE(stamp);
    SaveTable t;
    t.Set("timeLeft", std::string(stamp));
    t.Set("trustedTime", std::string(stamp));
    ASSERT_TRUE(engine::Files::WriteAtomic(SaveFile(), SealSaveFile(t)));
    // The trusted time is forgotten in each round, so a mark left by one stamp cannot hide what
    // the next one does.
    engine::Clock::Reset();
    engine::Clock::SetSource([this] { return now; });
    returns.clear();
    engine::LogCapture log;
    StartSession({});
    EXPECT_TRUE(log.Contains("Failed to load time!"));
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_EQ(returns[0], 0.0);
    // The stored trusted time was refused along with the stamp, so the mark stands at the real
    // clock.
    EXPECT_EQ(engine::Clock::Trusted(), now);
    EndSession();
    // Ending the session replaces the bad stamp, so the next start can count from a real date.
    EXPECT_EQ(std::get<std::string>(*FileTable().Get("trustedTime")), "2021:3:7:14:5:9");
    SaveManager::ResetStatics();
    HookEvents();
  }
}

TEST_F(SaveManagerTest, SystemClockOnAnImplausibleDateMovesNothing) {
  StartSession({{"a", 1}});
  EndSession();
  const auto saved = now;
  engine::Clock::Reset();
  engine::Clock::SetSource([this] { return now; });
  // Lies past 2200, so the clock's reading is treated like a stamp out of range.
  now = *engine::Clock::FromUtc({2250, 1, 1});
  StartSession({{"a", 0}});
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_EQ(returns[0], 0.0);
  EndSession();
  // The save at the session's end keeps the last real stamps instead of writing 2250 over them.
  EXPECT_EQ(std::get<std::string>(*FileTable().Get("timeLeft")), "2021:3:7:14:5:9");
  EXPECT_EQ(std::get<std::string>(*FileTable().Get("trustedTime")), "2021:3:7:14:5:9");

  // The clock put right again: the hour since the last real stamp is time away.
  engine::Clock::Reset();
  engine::Clock::SetSource([this] { return now; });
  now = saved + hours(1);
  StartSession({{"a", 0}});
  // `returns` was not cleared, so this start adds a second entry after the 0 above.
  ASSERT_EQ(returns.size(), 2u);
  EXPECT_NEAR(returns[1], 3600, 1e-6);
}

// A new game on a clock that never read a plausible date: nothing to count time from, so the
// save carries no stamp and the next start counts no time away.
TEST_F(SaveManagerTest, NewGameOnAnImplausibleClockSavesNoStamp) {
  now = *engine::Clock::FromUtc({2250, 1, 1});
  StartSession({{"a", 1}});
  EndSession();
  EXPECT_FALSE(FileTable().Has("timeLeft"));
  EXPECT_FALSE(FileTable().Has("trustedTime"));
  now = *engine::Clock::FromUtc({2021, 3, 7, 14, 5, 9});
  StartSession({{"a", 0}});
  // Empty rather than a single 0, because the file has no stamp.
  EXPECT_TRUE(returns.empty());
  // The rest of the save is written and loaded as usual without its stamps.
  EXPECT_EQ(parts[0]->value, 1);
}

TEST_F(SaveManagerTest, FileNameThatLeavesTheDataFolderIsRefused) {
  StartSession({}, false);
  engine::LogCapture log;
  save->filename = "../../etc/elsewhere";
  // The refused name is dropped as a whole and the standard path is used in its place, so a save
  // still has somewhere to go.
  EXPECT_EQ(save->SavePath(), dir / "Cobbleton/saveData.txt");
  EXPECT_TRUE(log.Contains("leaves the data folder"));
}

}  // namespace
