// The building file's fast forms against the document-model forms they stand in for: the
// direct writer's bytes, and the clean read's records, for the shipped files, a generated site
// with awkward values, and the forms a hand-edited or damaged file takes.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "site/building_manager.h"
#include "site/building_text.h"
#include "site/site_progress.h"
#include "dom_building_writer.h"
#include "site_fixture.h"

using namespace cobbleton;
using site_test::MakeBuilding;
using site_test::WriteBuildingWithDom;

namespace {

// Floats the writer lays out in each of its forms: whole, fraction, tiny, huge, signed zero,
// not finite, and ones whose shortest decimal the document model's routine does not find.
const std::vector<float>& AwkwardFloats() {
  static const std::vector<float> floats = {
      0.0f, -0.0f, 1.0f, -1.0f, 90.0f, 270.0f, 0.1f, 0.25f, 1.0f / 3, -2.5f, 1e-4f, 1e-5f, 1.5e-7f,
      123456.79f, 16777216.0f, 16777218.0f, 1e10f, 1e15f, 1e16f, 3.4e38f, -3.4e38f,
      std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 6.68e-43f, 2.199e-42f,
      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN()};
  return floats;
}

// Colours and texts the writer escapes, copies or hands to the document model.
const std::vector<std::string>& AwkwardTexts() {
  static const std::vector<std::string> texts = {
      "", "FFFFFFFF", "8a5a2bff", "quote \" and backslash \\", "tab\tnew line\nreturn\r", "\b\f",
      std::string("nul \0 inside", 12), "\x01\x1f\x7f", "caf\xc3\xa9", "\xe2\x82\xac euro", "bad \xff byte",
      "cut \xc3", "/slash/"};
  return texts;
}

// A building whose records carry every awkward value in every float and text field.
BuildingData AwkwardBuilding() {
  const auto& floats = AwkwardFloats();
  const auto& texts = AwkwardTexts();
  std::size_t i = 0;
  return MakeBuilding(6, 5, 2, 3, site_test::kSoil, site_test::kBrick, [&](BlockData& b) {
    const auto f = [&](std::size_t k) { return floats[(i + k) % floats.size()]; };
    b.Rotation = f(0);
    b.Progress = f(1);
    b.hexColour = texts[i % texts.size()];
    b.BlockID = static_cast<int>(i) - 40;
    b.blockType = static_cast<BlockType>(i % 4);
    b.HasReward = i % 3 != 0;
    b.RewardData = {static_cast<int>(i % 7) - 2, i % 2 == 0, texts[(i + 5) % texts.size()], f(2),
                    static_cast<RewardType>(i % 9), f(3)};
    ++i;
  });
}

// A block per float bit pattern drawn at random (finite or not).
BuildingData RandomFloatBuilding(std::uint32_t seed) {
  std::mt19937 random(seed);
  return MakeBuilding(16, 16, 10, 9, site_test::kSoil, site_test::kBrick, [&](BlockData& b) {
    b.Rotation = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    b.Progress = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    b.HasReward = true;
    b.RewardData.rotation = std::uniform_real_distribution<float>(-360, 360)(random);
    b.RewardData.rewardValue = std::uniform_real_distribution<float>(0, 1)(random);
  });
}

TEST(BuildingText, WriterGivesTheDocumentModelsBytes) {
  const struct {
    const char* name;
    BuildingData data;
  } cases[] = {
      {"plain building", MakeBuilding(3, 2, 1, 2)},
      {"awkward values", AwkwardBuilding()},
      {"random float bits", RandomFloatBuilding(1)},
      {"more random float bits", RandomFloatBuilding(2)},
      {"no blocks", BuildingData{}},
      // A large site is written in parts of 4096 blocks.
      {"exactly one part", MakeBuilding(16, 16, 8, 8)},
      {"three parts, the last short", MakeBuilding(16, 16, 20, 20)},
  };
  for (const auto& c : cases) EXPECT_TRUE(WriteBuilding(c.data) == WriteBuildingWithDom(c.data)) << c.name;
}

// The save's text of a site is written straight from its cells: the same bytes as the building
// record's, with cells left empty anywhere (the first ones, a whole part of 4096, the last),
// rewards on some, over one part and over several.
TEST(BuildingText, SiteProgressTextIsItsBuildingRecordsText) {
  const auto progressOf = [](int x, int y, int layers, const auto& present) {
    SiteProgress p;
    p.dimensionsX = x;
    p.dimensionsY = y;
    p.diggableLayerCount = 2;
    p.layerCount = layers;
    p.cells.resize(static_cast<std::size_t>(x * y * layers));
    for (std::size_t i = 0; i < p.cells.size(); ++i) {
      p.cells[i] = {static_cast<int>(i % 9), static_cast<float>(i % 4) * 90, (i % 5) * 0.25f,
                    engine::Colour{0.1f * static_cast<float>(i % 10), 0.5f, 1, 1}, static_cast<BlockType>(i % 3),
                    present(i)};
      if (i % 97 == 3) p.rewards.push_back({i, RewardObjectData{static_cast<int>(i % 5), i % 2 == 0, "ffcc00ff", 90,
                                                                static_cast<RewardType>(i % 4), 2.5f}});
    }
    return p;
  };
  const struct {
    const char* name;
    SiteProgress progress;
  } cases[] = {
      {"small, every cell", progressOf(3, 4, 3, [](std::size_t) { return true; })},
      {"small, the first cells empty", progressOf(3, 4, 3, [](std::size_t i) { return i > 5 && i % 7 != 0; })},
      {"large, every cell", progressOf(20, 20, 30, [](std::size_t) { return true; })},
      {"large, the first part and the last cells empty",
       progressOf(20, 20, 30, [](std::size_t i) { return i >= 4096 && i < 11990 && i % 11 != 0; })},
      {"no cell filled", progressOf(4, 4, 2, [](std::size_t) { return false; })},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.progress.ToText() == WriteBuilding(c.progress.ToBuilding())) << c.name;
    EXPECT_TRUE(c.progress.ToText() == WriteBuildingWithDom(c.progress.ToBuilding())) << c.name;
  }
}

TEST(BuildingText, WriterGivesTheDocumentModelsBytesForEveryShippedFile) {
  BuildingManager reader;
  int files = 0;
  for (const auto& asset : reader.GetSavedBuildingFiles()) {
    const auto data = BuildingManager::Load(asset);
    ASSERT_TRUE(data) << asset.name;
    EXPECT_TRUE(WriteBuilding(*data) == WriteBuildingWithDom(*data)) << asset.name;
    ++files;
  }
  EXPECT_GT(files, 0);
}

// Every text that the game wrote is read on the fast path.
TEST(BuildingText, WhatTheWritersWriteIsReadCleanly) {
  BuildingManager reader;
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& asset : reader.GetSavedBuildingFiles()) texts.emplace_back(asset.name, asset.text);
  texts.emplace_back("plain building", WriteBuilding(MakeBuilding(3, 2, 1, 2)));
  BuildingData finite = RandomFloatBuilding(3);
  for (BlockData& b : finite.Blocks) {
    if (!std::isfinite(b.Rotation)) b.Rotation = 0;
    b.Progress = std::fabs(b.Progress);
    if (!std::isfinite(b.Progress)) b.Progress = 1;
  }
  texts.emplace_back("random finite floats", WriteBuilding(finite));
  for (const auto& [name, text] : texts) {
    const auto clean = ReadCleanBuilding(text);
    ASSERT_TRUE(clean) << name;
    const BuildingParse full = ParseBuildingInFull(text);
    ASSERT_TRUE(full.data) << name;
    EXPECT_TRUE(WriteBuilding(*clean) == WriteBuilding(*full.data)) << name;
    // The writers' own layout is read in one pass, without a document.
    const auto written = ReadWrittenBuilding(text);
    ASSERT_TRUE(written) << name;
    EXPECT_TRUE(WriteBuilding(*written) == WriteBuilding(*full.data)) << name;
  }
}

// One small clean file, edited into the forms the clean read must decline or take exactly as the
// full read does.
std::string Small() { return WriteBuilding(MakeBuilding(1, 1, 1, 0)); }

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct ReadCase {
  const char* name;
  std::string text;
};

std::vector<ReadCase> ReadCases() {
  const std::string s = Small();
  const std::string grid = "\"GridX\":0";
  const std::string progress = "\"Progress\":0.0";
  const std::string colour = "\"hexColour\":\"FFFFFFFF\"";
  const std::string reward = "\"RewardData\":{\"id\":0";
  return {
      {"clean", s},
      {"byte-order mark first", "\xEF\xBB\xBF" + s},
      {"white space around", " \n\t" + s + "\r\n "},
      {"NUL after the object", s + std::string(1, '\0')},
      {"text after the object", s + "x"},
      {"second object after it", s + s},
      {"cut short", s.substr(0, s.size() - 3)},
      {"empty", ""},
      {"only white space", "  \n"},
      {"an array, not an object", "[" + s + "]"},
      {"key twice in the file", Replaced(s, "\"LayerCount\":2", "\"LayerCount\":9,\"LayerCount\":2")},
      {"key twice in a record", Replaced(s, grid, "\"GridX\":5," + grid)},
      {"key twice in a reward", Replaced(s, reward, "\"RewardData\":{\"id\":4,\"id\":0")},
      {"blocks twice", Replaced(s, "\"Rewards\":[]", "\"Rewards\":[],\"Blocks\":[]")},
      {"unknown key", Replaced(s, grid, "\"Look\":1," + grid)},
      {"key missing", Replaced(s, "\"DecorationFlags\":0,", "")},
      {"key written with an escape", Replaced(s, grid, "\"Grid\\u0058\":0")},
      {"keys in another order", Replaced(Replaced(s, "\"GridX\":0,\"GridY\":0", "\"GridY\":0,\"GridX\":0"),
                                         "\"DimensionsX\":1,\"DimensionsY\":1", "\"DimensionsY\":1,\"DimensionsX\":1")},
      {"whole number written as a fraction", Replaced(s, grid, "\"GridX\":0.0")},
      {"whole number with an exponent", Replaced(s, grid, "\"GridX\":0e3")},
      {"fraction for a whole number", Replaced(s, grid, "\"GridX\":0.5")},
      {"minus zero whole number", Replaced(s, grid, "\"GridX\":-0")},
      {"minus zero progress", Replaced(s, progress, "\"Progress\":-0")},
      {"minus zero fraction progress", Replaced(s, progress, "\"Progress\":-0.0")},
      {"negative progress", Replaced(s, progress, "\"Progress\":-0.5")},
      {"progress as a whole number", Replaced(s, progress, "\"Progress\":1")},
      {"progress past a float", Replaced(s, progress, "\"Progress\":1e39")},
      {"progress past a double", Replaced(s, progress, "\"Progress\":1e400")},
      {"progress below the smallest double", Replaced(s, progress, "\"Progress\":1e-400")},
      {"progress with many digits", Replaced(s, progress, "\"Progress\":0.100000000000000005551115123125782702118")},
      {"progress as a huge whole number", Replaced(s, progress, "\"Progress\":123456789012345678901234567890")},
      {"progress past 2^63", Replaced(s, progress, "\"Progress\":9223372036854775809")},
      {"whole number past 32 bits", Replaced(s, grid, "\"GridX\":2147483648")},
      {"whole number at the 32-bit floor", Replaced(s, grid, "\"GridX\":-2147483648")},
      {"whole number past 64 bits", Replaced(s, grid, "\"GridX\":18446744073709551616")},
      {"whole number past signed 64 bits", Replaced(s, grid, "\"GridX\":9223372036854775808")},
      {"leading zero", Replaced(s, grid, "\"GridX\":01")},
      {"plus sign", Replaced(s, grid, "\"GridX\":+1")},
      {"text for a number", Replaced(s, grid, "\"GridX\":\"0\"")},
      {"null for a number", Replaced(s, grid, "\"GridX\":null")},
      {"true for a number", Replaced(s, grid, "\"GridX\":true")},
      {"number for true or false", Replaced(s, "\"HasReward\":false", "\"HasReward\":0")},
      {"colour of three digits", Replaced(s, colour, "\"hexColour\":\"FFF\"")},
      {"colour with a hash", Replaced(s, colour, "\"hexColour\":\"#FFFFFFFF\"")},
      {"colour that is no colour", Replaced(s, colour, "\"hexColour\":\"zz\"")},
      {"colour written with an escape", Replaced(s, colour, "\"hexColour\":\"\\u0046FFFFFFF\"")},
      {"colour holding a control character", Replaced(s, colour, "\"hexColour\":\"FF\x01\"")},
      {"colour holding a lone surrogate", Replaced(s, colour, "\"hexColour\":\"\\udc00\"")},
      {"colour holding bytes that are not UTF-8", Replaced(s, colour, "\"hexColour\":\"\xff\"")},
      {"reward colour that is no colour", Replaced(s, "\"hexColour\":\"\",", "\"hexColour\":\"any text\",")},
      {"reward colour with a lone surrogate", Replaced(s, "\"hexColour\":\"\",", "\"hexColour\":\"\\udc00\",")},
      {"unused reward of the wrong kind", Replaced(s, reward, "\"RewardData\":[0],\"x\":{\"id\":0")},
      {"unused reward with a wrong value", Replaced(s, reward, "\"RewardData\":{\"id\":\"three\"")},
      {"unused reward missing a key", Replaced(s, reward + ",", "\"RewardData\":{")},
      {"record not an object", Replaced(s, "\"Blocks\":[", "\"Blocks\":[7,")},
      {"blocks not an array", Replaced(s, "\"Blocks\":[", "\"Blocks\":{\"a\":[")},
      {"rewards holding entries", Replaced(s, "\"Rewards\":[]", "\"Rewards\":[1,{\"a\":\"\\udc00\"}]")},
      {"rewards not an array", Replaced(s, "\"Rewards\":[]", "\"Rewards\":{}")},
      {"trailing comma", Replaced(s, "\"Rewards\":[]", "\"Rewards\":[],")},
      {"comma in an empty list", Replaced(s, "\"Rewards\":[]", "\"Rewards\":[,]")},
      {"missing comma", Replaced(s, ",\"GridY\"", " \"GridY\"")},
      {"missing colon", Replaced(s, grid, "\"GridX\" 0")},
      {"deep nesting in an unknown key", Replaced(s, grid, "\"x\":" + std::string(2000, '[') + std::string(2000, ']') + "," + grid)},
  };
}

TEST(BuildingText, LenientReadIsTheFullReadForEveryForm) {
  for (const auto& c : ReadCases()) {
    const BuildingParse fast = ParseBuilding(c.text);
    const BuildingParse full = ParseBuildingInFull(c.text);
    EXPECT_TRUE(fast == full) << c.name << ": "
                              << (full.problems.empty() ? "" : FormatProblem("full", full.problems.front()));
    // The same records to the bit (a minus zero is a minus zero).
    if (fast.data && full.data) {
      EXPECT_EQ(WriteBuilding(*fast.data), WriteBuilding(*full.data)) << c.name;
    }
  }
}

// Only what the full read takes without a problem or a note may take the fast path.
TEST(BuildingText, CleanReadTakesOnlyWhatTheFullReadTakesWithoutAWord) {
  for (const auto& c : ReadCases()) {
    if (!ReadCleanBuilding(c.text)) continue;
    const BuildingParse full = ParseBuildingInFull(c.text);
    EXPECT_TRUE(full.data && full.problems.empty() && full.notes.empty()) << c.name;
  }
  for (const char* declined : {"byte-order mark first", "key twice in a record", "unknown key", "key missing",
                               "negative progress", "rewards holding entries"}) {
    for (const auto& c : ReadCases())
      if (c.name == std::string_view(declined)) {
        EXPECT_FALSE(ReadCleanBuilding(c.text)) << c.name;
      }
  }
}

// The one-pass read of the writers' layout takes nothing the full read has a word about, and
// what it takes it reads to the bit as the full read does.
TEST(BuildingText, LayoutReadTakesOnlyWhatTheFullReadTakesAlike) {
  int taken = 0;
  for (const auto& c : ReadCases()) {
    const auto written = ReadWrittenBuilding(c.text);
    if (!written) continue;
    ++taken;
    const BuildingParse full = ParseBuildingInFull(c.text);
    ASSERT_TRUE(full.data && full.problems.empty() && full.notes.empty()) << c.name;
    EXPECT_EQ(WriteBuilding(*written), WriteBuilding(*full.data)) << c.name;
    EXPECT_TRUE(*written == *full.data) << c.name;
  }
  EXPECT_GT(taken, 1) << "the clean file and the edits within the layout are taken";
  for (const char* declined : {"white space around", "keys in another order", "whole number written as a fraction",
                               "colour written with an escape", "progress past a double"}) {
    for (const auto& c : ReadCases())
      if (c.name == std::string_view(declined)) {
        EXPECT_FALSE(ReadWrittenBuilding(c.text)) << c.name;
      }
  }
}

// A text of a few megabytes is read in parts at once: the records are the full read's, in their
// order, and a fault in a later part declines the whole text as a single pass would.
TEST(BuildingText, LargeTextIsReadInPartsAsInOnePass) {
  const BuildingData large = MakeBuilding(30, 30, 6, 12, site_test::kSoil, site_test::kBrick, [&](BlockData& b) {
    b.Rotation = static_cast<float>(b.GridX * 90);
    b.Progress = static_cast<float>(b.GridY) / 7;
    b.hexColour = b.GridX % 2 ? "8a5a2bff" : "";
    b.HasReward = (b.GridX + b.GridY) % 5 == 0;
  });
  const std::string text = WriteBuilding(large);
  ASSERT_GT(text.size(), std::size_t{3} << 20) << "enough for several parts";
  const auto written = ReadWrittenBuilding(text);
  ASSERT_TRUE(written);
  EXPECT_TRUE(*written == large);
  EXPECT_TRUE(*written == *ParseBuildingInFull(text).data);

  std::string faulty = text;
  const auto last = faulty.rfind("\"Progress\":");
  faulty.insert(last + 11, "-");  // a negative progress in the last record
  EXPECT_FALSE(ReadWrittenBuilding(faulty));
  EXPECT_TRUE(ParseBuilding(faulty) == ParseBuildingInFull(faulty));
}

}  // namespace
