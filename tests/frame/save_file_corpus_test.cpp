// The fuzz seed corpus: written by WriteSeeds (run with COBBLETON_WRITE_CORPUS=<folder>) and
// replayed by EveryFileIsReadOrRefused, which ctest also runs over fuzz/corpus/save_file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/files/files.h"
#include "frame/save_file.h"

using namespace cobbleton;
namespace fs = std::filesystem;

namespace {

// The environment variable wins when it is set and not empty; an empty one counts as unset. The
// null test has to come before the first character is read.
fs::path CorpusDir() {
  if (const char* env = std::getenv("COBBLETON_SAVE_CORPUS"); env && *env) return env;
  return fs::path(COBBLETON_SOURCE_DIR) / "fuzz/corpus/save_file";
}

// Pairs of file name and bytes. The "valid_" prefix is a contract with the replay test: such a
// file must read, and writing its table again must give the same bytes.
std::vector<std::pair<std::string, std::string>> Seeds() {
  std::vector<std::pair<std::string, std::string>> out;
  SaveTable one;
  one.Set("a", std::int32_t{1});
  out.emplace_back("valid_one_int", WriteSaveFile(one));

  SaveTable kinds;
  // The C++ type of each argument picks the stored kind: 12.5f is stored as a float and 1234.5 as
  // a double.
  kinds.Set("introComplete", true);
  kinds.Set("currentBuildID", std::int32_t{3});
  kinds.Set("xpBoostTime", 12.5f);
  kinds.Set("accountXp", 1234.5);
  kinds.Set("resources", std::string("600,0"));
  out.emplace_back("valid_every_kind", WriteSaveFile(kinds));

  SaveTable text;
  text.Set("höhe", std::string("Grüße 🏗"));
  // Each length byte carries seven bits, so 400 = 3 * 128 + 16 needs two of them.
  text.Set("buildProgress", std::string(400, 'b'));
  text.Set("", std::string());
  out.emplace_back("valid_utf8_and_long", WriteSaveFile(text));

  SaveTable game;
  game.Set("ABGroup", std::int32_t{1});
  game.Set("slotCount", std::int32_t{2});
  game.Set("upgrades", std::string("0,0,0"));
  game.Set("timeLeft", std::string("2021:3:7:14:5:9"));
  game.Set("trustedTime", std::string("2021:3:7:14:5:9"));
  // The plain reader sees the seal as an ordinary first entry, so this file round-trips too.
  out.emplace_back("valid_sealed_game", SealSaveFile(game));
  // An empty file is a table without entries to ReadSaveFile, although OpenSaveFile refuses it.
  out.emplace_back("valid_empty", std::string());
  return out;
}

TEST(SaveFileCorpus, WriteSeeds) {
  const char* target = std::getenv("COBBLETON_WRITE_CORPUS");
  // Skipped unless asked for, so an ordinary test run does not rewrite the corpus.
  if (target == nullptr || *target == '\0') GTEST_SKIP() << "set COBBLETON_WRITE_CORPUS to write the seeds";
  for (const auto& [name, bytes] : Seeds()) ASSERT_TRUE(engine::Files::WriteAtomic(fs::path(target) / name, bytes));
}

TEST(SaveFileCorpus, EveryFileIsReadOrRefused) {
  const fs::path dir = CorpusDir();
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string bytes = engine::Files::ReadAll(entry.path()).value();
    const std::string name = entry.path().filename().string();
    const SaveReadResult r = ReadSaveFile(bytes);
    // True when the name starts with the prefix.
    if (name.rfind("valid_", 0) == 0) {
      ASSERT_TRUE(r.Ok()) << name << ": " << r.error.Describe();
      EXPECT_EQ(WriteSaveFile(*r.table), bytes) << name;
    } else if (!r.Ok()) {
      // Other files may read or be refused. A refusal may point at the very end of the bytes but
      // not past it.
      EXPECT_LE(r.error.offset, bytes.size()) << name;
    }
    (void)OpenSaveFile(bytes);
  }
  // Without this, an empty folder would pass with nothing replayed.
  EXPECT_GT(files, 0);
}

}  // namespace
