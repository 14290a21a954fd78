// The save writer: saves are written on its own thread, never inside a frame; saves that wait
// are written as one; the quit waits for the file; a scene may go while its save is written.
#include "frame/save_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/files/files.h"
#include "frame/frame_fixture.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"

using namespace cobbleton;
using frame_testing::FrameTest;
namespace fs = std::filesystem;

namespace {

using Access = engine::Files::Watcher::Access;

// Sees every file access of the game with the thread that made it. On request it holds the
// first access from another thread (the writer's) until Release, or slows it down.
class FileWatch : public engine::Files::Watcher {
 public:
  enum class Mode { Record, HoldWriter, SlowWriter };
  explicit FileWatch(Mode mode = Mode::Record) : mode_(mode) { engine::Files::SetWatcher(this); }
  ~FileWatch() override {
    Release();
    (void)SaveWriter::Shared().Finish();
    engine::Files::SetWatcher(nullptr);
  }

  void OnAccess(Access access, const fs::path& path) override {
    std::unique_lock lock(mutex_);
    const bool writer = std::this_thread::get_id() != frame_;
    seen_.push_back({access, path, writer});
    if (!writer || firstSeen_) return;
    firstSeen_ = true;
    if (mode_ == Mode::SlowWriter) {
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } else if (mode_ == Mode::HoldWriter) {
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
  }

  // False when the writer never came (ten seconds is beyond any write of these tests).
  [[nodiscard]] bool WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }
  [[nodiscard]] int FrameThreadAccesses() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Seen& s : seen_) n += s.writer ? 0 : 1;
    return n;
  }
  [[nodiscard]] int WriterWritesOf(const fs::path& path) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Seen& s : seen_) n += (s.writer && s.access == Access::Write && s.path == path) ? 1 : 0;
    return n;
  }

 private:
  struct Seen {
    Access access;
    fs::path path;
    bool writer;
  };
  const std::thread::id frame_ = std::this_thread::get_id();
  const Mode mode_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
  bool firstSeen_ = false, held_ = false, released_ = false;
};

// Saves the game from inside a frame, as the site does when a building is complete.
class SavesInUpdate : public engine::Component {
 public:
  SavesInUpdate() { WantsUpdate(); }
  int frames = 0;

 protected:
  void Update() override {
    if (SaveManager* store = SaveManager::Instance(); store && SaveManager::LoadingComplete()) store->Save();
    ++frames;
  }
};

class SaveWriterTest : public FrameTest {
 protected:
  [[nodiscard]] SaveTable FileTable() const {
    const SaveOpenResult r = OpenSaveFile(engine::Files::ReadAll(SaveFile()).value_or(""));
    EXPECT_TRUE(r.read.Ok()) << r.read.error.Describe();
    EXPECT_TRUE(r.sealed);
    return r.read.table.value_or(SaveTable{});
  }
  [[nodiscard]] int FileValue(const std::string& tag) const {
    const SaveTable t = FileTable();
    const auto* v = t.Get(tag) ? std::get_if<std::int32_t>(t.Get(tag)) : nullptr;
    return v ? *v : -1;
  }
};

TEST_F(SaveWriterTest, SavesFromInsideAFrameDoNoFileWorkOnTheFrameThread) {
  StartSession({{"a", 1}});  // the load reads on the frame, as it should
  auto& saver = runtime->GetScene().CreateObject("saver").AddComponent<SavesInUpdate>();
  FileWatch watch;
  for (int i = 0; i < 5; ++i) {
    parts[0]->value = 10 + i;
    runtime->Step(1.0 / 60.0);
  }
  runtime->Pause();  // the pause saves too, between frames
  ASSERT_TRUE(save->FinishWriting());
  EXPECT_EQ(saver.frames, 5);
  EXPECT_EQ(watch.FrameThreadAccesses(), 0);
  EXPECT_GE(watch.WriterWritesOf(SaveFile()), 1);
  EXPECT_EQ(FileValue("a"), 14);
}

// Writes its tag as a long text made later, and notes the thread that made it. The text's maker
// owns what it touches (the record), never the participant.
class TextWriter : public engine::Component, public ISaveLoad {
 public:
  struct Record {
    std::mutex mutex;
    std::vector<std::thread::id> madeOn;
  };
  void Save(SaveDataWrapper data) override {
    data.AddText("text", [record = record, n = ++saves] {
      std::lock_guard lock(record->mutex);
      record->madeOn.push_back(std::this_thread::get_id());
      return "text of save " + std::to_string(n);
    });
  }
  void Load(LoadDataWrapper) override {}
  void LoadDefault() override {}
  int saves = 0;
  std::shared_ptr<Record> record = std::make_shared<Record>();
};

// A participant's long text is made by the writer, not on the frame, and the file holds the text
// of the latest save; the frame reading the table itself (a test, a participant) gets the text.
TEST_F(SaveWriterTest, ALongTextIsMadeByTheWriterAndReadsAsMadeOnTheFrame) {
  StartSession({{"a", 1}});
  auto& writer = runtime->GetScene().CreateObject("text").AddComponent<TextWriter>();
  ASSERT_TRUE(SaveAndFinish());
  ASSERT_TRUE(SaveAndFinish());
  {
    std::lock_guard lock(writer.record->mutex);
    ASSERT_EQ(writer.record->madeOn.size(), 2u);
    for (const auto id : writer.record->madeOn) EXPECT_NE(id, std::this_thread::get_id());
  }
  EXPECT_EQ(std::get<std::string>(*FileTable().Get("text")), "text of save 2");

  SaveTable table;
  writer.Save(SaveDataWrapper(table));
  EXPECT_EQ(std::get<std::string>(*table.Get("text")), "text of save 3");
  SaveTable replaced;
  writer.Save(SaveDataWrapper(replaced));
  replaced.Set("text", std::string("plain"));
  SaveTable later;
  writer.Save(SaveDataWrapper(later));
  SaveTable merged;
  merged.Set("text", std::string("old"));
  merged.SetAll(std::move(later));
  EXPECT_EQ(std::get<std::string>(*replaced.Get("text")), "plain") << "a value set after the text replaces it";
  EXPECT_EQ(std::get<std::string>(merged.Entries().front().second), "text of save 5") << "merged in, still owed";
  EXPECT_EQ(writer.record->madeOn.size(), 4u) << "the replaced text was never made";
}

// The participants are found again once the scene changed: one added after a save writes its
// tag in the next save.
TEST_F(SaveWriterTest, AParticipantAddedAfterASaveTakesPartInTheNext) {
  StartSession({{"a", 1}});
  ASSERT_TRUE(SaveAndFinish());
  runtime->GetScene().CreateObject("late").AddComponent<frame_testing::Participant>(journal, "late", 7);
  ASSERT_TRUE(SaveAndFinish());
  EXPECT_EQ(FileValue("late"), 7);
}

TEST_F(SaveWriterTest, SavesThatWaitAreWrittenAsOneWithTheLatestOfEveryTag) {
  StartSession({{"a", 1}, {"b", 1}});
  FileWatch watch(FileWatch::Mode::HoldWriter);
  parts[0]->value = 2;
  ASSERT_TRUE(save->Save());
  ASSERT_TRUE(watch.WaitUntilHeld());  // the first save is being written
  parts[0]->value = 3;
  parts[1]->value = 3;
  ASSERT_TRUE(save->Save());
  // b goes before the next save: its tag must still come from the save that waited.
  runtime->GetScene().Destroy(parts[1]->Owner());
  runtime->GetScene().FlushDestroys();
  parts[0]->value = 4;
  ASSERT_TRUE(save->Save());
  watch.Release();
  ASSERT_TRUE(save->FinishWriting());
  EXPECT_EQ(watch.WriterWritesOf(SaveFile()), 2);
  EXPECT_EQ(FileValue("a"), 4);
  EXPECT_EQ(FileValue("b"), 3);
  const SaveOpenResult backup = OpenSaveFile(engine::Files::ReadAll(BackupFile()).value_or(""));
  ASSERT_TRUE(backup.read.Ok());
  EXPECT_EQ(std::get<std::int32_t>(*backup.read.table->Get("a")), 2);
}

TEST_F(SaveWriterTest, QuitWaitsForTheWriterAndLeavesTheWholeFile) {
  StartSession({{"a", 1}});
  FileWatch watch(FileWatch::Mode::SlowWriter);
  parts[0]->value = 7;
  ASSERT_TRUE(save->Save());  // slowed on the writer
  parts[0]->value = 8;
  runtime->Quit();
  // No waiting here: the quit has done it.
  EXPECT_EQ(FileValue("a"), 8);
  EXPECT_FALSE(save->LastSaveFailed());
  EXPECT_FALSE(fs::exists(SaveFile().string() + ".tmp"));
}

class Thrower : public engine::Component, public ISaveLoad {
 public:
  bool fail = false;
  void Save(SaveDataWrapper data) override {
    if (fail) throw std::runtime_error("no room");
    data.Add("thrower", 1);
  }
  void Load(LoadDataWrapper) override {}
  void LoadDefault() override {}
};

TEST_F(SaveWriterTest, AThrowingParticipantFailsTheSaveAtOnceAndAWriteOnlyAfterTheWait) {
  StartSession({{"a", 1}}, false);
  auto& thrower = runtime->GetScene().CreateObject("thrower").AddComponent<Thrower>();
  runtime->Step(1.0 / 60.0);
  engine::LogCapture log;
  // A participant that throws is known on the frame: nothing goes to the writer.
  thrower.fail = true;
  EXPECT_FALSE(save->Save());
  EXPECT_TRUE(save->LastSaveFailed());
  EXPECT_TRUE(log.Contains("Exception caught whilst saving: Thrower: no room; nothing written"));
  EXPECT_FALSE(fs::exists(SaveFile()));
  // A save handed over after it: its outcome, once waited for, is the latest.
  thrower.fail = false;
  EXPECT_TRUE(save->Save());
  EXPECT_TRUE(save->LastSaveFailed());  // nothing known yet
  EXPECT_TRUE(save->FinishWriting());
  EXPECT_FALSE(save->LastSaveFailed());
  EXPECT_EQ(FileValue("thrower"), 1);
}

// The writer holds only the table it was handed: the scene that saved may go, and the whole
// runtime with it, while the write is still under way.
TEST_F(SaveWriterTest, SceneGoingAwayWhileItsSaveIsWrittenIsSafe) {
  runtime = std::make_unique<engine::Runtime>(7);
  runtime->RegisterScene(1, [this](engine::Scene& s) {
    parts.clear();
    parts.push_back(&s.CreateObject("a").AddComponent<frame_testing::Participant>(journal, "a", 5));
    CreateFrameObjects(s);
  });
  runtime->LoadScene(1);
  runtime->Step(1.0 / 60.0);
  parts[0]->value = 6;
  {
    FileWatch watch(FileWatch::Mode::HoldWriter);
    GameManager::Instance()->ChangeScene(1);  // the unload saves; the old scene is gone after it
    ASSERT_TRUE(watch.WaitUntilHeld());
    parts[0]->value = 0;  // the new scene's participant, not yet loaded
    runtime.reset();      // and now every object of the game
    watch.Release();
  }
  EXPECT_EQ(FileValue("a"), 6);
}

}  // namespace
