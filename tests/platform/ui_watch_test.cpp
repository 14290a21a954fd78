// The interface's watch over what it drew from: a reading taken once matches while nothing it
// read has changed, and any change, wherever it falls in the reading, makes it differ.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/render.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"
#include "platform/ui_watch.h"

using engine::SceneObject;
using platform::UiWatch;

namespace {

// A canvas with a title and, watched last, an object whose particles and label flags end the
// reading.
struct Shown {
  engine::Canvas* canvas = nullptr;
  engine::Label* title = nullptr;
  SceneObject* last = nullptr;
  engine::ParticleEffect* particles = nullptr;
  engine::Label* lastLabel = nullptr;
  UiWatch::Frame frame;
};

class UiWatchTest : public ::testing::Test {
 protected:
  UiWatchTest() {
    SceneObject& canvas = runtime_.GetScene().CreateObject("Canvas");
    s_.canvas = &canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::UiRect>();
    SceneObject& title = canvas.CreateChild("Title");
    title.AddComponent<engine::UiRect>();
    s_.title = &title.AddComponent<engine::Label>();
    s_.title->text = "Gold";
    s_.last = &canvas.CreateChild("Sparkle");
    s_.last->AddComponent<engine::UiRect>();
    s_.particles = &s_.last->AddComponent<engine::ParticleEffect>();
    s_.particles->interfaceSpace = true;
    s_.lastLabel = &s_.last->AddComponent<engine::Label>();
    s_.frame = {{540, 960}, 540, 960, {s_.canvas}, false};
  }

  void Take() {
    watch_.Begin();
    for (SceneObject* o : {&s_.canvas->Owner(), &s_.title->Owner(), s_.last}) watch_.Watch(*o, UiWatch::Find(*o));
    watch_.End(s_.frame);
  }
  bool Unchanged() { return watch_.Unchanged(s_.frame); }

  engine::Runtime runtime_{1};
  Shown s_;
  UiWatch watch_;
};

TEST_F(UiWatchTest, MatchesUntilSomethingReadChangesAndAgainOnceRetaken) {
  EXPECT_FALSE(Unchanged()) << "no reading taken yet";
  Take();
  EXPECT_TRUE(Unchanged());
  EXPECT_TRUE(Unchanged()) << "comparing leaves the kept reading as it was";
  s_.title->text = "Gems";
  EXPECT_FALSE(Unchanged());
  Take();
  EXPECT_TRUE(Unchanged());
}

struct Change {
  const char* name;
  void (*make)(Shown&);
};

class UiWatchChangeTest : public UiWatchTest, public ::testing::WithParamInterface<Change> {};

TEST_P(UiWatchChangeTest, AnyChangeMakesTheReadingDiffer) {
  Take();
  ASSERT_TRUE(Unchanged());
  GetParam().make(s_);
  EXPECT_FALSE(Unchanged());
}

const Change kChanges[] = {
    {"TheFirstValueRead", [](Shown& s) { s.frame.screen.x = 541; }},
    {"ATextGrownLonger", [](Shown& s) { s.title->text = "Golden"; }},
    {"ATextCutShorter", [](Shown& s) { s.title->text = "Go"; }},
    {"ATextOfTheSameLength", [](Shown& s) { s.title->text = "Gild"; }},
    {"TheLastValueRead", [](Shown& s) { s.lastLabel->rich = true; }},
    {"AnObjectHidden", [](Shown& s) { s.last->SetActive(false); }},
    {"ParticlesStartedMoving", [](Shown& s) { s.particles->BurstAt({0, 0, 0}); }},
};

INSTANTIATE_TEST_SUITE_P(Reading, UiWatchChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A reading taken while particles move ends in a count of them that no later reading repeats;
// once they are gone the reading is that one cut short, and still differs.
TEST_F(UiWatchTest, AReadingCutShortOfTheKeptOneDiffers) {
  s_.particles->BurstAt({0, 0, 0});
  ASSERT_FALSE(s_.particles->Particles().empty());
  Take();
  EXPECT_FALSE(Unchanged()) << "moving particles never read the same";
  s_.particles->Clear();
  EXPECT_FALSE(Unchanged());
  Take();
  EXPECT_TRUE(Unchanged());
}

}  // namespace
