/*
 * Runs small play scripts against a hand-built scene and checks what reached it. Play parses a
 * text and runs it on the fixture's runtime, which keeps its state from one Play to the next
 * within a test; results are read from the click counter, the KeyWatcher, the runtime's clock and
 * the failure record. The error suites feed one bad script per case and compare the line number
 * and part of the message. Expected frame counts rest on 60 steps to a second.
 */
#include "app/play_script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scene_fixture.h"
#include "engine/files/files.h"
#include "engine/input/input.h"
#include "engine/time/clock.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"
#include "ui/ui_manager.h"

namespace app {
namespace {

// A canvas with a counter button at the top left (100 x 60 at 20, 20 from the corner), a
// disabled button, a hidden one, a fill bar and a label that counts frames with a key held.
class KeyWatcher : public engine::Component {
 public:
  KeyWatcher() { WantsUpdate(); }
  int downs = 0, heldFrames = 0, frames = 0;
  float dragged = 0;
  std::vector<bool> pauses;  // what OnApplicationPause was told, in order

 protected:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void Update() override {
    ++frames;
    auto& in = GetInput();
    if (in.GetKeyDown(engine::Key::K)) ++downs;
    if (in.GetKey(engine::Key::K)) ++heldFrames;
    // Keeps the last x seen while held, so after the release it still shows where the drag ended.
    if (in.PointerHeld()) dragged = in.PointerPosition().x;
  }
};

class ScriptedPlay : public testing_support::SceneTest {
 protected:
  // Positions count from the canvas's top left corner with y pointing up, so Counter at (20, -20)
  // covers x 20 to 120 and y 20 to 80 in script coordinates. Locked begins at x 200 and Hidden at
  // 380, apart from it, so that a tap can reach only one.
  void SetUp() override {
    auto& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::UiEventSystem>();
    auto button = [&](const char* name, engine::Vec2 position) -> engine::Button& {
      auto& o = canvas.CreateChild(name);
      o.AddComponent<engine::UiRect>().Place({0, 1}, position, {100, 60}, {0, 1});
      o.AddComponent<engine::Image>();
      return o.AddComponent<engine::Button>();
    };
    auto& counter = button("Counter", {20, -20});
    counter.onClick.AddSceneListener([this] { ++clicks; });
    button("Locked", {200, -20}).interactable = false;
    button("Hidden", {380, -20}).Owner().SetActive(false);
    auto& bar = canvas.CreateChild("Bar");
    auto& image = bar.AddComponent<engine::Image>();
    image.fillMethod = engine::FillMethod::Horizontal;
    image.fillAmount = 0.25f;
    image.raycastTarget = false;
    auto& label = canvas.CreateChild("Title").AddComponent<engine::Label>();
    label.text = "Hello";
    scene().CreateObject("UIManager").AddComponent<cobbleton::UIManager>();
    watcher = &scene().CreateObject("Watcher").AddComponent<KeyWatcher>();
  }
  // A script's clock reading is trusted, so the next test must not inherit it.
  void TearDown() override { engine::Clock::Reset(); }

  bool Play(const std::string& text) {
    // Cleared so that a failure from an earlier call in the same test is not read as this one's.
    // Run is skipped when Parse fails.
    failure = {};
    PlayScript script;
    return script.Parse(text, failure) && script.Run(runtime, failure);
  }
  // The widgets of a dump the script wrote to `path` (then removed), by path.
  static std::map<std::string, engine::Json> DumpedWidgets(const std::filesystem::path& path) {
    std::ifstream in(path);
    const auto dump = engine::Json::parse(in);
    std::filesystem::remove(path);
    std::map<std::string, engine::Json> byPath;
    for (const auto& w : dump["widgets"]) byPath[w["path"]] = w;
    return byPath;
  }

  int clicks = 0;
  KeyWatcher* watcher = nullptr;
  ScriptFailure failure;
};

TEST_F(ScriptedPlay, WaitRunsFixedStepsOfRealTime) {
  ASSERT_TRUE(Play("# two seconds\n\nwait 2\n"));
  // 2 seconds at 60 steps each; the note and the blank line take no time.
  EXPECT_EQ(runtime.time.frameCount, 120u);
  EXPECT_NEAR(runtime.time.unscaledTime, 2.0, 1e-9);
}

TEST_F(ScriptedPlay, TapAndClickReachTheButton) {
  // The first tap hits Counter's middle: 20 + 100 / 2 = 70 across and 20 + 60 / 2 = 50 down. Bare
  // name and full path both find it, and the last tap falls on no button, hence 3.
  ASSERT_TRUE(Play("tap 70 50\nclick Counter\nclick Canvas/Counter\ntap 300 500\n"));
  EXPECT_EQ(clicks, 3);
}

TEST_F(ScriptedPlay, KeyIsDownForOneFrameAndHoldKeepsItHeld) {
  ASSERT_TRUE(Play("key K\nhold k 0.5\n"));
  EXPECT_EQ(watcher->downs, 2);
  // One frame for the key press and 0.5 × 60 = 30 for the hold. The lower-case k names the same
  // key.
  EXPECT_EQ(watcher->heldFrames, 1 + 30);
}

TEST_F(ScriptedPlay, DragMovesThePointerWhileHeld) {
  ASSERT_TRUE(Play("drag 10 10 110 10 0.5\n"));
  EXPECT_FLOAT_EQ(watcher->dragged, 110);
  EXPECT_FALSE(runtime.input.PointerHeld());
}

TEST_F(ScriptedPlay, EscapeWithNothingOpenQuitsAndEndsTheScript) {
  ASSERT_TRUE(Play("key Escape\nwait 10\n"));
  EXPECT_TRUE(runtime.QuitRequested());
  // wait 10 would take 600 frames, so a count under 10 shows that the script stopped at the quit.
  EXPECT_LT(runtime.time.frameCount, 10u);
}

TEST_F(ScriptedPlay, QuitStopsTheScript) {
  ASSERT_TRUE(Play("quit\nwait 5\n"));
  EXPECT_EQ(runtime.time.frameCount, 0u);
}

TEST_F(ScriptedPlay, PauseAndResumeReachTheRuntime) {
  ASSERT_TRUE(Play("pause\n"));
  EXPECT_TRUE(runtime.Paused());
  ASSERT_TRUE(Play("resume\n"));
  EXPECT_FALSE(runtime.Paused());
}

TEST_F(ScriptedPlay, DumpWritesEveryWidgetWithItsState) {
  const auto path = std::filesystem::temp_directory_path() / "cobbleton_dump_test.json";
  ASSERT_TRUE(Play("dump " + path.string() + "\n"));
  auto byPath = DumpedWidgets(path);
  EXPECT_EQ(byPath["Canvas/Counter"]["interactable"], true);
  EXPECT_EQ(byPath["Canvas/Locked"]["interactable"], false);
  EXPECT_EQ(byPath["Canvas/Hidden"]["active"], false);
  EXPECT_EQ(byPath["Canvas/Title"]["text"], "Hello");
  EXPECT_FLOAT_EQ(byPath["Canvas/Bar"]["fill"].get<float>(), 0.25f);
  // Counter has an Image too, but no fill method was set on it, so the dump leaves the key out.
  EXPECT_FALSE(byPath["Canvas/Counter"].contains("fill"));
}

TEST_F(ScriptedPlay, ShiftTabGoesBackAndEnterPressesTheFocusedButtonWhichTheDumpMarks) {
  engine::SceneObject& canvas = scene().FindObjectOfType<engine::Canvas>()->Owner();
  auto& focus = canvas.AddComponent<engine::KeyboardFocus>();
  auto& second = canvas.CreateChild("Second");
  second.AddComponent<engine::UiRect>().Place({0, 1}, {20, -200}, {100, 60}, {0, 1});
  second.AddComponent<engine::Image>();
  int secondClicks = 0;
  second.AddComponent<engine::Button>().onClick.AddSceneListener([&] { ++secondClicks; });
  const auto path = std::filesystem::temp_directory_path() / ("cobbleton_focus_dump_" + std::to_string(::getpid()) + ".json");
  // Two Tabs go past Counter and Shift+Tab comes back to it, so Enter must add to clicks and leave
  // secondClicks at 0.
  ASSERT_TRUE(Play("key Tab\nkey Tab\nkey Shift+Tab\nkey Enter\ndump " + path.string() + "\n")) << failure.message;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(secondClicks, 0);
  auto byPath = DumpedWidgets(path);
  EXPECT_EQ(byPath["Canvas/Counter"]["focused"], true);
  EXPECT_FALSE(byPath["Canvas/Second"].contains("focused"));
  focus.ClearFocus();
}

// GoogleTest allows only letters, digits and underscores in a case name, and names must differ.
// `line` counts from 1, comment lines included; `message` need only be part of the reported text.
struct BadScript {
  const char* name;  // the case's name in the test list
  const char* text;
  int line;
  const char* message;
};

class ScriptErrors : public ScriptedPlay, public ::testing::WithParamInterface<BadScript> {};

TEST_P(ScriptErrors, StopWithTheLineAndAReason) {
  const BadScript& bad = GetParam();
  EXPECT_FALSE(Play(bad.text));
  EXPECT_EQ(failure.line, bad.line);
  EXPECT_NE(failure.message.find(bad.message), std::string::npos) << failure.message;
}

// Parse is given no runtime, so the missing, hidden and locked button cases can only fail in Run.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(BadScript{"UnknownAction", "wait 1\njump 3\n", 2, "unknown action \"jump\""},
                      BadScript{"TapWithOneArgument", "tap 10\n", 1, "tap takes 2 arguments, not 1"},
                      BadScript{"WaitForAWord", "# note\nwait soon\n", 2, "\"soon\" is not a plain decimal number"},
                      BadScript{"NegativeWait", "wait -1\n", 1, "must be ≥ 0"},
                      BadScript{"UnknownKey", "key Hyper\n", 1, "no key named \"Hyper\""},
                      BadScript{"UnknownKeyWithShift", "key Shift+Hyper\n", 1, "no key named \"Shift+Hyper\""},
                      BadScript{"ClickMissingButton", "wait 0.1\nclick Nowhere\n", 2,
                                "there is no button named \"Nowhere\""},
                      BadScript{"ClickHiddenButton", "click Hidden\n", 1, "the button \"Hidden\" is hidden"},
                      BadScript{"ClickLockedButton", "click Locked\n", 1,
                                "the button \"Locked\" is not interactable"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

// Numbers are plain decimals within a bound: anything else is refused before play.
struct RefusedNumber {
  const char* name;
  // Owned strings, because some cases build their text at run time and a pointer into it would
  // dangle once the suite is set up.
  std::string text;
  std::string message;
};

class ScriptNumbers : public ScriptedPlay, public ::testing::WithParamInterface<RefusedNumber> {};

TEST_P(ScriptNumbers, AreRefusedWithTheLineAndPlayNothing) {
  const RefusedNumber& bad = GetParam();
  EXPECT_FALSE(Play("# first line\n" + bad.text + "\n"));
  EXPECT_EQ(failure.line, 2);
  EXPECT_NE(failure.message.find(bad.message), std::string::npos) << failure.message;
  EXPECT_LE(failure.message.size(), 200u) << "the offending text is cut";
  EXPECT_EQ(runtime.time.frameCount, 0u);
}

const char* const kNotPlain = "is not a plain decimal number";

// The two longest whole-second waits sit around the largest 32-bit int at 60 frames a second:
// 35791394 × 60 = 2147483640 still fits, 35791395 × 60 = 2147483700 does not, and the limit of
// 86400 seconds, one day, refuses both. Quoted text is cut at 80 bytes, but not inside a
// character: 79 letters and a two-byte é make 81, so the cut falls back to 79. The escape byte
// appears as a question mark, which keeps it from acting on the terminal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptNumbers,
    ::testing::Values(RefusedNumber{"exponent", "wait 1e9", kNotPlain},
                      RefusedNumber{"inf", "wait inf", kNotPlain},
                      RefusedNumber{"nan", "wait nan", kNotPlain},
                      RefusedNumber{"hex", "wait 0x10", kNotPlain},
                      RefusedNumber{"plus_sign", "wait +2", kNotPlain},
                      RefusedNumber{"bare_fraction", "wait .5", kNotPlain},
                      RefusedNumber{"two_dots", "wait 1.2.3", kNotPlain},
                      RefusedNumber{"negative", "wait -1", "\"-1\" is out of range: must be ≥ 0"},
                      RefusedNumber{"wait_past_int_frames", "wait 35791395", "must be ≤ 86400"},
                      RefusedNumber{"wait_of_int_frames", "wait 35791394", "must be ≤ 86400"},
                      RefusedNumber{"wait_over_a_day", "wait 86400.5", "wait: SECONDS \"86400.5\" is out of range"},
                      RefusedNumber{"ten_megabyte_number", "wait " + std::string(10 << 20, '7'),
                                    "\"" + std::string(80, '7') + "...\" is too long"},
                      RefusedNumber{"long_garbage_cut", "wait " + std::string(500, 'z'),
                                    "\"" + std::string(80, 'z') + "...\" " + std::string(kNotPlain)},
                      RefusedNumber{"cut_between_characters", "wait " + std::string(79, 'z') + "\u00e9\u00e9",
                                    "\"" + std::string(79, 'z') + "...\" " + std::string(kNotPlain)},
                      RefusedNumber{"control_characters_hidden", "wait 1\x1b[31m",
                                    "\"1?[31m\" " + std::string(kNotPlain)},
                      RefusedNumber{"hold_too_long", "hold K 1e9", kNotPlain},
                      RefusedNumber{"hold_over_a_minute", "hold K 61", "must be ≤ 60"},
                      RefusedNumber{"drag_too_long", "drag 0 0 10 10 1000000000", "must be ≤ 60"},
                      RefusedNumber{"tap_right_of_the_screen", "tap 541 10",
                                    "tap: X \"541\" is out of range: must be ≤ 540"},
                      RefusedNumber{"drag_below_the_screen", "drag 0 0 10 961 1", "drag: Y \"961\""}),
    [](const ::testing::TestParamInfo<RefusedNumber>& info) { return std::string(info.param.name); });

TEST_F(ScriptedPlay, PlainNumbersWithinTheirBoundsPlay) {
  ASSERT_TRUE(Play("wait 0.25\nwait 007\ntap 540 960\nhold K 0.5\n")) << failure.message;
  // 0.25 s is 15 frames, 007 is read as decimal 7 for 420, a tap takes 2, and the hold takes 30
  // plus one more: 468 in all. The tap is on the far corner, so 540 and 960 themselves are in
  // range.
  EXPECT_EQ(runtime.time.frameCount, 15u + 420u + 2u + 31u);
}

TEST_F(ScriptedPlay, ThePausedGameIsNotSteppedAndOnlyTheClockMoves) {
  const auto start = engine::Clock::Now();
  PlayScript script;
  ASSERT_TRUE(script.Parse("wait 2\npause\nwait 3600\nresume\nwait 1\n", failure));
  ASSERT_TRUE(script.Run(runtime, failure)) << failure.message;
  // Only the waits of 2 and 1 seconds are stepped, 3 × 60 = 180 frames, while the clock takes in
  // the paused hour too: 2 + 3600 + 1 = 3603.
  EXPECT_EQ(watcher->frames, 180);
  EXPECT_EQ(runtime.time.frameCount, 180u);
  EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
  EXPECT_NEAR(engine::Clock::SecondsBetween(start, engine::Clock::Now()), 3603.0, 1e-3);
}

TEST_F(ScriptedPlay, APausedGameTakesNoInput) {
  EXPECT_FALSE(Play("wait 1\npause\nwait 2\ntap 10 10\n"));
  EXPECT_EQ(failure.line, 4);
  EXPECT_EQ(failure.message, "tap: the game is paused (line 2); resume it first");
  EXPECT_EQ(runtime.time.frameCount, 0u);
  // A long wait is only refused while the game plays: a month away is fine.
  EXPECT_TRUE(Play("pause\nwait 2592000\nresume\nclick Counter\n")) << failure.message;
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptedPlay, DumpRefusesWhatIsNotARegularFileAndMakesNoFolder) {
  const auto dir = std::filesystem::temp_directory_path() / ("cobbleton-dump-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder");
  // Opening a FIFO for writing blocks until a reader comes, so a dump that opened its target
  // before looking at its type would hang here.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");
  struct Case {
    const char* target;
    const char* message;
  };
  const Case cases[] = {
      {"folder", "it is a folder"},
      {"fifo", "it is not a regular file (a device, FIFO or socket)"},
      {"link-to-fifo", "it is not a regular file (a device, FIFO or socket)"},
      {"missing/ui.json", "it is in a folder that does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_FALSE(Play("dump " + (dir / c.target).string() + "\n"));
    EXPECT_EQ(failure.line, 1);
    EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
  }
  // symlink_status does not follow links, so these checks show that the refused targets themselves
  // are still in place, not replaced by a file of the same name.
  EXPECT_EQ(std::filesystem::symlink_status(dir / "fifo").type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link-to-fifo"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

TEST_F(ScriptedPlay, AParseErrorPlaysNothing) {
  // The second wait lacks its number. The well-formed first line does not play either, because the
  // whole text is parsed before Run starts.
  EXPECT_FALSE(Play("wait 1\nwait\n"));
  EXPECT_EQ(runtime.time.frameCount, 0u);
}

}  // namespace
}  // namespace app
