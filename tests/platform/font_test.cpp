/*
 * Checks that a font's baked atlas and metrics are stored in a cache folder and read back
 * unchanged. Each test loads the same faces several times into separate font objects, with a
 * folder of its own, and asks each object whether it came from the cache. Damaged files, other
 * faces and a load without a folder must all lead to a fresh bake.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/font.h"

namespace fs = std::filesystem;

namespace {

const std::string kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kRegular)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // The test's name keeps tests that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("cobbleton-font-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run would let the first load come from the cache, where the tests
    // expect a bake.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static void ExpectSame(const platform::Font& a, const platform::Font& b) {
    EXPECT_EQ(a.Atlas(), b.Atlas());
    EXPECT_EQ(a.Ascent(), b.Ascent());
    for (int cp : {int{'A'}, int{'g'}, 0x2605, 0xE9}) {
      for (bool bold : {false, true}) {
        const auto *ga = a.Find(cp, bold), *gb = b.Find(cp, bold);
        // On failure this leaves only the helper, before the null glyph is read; the calling test
        // goes on.
        ASSERT_TRUE(ga && gb);
        EXPECT_EQ(ga->u0, gb->u0);
        EXPECT_EQ(ga->advance, gb->advance);
        EXPECT_EQ(ga->yOffset, gb->yOffset);
      }
    }
    EXPECT_EQ(a.Kerning('A', 'V', false), b.Kerning('A', 'V', false));
    // Without this, two fonts that had both lost their kerning would pass as equal.
    EXPECT_NE(a.Kerning('A', 'V', false), 0);
  }
  fs::path dir;
};

TEST_F(FontCacheTest, TheSecondLoadReadsWhatTheFirstBaked) {
  std::string error;
  platform::Font baked, cached;
  ASSERT_TRUE(baked.Load(kRegular, kBold, dir.string(), error)) << error;
  EXPECT_FALSE(baked.FromCache());
  ASSERT_TRUE(cached.Load(kRegular, kBold, dir.string(), error)) << error;
  EXPECT_TRUE(cached.FromCache());
  ExpectSame(baked, cached);
}

TEST_F(FontCacheTest, ADamagedCacheIsBakedAgainAndMended) {
  std::string error;
  platform::Font first;
  ASSERT_TRUE(first.Load(kRegular, kBold, dir.string(), error)) << error;
  // With exactly one file present, the first entry of the folder is surely the cache.
  ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  const fs::path file = fs::directory_iterator(dir)->path();
  fs::resize_file(file, fs::file_size(file) / 2);
  platform::Font again, mended;
  ASSERT_TRUE(again.Load(kRegular, kBold, dir.string(), error)) << error;
  EXPECT_FALSE(again.FromCache());
  ExpectSame(first, again);
  // A third load tells whether the second only baked for itself or also replaced the broken file.
  ASSERT_TRUE(mended.Load(kRegular, kBold, dir.string(), error)) << error;
  EXPECT_TRUE(mended.FromCache());
}

TEST_F(FontCacheTest, AnotherFontIsKeptApart) {
  std::string error;
  platform::Font a, b;
  ASSERT_TRUE(a.Load(kRegular, kBold, dir.string(), error)) << error;
  // Only the bold face differs, so the cache has to be matched on both paths.
  ASSERT_TRUE(b.Load(kRegular, kRegular, dir.string(), error)) << error;
  EXPECT_FALSE(b.FromCache()) << "a cache of other faces does not serve";
  // The new bake is stored beside the old one and does not overwrite it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(FontCacheTest, WithoutACacheFolderEveryLoadBakes) {
  std::string error;
  platform::Font a, b;
  ASSERT_TRUE(a.Load(kRegular, kBold, "", error)) << error;
  ASSERT_TRUE(b.Load(kRegular, kBold, "", error)) << error;
  EXPECT_FALSE(b.FromCache());
}

}  // namespace
