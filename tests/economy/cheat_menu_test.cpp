// Cheat codes: compared by their salted hash, single-use codes once per player (also after a
// restart), reusable ones every time, wrong codes and other letter cases nothing; the saved used
// list with its bad pieces ignored; and the shipped codes that README.md gives testers.
#include <gtest/gtest.h>

#include "common/managers_fixture.h"
#include "economy/cheat_menu.h"
#include "economy/store_content.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/scene/scene_object.h"

using namespace cobbleton;

namespace {

// Types codes into a cheat menu built in a real scene, and checks the parsers of the cheat, store
// and options files. MakeMenu stores the hash of each code under this salt and hangs listeners on
// the first three cheats; ApplyCheatCode then has to find the cheat for the typed text, and the
// tests read the effect from the gold and gem balances or from secondGems. A restart is played by
// saving one menu into a SaveTable and loading that table into a second menu. The content tests
// need no scene: they load shipped files or pass short JSON texts and look at the first problem
// reported.
constexpr const char* kSalt = "test-salt-1234";

class CheatMenuTest : public testing_support::ManagersTest {
 protected:
  // The base SetUp has to run first: `resources` is null until the managers exist, and the tests
  // read their balances through it.
  void SetUp() override {
    ManagersTest::SetUp();
    menu = MakeMenu();
  }
  // Five cheats: 0 "GEMS" single use, 1 "GOLD" reusable, 2 "GEMS" again (reached once 0 is used),
  // 3 and 4 reusable.
  CheatMenu* MakeMenu() {
    // Each call adds a further object with its own menu and unclaimed cheats, so a test can make a
    // second menu that knows nothing of the first except what it loads from a save.
    engine::SceneObject& o = scene().CreateObject("Cheats");
    auto* m = &o.AddComponent<CheatMenu>();
    m->salt = kSalt;
    m->cheatInput = o.AddComponent<engine::InputField>();
    const struct {
      const char* code;
      bool single;
    } codes[] = {{"GEMS", true}, {"GOLD", false}, {"GEMS", false}, {"THREE", false}, {"FOUR", false}};
    for (const auto& c : codes) {
      Cheat cheat;
      // The hash must be made with the same salt the menu holds in `salt`; with another one no
      // typed code would match.
      cheat.CodeHash = CheatMenu::HashCode(kSalt, c.code);
      cheat.SingleUse = c.single;
      m->cheats.push_back(std::move(cheat));
    }
    // Cheats 3 and 4 get no listener. They give the saved list more valid indexes to name, from 0
    // to 4.
    m->cheats[0].CheatAction.AddSceneListener([m] { m->GiveGems(100); });
    m->cheats[1].CheatAction.AddSceneListener([m] { m->GiveGold(1000); });
    // Counts in the fixture instead of paying gems, so a use of cheat 2 can be told from a use of
    // cheat 0 although both answer to "GEMS". The counter is shared by all menus of a test.
    m->cheats[2].CheatAction.AddSceneListener([this] { ++secondGems; });
    return m;
  }
  double Gems() const { return resources->GetAmount(Resource::Gems); }
  CheatMenu* menu = nullptr;
  int secondGems = 0;
};

// The first "GEMS" reaches cheat 0 and pays 100. The second skips it, as it is used up, and
// reaches cheat 2, so the gems stay at 100 and secondGems becomes 1.
TEST_F(CheatMenuTest, ASingleUseCodeWorksOncePerPlayerAlsoAfterARestart) {
  menu->cheatInput->text = "GEMS";
  EXPECT_TRUE(menu->ApplyCheatCode("GEMS"));
  EXPECT_EQ(menu->cheatInput->text, "") << "the field is cleared";
  EXPECT_EQ(Gems(), 100);
  // Used: the same text now reaches the second cheat with that code, never the first again.
  EXPECT_TRUE(menu->ApplyCheatCode("GEMS"));
  EXPECT_EQ(Gems(), 100);
  EXPECT_EQ(secondGems, 1);

  SaveTable table;
  menu->Save(SaveDataWrapper(table));
  // Cheat 2 is reusable, yet its index is saved as well: the list records which cheats have been
  // used, and it closes just the single-use ones among them.
  EXPECT_EQ(std::get<std::string>(*table.Get("cheatData")), "0,2");
  CheatMenu* later = MakeMenu();
  // The new menu starts with nothing claimed, so the unchanged 100 gems below depend on this load
  // marking cheat 0 as used.
  later->Load(LoadDataWrapper(table));
  later->ApplyCheatCode("GEMS");
  EXPECT_EQ(Gems(), 100) << "still used after the restart";
}

// The argument is the very string that the call empties. If the field were cleared before the
// comparison, a parameter that merely refers to that string would read as empty and the code would
// not match.
TEST_F(CheatMenuTest, TheFieldsOwnTextIsReadBeforeTheFieldIsCleared) {
  menu->cheatInput->text = "GOLD";
  EXPECT_TRUE(menu->ApplyCheatCode(menu->cheatInput->text));
  // 600 is the gold the fixture starts with; the cheat adds 1000 to it.
  EXPECT_EQ(Gold(), 600 + 1000);
  EXPECT_EQ(menu->cheatInput->text, "");
}

TEST_F(CheatMenuTest, AReusableCodeWorksEveryTime) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu->ApplyCheatCode("GOLD"));
  EXPECT_EQ(Gold(), 600 + 3000);
}

// The typed text is compared exactly as it stands: a trailing space is not trimmed, a beginning
// such as "GOL" is not enough, and an empty entry matches nothing. A failed try must not mark a
// cheat as claimed either, so the saved list stays empty.
TEST_F(CheatMenuTest, AWrongCodeOrAnotherLetterCaseDoesNothing) {
  for (const char* typed : {"gems", "Gold", "GOLD ", "", "GOL", "nothing"}) {
    EXPECT_FALSE(menu->ApplyCheatCode(typed)) << typed;
  }
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(Gold(), 600);
  for (const Cheat& c : menu->cheats) EXPECT_FALSE(c.Claimed);
  SaveTable table;
  menu->Save(SaveDataWrapper(table));
  EXPECT_EQ(std::get<std::string>(*table.Get("cheatData")), "");
}

// The list is split at commas and each piece is judged by itself, so in "1,x,4" the bad middle
// piece is dropped while 1 and 4 still load. A piece counts if the whole of it is an index from 0
// to 4: "1.5" is not read as 1, an empty piece is not read as 0, and a number too long for an int
// is refused like any other.
TEST_F(CheatMenuTest, SavedPiecesThatAreNotTheIndexOfACheatAreIgnoredAndLogged) {
  const struct {
    const char* saved;
    std::vector<int> claimed;
    const char* warned;  // empty: no warning
  } cases[] = {
      {"0,7", {0}, "\"7\""},
      {"-1,3", {3}, "\"-1\""},
      {"1,x,4", {1, 4}, "\"x\""},
      {"2,,3", {2, 3}, "\"\""},
      {"1.5", {}, "\"1.5\""},
      {"99999999999999999999", {}, "\"99999999999999999999\""},
      {"0,3", {0, 3}, ""},
  };
  for (const auto& c : cases) {
    // A new menu for each case keeps the claims of the case before out of the comparison.
    CheatMenu* m = MakeMenu();
    SaveTable table;
    SaveDataWrapper(table).Add("cheatData", std::string(c.saved));
    // The capture has to exist before Load runs, as the warnings are written during that call.
    engine::LogCapture log;
    m->Load(LoadDataWrapper(table));
    std::vector<int> claimed;
    for (std::size_t i = 0; i < m->cheats.size(); ++i)
      if (m->cheats[i].Claimed) claimed.push_back(static_cast<int>(i));
    EXPECT_EQ(claimed, c.claimed) << c.saved;
    if (*c.warned)
      EXPECT_TRUE(log.Contains(std::string("Ignored ") + c.warned)) << c.saved;
    else
      EXPECT_FALSE(log.Contains("Ignored")) << c.saved;
  }
}

TEST(CheatContentTest, TheShippedCodesForTestersAreTheOnesInTheReadme) {
  std::vector<std::string> problems;
  // The raw text is kept because it is used twice: for parsing, and at the end for a search that
  // must not find a code written out.
  const auto text = engine::Files::ReadResource("cheats.json");
  ASSERT_TRUE(text);
  const auto table = ParseCheats(*text, problems);
  ASSERT_TRUE(table) << (problems.empty() ? "" : problems[0]);
  // Hashes the code with the salt from the file itself and returns the action of the first cheat
  // with that hash, or "none". The lower-case "goldrush" ends at "none" because letter case
  // changes the hash.
  const auto actionOf = [&](const char* code) {
    for (const Cheat& c : table->cheats)
      if (c.CodeHash == CheatMenu::HashCode(table->salt, code)) return c.action;
    return std::string("none");
  };
  EXPECT_EQ(actionOf("GOLDRUSH"), "GiveGold");
  EXPECT_EQ(actionOf("GEMSTORM"), "GiveGems");
  EXPECT_EQ(actionOf("OPENBOX"), "GiveBox");
  EXPECT_EQ(actionOf("SKIPIT"), "SkipBuilding");
  EXPECT_EQ(actionOf("GROUPB"), "SetGroup");
  EXPECT_EQ(actionOf("goldrush"), "none");
  EXPECT_EQ(text->find("GOLDRUSH"), std::string::npos) << "no code in clear in the shipped file";
}

// The last text has no salt and also an object where the list belongs, and the list is what must
// be reported first. The salt "short" fails with 5 characters where 8 are needed.
TEST(CheatContentTest, AFaultyCheatIsNamedByFileRecordAndKey) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"salt": "long-enough", "cheats": [{"hash": "abc", "action": "GiveGold", "amount": 1}]})",
       "cheats.json: cheats[0].hash: must be a SHA-256"},
      {R"({"salt": "long-enough", "cheats": [{"hash": "0000000000000000000000000000000000000000000000000000000000000000", "action": "Fly"}]})",
       "cheats.json: cheats[0].action: \"Fly\" is not"},
      {R"({"salt": "long-enough", "cheats": [{"hash": "0000000000000000000000000000000000000000000000000000000000000000", "action": "GiveGems", "amount": -3}]})",
       "cheats.json: cheats[0].amount: must be above 0"},
      {R"({"salt": "short", "cheats": []})", "cheats.json: root.salt: must be at least 8"},
      {R"({"cheats": {}})", "cheats.json: cheats: needs a list"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseCheats(c.text, problems)) << c.text;
    ASSERT_FALSE(problems.empty()) << c.text;
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the expected text. The table may therefore leave out the end of a message.
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
  }
}

TEST(StoreContentTest, TheShippedStoreAndOptionsLoad) {
  std::vector<std::string> problems;
  const auto content = LoadStoreContent(problems);
  ASSERT_TRUE(content) << (problems.empty() ? "" : problems[0]);
  EXPECT_GE(content->offers.size(), 5u);
  EXPECT_EQ(content->chatInvite.rfind("https://", 0), 0u);
}

// What an amount may be depends on the type: for BuilderBox it names a kind of box, so 1.5 is
// refused, while the XPMultiplier offer with 0.1 is faulted for its description. Of two offers
// with the same id the later one is named, here offers[1].
TEST(StoreContentTest, AFaultyOfferIsNamedByFileRecordAndKey) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"offers": [{"id": "a", "title": "A", "description": "d", "type": "BuilderBox", "cost": 0, "amount": 0}]})",
       "store.json: offers[0].cost: must be above 0"},
      {R"({"offers": [{"id": "a", "title": "A", "description": "d", "type": "Potion", "cost": 5, "amount": 1}]})",
       "store.json: offers[0].type: \"Potion\" is not"},
      {R"({"offers": [{"id": "a", "title": "A", "description": "d", "type": "BuilderBox", "cost": 5, "amount": 1.5}]})",
       "store.json: offers[0].amount: the kind of box"},
      {R"({"offers": [{"id": "a", "title": "A", "description": "d", "type": "SpeedBoost", "cost": 5, "amount": 1},
                      {"id": "a", "title": "B", "description": "d", "type": "SpeedBoost", "cost": 5, "amount": 1}]})",
       "store.json: offers[1].id: \"a\" is used"},
      {R"({"offers": [{"id": "a", "title": "A", "type": "XPMultiplier", "cost": 5, "amount": 0.1}]})",
       "store.json: offers[0].description: missing"},
  };
  for (const auto& c : cases) {
    // The list starts empty for each text, since an entry left from the case before would still
    // stand at index 0.
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseStoreOffers(c.text, problems)) << c.text;
    ASSERT_FALSE(problems.empty()) << c.text;
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
  }
}

// The address differs from an accepted one by its scheme, and exactly one problem may come of it.
TEST(StoreContentTest, TheChatInvitationMustBeAnHttpsAddress) {
  std::vector<std::string> problems;
  EXPECT_FALSE(ParseChatInvite(R"({"chatInvite": "http://chat.example/"})", problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("options.json: root.chatInvite: must be a plain https address", 0), 0u) << problems[0];
}

}  // namespace
