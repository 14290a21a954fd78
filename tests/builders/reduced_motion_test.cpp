// Reduced motion, one switch for every kind of effect that moves for show: each one moves with
// full motion and keeps still (or shows nothing) with the switch on, and the game's random
// numbers do not follow the switch.
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "builders/builder_card.h"
#include "builders/loot_box_display.h"
#include "builders/power_builders.h"
#include "common/scene_fixture.h"
#include "engine/render/render.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/effects/bounce_effect.h"
#include "ui/effects/popup_text.h"
#include "ui/effects/scale_animation.h"

using namespace cobbleton;
using engine::Curve;
using engine::SceneObject;

namespace {

// An effect set up in a scene: `start` sets it going, `moved` reads how far it stands from its
// rest now (0 at rest).
struct Effect {
  std::function<void()> start;
  std::function<float()> moved;
};

struct Case {
  const char* name;
  // The effect returned keeps references to objects of the scene it was made in, so it may be used
  // only while that scene lives.
  std::function<Effect(engine::Scene&)> make;
};

// The wave peaks at 1 after a quarter of its length and at -1 after three quarters. It loops, so
// an effect driven by it keeps moving for the whole measurement.
const Curve kWave({{0, 0, 0, 0}, {0.25f, 1, 0, 0}, {0.5f, 0, 0, 0}, {0.75f, -1, 0, 0}, {1, 0, 0, 0}}, engine::WrapMode::Loop,
                  engine::WrapMode::Loop);

// Each call makes its own canvas, so the object has a fixed rectangle of 100 by 100 to be laid out
// in.
SceneObject& UiObject(engine::Scene& scene, const char* name) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  SceneObject& o = canvas.CreateChild(name);
  o.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 0}, {100, 100});
  return o;
}

const Case kCases[] = {
    {"a card box's shake",
     [](engine::Scene& scene) {
       SceneObject& box = UiObject(scene, "Box");
       auto& shaker = box.CreateChild("Shake").AddComponent<engine::UiRect>();
       auto& object = box.AddComponent<LootBoxObject>();
       object.rattleAnimation = Curve({{0, 0, 0, 0}, {0.1f, 12, 0, 0}, {0.2f, -12, 0, 0}, {0.3f, 0, 0, 0}},
                                      engine::WrapMode::Loop, engine::WrapMode::Loop);
       // The shake moves this child and not the box itself, so the child is what gets measured.
       // Nothing needs starting: the rattle runs by itself once frames pass.
       object.shaker = &shaker;
       auto* r = &shaker;
       return Effect{[] {}, [r] { return std::abs(r->anchoredPosition.x); }};
     }},
    {"a bounce",
     [](engine::Scene& scene) {
       SceneObject& o = scene.CreateObject("Marker");
       auto& bounce = o.AddComponent<BounceEffect>();
       bounce.animation = kWave;
       bounce.displacement = 2;
       return Effect{[] {}, [&o] { return std::abs(o.transform.LocalPosition().y); }};
     }},
    {"a popup's hop and pop",
     [](engine::Scene& scene) {
       SceneObject& o = scene.CreateObject("Popup");
       // The popup plays on being activated, so it stays inactive until the measurement starts it.
       o.SetActive(false);
       auto& popup = o.AddComponent<PopupText>();
       popup.bounceAnimation = kWave;
       popup.scaleAnimation = Curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
       return Effect{[&o] { o.SetActive(true); },
                     [&o] { return std::abs(o.transform.LocalPosition().y) + std::abs(o.transform.LocalScale().x - 1); }};
     }},
    {"a burst of particles",
     [](engine::Scene& scene) {
       SceneObject& o = scene.CreateObject("Blast");
       auto& fx = o.AddComponent<engine::ParticleEffect>();
       fx.burstCount = 20;
       // A lifetime of 2 seconds outlasts the second and a half measured. The distance here is the
       // number of living particles, so a reduced burst must create none.
       fx.lifetime = 2;
       return Effect{[&fx] { fx.Play(); }, [&fx] { return static_cast<float>(fx.Particles().size()); }};
     }},
    {"a burst of stars",
     [](engine::Scene& scene) {
       SceneObject& o = UiObject(scene, "Stars");
       auto& sparkles = o.AddComponent<UiSparkles>();
       for (const char* name : {"Star0", "Star1", "Star2"}) {
         SceneObject& star = o.CreateChild(name);
         star.AddComponent<engine::UiRect>();
         sparkles.stars.emplace_back(&star.AddComponent<engine::Image>());
         // The stars begin hidden, which makes the number of visible stars 0 at rest.
         star.SetActive(false);
       }
       return Effect{[&sparkles] { sparkles.Play(); }, [&sparkles] {
                       float shown = 0;
                       for (auto& s : sparkles.stars) shown += s->Owner().ActiveSelf() ? 1.0f : 0.0f;
                       return shown;
                     }};
     }},
    {"a card's level-up pulse",
     [](engine::Scene& scene) {
       SceneObject& o = UiObject(scene, "Card");
       auto& face = o.CreateChild("Face").AddComponent<engine::UiRect>();
       auto& card = o.AddComponent<LootBoxCard>();
       card.face = &face;
       return Effect{[&card] { card.ShowLevelUp(); }, [&face] { return std::abs(face.scale - 1); }};
     }},
    {"a grow-in and its breathing",
     [](engine::Scene& scene) {
       SceneObject& o = scene.CreateObject("Pop");
       o.SetActive(false);
       auto& anim = o.AddComponent<ScaleAnimation>();
       anim.spawnAnim = Curve({{0, 0, 0, 0}, {0.3f, 1.2f, 0, 0}, {0.4f, 1, 0, 0}});
       // The idle curve begins at 1, where the spawn curve ends, so breathing takes over without a
       // jump. With reduced motion the object must stand at 1 from the moment it is activated.
       anim.idleAnim = Curve({{0, 1, 0, 0}, {0.5f, 1.1f, 0, 0}, {1, 1, 0, 0}}, engine::WrapMode::Loop, engine::WrapMode::Loop);
       return Effect{[&o] { o.SetActive(true); }, [&o] { return std::abs(o.transform.LocalScale().x - 1); }};
     }},
    {"an aura's beat",
     [](engine::Scene& scene) {
       SceneObject& o = scene.CreateObject("Aura");
       auto& pulse = o.AddComponent<AuraPulse>();
       // This aura rests at size 2 and not 1, so the distance is taken from 2.
       pulse.size = 2;
       return Effect{[] {}, [&o] { return std::abs(o.transform.LocalScale().x - 2); }};
     }},
};

class ReducedMotionTest : public testing_support::SceneTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The switch is static, and left on it would carry over into tests that run later.
  void TearDown() override { engine::Motion::reduced = false; }
  // The farthest the effect stood from its rest over a second and a half.
  float Farthest(bool reduced) {
    // The switch is set before the effect is made, so components that read it while starting up
    // see the right value.
    engine::Motion::reduced = reduced;
    Effect effect = GetParam().make(scene());
    Frames(1);
    effect.start();
    // Measuring before the first frame catches a jump made by the start itself, such as a popup
    // shrunk to 0.
    float farthest = effect.moved();
    for (int i = 0; i < 90; ++i) {
      Frames(1);
      farthest = std::max(farthest, effect.moved());
    }
    return farthest;
  }
};

TEST_P(ReducedMotionTest, MovesWithFullMotion) { EXPECT_GT(Farthest(false), 0.01f) << GetParam().name; }

// The check is for exactly 0: reduced motion means no movement, not less of it.
TEST_P(ReducedMotionTest, KeepsStillWhenReduced) { EXPECT_EQ(Farthest(true), 0) << GetParam().name; }

// Test names may hold only letters, digits and underscores, so each word is capitalised and the
// rest dropped: "a card box's shake" becomes ACardBoxSShake.
INSTANTIATE_TEST_SUITE_P(EveryKindOfEffect, ReducedMotionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           bool upper = true;
                           for (const char* c = info.param.name; *c; ++c) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can have.
                             if (std::isalnum(static_cast<unsigned char>(*c))) {
                               name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                               upper = false;
                             } else {
                               upper = true;
                             }
                           }
                           return name;
                         });

// Both runs start from seed 99 and differ only in the switch. If a reduced burst skipped its
// draws, the next random number would differ, and a display setting would change the course of the
// game.
TEST(ReducedMotionRandomTest, ABurstLeftOutDrawsTheSameRandomNumbersAsOneShown) {
  const auto nextDraw = [](bool reduced) {
    engine::Motion::reduced = reduced;
    engine::Runtime runtime(99);
    auto& fx = runtime.GetScene().CreateObject("Blast").AddComponent<engine::ParticleEffect>();
    runtime.RunFrames(1, 1.0 / 60);
    fx.Play();
    fx.BurstAt({1, 2, 3});
    // The switch is put back here because this test has no fixture to do it.
    engine::Motion::reduced = false;
    return runtime.random.Value();
  };
  EXPECT_EQ(nextDraw(true), nextDraw(false));
}

}  // namespace
