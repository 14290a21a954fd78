/*
 * Checks where a log line ends up: in the file, on standard error, or in a capture that keeps it
 * from the file. The log's open file and printing level are shared by the whole process, so each
 * test opens the file itself and the teardown closes it and resets the level. Each test works in a
 * fresh temporary folder.
 */
#include "engine/core/log.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string, just like an empty one.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogFileTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("cobbleton-log-" + std::to_string(::getpid()));
  fs::path file = dir / "game.log";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    Log::CloseFile();
    Log::SetMinimumPrinted(LogLevel::Info);
    fs::remove_all(dir);
  }
};

TEST_F(LogFileTest, TheFileGetsEveryLineAndStandardErrorOnlyFromTheMinimumUp) {
  ASSERT_TRUE(Log::OpenFile(file));
  Log::SetMinimumPrinted(LogLevel::Warning);
  ::testing::internal::CaptureStderr();
  Log::Info("Saving!");
  Log::Warning("No scene with number 9");
  Log::Error("Cannot write x: is a folder");
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "warning: No scene with number 9\nerror: Cannot write x: is a folder\n");
  EXPECT_EQ(Read(file), "Saving!\nwarning: No scene with number 9\nerror: Cannot write x: is a folder\n");
}

TEST_F(LogFileTest, TheFileOfTheRunBeforeIsKeptOnceAndANewOneStartsEmpty) {
  Log::SetMinimumPrinted(LogLevel::Error);
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Info("first run");
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Info("second run");
  ASSERT_TRUE(Log::OpenFile(file));
  EXPECT_EQ(Read(file), "");
  // The third opening moves the second run's file to ".1" in place of the first run's, so just one
  // earlier run survives.
  EXPECT_EQ(Read(file.string() + ".1"), "second run\n");
}

TEST_F(LogFileTest, TheFileNeverGrowsPastItsLimit) {
  ASSERT_TRUE(Log::OpenFile(file, nullptr, 100));
  Log::SetMinimumPrinted(LogLevel::Error);
  // Six 15-byte lines make 90 bytes and a seventh would make 105, so the 50 lines force the file
  // to start over several times.
  for (int i = 0; i < 50; ++i) Log::Info("line number " + std::to_string(i));  // 15 bytes each
  EXPECT_LE(fs::file_size(file), 100u);
  EXPECT_LE(fs::file_size(file.string() + ".1"), 100u);
  EXPECT_NE(Read(file).find("line number 49\n"), std::string::npos);
}

TEST_F(LogFileTest, ACapturedLineGoesNowhereElse) {
  ASSERT_TRUE(Log::OpenFile(file));
  {
    LogCapture capture;
    Log::Info("Loading ResourceManager as default");
    EXPECT_TRUE(capture.Contains("Loading ResourceManager as default"));
  }
  EXPECT_EQ(Read(file), "");
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedSaysWhy) {
  fs::create_directories(file);
  std::string why;
  EXPECT_FALSE(Log::OpenFile(file, &why));
  EXPECT_FALSE(why.empty());
  fs::remove(file);
  // The link's target does not exist, so opening through the link would create it; its absence
  // below shows that this did not happen.
  fs::create_symlink(dir / "elsewhere", file);
  EXPECT_FALSE(Log::OpenFile(file, &why));
  EXPECT_FALSE(fs::exists(dir / "elsewhere")) << "a link is never followed";
}

}  // namespace
