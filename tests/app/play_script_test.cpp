#include "app/play_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scene_fixture.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "ui/ui_manager.h"

namespace app {
namespace {

// A canvas with a counter button at the top left (100 x 60 at 20, 20 from the corner), a
// disabled button, a hidden one, a fill bar and a label that counts frames with a key held.
class KeyWatcher : public engine::Component {
 public:
  KeyWatcher() { WantsUpdate(); }
  int downs = 0, heldFrames = 0;
  float dragged = 0;

 protected:
  void Update() override {
    auto& in = GetInput();
    if (in.GetKeyDown(engine::Key::K)) ++downs;
    if (in.GetKey(engine::Key::K)) ++heldFrames;
    if (in.PointerHeld()) dragged = in.PointerPosition().x;
  }
};

class ScriptedPlay : public testing_support::SceneTest {
 protected:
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

  bool Play(const std::string& text) {
    failure = {};
    PlayScript script;
    return script.Parse(text, failure) && script.Run(runtime, failure);
  }

  int clicks = 0;
  KeyWatcher* watcher = nullptr;
  ScriptFailure failure;
};

TEST_F(ScriptedPlay, WaitRunsFixedStepsOfRealTime) {
  ASSERT_TRUE(Play("# two seconds\n\nwait 2\n"));
  EXPECT_EQ(runtime.time.frameCount, 120u);
  EXPECT_NEAR(runtime.time.unscaledTime, 2.0, 1e-9);
}

TEST_F(ScriptedPlay, TapAndClickReachTheButton) {
  ASSERT_TRUE(Play("tap 70 50\nclick Counter\nclick Canvas/Counter\ntap 300 500\n"));
  EXPECT_EQ(clicks, 3);
}

TEST_F(ScriptedPlay, KeyIsDownForOneFrameAndHoldKeepsItHeld) {
  ASSERT_TRUE(Play("key K\nhold k 0.5\n"));
  EXPECT_EQ(watcher->downs, 2);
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
  std::ifstream in(path);
  const auto dump = engine::Json::parse(in);
  std::filesystem::remove(path);
  std::map<std::string, engine::Json> byPath;
  for (const auto& w : dump["widgets"]) byPath[w["path"]] = w;
  EXPECT_EQ(byPath["Canvas/Counter"]["interactable"], true);
  EXPECT_EQ(byPath["Canvas/Locked"]["interactable"], false);
  EXPECT_EQ(byPath["Canvas/Hidden"]["active"], false);
  EXPECT_EQ(byPath["Canvas/Title"]["text"], "Hello");
  EXPECT_FLOAT_EQ(byPath["Canvas/Bar"]["fill"].get<float>(), 0.25f);
  EXPECT_FALSE(byPath["Canvas/Counter"].contains("fill"));
}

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

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(BadScript{"UnknownAction", "wait 1\njump 3\n", 2, "unknown action \"jump\""},
                      BadScript{"TapWithOneArgument", "tap 10\n", 1, "tap takes 2 arguments, not 1"},
                      BadScript{"WaitForAWord", "# note\nwait soon\n", 2, "\"soon\" is not a number"},
                      BadScript{"NegativeWait", "wait -1\n", 1, "cannot be negative"},
                      BadScript{"UnknownKey", "key Hyper\n", 1, "no key named \"Hyper\""},
                      BadScript{"ClickMissingButton", "wait 0.1\nclick Nowhere\n", 2,
                                "there is no button named \"Nowhere\""},
                      BadScript{"ClickHiddenButton", "click Hidden\n", 1, "the button \"Hidden\" is hidden"},
                      BadScript{"ClickLockedButton", "click Locked\n", 1,
                                "the button \"Locked\" is not interactable"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

TEST_F(ScriptedPlay, AParseErrorPlaysNothing) {
  EXPECT_FALSE(Play("wait 1\nwait\n"));
  EXPECT_EQ(runtime.time.frameCount, 0u);
}

}  // namespace
}  // namespace app
