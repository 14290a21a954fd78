/*
 * Checks how popups, windows and view-dependent objects share the screen under one UIManager: what
 * the back key closes and in which order, which window counts as current, and what a view switch
 * changes. The fixture makes the manager first, and its helpers build popups and windows whose
 * close actions append their names to one list, so a missing or extra close is seen as well as a
 * wrong order. Frames are run where an effect has to wait for one, such as key input, destruction
 * or the connecting of new components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"
#include "common/scene_fixture.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_window.h"
#include "ui/view_dependent.h"

namespace cobbleton {
namespace {

class ScreenLayers : public testing_support::SceneTest {
 protected:
  void SetUp() override { manager = &scene().CreateObject("UIManager").AddComponent<UIManager>(); }

  UIPopup& Popup(const std::string& name) {
    auto& o = scene().CreateObject(name);
    auto& p = o.AddComponent<UIPopup>();
    p.extraCloseAction.AddSceneListener([this, name] { closed.push_back(name); });
    // Switched off through the object and not with Hide(), which would run the close action and
    // put the name in the list before the test begins.
    o.SetActive(false);
    return p;
  }
  UIWindow& Window(const std::string& name, bool startActive = false) {
    auto& o = scene().CreateObject(name);
    // Deactivated before the window is added, so the window is first active when the test shows
    // it. With startActive it is visible from the start, yet not current.
    if (!startActive) o.SetActive(false);
    auto& w = o.AddComponent<UIWindow>();
    w.extraCloseAction.AddSceneListener([this, name] { closed.push_back(name); });
    return w;
  }
  // Press and release get a frame each, so the next call counts as a new press and not as a key
  // still held.
  void PressBack() {
    runtime.input.QueueKey(engine::Key::Escape, true);
    Frames(1);
    runtime.input.QueueKey(engine::Key::Escape, false);
    Frames(1);
  }

  UIManager* manager = nullptr;
  std::vector<std::string> closed;
};

TEST_F(ScreenLayers, BackKeyPeelsPopupsNewestFirstThenTheWindowThenQuits) {
  UIWindow& window = Window("Map");
  UIPopup& a = Popup("A");
  UIPopup& b = Popup("B");
  Frames(1);
  window.Show();
  a.Show();
  b.Show();
  ASSERT_EQ(manager->popups.size(), 2u);

  PressBack();
  EXPECT_FALSE(b.Owner().ActiveSelf());
  EXPECT_TRUE(a.Owner().ActiveSelf());
  PressBack();
  EXPECT_FALSE(a.Owner().ActiveSelf());
  EXPECT_TRUE(window.Owner().ActiveSelf());
  PressBack();
  EXPECT_FALSE(window.Owner().ActiveSelf());
  EXPECT_EQ(UIWindow::CurrentWindow(), nullptr);
  // The third press was used up by closing the window; only a press that finds nothing open asks
  // to quit.
  EXPECT_FALSE(runtime.QuitRequested());
  PressBack();
  EXPECT_TRUE(runtime.QuitRequested());
  EXPECT_EQ(closed, (std::vector<std::string>{"B", "A", "Map"}));
}

TEST_F(ScreenLayers, APopupShownTwiceIsListedOnceAndOneBackHidesIt) {
  UIPopup& a = Popup("A");
  a.Show();
  a.Show();
  // A second entry would stay listed after the popup was hidden, and the next back press would be
  // spent on it.
  EXPECT_EQ(manager->popups.size(), 1u);
  manager->Back();
  EXPECT_FALSE(a.Owner().ActiveSelf());
  EXPECT_TRUE(manager->popups.empty());
  EXPECT_FALSE(runtime.QuitRequested());
}

// A popup's close action runs on each Hide, even if it was hidden already; a window's runs only if
// that window is current.
TEST_F(ScreenLayers, HidingAPopupRunsItsCloseActionEvenWhenNeverShown) {
  UIPopup& a = Popup("A");
  a.Hide();
  EXPECT_EQ(closed, std::vector<std::string>{"A"});
}

TEST_F(ScreenLayers, ADestroyedPopupNoLongerTakesTheBackKey) {
  UIWindow& window = Window("Store");
  UIPopup& a = Popup("A");
  window.Show();
  a.Show();
  scene().Destroy(a.Owner());
  // Lets the destruction take effect. Back then passes on to the window, and the list shows that
  // destroying a popup does not run its close action.
  Frames(1);
  manager->Back();
  EXPECT_FALSE(window.Owner().ActiveSelf());
  EXPECT_EQ(closed, std::vector<std::string>{"Store"});
}

TEST_F(ScreenLayers, ShowingASecondWindowHidesTheFirstWithoutItsCloseAction) {
  UIWindow& w1 = Window("W1");
  UIWindow& w2 = Window("W2");
  w1.Show();
  EXPECT_EQ(UIWindow::CurrentWindow(), &w1);
  w2.Show();
  EXPECT_FALSE(w1.Owner().ActiveSelf());
  EXPECT_TRUE(w2.Owner().ActiveSelf());
  EXPECT_EQ(UIWindow::CurrentWindow(), &w2);
  // Being pushed aside by another window is not a close, so W1 never enters the list; W2 does,
  // because it is hidden while current.
  EXPECT_TRUE(closed.empty());
  w2.Hide();
  EXPECT_EQ(UIWindow::CurrentWindow(), nullptr);
  EXPECT_EQ(closed, std::vector<std::string>{"W2"});
}

TEST_F(ScreenLayers, ShowingTheCurrentWindowAgainKeepsItAndHidesAWindowThatStartedShown) {
  UIWindow& open = Window("Daily", /*startActive=*/true);
  UIWindow& w = Window("Map");
  w.Show();
  // Daily was active without ever being current, so Show has to hide more than the current window.
  // The second Show must then not hide the window it is called on.
  EXPECT_FALSE(open.Owner().ActiveSelf());
  w.Show();
  EXPECT_TRUE(w.Owner().ActiveSelf());
  EXPECT_EQ(UIWindow::CurrentWindow(), &w);
  EXPECT_TRUE(closed.empty());
}

TEST_F(ScreenLayers, HidingAWindowThatIsNotCurrentOnlyDeactivatesIt) {
  UIWindow& w1 = Window("W1", true);
  UIWindow& w2 = Window("W2");
  w2.Show();
  // Showing W2 has already put W1 aside, so this call must neither clear the current window nor
  // run a close action.
  w1.Hide();
  EXPECT_EQ(UIWindow::CurrentWindow(), &w2);
  EXPECT_TRUE(closed.empty());
}

TEST_F(ScreenLayers, ADestroyedWindowIsForgotten) {
  UIWindow& w = Window("W");
  w.Show();
  scene().Destroy(w.Owner());
  Frames(1);
  EXPECT_EQ(UIWindow::CurrentWindow(), nullptr);
  UIWindow& next = Window("Next");
  next.Show();  // must not reach the destroyed window
  EXPECT_EQ(UIWindow::CurrentWindow(), &next);
}

TEST_F(ScreenLayers, IsWindowActiveTellsWhetherAWindowIsCurrent) {
  UIWindow& w1 = Window("W1");
  UIWindow& w2 = Window("W2", /*startActive=*/true);
  EXPECT_FALSE(UIWindow::IsWindowActive());  // a window merely active in the scene is not current
  w1.Show();
  EXPECT_TRUE(UIWindow::IsWindowActive());
  w2.Show();  // pushes w1 aside: still a current window
  EXPECT_TRUE(UIWindow::IsWindowActive());
  w1.Hide();  // not current: changes nothing
  EXPECT_TRUE(UIWindow::IsWindowActive());
  w2.Hide();
  EXPECT_FALSE(UIWindow::IsWindowActive());
  w1.Show();
  // Destroyed without Hide(), so the destruction alone has to end its time as current window.
  scene().Destroy(w1.Owner());
  Frames(1);
  EXPECT_FALSE(UIWindow::IsWindowActive());
}

TEST_F(ScreenLayers, SwitchViewSetsObjectsAndButtonsOfEachViewAndRepeats) {
  auto tagged = [&](const std::string& name, View view, bool active) -> engine::SceneObject& {
    auto& o = scene().CreateObject(name);
    o.AddComponent<ViewDependentObject>(view);
    // Boxes is already inactive when the first frame connects it. It must hear the switch all the
    // same, or a hidden object could never be brought back by its view.
    o.SetActive(active);
    return o;
  };
  // Made after the manager woke: the first frame connects them.
  auto& site = tagged("Site", View::Gameplay, true);
  auto& boxes = tagged("Boxes", View::Loot, false);
  auto& buttonObject = scene().CreateObject("Upgrade");
  auto& button = buttonObject.AddComponent<engine::Button>();
  buttonObject.AddComponent<ViewDependentButton>(View::Gameplay);
  Frames(1);

  std::vector<View> heard;
  manager->OnViewChanged.Add([&](View v) { heard.push_back(v); });
  manager->SwitchView(View::Loot);
  EXPECT_FALSE(site.ActiveSelf());
  EXPECT_TRUE(boxes.ActiveSelf());
  // A button of another view stays in the scene and only stops taking input.
  EXPECT_FALSE(button.interactable);
  EXPECT_EQ(manager->currentView, View::Loot);

  // Turned on by hand so that the repeated switch has something to put right. Switching to the
  // view already current still broadcasts, hence Loot twice in the list.
  site.SetActive(true);
  manager->SwitchView(View::Loot);
  EXPECT_FALSE(site.ActiveSelf());
  EXPECT_EQ(heard, (std::vector<View>{View::Loot, View::Loot}));

  manager->SwitchView(View::Gameplay);
  EXPECT_TRUE(site.ActiveSelf());
  EXPECT_FALSE(boxes.ActiveSelf());
  EXPECT_TRUE(button.interactable);
}

// A Loot object stays active for three frames while the view is Gameplay: nothing is applied until
// a switch, so a scene has to start out in the state of its first view.
TEST_F(ScreenLayers, NothingIsBroadcastBeforeTheFirstSwitch) {
  auto& loot = scene().CreateObject("Boxes");
  loot.AddComponent<ViewDependentObject>(View::Loot);
  Frames(3);
  EXPECT_TRUE(loot.ActiveSelf());
  EXPECT_EQ(manager->currentView, View::Gameplay);
}

TEST_F(ScreenLayers, ASecondManagerRemovesItself) {
  auto& second = scene().CreateObject("Another").AddComponent<UIManager>();
  Frames(1);
  // The manager from SetUp registered first, and a later one does not take its place.
  EXPECT_EQ(UIManager::Instance(), manager);
  (void)second;
}

}  // namespace
}  // namespace cobbleton
