// A player who does without colour, motion or the mouse: the colour-blind palette gives every
// rarity, reward and bar a cue of its own beside its hue; Tab walks the HUD's and a window's
// controls in reading order, Enter presses and Escape backs out; the larger text reaches the
// labels of every window; and a scripted player turns the palette on from the options and buys
// an upgrade with the keyboard alone.
#include <set>
#include <string>
#include <vector>

#include "bonus/reward_claim_ui.h"
#include "builders/builder_card.h"
#include "builders/builder_manager.h"
#include "economy/resource_manager.h"
#include "economy/upgrade_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/focus.h"
#include "tests/scenario/roster_script_fixture.h"
#include "scene/economy_hud.h"
#include "scene/palette_content.h"
#include "scene/store_ui.h"
#include "site/reward_object.h"
#include "ui/accessibility.h"
#include "ui/options_menu.h"
#include "ui/ui_window.h"

using namespace cobbleton;
using engine::SceneObject;

namespace {

// Plays the game through scripted input and then reads the live scene to check keyboard focus, the
// colour-blind palette and the larger text. A test calls StartGame first, sends commands with
// Play, and looks objects up by name or by walking the tree. The focus checks set the controls
// that Tab really visits against a list gathered separately from the scene. Palette and text
// settings are shared beyond one test, so the tear-down puts the defaults back. The last test
// needs no running game and hands palette texts straight to the parser.
class AccessibilityPlayTest : public scenario_test::RosterScriptTest {
 protected:
  void TearDown() override {
    // The shared settings back as a fresh process has them.
    if (runtime)
      if (auto* o = scene().FindObjectOfType<OptionsMenu>()) o->LoadDefault();
    // Comes last because restoring the defaults above still needs the runtime and its scene.
    RosterScriptTest::TearDown();
  }
  // Names need not be unique: the walk goes on after a match, but the first one met is kept. The
  // result is null when no object has the name.
  SceneObject* Find(const std::string& name) {
    SceneObject* found = nullptr;
    scene().ForEachObject([&](SceneObject& o) {
      if (!found && o.Name() == name) found = &o;
    });
    return found;
  }
  // Gives an empty name when nothing has the focus, so the loops that press Tab until a name turns
  // up can compare without a null check.
  std::string Focused() {
    SceneObject* f = engine::KeyboardFocus::Focused();
    return f ? f->Name() : "";
  }
  // The order the engine works out for the present screen size, to be compared with the one that
  // pressing Tab produces.
  std::vector<SceneObject*> Order() { return engine::KeyboardFocus::FocusOrder(scene(), runtime->input.ScreenSize()); }
  // Every control under `root` that a tap could press now.
  std::vector<SceneObject*> PressableUnder(SceneObject& root) {
    std::vector<SceneObject*> out;
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    const std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
      // An inactive object ends its whole branch, so the buttons of a closed window are not
      // gathered.
      if (!o.ActiveInHierarchy()) return;
      const bool control = o.GetComponent<engine::Button>() || o.GetComponent<engine::InputField>() ||
                           o.GetComponent<engine::Toggle>();
      if (control && engine::KeyboardFocus::Pressable(o) &&
          engine::KeyboardFocus::Reachable(scene(), o, runtime->input.ScreenSize()))
        out.push_back(&o);
      // Children are visited even when the object is a control itself, so controls nested in one
      // another are all considered.
      for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(*o.Child(i));
    };
    walk(root);
    return out;
  }
  // Tab from nothing focused until the focus comes round again.
  std::vector<SceneObject*> TabRound() {
    // Without this the round would start from wherever earlier steps left the focus, and its first
    // entry would not be the first control in order.
    if (auto* focus = scene().FindObjectOfType<engine::KeyboardFocus>()) focus->ClearFocus();
    std::vector<SceneObject*> seen;
    // The limit ends the loop if the focus never comes back to the first control. A round that
    // circles without it would collect repeats, which the callers' comparisons with the gathered
    // controls are there to expose.
    for (int i = 0; i < 80; ++i) {
      Play("key Tab\n");
      SceneObject* f = engine::KeyboardFocus::Focused();
      // The first control is not added a second time, but it does hold the focus when the round
      // ends.
      if (!f || (!seen.empty() && f == seen.front())) break;
      seen.push_back(f);
    }
    return seen;
  }
  // Reading order: each control starts no higher than the row before it began.
  void ExpectReadingOrder(const std::vector<SceneObject*>& order) {
    const engine::Vec2 screen = runtime->input.ScreenSize();
    // Far above any screen, so the first control passes whatever its position.
    float rowTop = -1e9f;
    for (SceneObject* o : order) {
      const auto r = engine::Ui::ComputeRect(*o, screen);
      // A failed ASSERT leaves only this helper; the calling test carries on.
      ASSERT_TRUE(r);
      // Canvas heights grow upward and screen heights downward, so the upper edge is y plus height
      // on the canvas and the smaller y on the screen.
      const float top = engine::Ui::CanvasOf(*o)->CanvasToScreen({r->x, r->y + r->height}, screen).y;
      const float bottom = engine::Ui::CanvasOf(*o)->CanvasToScreen({r->x, r->y}, screen).y;
      // The middle is compared, not the top, so controls of different heights can share a row.
      // With rowTop at 100, a control from 90 to 130 has its middle at 110 and passes; one from 40
      // to 80 has it at 60 and fails.
      EXPECT_GE((top + bottom) / 2, rowTop) << o->Name() << " comes before a control above it";
      // Keeps the lowest top met so far: after 100, a taller neighbour starting at 90 leaves the
      // limit at 100 instead of loosening it.
      rowTop = std::max(rowTop, top);
    }
  }
};

TEST_F(AccessibilityPlayTest, TabVisitsEveryPressableControlOfTheHudAndThenOfAnOpenWindowAndEscapeBacksOut) {
  StartGame();
  Play("wait 1\n");
  // With no window open, every canvas's controls that a tap could reach: the HUD's.
  std::vector<SceneObject*> hud;
  for (std::size_t i = 0; i < scene().RootCount(); ++i) {
    if (!scene().Root(i)->GetComponent<engine::Canvas>()) continue;
    for (SceneObject* o : PressableUnder(*scene().Root(i))) hud.push_back(o);
  }
  ASSERT_FALSE(hud.empty());
  const std::vector<SceneObject*> round = TabRound();
  // Compared as sets because one list comes in tree order and the other in Tab order. Sets hide
  // repeats, so the sizes are compared as well.
  EXPECT_EQ(std::set<SceneObject*>(round.begin(), round.end()), std::set<SceneObject*>(hud.begin(), hud.end()))
      << "the Tab round is the HUD's pressable controls, each once";
  EXPECT_EQ(round.size(), hud.size());
  EXPECT_EQ(round, Order());
  ExpectReadingOrder(round);
  // The finished round left the focus on the first control, so one step back has to wrap to the
  // last.
  Play("key Shift+Tab\n");
  EXPECT_EQ(Focused(), round.back()->Name()) << "Shift+Tab goes back round";
  // Names a few controls outright, since the two lists could also agree if both lacked them.
  for (const char* name : {store_ui::kOptionsButton, store_ui::kStoreButton, hud::kDigPowerButton}) {
    EXPECT_TRUE(std::find(round.begin(), round.end(), Find(name)) != round.end()) << name;
  }

  // Into the options with the keyboard: Tab to the button, Enter.
  for (int i = 0; i < 80 && Focused() != store_ui::kOptionsButton; ++i) Play("key Tab\n");
  Play("key Enter\nwait 0.3\n");
  SceneObject* window = Find(store_ui::kOptionsWindow);
  ASSERT_TRUE(window->ActiveSelf());
  const std::vector<SceneObject*> inWindow = TabRound();
  // Gathered while the window is open, because PressableUnder skips inactive branches.
  const std::vector<SceneObject*> windowControls = PressableUnder(*window);
  EXPECT_EQ(std::set<SceneObject*>(inWindow.begin(), inWindow.end()),
            std::set<SceneObject*>(windowControls.begin(), windowControls.end()))
      << "the focus keeps to the window: its buttons, none of the HUD under it";
  ExpectReadingOrder(inWindow);
  EXPECT_EQ(inWindow.front()->Name(), store_ui::kCloseOptions) << "the close control stands at the top right";
  Play("key Escape\nwait 0.3\n");
  EXPECT_FALSE(window->ActiveSelf());
  EXPECT_EQ(UIWindow::CurrentWindow(), nullptr);
}

// The palette is switched on with clicks, and the keyboard then makes the purchase. The window
// must be closed in between, as an open window keeps the focus to its own controls and Tab would
// not get to the HUD's button.
TEST_F(AccessibilityPlayTest, AScriptedPlayerTurnsThePaletteOnAndBuysAnUpgradeWithTheKeyboard) {
  StartGame();
  Play("wait 1\nclick OptionsButton\nwait 0.3\nclick PaletteButton\nwait 0.1\nclick CloseOptions\nwait 0.3\n");
  EXPECT_TRUE(ColourBlindPalette::On());
  EXPECT_EQ(Find("PaletteButton")->Find("Label")->GetComponent<engine::Label>()->text, "On");
  UpgradeManager* upgrades = UpgradeManager::Instance();
  // Level and gold are read just before the purchase, so the checks compare with them and do not
  // depend on the game's starting values.
  const int before = upgrades->GetUpgrade(UpgradeType::DigPower)->Level();
  const double gold = ResourceManager::Instance()->GetAmount(Resource::Gold);
  for (int i = 0; i < 80 && Focused() != hud::kDigPowerButton; ++i) Play("key Tab\n");
  // The loop above also ends after 80 presses without success, so the focus is confirmed before
  // Enter is sent to whatever holds it.
  ASSERT_EQ(Focused(), hud::kDigPowerButton);
  Play("key Enter\nwait 0.2\n");
  EXPECT_EQ(upgrades->GetUpgrade(UpgradeType::DigPower)->Level(), before + 1);
  EXPECT_LT(ResourceManager::Instance()->GetAmount(Resource::Gold), gold);
}

TEST_F(AccessibilityPlayTest, WithThePaletteOnEveryRarityRewardAndBarHasACueBesideItsHue) {
  StartGame();
  Play("wait 1\n");
  BuilderManager* roster = BuilderManager::Instance();
  ASSERT_TRUE(roster);
  // A root canvas of its own for the cards and prompts made below; being a root, it is also taken
  // in by the walk over the bars.
  SceneObject& holder = scene().CreateObject("CueCanvas");
  holder.AddComponent<engine::Canvas>();
  const engine::Template cardLook = MakeLootBoxCardTemplate();
  const engine::Template promptLook = MakeRewardClaimUITemplate();
  // Off comes first, then on. Nothing here removes the first pass's cards and prompts, so in the
  // second pass the bar check also covers pictures made before the palette was switched on.
  for (bool on : {false, true}) {
    ColourBlindPalette::SetOn(on);
    // Rarities: a card of each shows its rarity's letter; no two alike.
    std::set<std::string> letters;
    for (int r = 0; r < kRarityCount; ++r) {
      const auto rarity = static_cast<BuilderRarity>(r);
      BuilderData* record = nullptr;
      // Keeps the first builder of the rarity; later ones leave the record as it is.
      for (BuilderData& b : roster->builders)
        if (b.rarity == rarity) record = record ? record : &b;
      ASSERT_NE(record, nullptr) << RarityName(rarity);
      auto* card = scene().Instantiate(cardLook, &holder).GetComponent<LootBoxCard>();
      card->Setup(*record);
      Play("wait 0.1\n");
      SceneObject* badge = card->Owner().Find("Face/Rarity/RarityBadge");
      ASSERT_NE(badge, nullptr);
      EXPECT_EQ(badge->GetComponent<PaletteBadge>()->Shown(), on) << RarityName(rarity);
      EXPECT_EQ(card->rarityBadge->Enabled(), on) << RarityName(rarity);
      if (on) {
        letters.insert(card->rarityBadge->text);
        EXPECT_FALSE(card->rarityBadge->text.empty()) << RarityName(rarity);
        EXPECT_EQ(card->rarityDisplay->colour, *ColourBlindPalette::RarityColour(r)) << "the safe palette's colour";
      } else {
        EXPECT_EQ(card->rarityDisplay->colour, roster->rarityColors[static_cast<std::size_t>(r)]) << "the roster's colour";
      }
    }
    if (on) {
      // The set drops repeats, so two rarities sharing a letter would leave it one short of the
      // count.
      EXPECT_EQ(letters.size(), static_cast<std::size_t>(kRarityCount));
    }

    // Reward prompts: each reward type's prompt carries its own badge.
    std::set<std::string> badges;
    for (int t = 0; t < kRewardTypeCount; ++t) {
      // Each type gets a fresh reward object, with its type set before the prompt is given it.
      SceneObject& rewardObject = scene().CreateObject("Reward");
      auto& reward = rewardObject.AddComponent<RewardObject>();
      reward.Type = static_cast<RewardType>(t);
      auto* prompt = scene().Instantiate(promptLook, &holder).GetComponent<RewardClaimUI>();
      prompt->Initialise(30, "a reward", "more", "take", reward, rewardObject);
      Play("wait 0.1\n");
      SceneObject* badge = prompt->Owner().Find("RewardBadge");
      ASSERT_NE(badge, nullptr);
      EXPECT_EQ(badge->GetComponent<PaletteBadge>()->Shown(), on) << RewardTypeName(reward.Type);
      if (on) badges.insert(prompt->rewardBadge->text);
    }
    if (on) {
      EXPECT_EQ(badges.size(), static_cast<std::size_t>(kRewardTypeCount));
    }

    // Bars: every filled picture of the interface is patterned (stripes and an edge marker).
    int bars = 0;
    for (std::size_t i = 0; i < scene().RootCount(); ++i) {
      if (!scene().Root(i)->GetComponent<engine::Canvas>()) continue;
      const std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        // Pictures without a fill method are ordinary images, not bars, and are passed over.
        if (auto* image = o.GetComponent<engine::Image>(); image && image->fillMethod != engine::FillMethod::None) {
          ++bars;
          EXPECT_EQ(image->Patterned(), on) << o.Name();
        }
        for (std::size_t c = 0; c < o.ChildCount(); ++c) walk(*o.Child(c));
      };
      walk(*scene().Root(i));
    }
    // Guards against a walk that finds no bars and so checks nothing.
    EXPECT_GE(bars, 4) << "the building's progress, the XP bar, the cards' and the options' bars";
  }
}

TEST_F(AccessibilityPlayTest, TheLargerTextReachesTheLabelsOfEveryWindow) {
  StartGame();
  Play("wait 1\nclick OptionsButton\nwait 0.3\nclick TextSizeButton\nwait 0.1\n");
  // Stops here if the click did not take effect, rather than reporting every label as wrong.
  ASSERT_TRUE(scene().FindObjectOfType<OptionsMenu>()->LargeText());
  for (const char* root : {"Canvas", store_ui::kOptionsWindow, store_ui::kStoreWindow, hud::kLevelUpScreen}) {
    SceneObject* o = Find(root);
    ASSERT_NE(o, nullptr) << root;
    int labels = 0;
    // Unlike the walk in PressableUnder, this one does not skip inactive objects, so the labels of
    // closed windows must be enlarged too.
    const std::function<void(SceneObject&)> walk = [&](SceneObject& s) {
      if (auto* label = s.GetComponent<engine::Label>()) {
        ++labels;
        // Measured against each label's own fontSize, which stays the unscaled size, so no sizes
        // are written into the test.
        EXPECT_FLOAT_EQ(label->DrawnSize(), label->fontSize * OptionsMenu::kLargeText) << root << ": " << s.Name();
      }
      for (std::size_t c = 0; c < s.ChildCount(); ++c) walk(*s.Child(c));
    };
    walk(*o);
    EXPECT_GT(labels, 0) << root;
  }
}

TEST(PaletteContentTest, TheShippedPaletteLoadsAndAFaultyOneIsRefusedWithFileRecordAndKey) {
  std::vector<std::string> problems;
  const auto cues = LoadPaletteContent(problems);
  ASSERT_TRUE(cues) << (problems.empty() ? "" : problems.front());
  EXPECT_EQ(cues->rarityColours.size(), static_cast<std::size_t>(kRarityCount));
  EXPECT_EQ(cues->rewardBadges.size(), static_cast<std::size_t>(kRewardTypeCount));

  // A valid rewards part shared by the cases, so that a fault in the rarities stands alone.
  const std::string rewards =
      R"("rewards": {"GoldAmount": {"badge": "$"}, "GemAmount": {"badge": "G"}, "BuilderBox": {"badge": "BOX"},
         "Bomb": {"badge": "!"}, "XP": {"badge": "XP"}})";
  // Builds the rarities with `epic` in the place of Epic's record and `extra` after Legendary's.
  // `extra` goes straight before the closing brace, so it has to bring its own leading comma.
  const auto rarities = [](const std::string& epic, const std::string& extra) {
    return R"("rarities": {"Default": {"colour": "#BBBBBB", "badge": "B"}, "Common": {"colour": "#009E73", "badge": "C"},
              "Rare": {"colour": "#0072B2", "badge": "R"}, )" + epic + R"(, "Legendary": {"colour": "#E69F00", "badge": "L"})" +
           extra + "}";
  };
  const struct {
    const char* name;
    std::string text;
    // The whole message, compared for equality and not as a part of a longer one.
    const char* problem;
  } cases[] = {
      {"a rarity missing", "{" + rarities(R"("Mythic": {"colour": "#CC79A7", "badge": "M"})", "") + ", " + rewards + "}",
       "palette.json: rarities.Epic: missing"},
      {"an unknown rarity", "{" + rarities(R"("Epic": {"colour": "#CC79A7", "badge": "E"})", R"(, "Mythic": {})") + ", " + rewards + "}",
       "palette.json: rarities.Mythic: not one of Default, Common, Rare, Epic, Legendary"},
      {"a colour that is not one", "{" + rarities(R"("Epic": {"colour": "purple", "badge": "E"})", "") + ", " + rewards + "}",
       "palette.json: rarities.Epic.colour: not an HTML colour"},
      {"two badges alike", "{" + rarities(R"("Epic": {"colour": "#CC79A7", "badge": "R"})", "") + ", " + rewards + "}",
       "palette.json: rarities.Epic.badge: the same as Rare's"},
      {"an empty badge", "{" + rarities(R"("Epic": {"colour": "#CC79A7", "badge": ""})", "") + ", " + rewards + "}",
       "palette.json: rarities.Epic.badge: must be a text of 1 to 24 characters"},
      {"no rewards", "{" + rarities(R"("Epic": {"colour": "#CC79A7", "badge": "E"})", "") + "}",
       "palette.json: rewards: missing: an object with a record for each of GoldAmount, GemAmount, BuilderBox, Bomb, XP"},
      {"not an object", "[1, 2]", "palette.json: is not a JSON object"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    EXPECT_FALSE(ParsePalette(c.text, found)) << c.name;
    // Looks through all the problems, because one fault can lead to several: the first case puts
    // Mythic where Epic belongs, which is both a missing rarity and an unknown one.
    EXPECT_NE(std::find(found.begin(), found.end(), c.problem), found.end())
        << c.name << ": " << (found.empty() ? "no problem noted" : found.front());
  }
}

}  // namespace
