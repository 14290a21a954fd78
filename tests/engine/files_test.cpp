#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/files/files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("cobbleton-files-" + std::to_string(::getpid()));
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override {
    Files::SetDataDir({});
    ::unsetenv("COBBLETON_DATA_DIR");
    fs::remove_all(dir);
  }
};

TEST_F(FilesTest, DataFolderPrefersTheFlagThenTheVariableThenXdg) {
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(Files::DataDir(), fs::path("/xdg/cobbleton"));
  ::setenv("COBBLETON_DATA_DIR", "/from-env", 1);
  EXPECT_EQ(Files::DataDir(), fs::path("/from-env"));
  Files::SetDataDir("/from-flag");
  EXPECT_EQ(Files::DataDir(), fs::path("/from-flag"));
}

TEST_F(FilesTest, AtomicWriteCreatesFoldersReplacesAndLeavesNoTemporary) {
  const fs::path file = dir / "a/b/save.bin";
  ASSERT_TRUE(Files::WriteAtomic(file, std::string("one\0two", 7)));
  ASSERT_TRUE(Files::WriteAtomic(file, "second"));
  EXPECT_EQ(Files::ReadAll(file).value(), "second");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(FilesTest, ResourcesComeFromTheContentFolder) {
  Files::SetContentDir(dir);
  ASSERT_TRUE(Files::WriteAtomic(dir / "Buildings/x.json", "{}"));
  EXPECT_EQ(Files::ReadResource("Buildings/x.json").value(), "{}");
  EXPECT_FALSE(Files::ReadResource("Buildings/missing.json").has_value());
  Files::SetContentDir({});
}

}  // namespace
