// The map's icons: the shipped ones load for every building of both progressions, and a
// malformed icon file is refused with its file and place named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/map_icons.h"
#include "site/site_setup.h"

namespace cobbleton {
namespace {

// Follows icons from building records to pictures: LoadSiteContent gives the progressions,
// AttachMapIcons fills in each building's `iconPicture`, and both it and ParseMapIcon add what is
// wrong to a caller's list. The first test runs this on the shipped content, the second on a
// hand-made progression with a bad icon name, and the parameterised one hands ParseMapIcon faulty
// texts directly.
TEST(MapIcons, EveryShippedBuildingGetsItsPicture) {
  std::vector<std::string> problems;
  auto content = LoadSiteContent(problems);
  ASSERT_TRUE(content) << problems.front();
  AttachMapIcons({&content->progressionA, &content->progressionB}, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const auto* progression : {&content->progressionA, &content->progressionB}) {
    for (const BuildingInfo& info : progression->buildings) {
      ASSERT_TRUE(info.iconPicture) << info.icon;
      EXPECT_EQ(info.iconPicture->width, 64);
      // A picture of the building, not an empty frame: a good part of it is drawn.
      int drawn = 0;
      // A pixel counts as drawn at any alpha above 0, however faint.
      for (const auto& c : info.iconPicture->pixels) drawn += c.a > 0 ? 1 : 0;
      // 64 * 64 / 5 is 819 in whole numbers, so at least 820 of the 4096 pixels must be drawn.
      EXPECT_GT(drawn, 64 * 64 / 5) << info.icon;
    }
  }
  // The same building in both lists shares one picture.
  EXPECT_EQ(content->progressionA.GetBuilding(0).iconPicture, content->progressionB.GetBuilding(1).iconPicture);
}

TEST(MapIcons, ANameThatIsNoPlainFileNameIsRefused) {
  BuildingInfo info;
  info.BuildingName = "X";
  info.icon = "../levels";
  BuildingProgression progression({info});
  // The problem text builds its file name from this, giving progressions/A.json.
  progression.name = "A";
  std::vector<std::string> problems;
  AttachMapIcons({&progression}, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0],
            "progressions/A.json: buildings[0]: icon: \"../levels\" is not a plain name (a-z, 0-9, _ and -)");
  EXPECT_FALSE(progression.GetBuilding(0).iconPicture);
}

struct BadIcon {
  const char* name;
  const char* text;
  const char* problem;
};

class MapIconProblems : public ::testing::TestWithParam<BadIcon> {};

// The path is only a label for the messages; the icon's text comes from the parameter.
TEST_P(MapIconProblems, NameTheFileAndThePlace) {
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseMapIcon(GetParam().text, "icons/x.json", problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], GetParam().problem);
}

// Each case expects one exact message. In UnknownKey the palette has one colour, which \"A\"
// names, so \"B\" points past its end; in ShortRow one character stands where the width asks for
// two.
INSTANTIATE_TEST_SUITE_P(
    Files, MapIconProblems,
    ::testing::Values(
        BadIcon{"NoSize", R"({"palette": [], "rows": []})", "icons/x.json: width, height: need whole numbers from 1 to 256"},
        BadIcon{"BadColour", R"({"width": 1, "height": 1, "palette": ["pink"], "rows": ["A"]})",
                "icons/x.json: palette[0]: not a colour (RRGGBBAA)"},
        BadIcon{"ShortRow", R"({"width": 2, "height": 1, "palette": ["FF0000FF"], "rows": ["A"]})",
                "icons/x.json: rows[0]: needs 2 characters"},
        BadIcon{"UnknownKey", R"({"width": 2, "height": 1, "palette": ["FF0000FF"], "rows": ["AB"]})",
                "icons/x.json: rows[0]: \"B\" names no palette colour"},
        BadIcon{"MissingRows", R"({"width": 1, "height": 2, "palette": [], "rows": ["."]})",
                "icons/x.json: rows: needs 2 rows"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cobbleton
