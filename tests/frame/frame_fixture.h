// Sessions of the game frame on a private data folder with a settable clock: each session is a
// fresh runtime (a new start of the game) whose scene holds the given participants, then the
// frame objects.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "frame/frame_objects.h"
#include "services/notifications.h"

namespace frame_testing {

namespace fs = std::filesystem;

// Records what happens to it in a shared journal; saves and loads one int tag.
class Participant : public engine::Component, public cobbleton::ISaveLoad {
 public:
  Participant(std::vector<std::string>& journal, std::string tag, int value)
      : value(value), journal_(&journal), tag_(std::move(tag)) {}
  void Save(cobbleton::SaveDataWrapper data) override { data.Add(tag_, value); }
  void Load(cobbleton::LoadDataWrapper data) override {
    journal_->push_back(tag_ + ".Load");
    value = data.LoadData(tag_, -1);
  }
  // The value given at creation is its default.
  void LoadDefault() override { journal_->push_back(tag_ + ".LoadDefault"); }
  int value;

 private:
  std::vector<std::string>* journal_;
  std::string tag_;
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cobbleton_frame_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Files::SetDataDir(dir);
    engine::Clock::Reset();
    engine::Clock::SetSource([this] { return now; });
    cobbleton::SaveManager::ResetStatics();
    cobbleton::LocalNotifications::LocalNotificationManager::SetImplementationsForTests(std::nullopt);
  }
  void TearDown() override {
    runtime.reset();
    cobbleton::SaveManager::ResetStatics();
    cobbleton::LocalNotifications::LocalNotificationManager::ResetForTests();
    engine::Clock::Reset();
    engine::Files::SetDataDir({});
    fs::remove_all(dir);
  }

  // A new start: participants first (scene order), then the frame's managers; runs one frame so
  // the store loads.
  void StartSession(std::vector<std::pair<std::string, int>> participants, bool runFirstFrame = true) {
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(7);
    parts.clear();
    for (auto& [tag, value] : participants) {
      parts.push_back(&runtime->GetScene().CreateObject(tag).AddComponent<Participant>(journal, tag, value));
    }
    auto objects = cobbleton::CreateFrameObjects(runtime->GetScene());
    game = &objects.gameManager;
    save = &objects.saveManager;
    if (runFirstFrame) runtime->Step(1.0 / 60.0);
  }
  void EndSession() {
    runtime->Quit();
    runtime.reset();
  }
  // A save written before the test goes on (the writer folds saves that wait into one).
  bool SaveAndFinish() { return save->Save() && save->FinishWriting(); }

  fs::path SaveFile() const { return dir / "Cobbleton/saveData.txt"; }
  fs::path BackupFile() const { return dir / "Cobbleton/saveData.txt.bak"; }
  // Every file of the save folder with its bytes.
  std::vector<std::pair<std::string, std::string>> Files() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!fs::exists(dir / "Cobbleton")) return out;
    for (const auto& e : fs::directory_iterator(dir / "Cobbleton")) {
      out.emplace_back(e.path().filename().string(), engine::Files::ReadAll(e.path()).value_or(""));
    }
    return out;
  }
  bool SomeFileHolds(const std::string& bytes) const {
    for (const auto& [name, content] : Files()) {
      if (content == bytes) return true;
    }
    return false;
  }

  engine::LogCapture quietLog;  // keeps the frame's info lines out of the test output
  fs::path dir;
  engine::Clock::TimePoint now = *engine::Clock::FromUtc({2021, 3, 7, 14, 5, 9});
  std::unique_ptr<engine::Runtime> runtime;
  std::vector<std::string> journal;
  std::vector<Participant*> parts;
  cobbleton::GameManager* game = nullptr;
  cobbleton::SaveManager* save = nullptr;
};

}  // namespace frame_testing
