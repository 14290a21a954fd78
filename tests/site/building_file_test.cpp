/*
 * Exercises building files from text to grid and back: text is parsed into a BuildingData, checked
 * against the block and reward templates, and written out again. The cases start from shipped
 * content or from a small well-formed building that is then altered. A problem carries the index
 * of its record, or -1 when it concerns the file as a whole. The later tests drive
 * BuildingManager, which must accept a name before it can save and which logs what it refuses. The
 * content folder and the parse counter outlive a single test, so one is put back after use and the
 * other is read as a difference.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/files/files.h"
#include "site/building_manager.h"
#include "site/site_setup.h"
#include "site_fixture.h"
#include "tests/common/throwaway.h"

using namespace cobbleton;
using site_test::MakeBuilding;

namespace {

std::string Text(const BuildingData& d) { return WriteBuilding(d); }

TEST(BuildingFile, EveryShippedFileIsWellFormedAndWritesBackByteForByte) {
  const auto lookup = site_test::ShippedLookup();
  BuildingManager reader;
  int files = 0;
  // Collects BlockIDs across the whole loop, since a template need only appear in one of the
  // files, not in each.
  std::set<int> used;
  for (const auto& asset : reader.GetSavedBuildingFiles()) {
    ++files;
    BuildingData data;
    const auto problems = CheckBuildingText(asset.text, lookup.get(), &data, ReadMode::Strict);
    EXPECT_TRUE(problems.empty()) << FormatProblem(asset.name, problems.front());
    // The reader ignores the written kind; the kind comes from the template.
    for (auto& b : data.Blocks) b.blockType = lookup->GetBlockForID(b.BlockID)->type;
    // Comparing inside EXPECT_TRUE keeps a failure down to the file name; EXPECT_EQ would print
    // both whole texts.
    EXPECT_TRUE(WriteBuilding(data) == asset.text) << asset.name << " does not write back unchanged";
    // From a 4 x 4 cottage to a castle the camera still frames whole.
    EXPECT_GE(data.DimensionsX, 4);
    EXPECT_LE(data.DimensionsX, 20);
    EXPECT_GE(data.DiggableLayerCount, 2);
    EXPECT_LE(data.DiggableLayerCount, 8);
    // The one taken off is the base layer, which lies between the diggable layers and the built
    // ones. The largest building allowed here has 8 + 1 + 40 = 49 layers, within the reader's own
    // bound of 64.
    const int buildingLayers = data.LayerCount - data.DiggableLayerCount - 1;
    EXPECT_GE(buildingLayers, 4);
    EXPECT_LE(buildingLayers, 40);
    for (const auto& b : data.Blocks) used.insert(b.BlockID);
  }
  EXPECT_GE(files, 6);
  // Every block template is seen in some shipped building.
  for (const auto& t : lookup->Blocks()) EXPECT_TRUE(used.count(t.BlockID)) << t.name << " is in no shipped building";
}

// The files a progression names are read all at once; each fault still names its file and
// record, in the order of the entries, and a file named twice is reported for each entry.
TEST(BuildingFile, EveryFaultOfTheFilesAProgressionNamesIsReportedWithFileAndRecord) {
  const auto lookup = site_test::ShippedLookup();
  const auto dir = site_test::FolderOfFaultyBuildings("cobbleton-progression-files");
  const auto old = engine::Files::ContentDir();
  engine::Files::SetContentDir(dir);
  std::vector<std::string> problems;
  const auto progression = LoadProgression(
      R"({"name": "A", "buildings": [{"BuildingName": "G", "Data": "good"}, {"BuildingName": "B", "Data": "bad"},
          {"BuildingName": "M", "Data": "missing"}, {"BuildingName": "R", "Data": "broken"}, {"BuildingName": "B2", "Data": "bad"}]})",
      *lookup, problems);
  // Put back before the first assertion, because a failing ASSERT leaves the test at once and
  // later tests would go on reading from the faulty folder.
  engine::Files::SetContentDir(old);
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(progression);
  // Five entries give four problems: "good" gives none, and "bad" is named by entries 1 and 4.
  ASSERT_EQ(problems.size(), 4u);
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with this prefix.
  EXPECT_EQ(problems[0].rfind("Buildings/bad.json: record 4: ", 0), 0u) << problems[0];
  // A file that was not found has no record to point at, so the message gives the index of the
  // entry that named it.
  EXPECT_EQ(problems[1].rfind("buildings[2]: Buildings/missing.json ", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2].rfind("Buildings/broken.json: ", 0), 0u) << problems[2];
  EXPECT_EQ(problems[3], problems[0]);
}

TEST(BuildingFile, ShippedContentLoadsWithTwoProgressionsOfSixOrMore) {
  std::vector<std::string> problems;
  const auto content = LoadSiteContent(problems);
  ASSERT_TRUE(content) << problems.front();
  EXPECT_GE(content->progressionA.MaxLevel(), 5);
  EXPECT_GE(content->progressionB.MaxLevel(), 5);
  // With the loop below, this proves one template for each reward kind, stored so that its
  // position equals its enum value. A template added out of order fails here.
  EXPECT_EQ(content->blocks->GetAllRewards().size(), static_cast<std::size_t>(kRewardTypeCount));
  for (int t = 0; t < kRewardTypeCount; ++t)
    EXPECT_EQ(content->blocks->GetAllRewards()[static_cast<std::size_t>(t)].type, static_cast<RewardType>(t));
  EXPECT_GE(content->blocks->GetAllDiggable().size(), 2u);
  EXPECT_GE(content->blocks->GetAllBuildable().size(), 5u);
  for (const auto& info : content->progressionA.buildings) {
    // skyId is an index into the sky presets, so the valid range ends one below their count.
    EXPECT_GE(info.skyId, 0);
    EXPECT_LT(info.skyId, static_cast<int>(content->skies.presets.size()));
  }
}

// Both progressions name most buildings: each file is parsed once, and their levels share it.
TEST(BuildingFile, ShippedContentParsesEachBuildingFileOnce) {
  // Taken before the load because the counter also holds the parses of earlier tests; only the
  // growth belongs to this one.
  const std::uint64_t before = BuildingTextsParsed();
  std::vector<std::string> problems;
  const auto content = LoadSiteContent(problems);
  ASSERT_TRUE(content) << problems.front();
  std::set<std::string> files;
  for (const auto* progression : {&content->progressionA, &content->progressionB})
    for (const auto& info : progression->buildings) files.insert(info.Data.name);
  EXPECT_EQ(BuildingTextsParsed() - before, files.size());
  int shared = 0;
  for (const auto& a : content->progressionA.buildings)
    for (const auto& b : content->progressionB.buildings)
      if (a.Data.name == b.Data.name) {
        // Compares the pointers, not the contents, and asks for a non-null one first, since two
        // missing parses would also compare equal.
        EXPECT_TRUE(a.Data.parse && a.Data.parse == b.Data.parse) << a.Data.name;
        ++shared;
      }
  // Without a building common to both lists the comparison above would never run and the test
  // would prove nothing.
  EXPECT_GT(shared, 0);
}

TEST(BuildingFile, WriterKeepsKeyOrderAndCompactForm) {
  BuildingData d = MakeBuilding(1, 1, 0, 0);
  d.Blocks[0].HasReward = false;
  d.Blocks[0].RewardData.id = 3;  // not written: no reward
  // The 7 set here comes out as 0 in the expected text.
  d.Blocks[0].DecorationFlags = 7;
  EXPECT_EQ(Text(d),
            "{\"DimensionsX\":1,\"DimensionsY\":1,\"DiggableLayerCount\":0,\"LayerCount\":1,\"Blocks\":[{\"GridX\":0,"
            "\"GridY\":0,\"GridZ\":0,\"Rotation\":0.0,\"BlockID\":0,\"DecorationFlags\":0,\"Progress\":0.0,"
            "\"hexColour\":\"FFFFFFFF\",\"blockType\":0,\"HasReward\":false,\"RewardData\":{\"id\":0,\"claimed\":false,"
            "\"hexColour\":\"\",\"rotation\":0.0,\"rewardType\":0,\"rewardValue\":0.0}}],\"Rewards\":[]}");
}

TEST(BuildingFile, ReaderTakesKeysInAnyOrderAndDefaultsMissingOnes) {
  // One record for a grid of 1 x 1 x 2 cells still yields data: parsing looks at the form of the
  // values, and the count of records is left to validation.
  const auto parse = ParseBuilding(
      R"({"Rewards":[1,2],"Blocks":[{"Progress":0.5,"GridZ":-1,"HasReward":true,"RewardData":{"rewardValue":2.5,"rewardType":3,"id":3}}],"LayerCount":2,"DiggableLayerCount":1,"DimensionsX":1,"DimensionsY":1})");
  ASSERT_TRUE(parse.data);
  const BlockData& b = parse.data->Blocks.at(0);
  EXPECT_EQ(b.GridX, 0);
  EXPECT_EQ(b.GridZ, -1);
  EXPECT_FLOAT_EQ(b.Progress, 0.5f);
  // A missing colour reads as empty text, not as the FFFFFFFF that a block from MakeBuilding
  // carries.
  EXPECT_EQ(b.hexColour, "");
  EXPECT_EQ(b.RewardData.rewardType, RewardType::Bomb);
  EXPECT_FLOAT_EQ(b.RewardData.rewardValue, 2.5f);
  EXPECT_FALSE(b.RewardData.claimed);
  // The layer index is GridZ plus the diggable count, here -1 + 1 = 0, so the deepest diggable
  // layer comes first.
  EXPECT_EQ(LayerIndexOf(b, parse.data->DiggableLayerCount), 0);
}

// For this 2 x 2 building a record's place is layer index * 4 + GridX * 2 + GridY. MakeBuilding
// already yields that order, so reversing its blocks and sorting them must restore it exactly.
TEST(BuildingFile, SortIntoWriteOrderIsLayerThenXThenY) {
  BuildingData d = MakeBuilding(2, 2, 1, 1);
  std::reverse(d.Blocks.begin(), d.Blocks.end());
  SortIntoWriteOrder(d);
  EXPECT_EQ(d, MakeBuilding(2, 2, 1, 1));
}

struct Malformed {
  const char* name;
  std::string json;
  int record;           // expected record of the first problem (-1: the file)
  const char* message;  // part of that problem's text
};

// Runs the edit on each block of a sound building, so a lambda picks out its one cell by
// coordinates. The block keeps its place in the list, which is why the expected record follows
// from the coordinates it had before the edit: GridZ 1, GridX 1, GridY 1 is 2 * 4 + 2 + 1 = 11.
std::string With(const std::function<void(BlockData&)>& edit, int dx = 2, int dy = 2, int dig = 1, int build = 1) {
  return WriteBuilding(MakeBuilding(dx, dy, dig, build, site_test::kSoil, site_test::kBrick, edit));
}

TEST(BuildingFile, EveryMalformedFormIsRefusedWithAMessageNamingIt) {
  BuildingData shortOne = MakeBuilding(2, 2, 1, 1);
  shortOne.Blocks.pop_back();
  BuildingData zeroWide = MakeBuilding(2, 2, 1, 1);
  zeroWide.DimensionsX = 0;
  BuildingData negativeDig = MakeBuilding(2, 2, 1, 1);
  negativeDig.DiggableLayerCount = -1;
  // With one diggable layer the smallest valid LayerCount is 2, so a count of 1 leaves no room for
  // the base.
  BuildingData noBase = MakeBuilding(2, 2, 1, 1);
  noBase.LayerCount = 1;
  // The first fault decides the expected record. 1e999 already fails in the JSON parser, before
  // there are records, and gives -1; 1e300 fits a double but not a float, and is blamed on record
  // 0. The altered sizes also disagree with the number of blocks, yet the size is reported first.
  const std::vector<Malformed> cases = {
      {"json that does not parse", "{\"DimensionsX\": 2,", -1, "JSON does not parse: parse error at line 1, column 19"},
      {"not an object", "[1,2]", -1, "not a JSON object"},
      {"blocks not an array", R"({"Blocks":5})", -1, "Blocks is not an array"},
      {"record not an object", R"({"DimensionsX":1,"DimensionsY":1,"LayerCount":1,"Blocks":[7]})", 0, "is not a JSON object"},
      {"text for a number", R"({"DimensionsX":"two"})", -1, "DimensionsX is not a number"},
      {"fraction for a whole number", R"({"Blocks":[{"GridX":1.5}]})", 0, "GridX is not a whole number"},
      {"number beyond 32 bits", R"({"DimensionsY":4294967296})", -1, "DimensionsY is out of range"},
      {"number beyond a double", R"({"Blocks":[{"Progress":1e999}]})", -1, "JSON does not parse: number overflow"},
      {"number beyond a float", R"({"Blocks":[{"Progress":1e300}]})", 0, "Progress is not a finite number"},
      {"reward of the wrong kind", R"({"Blocks":[{"HasReward":true,"RewardData":[]}]})", 0, "RewardData is not a JSON object"},
      {"zero width", Text(zeroWide), -1, "DimensionsX is 0"},
      {"negative diggable count", Text(negativeDig), -1, "DiggableLayerCount is -1"},
      {"no base layer", Text(noBase), -1, "LayerCount is 1"},
      {"record missing", Text(shortOne), -1, "holds 11 block records; DimensionsX x DimensionsY x LayerCount = 2 x 2 x 3 = 12"},
      {"duplicate cell", With([](BlockData& b) { if (b.GridZ == 1 && b.GridX == 1 && b.GridY == 1) b.GridY = 0; }), 11,
       "cell (1, 0) of layer index 2 is already given by record 10"},
      {"cell outside", With([](BlockData& b) { if (b.GridZ == 0 && b.GridX == 1 && b.GridY == 0) b.GridX = 2; }), 6,
       "GridX 2 is outside the grid (0 to 1)"},
      {"layer outside", With([](BlockData& b) { if (b.GridZ == 1 && b.GridX == 0 && b.GridY == 0) b.GridZ = 5; }), 8,
       "GridZ 5 gives layer index 6, outside 0 to 2"},
      {"unknown block", With([](BlockData& b) { if (b.GridZ == -1 && b.GridX == 0 && b.GridY == 1) b.BlockID = 77; }), 1,
       "BlockID 77 has no block template"},
      {"unknown reward", With([](BlockData& b) {
         // HasReward has to be set too, as the writer puts out a default reward without it and id
         // 40 would never reach the text. The comma keeps both assignments under the one
         // condition.
         if (b.GridZ == -1 && b.GridX == 1 && b.GridY == 1) b.HasReward = true, b.RewardData.id = 40;
       }), 3, "reward id 40 has no reward template"},
      {"unknown reward kind", With([](BlockData& b) {
         if (b.GridZ == -1 && b.GridX == 1 && b.GridY == 1) b.HasReward = true, b.RewardData.rewardType = RewardType{9};
       }), 3, "rewardType 9 is not a reward kind"},
  };
  const auto lookup = site_test::ShippedLookup();
  for (const auto& c : cases) {
    const auto problems = CheckBuildingText(c.json, lookup.get());
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(problems.empty()) << c.name;
    // Looks at the first problem only, because one edit can cause several: moving cell (1, 1) onto
    // (1, 0) also leaves a hole at (1, 1).
    EXPECT_EQ(problems.front().record, c.record) << c.name << ": " << problems.front().message;
    EXPECT_NE(problems.front().message.find(c.message), std::string::npos) << c.name << ": " << problems.front().message;
  }
}

// Problems found in records come first, in record order, and the holes follow. A hole belongs to
// no record, so its formatted line names only the file and the cell.
TEST(BuildingFile, ValidatorReturnsEveryProblemAndNamesTheHoles) {
  BuildingData d = MakeBuilding(2, 1, 0, 0);
  d.Blocks[1] = d.Blocks[0];  // cell (1, 0) now missing, (0, 0) twice
  d.Blocks[1].BlockID = 50;
  const auto problems = ValidateBuilding(d, site_test::ShippedLookup().get());
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(FormatProblem("f.json", problems[0]), "f.json: record 1: cell (0, 0) of layer index 0 is already given by record 0");
  EXPECT_EQ(FormatProblem("f.json", problems[1]), "f.json: record 1: BlockID 50 has no block template");
  EXPECT_EQ(FormatProblem("f.json", problems[2]), "f.json: cell (1, 0) of layer index 0 has no record");
}

// A grid beyond the bounds is refused naming the bound, before its size is ever multiplied
// out: 11806113 x 409891 x 7623851 is 2^65 + 1 cells, which 64-bit arithmetic wraps to one.
TEST(BuildingFile, SizesBeyondTheGridBoundsAreRefusedNamingTheBound) {
  struct Case {
    const char* name;
    BuildingData data;
    const char* message;
  };
  // Keeps its single block, so a size that wrapped to one cell would match the record count and
  // pass as a complete building.
  BuildingData wraps = MakeBuilding(1, 1, 0, 0);
  wraps.DimensionsX = 11806113;
  wraps.DimensionsY = 409891;
  wraps.LayerCount = 7623851;
  // MakeBuilding adds the base itself, so 64 built layers make 65 in all. The last case also has
  // 65 layers, and the diggable bound must be the one reported first.
  const std::vector<Case> cases = {
      {"product that wraps to one cell", wraps, "DimensionsX is 11806113; a building has at most 64 cells per side"},
      {"65 cells along x", MakeBuilding(65, 1, 0, 0), "DimensionsX is 65; a building has at most 64 cells per side"},
      {"65 cells along y", MakeBuilding(1, 65, 0, 0), "DimensionsY is 65; a building has at most 64 cells per side"},
      {"65 layers", MakeBuilding(1, 1, 0, 64), "LayerCount is 65; a building has at most 64 layers"},
      {"64 diggable layers", MakeBuilding(1, 1, 64, 0),
       "DiggableLayerCount is 64; a building has at most 63 diggable layers (64 layers with the base)"},
  };
  const auto lookup = site_test::ShippedLookup();
  for (const auto& c : cases) {
    // The same refusal must come from a building in memory and from its text, so neither route may
    // skip the bounds.
    for (const auto& problems : {ValidateBuilding(c.data, lookup.get()), CheckBuildingText(Text(c.data), lookup.get())}) {
      ASSERT_FALSE(problems.empty()) << c.name;
      EXPECT_EQ(problems.front().record, -1) << c.name;
      EXPECT_EQ(problems.front().message, c.message) << c.name;
    }
  }
  // The bounds are inclusive: 2 diggable layers, the base and 61 built ones make exactly 64, on a
  // grid of 64 x 64.
  EXPECT_TRUE(ValidateBuilding(MakeBuilding(kMaxBuildingSide, kMaxBuildingSide, 2, kMaxBuildingLayers - 3), lookup.get()).empty());
}

TEST(BuildingFile, DiggableCountZeroPutsTheBaseAtLayerIndexZero) {
  const BuildingData d = MakeBuilding(1, 1, 0, 2);
  // The grid can be checked without templates, so a null lookup is accepted here.
  EXPECT_TRUE(ValidateBuilding(d, nullptr).empty());
  EXPECT_EQ(LayerIndexOf(d.Blocks[0], 0), 0);
  EXPECT_EQ(d.Blocks[0].BlockID, site_test::kBase);
}

TEST(BuildingManagerTest, SetFilenameTakesANameNotAPath) {
  engine::LogCapture log;
  BuildingManager m;
  // "x..y" holds no separator and is still refused for its two dots, and a line break is refused
  // as well.
  for (const char* bad : {"", "../x", "a/b", "a\\b", ".", "..", "x..y", "bad\nname"}) {
    EXPECT_FALSE(m.SetFilename(bad)) << bad;
  }
  EXPECT_TRUE(log.Contains("Building file name refused"));
  EXPECT_EQ(m.Filename(), "");
  EXPECT_TRUE(m.SetFilename("cottage"));
  EXPECT_FALSE(m.SetFilename("/etc/passwd"));
  // A refused name leaves the last accepted one in place.
  EXPECT_EQ(m.Filename(), "cottage");
}

TEST(BuildingManagerTest, SaveWritesNameDotJsonIntoTheFolder) {
  const auto dir = std::filesystem::temp_directory_path() / "cobbleton_building_save_test";
  // Clears what a run that stopped early may have left, so an old hut.json cannot stand in for a
  // failed save. It also means Save has to create the folder.
  std::filesystem::remove_all(dir);
  BuildingManager m;
  engine::LogCapture log;
  EXPECT_FALSE(m.Save(MakeBuilding(1, 1, 0, 0), dir));  // no name yet
  ASSERT_TRUE(m.SetFilename("hut"));
  const BuildingData d = MakeBuilding(2, 1, 1, 1);
  ASSERT_TRUE(m.Save(d, dir));
  const auto text = engine::Files::ReadAll(dir / "hut.json");
  ASSERT_TRUE(text);
  // Load gives an optional, so a failed load compares unequal and fails the test without being
  // dereferenced.
  EXPECT_EQ(BuildingManager::Load(*text), d);
  std::filesystem::remove_all(dir);
}

TEST(BuildingManagerTest, LoadRefusesAGridBeyondTheBoundsWithAnError) {
  BuildingData wraps = MakeBuilding(1, 1, 0, 0);
  wraps.DimensionsX = 11806113;
  wraps.DimensionsY = 409891;
  wraps.LayerCount = 7623851;
  engine::LogCapture log;
  EXPECT_FALSE(BuildingManager::Load(TextAsset{"huge", WriteBuilding(wraps)}));
  ASSERT_FALSE(log.Lines().empty());
  // The first line logged must already be the refusal, at error level and with the asset's name in
  // front.
  EXPECT_EQ(log.Lines().front().level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines().front().text, "huge: DimensionsX is 11806113; a building has at most 64 cells per side");
}

TEST(BuildingManagerTest, LoadOfBrokenTextLogsAndGivesNothing) {
  engine::LogCapture log;
  EXPECT_FALSE(BuildingManager::Load(TextAsset{"broken", "{"}));
  EXPECT_TRUE(log.Contains("broken: JSON does not parse"));
}

}  // namespace
