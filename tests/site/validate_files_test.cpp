// The validator's strict read of building files, beside the game's lenient one, and what
// `cobbleton validate` says of paths that hold no building file.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/files/files.h"
#include "engine/json.h"
#include "site/building_manager.h"
#include "site/validate_files.h"
#include "site_fixture.h"

using namespace cobbleton;
using engine::OrderedJson;
using site_test::MakeBuilding;

namespace {

// One diggable layer over the base, 1 x 1: record 0 is the soil, record 1 the base.
std::string Edited(const std::function<void(OrderedJson&)>& edit) {
  // The edit works on the parsed document, and the ordered JSON keeps the writer's key order
  // through parse and dump. A parsed object holds a key only once, so the cases with doubled keys
  // go through Replaced instead.
  OrderedJson doc = OrderedJson::parse(WriteBuilding(MakeBuilding(1, 1, 1, 0)));
  edit(doc);
  return doc.dump();
}

// Swaps a piece of the raw text, which is how a key can be given twice. The search stops at the
// first match, so an edit of a record's key lands in record 0. `from` must occur in the text:
// otherwise find gives npos and replace throws std::out_of_range.
std::string Replaced(std::string_view from, std::string_view to) {
  std::string text = WriteBuilding(MakeBuilding(1, 1, 1, 0));
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Gives all problems the same file name, so that the expected lines in the tests can be written
// out in full.
std::vector<std::string> Formatted(const std::vector<BuildingProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(FormatProblem("f.json", p));
  return out;
}

// Compares whole lines, not parts of them, and lets other lines stand beside the wanted one. One
// edit may cause several problems: a renamed key is both an unknown key and a missing one, and
// each has its own row.
bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One damaged building text and a single problem expected from it. A text with two problems to
// check takes two rows.
struct StrictCase {
  const char* name;
  std::string text;
  const char* problem;  // one of the strict read's problems, formatted for "f.json"
  bool noted;           // the lenient read notes it too (keys given twice it cannot see)
};

// Runs each text through both reads: the strict one must report the problem, while the lenient one
// must still give a building and mention the problem just where the row says so.
TEST(StrictBuildingRead, RefusesWhatTheGameReadsWithDefaultsNamingRecordAndKey) {
  // Picks a record of whatever document it is then given, so block(0)(d) is record 0 of d. The
  // written-out reference return type matters: without it the inner lambda would return a copy,
  // and the edits would be lost.
  const auto block = [](int record) { return [record](OrderedJson& d) -> OrderedJson& { return d["Blocks"][record]; }; };
  const std::vector<StrictCase> cases = {
      {"renamed key: the old name is unknown",
       Edited([&](OrderedJson& d) { block(0)(d)["BlockId"] = block(0)(d)["BlockID"]; block(0)(d).erase("BlockID"); }),
       "f.json: record 0: key \"BlockId\" is unknown", true},
      {"renamed key: the right one is missing",
       Edited([&](OrderedJson& d) { block(0)(d)["BlockId"] = block(0)(d)["BlockID"]; block(0)(d).erase("BlockID"); }),
       "f.json: record 0: BlockID is missing", true},
      {"reward without its record", Edited([&](OrderedJson& d) { block(0)(d)["HasReward"] = true; block(0)(d).erase("RewardData"); }),
       "f.json: record 0: RewardData is missing", true},
      {"reward record of the wrong kind", Edited([&](OrderedJson& d) { block(0)(d)["RewardData"] = "x"; }),
       "f.json: record 0: RewardData is not a JSON object", true},
      {"unused reward with a wrong value", Edited([&](OrderedJson& d) { block(0)(d)["RewardData"]["id"] = "three"; }),
       "f.json: record 0: RewardData id is not a number", false},
      {"unknown key of a reward", Edited([&](OrderedJson& d) { block(1)(d)["RewardData"]["colour"] = 1; }),
       "f.json: record 1: RewardData key \"colour\" is unknown", false},
      {"colour that is no colour", Edited([&](OrderedJson& d) { block(1)(d)["hexColour"] = "zzzz"; }),
       "f.json: record 1: hexColour \"zzzz\" is not a colour; write RRGGBBAA, or leave it empty for the template's own "
       "tint",
       true},
      {"negative progress", Edited([&](OrderedJson& d) { block(0)(d)["Progress"] = -5; }),
       "f.json: record 0: Progress is -5; it cannot be negative", true},
      {"ignored value of the wrong kind", Edited([&](OrderedJson& d) { block(0)(d)["blockType"] = "soil"; }),
       "f.json: record 0: blockType is not a number", true},
      {"missing size", Edited([](OrderedJson& d) { d.erase("DimensionsX"); }), "f.json: DimensionsX is missing", true},
      {"missing rewards list", Edited([](OrderedJson& d) { d.erase("Rewards"); }), "f.json: Rewards is missing", true},
      {"rewards list of the wrong kind", Edited([](OrderedJson& d) { d["Rewards"] = 0; }),
       "f.json: Rewards is not an array", true},
      {"unknown key of the file", Edited([](OrderedJson& d) { d["Name"] = "hut"; }), "f.json: key \"Name\" is unknown",
       true},
      {"key twice in a record", Replaced("\"GridY\":0", "\"GridY\":0,\"GridY\":0"),
       "f.json: record 0: key \"GridY\" appears more than once", false},
      {"key twice in a reward", Replaced("{\"id\":0", "{\"id\":0,\"id\":1"),
       "f.json: record 0: RewardData key \"id\" appears more than once", false},
      {"key twice in the file", Replaced("\"LayerCount\":2", "\"LayerCount\":2,\"LayerCount\":2"),
       "f.json: key \"LayerCount\" appears more than once", false},
  };
  const auto lookup = site_test::ShippedLookup();
  for (const auto& c : cases) {
    // The null pointer stands where a caller may ask for the building itself; here only the
    // problems are wanted.
    const auto strict = Formatted(CheckBuildingText(c.text, lookup.get(), nullptr, ReadMode::Strict));
    // The message is built only on failure, and the list may then be empty, hence the test before
    // front().
    EXPECT_TRUE(Holds(strict, c.problem)) << c.name << ": " << (strict.empty() ? "passed" : strict.front());
    // The game still reads the file, with defaults, and says what it passed over.
    const BuildingParse lenient = ParseBuilding(c.text);
    EXPECT_TRUE(lenient.data.has_value()) << c.name;
    // Checked in both directions: a row marked false also fails if the lenient read starts to note
    // the problem. Those rows are the doubled keys and the faults inside a reward that is not in
    // use.
    EXPECT_EQ(Holds(Formatted(lenient.notes), c.problem), c.noted) << c.name;
  }
}

// Covers the empty colour and the forms of three, four, six and eight digits, in upper and lower
// case, each written by WriteBuilding and read back strictly.
TEST(StrictBuildingRead, PassesWhatTheWritersWriteAndTheColourFormsTheReadersTake) {
  const auto lookup = site_test::ShippedLookup();
  for (const char* colour : {"", "F00", "F00A", "ff8800", "FF8800CC"}) {
    BuildingData d = MakeBuilding(2, 1, 1, 1, site_test::kSoil, site_test::kBrick, [&](BlockData& b) { b.hexColour = colour; });
    // Puts a reward in use in the first record, so that the strict read also meets reward fields
    // with values other than the plain ones.
    d.Blocks[0].HasReward = true;
    d.Blocks[0].RewardData = {3, false, "", 0, RewardType::Bomb, 2};
    const auto problems = CheckBuildingText(WriteBuilding(d), lookup.get(), nullptr, ReadMode::Strict);
    EXPECT_TRUE(problems.empty()) << colour << ": " << FormatProblem("f.json", problems.front());
  }
}

// The edit causes three notes: Rewards is missing once, and DecorationFlags is missing in both
// records. The log must show them as one warning that quotes the first and counts the other 1 + 1
// = 2.
TEST(StrictBuildingRead, GameReaderLoadsAnOlderFileWithOneWarning) {
  // Opened before the load, so that the warning falls within its lifetime.
  engine::LogCapture log;
  const auto data = BuildingManager::Load(TextAsset{"old", Edited([](OrderedJson& d) {
    d.erase("Rewards");
    for (auto& b : d["Blocks"]) b.erase("DecorationFlags");
  })});
  ASSERT_TRUE(data);
  // The defaults filled in for the erased keys must equal the values the building had before, so
  // the whole building compares equal.
  EXPECT_EQ(*data, MakeBuilding(1, 1, 1, 0));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(log.Lines()[0].text,
            "old: record 0: DecorationFlags is missing; read leniently (and 2 more like it). `cobbleton validate` "
            "lists them.");
}

struct TextCase {
  const char* name;
  std::string bytes;
  const char* problem;  // empty: text
};

// The offset tells which byte is blamed. A cut sequence is charged to its first byte, so E2 82
// gives offset 0. When a later byte is out of range, that byte is named: in "x", ED, A0, 80 the
// lead ED is allowed and A0 at offset 2 is not. The NUL case passes its length of 6, because a
// string built from the bare literal would end before the NUL.
TEST(NotTextProblem, NamesTheFirstByteNoTextHolds) {
  const std::vector<TextCase> cases = {
      {"empty", "", ""},
      {"plain JSON with line ends and tabs", "{\r\n\t\"a\": 1\n}", ""},
      {"UTF-8 of two, three and four bytes", "\"h\xC3\xB6he \xE2\x82\xAC \xF0\x9F\x8F\x97\"", ""},
      {"NUL", std::string("{\"a\"\0}", 6), "byte 0x00 at offset 4"},
      {"other control byte", "{\x01}", "byte 0x01 at offset 1"},
      {"byte that starts no sequence", "ab\xFF", "byte 0xFF at offset 2"},
      {"overlong form", "\xC0\xAF", "byte 0xC0 at offset 0"},
      {"surrogate", "x\xED\xA0\x80", "byte 0xA0 at offset 2"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "byte 0x90 at offset 1"},
      {"sequence cut short", "\xE2\x82", "byte 0xE2 at offset 0"},
  };
  for (const auto& c : cases) {
    const std::string problem = NotTextProblem(c.bytes);
    // For good text the result must be exactly empty. Otherwise only a part is compared, since the
    // message goes on after the offset.
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.name;
    } else {
      EXPECT_NE(problem.find(std::string("is not a text file: ") + c.problem), std::string::npos) << c.name << ": " << problem;
    }
  }
}

// Gives one good path and three that fail for different reasons, then compares the return value
// and the complete output.
TEST(ValidateBuildingFiles, SaysWhyEachPathHoldsNoBuildingAndCountsThem) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "cobbleton_validate_files_test";
  // Clears what an interrupted earlier run may have left, since a stray missing.json would change
  // the result.
  fs::remove_all(dir);
  // Makes the parent and the folder in one call. The folder bears a .json name, so the name alone
  // cannot give it away.
  fs::create_directories(dir / "folder.json");
  // Binary mode keeps the line-end bytes as they are on each platform. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before its path is returned.
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  const std::string good = write("good.json", WriteBuilding(MakeBuilding(1, 1, 1, 0)));
  // The length of 10 is given because the last two bytes are NULs, which a plain literal
  // conversion would drop.
  const std::string binary = write("picture.json", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  const std::string folder = (dir / "folder.json").string();
  const std::string missing = (dir / "missing.json").string();

  std::ostringstream out;
  // The result counts the paths that failed: the picture, the folder and the missing file make 3.
  // The lookup is a temporary that lives until the call has returned.
  EXPECT_EQ(ValidateBuildingFiles({good, binary, folder, missing}, site_test::ShippedLookup().get(), out), 3);
  // One line for each path, in the order given; a failed path does not stop the ones after it.
  EXPECT_EQ(out.str(), good + ": ok\n" + binary + ": is not a text file: byte 0x89 at offset 0 (a building file is JSON text)\n" +
                           folder + ": is a folder (name the building files in it, for example " + folder + "/*.json)\n" +
                           missing + ": not found\n");
  fs::remove_all(dir);
}

// The fuzz seeds (and any findings kept beside them): "valid_" files pass the strict read and
// write back byte for byte, "bad_" ones are refused by it; none crashes either read.
TEST(BuildingFileCorpus, EveryFileIsReadOrRefused) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(COBBLETON_SOURCE_DIR) / "fuzz/corpus/building_file";
  // An assertion, because iterating a folder that does not exist would throw instead of giving a
  // readable failure.
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  const auto lookup = site_test::ShippedLookup();
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string bytes = engine::Files::ReadAll(entry.path()).value();
    BuildingData data;
    // The strict read also fills `data`, which is written back below. The lenient read after it
    // has its result thrown away; getting through it without a crash is the whole check.
    const auto strict = CheckBuildingText(bytes, lookup.get(), &data, ReadMode::Strict);
    (void)CheckBuildingText(bytes, lookup.get());
    // rfind with position 0 can match only at the start, so this tests the prefix without
    // searching the rest of the name.
    if (name.rfind("valid_", 0) == 0) {
      // Stops the test here, because comparing the bytes of a refused building would say nothing
      // useful.
      ASSERT_TRUE(strict.empty()) << FormatProblem(name, strict.front());
      // The block types come from the lookup by BlockID, not from the file, before the building is
      // written back for the comparison.
      for (auto& b : data.Blocks) b.blockType = lookup->GetBlockForID(b.BlockID)->type;
      EXPECT_EQ(WriteBuilding(data), bytes) << name;
    } else if (name.rfind("bad_", 0) == 0) {
      // Either reason will do: the bytes are not text, or the strict read finds a problem in them.
      EXPECT_TRUE(!NotTextProblem(bytes).empty() || !strict.empty()) << name << " passes";
    }
  }
  // With an empty folder the loop would check nothing and the test would pass.
  EXPECT_GT(files, 0);
}

}  // namespace
