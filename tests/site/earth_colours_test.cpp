#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/files.h"
#include "engine/json.h"
#include "engine/math/colour.h"

namespace {

// Earth reads as earth when red leads and blue trails (soil, clay, packed ground; stone is as
// grey as it is); a green lead reads as the meadow around the site, seen through the blocks.
bool Earthen(const engine::Colour& c) { return c.r >= c.g && c.g >= c.b; }

TEST(EarthColoursTest, TheMoundAndTheBaseOfEveryShippedBuildingAreEarthColoured) {
  const auto folder = engine::Files::ContentDir() / "Buildings";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto text = engine::Files::ReadAll(entry.path());
    ASSERT_TRUE(text) << entry.path();
    const auto doc = engine::Json::parse(*text);
    int checked = 0;
    for (const auto& b : doc["Blocks"]) {
      const int type = b["blockType"].get<int>();
      if (type != 0 && type != 1) continue;  // the base, and the diggable layers above it
      const auto colour = engine::Colour::ParseHtml("#" + b["hexColour"].get<std::string>());
      ASSERT_TRUE(colour) << entry.path().filename();
      EXPECT_TRUE(Earthen(*colour)) << entry.path().filename() << ": a " << (type ? "mound" : "base") << " block is #"
                                    << b["hexColour"].get<std::string>();
      ++checked;
    }
    EXPECT_GT(checked, 0) << entry.path().filename();
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(EarthColoursTest, TheBaseTemplateIsEarthColoured) {
  const auto text = engine::Files::ReadResource("blocks.json");
  ASSERT_TRUE(text);
  const auto doc = engine::Json::parse(*text);
  int checked = 0;
  for (const auto& b : doc["blocks"]) {
    if (b["type"] != "Base" && b["type"] != "Diggable") continue;
    ++checked;
    const auto colour = engine::Colour::ParseHtml(b["colour"].get<std::string>());
    ASSERT_TRUE(colour);
    EXPECT_TRUE(Earthen(*colour)) << b["name"];
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
