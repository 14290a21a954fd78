/*
 * Checks how a roster's JSON text becomes builder records, and which problem lines a bad text
 * yields. Small helpers splice JSON fragments into a whole roster, so a test spells out just the
 * part it cares about. The parser tests run on such made-up text: a good roster must give its
 * entries in order, and a bad one must give no roster plus an exact message. The last test loads
 * the real roster instead and checks its balance and variety.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "builders/builder_card.h"
#include "builders/roster_content.h"

using cobbleton::BuilderRarity;
using cobbleton::ParseRoster;

namespace {

// A bare key and value without outer braces, so that it can be joined by commas to other top-level
// keys. It holds a valid colour for each of the five rarities.
const std::string kColours =
    R"("rarityColours": {"Default": "#999999", "Common": "#00FF00", "Rare": "#0000FF", "Epic": "#FF00FF",
                         "Legendary": "#FFAA00"})";

// `extra` is pasted in just before the closing brace, so it must begin with its own comma. Nothing
// here checks the values, which lets the refusal cases pass a wrong id or an unknown rarity.
std::string Entry(const std::string& name, int id, const std::string& rarity, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "id": )" + std::to_string(id) + R"(, "rarity": ")" + rarity +
         R"(", "description": "A builder.")" + extra + "}";
}

// A roster file: the basic builder, then `more` entries; `top` replaces the top-level keys.
std::string File(const std::string& more, const std::string& top = R"("initialThreshold": 10, )" + kColours) {
  // The basic builder takes place 0, so the first entry in `more` sits at place 1 and needs id 1.
  // The separator is added only when `more` has text, as a stray comma would break the JSON. Ghost
  // has neither rarity nor description and closes the list in each text made here, so a good
  // roster must pass over it without complaint.
  return "{" + top + R"(, "builders": [)" + Entry("Builder", 0, "Default") + (more.empty() ? "" : ", " + more) +
         R"(, {"name": "Ghost", "id": 100, "temporaryBuilder": true}]})";
}

TEST(RosterContent, AGoodRosterReadsItsEntriesInOrderAndLeavesOtherTemplatesOut) {
  std::vector<std::string> problems;
  const auto roster = ParseRoster(
      File(Entry("Digby", 1, "Common") + ", " +
           Entry("Star", 2, "Legendary", R"(, "exclusive": true, "exclusiveUnlockInstruction": "Find the star")")),
      "builders.json", problems);
  ASSERT_TRUE(roster) << problems.front();
  // Three are the basic builder, Digby and Star. Ghost, the fourth template in the text, is not
  // counted.
  ASSERT_EQ(roster->builders.size(), 3u);
  EXPECT_EQ(roster->builders[1].name, "Digby");
  EXPECT_EQ(roster->builders[1].rarity, BuilderRarity::Common);
  EXPECT_EQ(roster->builders[1].description, "A builder.");
  EXPECT_TRUE(roster->builders[2].exclusive);
  EXPECT_EQ(roster->builders[2].exclusiveUnlockInstruction, "Find the star");
  EXPECT_EQ(roster->initialThreshold, 10);
  // Rare is "#0000FF", so its blue channel is 255 of 255, which reads as 1.
  EXPECT_FLOAT_EQ(roster->rarityColours[static_cast<int>(BuilderRarity::Rare)].b, 1);
}

struct RefusalCase {
  const char* name;
  std::string text;
  std::string message;  // the whole line expected among the problems
};

// Each case spoils one thing in an otherwise valid roster. The parse must give no roster, and the
// expected line must be among the problems; further problems beside it are allowed. The lines are
// compared whole, so rewording a message in the parser means changing it here too.
TEST(RosterContent, ProblemsNameTheFileTheRecordAndTheKey) {
  const std::vector<RefusalCase> cases = {
      {"no threshold", File("", kColours), "builders.json: initialThreshold: missing (cards per level step)"},
      {"a threshold of 0", File("", R"("initialThreshold": 0, )" + kColours),
       "builders.json: initialThreshold: must be a whole number from 1 to 100000 (cards per level step)"},
      {"a threshold in words", File("", R"("initialThreshold": "ten", )" + kColours),
       "builders.json: initialThreshold: must be a whole number from 1 to 100000 (cards per level step)"},
      {"no colours", File("", R"("initialThreshold": 10, "x": 1)"),
       "builders.json: rarityColours: missing: an object with an HTML colour for each rarity"},
      {"a colour that is not one",
       File("", R"("initialThreshold": 10, "rarityColours": {"Default": "#999", "Common": "#0F0", "Rare": "blue",
                   "Epic": "#F0F", "Legendary": "#FA0"})"),
       "builders.json: rarityColours.Rare: not an HTML colour"},
      {"a colour missing",
       File("", R"("initialThreshold": 10, "rarityColours": {"Default": "#999", "Common": "#0F0", "Rare": "#00F",
                   "Epic": "#F0F"})"),
       "builders.json: rarityColours.Legendary: missing"},
      {"a colour of no rarity",
       File("", R"("initialThreshold": 10, "rarityColours": {"Default": "#999", "Common": "#0F0", "Rare": "#00F",
                   "Epic": "#F0F", "Legendary": "#FA0", "Mythic": "#FFF"})"),
       "builders.json: rarityColours.Mythic: not one of Default, Common, Rare, Epic, Legendary"},
      {"an unknown rarity", File(Entry("Digby", 1, "Mythic")),
       "builders.json: template \"Digby\": rarity: not one of Default, Common, Rare, Epic, Legendary"},
      {"an id out of place", File(Entry("Digby", 4, "Common")),
       "builders.json: template \"Digby\": id: a roster entry's id is its place in the roster (1)"},
      {"a second basic builder", File(Entry("Twin", 1, "Default")),
       "builders.json: template \"Twin\": rarity: only the roster's first entry, the basic builder, is of rarity "
       "Default"},
      {"no description", File(R"({"name": "Digby", "id": 1, "rarity": "Common"})"),
       "builders.json: template \"Digby\": description: missing: the card's text"},
      {"an exclusive builder without its instruction", File(Entry("Star", 1, "Epic", R"(, "exclusive": true)")),
       "builders.json: template \"Star\": exclusiveUnlockInstruction: an exclusive builder needs a text saying how "
       "to get it"},
      {"a temporary roster builder", File(Entry("Blink", 1, "Rare", R"(, "temporaryBuilder": true)")),
       "builders.json: template \"Blink\": temporaryBuilder: a roster builder works in a slot and cannot be "
       "temporary"},
      {"a template refused for its own sake",
       File(Entry("Slow", 1, "Rare", R"(, "statBonuses": [{"type": "MoveSpeed", "baseAmount": 0}])")),
       "builders.json: template \"Slow\": statBonuses[0].baseAmount: a speed (MoveSpeed) must be above 0"},
  };
  for (const auto& c : cases) {
    // A fresh list for each case, so that a line left by an earlier case cannot satisfy a later
    // one.
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseRoster(c.text, "builders.json", problems)) << c.name;
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.message), problems.end())
        << c.name << "\nfirst problem: " << (problems.empty() ? "none" : problems.front());
  }
  // This case is written out by hand because File() puts a valid basic builder first, and here the
  // first entry itself must be of the wrong rarity.
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseRoster(R"({"initialThreshold": 10, )" + kColours +
                               R"(, "builders": [{"name": "Digby", "id": 0, "rarity": "Common", "description": "x"}]})",
                           "builders.json", problems));
  EXPECT_NE(std::find(problems.begin(), problems.end(),
                      "builders.json: template \"Digby\": rarity: the roster's first entry is the basic builder, of "
                      "rarity Default"),
            problems.end());
}

TEST(RosterContent, TheShippedRosterHasTwelveBuildersAcrossTheFiveRaritiesThatGrowStrongerByRarity) {
  std::vector<std::string> problems;
  const auto roster = cobbleton::LoadRoster(problems);
  ASSERT_TRUE(roster) << problems.front();
  const auto& list = roster->builders;
  // Twelve is the lower limit, so builders can be added to the shipped roster without touching
  // this test.
  ASSERT_GE(list.size(), 12u);
  EXPECT_GE(roster->initialThreshold, 1);
  // The map holds pointers into `roster->builders`, which stay valid because the roster is const
  // and outlives the map.
  std::map<BuilderRarity, std::vector<const cobbleton::BuilderData*>> byRarity;
  std::set<std::string> names, looks;
  for (const auto& b : list) {
    byRarity[b.rarity].push_back(&b);
    names.insert(b.name);
    // The two colours are joined into one key, so builders may share a shirt or a hat colour as
    // long as the pair differs.
    looks.insert(b.builderTemplate.data.colour.ToHexRGBA() + b.builderTemplate.data.hatColour.ToHexRGBA());
    EXPECT_FALSE(b.description.empty()) << b.name;
  }
  EXPECT_EQ(names.size(), list.size()) << "every builder has a name of its own";
  EXPECT_EQ(looks.size(), list.size()) << "every builder has a shirt and hat of its own";
  // The map has a key just for rarities that were met, so a size of 5 shows that no rarity is
  // empty. This must come before the lookups with [] below, which would add an empty entry for a
  // missing rarity and let the strength loops pass with nothing compared.
  ASSERT_EQ(byRarity.size(), 5u);
  EXPECT_EQ(byRarity[BuilderRarity::Default].size(), 1u);
  // Every stat, summed, grows from one rarity to the next, at level 0 and per level alike.
  const auto strength = [](const cobbleton::BuilderData& b, int level) {
    float sum = 0;
    for (int s = 0; s < cobbleton::kStatTypeCount; ++s)
      sum += cobbleton::StatValueAt(b.builderTemplate.data, static_cast<cobbleton::StatType>(s), level);
    return sum;
  };
  // Comparing neighbours is enough: if each Common is weaker than each Rare, and each Rare weaker
  // than each Epic, then Common is below Epic as well. The casts rely on the rarities being
  // numbered from 0 in rising order.
  for (int r = 1; r < cobbleton::kRarityCount; ++r) {
    for (const auto* weaker : byRarity[static_cast<BuilderRarity>(r - 1)])
      for (const auto* stronger : byRarity[static_cast<BuilderRarity>(r)])
        for (int level : {0, 5})
          EXPECT_LT(strength(*weaker, level), strength(*stronger, level))
              << weaker->name << " and " << stronger->name << " at level " << level;
  }
}

}  // namespace
