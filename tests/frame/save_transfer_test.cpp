// Where the window's exports go and which one an import takes: the documents folder as the
// environment and the user-dirs file name it (only "$HOME/..." or an absolute folder is taken;
// nothing else is expanded or run), and the newest export in it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "common/throwaway.h"
#include "frame/save_transfer.h"

namespace {

namespace fs = std::filesystem;
using cobbleton::save_transfer::DocumentsDir;
using cobbleton::save_transfer::NewestExport;

// The three variables the documents folder reads, set for one test and put back after.
class DocumentsEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that
      // TearDown can unset the first and set the second back to empty.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    // UserDirs needs this folder to be there: an ofstream makes no folders and would fail without
    // a word.
    fs::create_directories(home / ".config");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    // saved_ was filled in the order of kNames, so one index serves both.
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i])
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
    fs::remove_all(home);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // DocumentsDir reads it. A second call replaces the whole file.
  void UserDirs(const std::string& text) { std::ofstream(home / ".config" / "user-dirs.dirs") << text; }

  static constexpr const char* kNames[] = {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"};
  fs::path home = testing_support::ThrowawayFolder("cobbleton-home");

 private:
  std::vector<std::optional<std::string>> saved_;
};

struct UserDirsCase {
  const char* name;
  const char* line;
  const char* expected;  // under HOME; "" for the fallback ~/Documents
};

class UserDirsTest : public DocumentsEnvironment, public ::testing::WithParamInterface<UserDirsCase> {};

TEST_P(UserDirsTest, TheDocumentsLineIsTakenOnlyInItsPlainForms) {
  // The case's line comes third, after a remark and another variable, so the reader has to get
  // past both to find it.
  UserDirs("# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + std::string(GetParam().line) + "\n");
  const std::string expected = *GetParam().expected ? GetParam().expected : "Documents";
  EXPECT_EQ(DocumentsDir(), home / expected);
}

// Only the first case gives a folder of its own, home/Papers; the other five end at
// home/Documents. Each name becomes part of a test's name, so it must be unique and hold no spaces
// or dashes.
INSTANTIATE_TEST_SUITE_P(
    Lines, UserDirsTest,
    ::testing::Values(UserDirsCase{"UnderHome", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", "Papers"},
                      UserDirsCase{"Absent", "XDG_MUSIC_DIR=\"$HOME/Music\"", ""},
                      UserDirsCase{"CommandInIt", "XDG_DOCUMENTS_DIR=\"$(touch /tmp/owned)\"", ""},
                      UserDirsCase{"OtherVariable", "XDG_DOCUMENTS_DIR=\"$USER/Papers\"", ""},
                      UserDirsCase{"Relative", "XDG_DOCUMENTS_DIR=\"Papers\"", ""},
                      UserDirsCase{"Unquoted", "XDG_DOCUMENTS_DIR=$HOME/Papers", ""}),
    [](const ::testing::TestParamInfo<UserDirsCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentsEnvironment, AnAbsoluteFolderInTheEnvironmentComesFirst) {
  UserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  ::setenv("XDG_DOCUMENTS_DIR", (home / "Elsewhere").c_str(), 1);
  // The file names Papers at the same time, so this shows the environment winning.
  EXPECT_EQ(DocumentsDir(), home / "Elsewhere");
  ::setenv("XDG_DOCUMENTS_DIR", "relative/folder", 1);
  // A relative value is passed over, and the search goes on to the file rather than straight to
  // ~/Documents.
  EXPECT_EQ(DocumentsDir(), home / "Papers");
}

TEST_F(DocumentsEnvironment, TheNewestExportIsTakenAndOtherFilesAreLeftAlone) {
  const fs::path dir = home / "Documents";
  // A folder whose name fits an export's. It is newer than both real exports below, so it would
  // win if folders counted.
  fs::create_directories(dir / "cobbleton-save-folder.json");
  const auto write = [&](const char* name, int secondsAgo) {
    std::ofstream(dir / name) << "x";
    // Set by hand, so the order doesn't hang on how fast the files are written. The stream above
    // is already closed, so no late flush can move the time.
    fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  };
  EXPECT_TRUE(NewestExport(dir).empty());
  write("cobbleton-save-20260101T000000Z.json", 300);
  write("cobbleton-save.json", 200);
  write("cobbleton-save-newer.txt", 0);
  write("other-save.json", 0);
  // Of the two exports, 200 seconds old beats 300. The two files aged 0 are newer but fail on the
  // ending or the start of the name.
  EXPECT_EQ(NewestExport(dir), dir / "cobbleton-save.json");
  EXPECT_TRUE(NewestExport(home / "missing").empty());
}

}  // namespace
