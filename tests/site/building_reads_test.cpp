// Building files read behind the first frame: each read made once, whoever asks first, and
// every fault of a file read behind still reported with its file and record.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "engine/files/files.h"
#include "scene/game_scene.h"
#include "site/building_manager.h"
#include "site/building_reads.h"
#include "site_fixture.h"

using namespace cobbleton;
using site_test::MakeBuilding;

namespace {

// Readers on several threads and the workers ask for one read at once: it is made once, all get
// the same, and what the making held (the text) is let go.
TEST(BuildingRead, IsMadeOnceByWhoeverAsksFirstAndSharedByAll) {
  std::atomic<int> made{0};
  auto text = std::make_shared<std::string>(WriteBuilding(MakeBuilding(2, 2, 1, 1)));
  const std::weak_ptr<std::string> held = text;
  auto read = std::make_shared<const BuildingRead>([&made, text = std::move(text)] {
    ++made;
    return ParseBuilding(*text);
  });
  ReadBehind({read});
  std::vector<std::shared_ptr<const BuildingParse>> got(6);
  std::vector<std::thread> readers;
  for (auto& g : got) readers.emplace_back([&read, &g] { g = read->Get(); });
  for (auto& r : readers) r.join();
  WaitForReadsBehind();
  EXPECT_EQ(made.load(), 1);
  ASSERT_TRUE(got.front() && got.front()->data);
  for (const auto& g : got) EXPECT_EQ(g, got.front());
  EXPECT_TRUE(held.expired());
}

// The faulty files read behind: the progressions load at
// once with no file fault, each file is parsed once however the readers and the workers meet,
// both progressions share each file's read and hold no text, and each faulty file is logged
// once, named with its record.
TEST(BuildingFile, AFileReadBehindIsParsedOnceSharedAndEachFaultLoggedOnce) {
  WaitForReadsBehind();  // nothing of an earlier test is still being read
  const auto lookup = site_test::ShippedLookup();
  const auto dir = site_test::FolderOfFaultyBuildings("cobbleton-reads-behind");
  const auto old = engine::Files::ContentDir();
  engine::Files::SetContentDir(dir);
  engine::LogCapture log;
  const std::uint64_t before = BuildingTextsParsed();
  std::vector<std::string> problems;
  std::optional<BuildingProgression> a, b;
  {
    const BuildingFileCache::ReadingBehind behind;
    BuildingFileCache files(*lookup);
    a = LoadProgression(
        R"({"name": "A", "buildings": [{"BuildingName": "G", "Data": "good"}, {"BuildingName": "B", "Data": "bad"},
            {"BuildingName": "M", "Data": "missing"}, {"BuildingName": "R", "Data": "broken"}]})",
        files, problems);
    b = LoadProgression(R"({"name": "B", "buildings": [{"BuildingName": "B", "Data": "bad"}, {"BuildingName": "G", "Data": "good"}]})",
                        files, problems);
  }
  engine::Files::SetContentDir(old);
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_TRUE(a && b);
  for (const BuildingInfo& info : a->buildings) (void)BuildingManager::Parse(info.Data);  // racing the workers
  WaitForReadsBehind();
  std::filesystem::remove_all(dir);

  EXPECT_EQ(BuildingTextsParsed() - before, 3u);  // good, bad, broken
  for (const BuildingInfo& info : b->buildings) {
    const auto same = std::find_if(a->buildings.begin(), a->buildings.end(),
                                   [&](const BuildingInfo& i) { return i.Data.name == info.Data.name; });
    ASSERT_NE(same, a->buildings.end());
    EXPECT_TRUE(info.Data.parse && info.Data.parse == same->Data.parse) << info.Data.name;
  }
  for (const BuildingInfo& info : a->buildings) EXPECT_TRUE(info.Data.text.empty()) << info.Data.name;
  const auto errorsStartingWith = [&log](std::string_view start) {
    return std::count_if(log.Lines().begin(), log.Lines().end(), [start](const engine::LogLine& line) {
      return line.level == engine::LogLevel::Error && line.text.starts_with(start);
    });
  };
  for (const char* start : {"Buildings/bad.json: record 4: ", "Buildings/broken.json: ", "Buildings/missing.json: not found"})
    EXPECT_EQ(errorsStartingWith(start), 1) << start;
  EXPECT_EQ(errorsStartingWith(""), 3);
  // In play the faulty level is refused as before, and the good one lays out.
  EXPECT_FALSE(BuildingManager::Check(a->buildings[1].Data, lookup.get()).empty());
  EXPECT_TRUE(BuildingManager::Check(a->buildings[0].Data, lookup.get()).empty());
}

// The game's own content: read behind, the levels of both lists share the reads of the files
// they name, hold no copy of a text, and every level reads as a well-formed building.
TEST(BuildingFile, TheGameReadsItsBuildingsBehindAndCopiesNoText) {
  std::vector<std::string> problems;
  const auto content = LoadGameContent(problems);
  ASSERT_TRUE(content) << problems.front();
  const auto lookup = content->site.blocks;
  int shared = 0;
  for (const auto& a : content->site.progressionA.buildings) {
    EXPECT_TRUE(a.Data.parse && a.Data.text.empty()) << a.Data.name;
    EXPECT_TRUE(BuildingManager::Check(a.Data, lookup.get()).empty()) << a.Data.name;
    for (const auto& b : content->site.progressionB.buildings)
      if (a.Data.name == b.Data.name) {
        EXPECT_EQ(a.Data.parse, b.Data.parse) << a.Data.name;
        ++shared;
      }
  }
  EXPECT_GT(shared, 0);
}

}  // namespace
