/*
 * Checks the effects that pop up, scale, bounce or burst over the game, and the pool that supplies
 * some of them. The fixture makes the pool and a camera; a test takes an object from the pool,
 * places it, starts it and steps frames until it has gone back. Floating texts run in real time
 * and turn with the main camera, while the confetti waits in game time, so the tests set the time
 * scale to tell the two apart. Components with curves of their own are set up on an inactive
 * object and start when it is switched on. The last test covers faults in the pool's content file.
 */
#include <gtest/gtest.h>

#include "common/scene_fixture.h"
#include <filesystem>
#include <functional>

#include "engine/files/files.h"
#include "engine/render/render.h"
#include "engine/render/world_text.h"
#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"
#include "ui/effects/bounce_effect.h"
#include "ui/effects/confetti.h"
#include "ui/effects/face_camera.h"
#include "ui/effects/floating_text.h"
#include "ui/effects/pool_templates.h"
#include "ui/effects/popup_text.h"
#include "ui/effects/scale_animation.h"

using namespace cobbleton;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Keeps the object that owns the pool, because a finished effect is recognised by being a child of
// it again.
class EffectsTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    auto objects = LoadPoolObjects(nullptr);
    ASSERT_TRUE(objects.has_value());
    poolObject = &CreateObjectPool(scene(), std::move(*objects));
    pool = ObjectPool::Instance();
    SceneObject& cam = scene().CreateObject("Camera");
    cam.AddComponent<engine::Camera>();
    cam.transform.SetLocalPosition({0, 10, 10});
    Frames(1);
  }
  // Gives null when the pool hands out nothing or an object without a FloatingText, so a test can
  // check before use.
  FloatingText* TakeGoldText() {
    SceneObject* obj = pool->GetFromPool("GoldText");
    return obj ? obj->GetComponent<FloatingText>() : nullptr;
  }
  SceneObject* poolObject = nullptr;
  ObjectPool* pool = nullptr;
};

// With the time scale at 0 game time stands still, so only real time can bring the text to its
// end.
TEST_F(EffectsTest, AFloatingTextReturnsWhenItsCurveEndsInRealTimeEvenWhileTheGameIsPaused) {
  runtime.time.timeScale = 0;
  FloatingText* text = TakeGoldText();
  ASSERT_NE(text, nullptr);
  // Counted after the text was taken, so its return adds one.
  const std::size_t spares = pool->AvailableCount("GoldText");
  text->UpdateText("1.23k");
  EXPECT_EQ(text->Owner().GetComponent<engine::WorldText>()->text, "1.23k");
  ASSERT_FLOAT_EQ(text->displayAnim.Duration(), 1.5f);
  // Waits on the text's own clock instead of a number of frames, so rounding in the frame time
  // cannot shift the result. The loop leaves with the end reached but the text still showing; the
  // next frame sends it back.
  while (text->Elapsed() < 1.5f) {
    EXPECT_TRUE(text->Owner().ActiveSelf());
    Frames(1);
  }
  EXPECT_TRUE(text->Owner().ActiveSelf());  // 1.5 s reached during this frame's step
  Frames(1);
  EXPECT_FALSE(text->Owner().ActiveSelf());
  EXPECT_EQ(text->Owner().Parent(), poolObject);
  EXPECT_EQ(pool->AvailableCount("GoldText"), spares + 1);
}

TEST_F(EffectsTest, AFloatingTextScalesByItsCurveDriftsAndFacesAwayFromTheCamera) {
  // The camera sits up and behind (+y, +z), looking down and a little aside; the text hangs
  // under a turned parent, as gold over a builder on the turned site does.
  SceneObject* cam = scene().Find("Camera");
  // Turned about two axes, and the parent about one, so that a text which kept its parent's turn
  // or ignored the camera's tilt would fail the direction check.
  cam->transform.SetLocalEulerAngles({-30, 20, 0});
  SceneObject& site = scene().CreateObject("Site");
  site.transform.SetLocalEulerAngles({0, 50, 0});
  FloatingText* text = TakeGoldText();
  text->Owner().SetParent(&site, false);
  // Size factor 2 and a drift of one unit upwards a second.
  text->UpdateText("5", 2, Vec3{0, 1, 0});
  EXPECT_EQ(text->Owner().transform.LocalScale(), Vec3::Zero());  // the curve starts at zero
  Seconds(0.5);
  // The scale was set before the frame's time was added to Elapsed(), so the curve is read one
  // frame, 1/60 s, earlier and multiplied by the size of 2.
  EXPECT_NEAR(text->Owner().transform.LocalScale().x, 2 * text->displayAnim.Evaluate(text->Elapsed() - 1 / 60.0f), 0.05f);
  // Half a second at one unit a second gives 0.5; the size factor does not affect the drift.
  EXPECT_NEAR(text->Owner().transform.LocalPosition().y, 0.5f, 0.05f);
  // Every text takes the camera's own turn: its forward (-z turned) points the way the camera
  // looks, down and away.
  const Vec3 forward = text->Owner().WorldMatrix().TransformDirection({0, 0, -1}).Normalized();
  // Both vectors have length 1, so their product is the cosine of the angle between them. A
  // tolerance of 0.001 allows about 2.6 degrees.
  const Vec3 looks = cam->WorldMatrix().TransformDirection({0, 0, -1}).Normalized();
  EXPECT_NEAR(forward.Dot(looks), 1, 1e-3);
}

// One way in which the main camera can change while a text is showing.
struct CameraChange {
  const char* name;
  // Changes the scene of `first` (the camera kept so far, a root after `before`) and returns the
  // object of the camera that is the main one after it.
  std::function<SceneObject*(engine::Scene&, SceneObject& before, SceneObject& first)> change;
};

// The main camera is kept between frames, and each case makes the kept one wrong in a different
// way. A text is already showing when that happens, so it must turn to the new camera by itself.
TEST_F(EffectsTest, TheKeptMainCameraFollowsCamerasDestroyedSwitchedOrAddedBeforeIt) {
  const std::vector<CameraChange> cases = {
      {"destroyed",
       [](engine::Scene& s, SceneObject&, SceneObject& first) {
         // Made before the old camera goes, so there is a camera to take over.
         SceneObject& next = s.CreateObject("Next");
         next.AddComponent<engine::Camera>();
         s.Destroy(first);
         return &next;
       }},
      {"switched off",
       [](engine::Scene& s, SceneObject&, SceneObject& first) {
         // This time the old camera still exists but is switched off, so checking only for its
         // destruction would not be enough.
         SceneObject& next = s.CreateObject("Next");
         next.AddComponent<engine::Camera>();
         first.SetActive(false);
         return &next;
       }},
      {"a camera switched on before it",
       [](engine::Scene&, SceneObject& before, SceneObject&) {
         SceneObject& earlier = before.CreateChild("Earlier");
         // Inactive while the camera is added, so the camera comes into play only with the switch
         // below. The kept camera is still there and active, but this one now stands before it in
         // the scene.
         earlier.SetActive(false);
         earlier.AddComponent<engine::Camera>();
         earlier.SetActive(true);
         return &earlier;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Created ahead of "First", because the last case depends on this order of the two roots.
    SceneObject& before = scene().CreateObject("Before");
    SceneObject& first = scene().CreateObject("First");
    first.AddComponent<engine::Camera>();
    // The fixture's camera goes: "First" is the main camera, and is kept.
    if (SceneObject* old = scene().Find("Camera")) scene().Destroy(*old);
    Frames(1);
    // Makes sure that "First" is the main camera before the change; otherwise the case would prove
    // nothing.
    ASSERT_EQ(MainCamera(scene()), first.GetComponent<engine::Camera>());
    FloatingText* text = TakeGoldText();
    text->UpdateText("7");
    Frames(1);
    SceneObject* expected = c.change(scene(), before, first);
    // A turn that differs from the old camera's, so that a text still facing the old one is
    // noticed.
    expected->transform.SetLocalEulerAngles({-45, 120, 0});
    Frames(2);
    EXPECT_EQ(MainCamera(scene()), expected->GetComponent<engine::Camera>());
    // The texts face the new camera.
    const Vec3 forward = text->Owner().WorldMatrix().TransformDirection({0, 0, -1}).Normalized();
    EXPECT_NEAR(forward.Dot(expected->WorldMatrix().TransformDirection({0, 0, -1})), 1, 1e-3);
    // Each case starts from a scene without cameras.
    for (auto* cam : scene().FindAllObjectsOfType<engine::Camera>()) scene().Destroy(cam->Owner());
    scene().Destroy(before);
    Frames(1);
  }
}

// Shows five texts in the same frame, two of them at the very same place, and then one more after
// the stagger time has passed.
TEST_F(EffectsTest, TextsShownTogetherStandApartNearTheirPlaceAndLaterOnesWhereTheyArePut) {
  SceneObject* cam = scene().Find("Camera");
  cam->transform.SetLocalEulerAngles({-30, 45, 0});
  // Builders on one block (figures a little apart) finish their blocks in the same frame.
  const auto show = [&](Vec3 builderAt) {
    SceneObject& builder = scene().CreateObject("Builder");
    // The builder's scale shrinks its text too, which is why the line height below is the text
    // size times 0.7.
    builder.transform.SetLocalScale({0.7f, 0.7f, 0.7f});
    builder.transform.SetLocalPosition(builderAt);
    FloatingText* text = TakeGoldText();
    text->Owner().SetParent(&builder, false);
    text->Owner().transform.SetLocalPosition({0, 4.5f, 0});
    text->UpdateText("10");
    return text;
  };
  std::vector<FloatingText*> texts;
  for (const Vec3 at : {Vec3{0, 0, 0}, Vec3{0.27f, 0, 0.27f}, Vec3{-0.27f, 0, 0.27f}, Vec3{0, 0, 0}, Vec3{0.3f, 0, 0}})
    texts.push_back(show(at));
  Frames(1);
  // The camera's own right and up directions in the world; distances along them are what a viewer
  // sees as side by side and one above the other.
  const Vec3 right = cam->WorldMatrix().TransformDirection({1, 0, 0}).Normalized();
  const Vec3 up = cam->WorldMatrix().TransformDirection({0, 1, 0}).Normalized();
  // As the camera sees them: a line apart, or further apart than "10" is wide (two characters,
  // each at least 0.6 of a line), and all of them near the first.
  const float line = texts[0]->text->size * 0.7f;
  // The first text keeps its place; the later ones give way to it.
  EXPECT_FLOAT_EQ(texts[0]->Owner().transform.LocalPosition().y, 4.5f);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Vec3 p = texts[i]->Owner().WorldPosition();
    // Keeps the spreading within bounds: no text may end up four lines or more from the first.
    EXPECT_LT((p - texts[0]->Owner().WorldPosition()).Length(), 4 * line) << i;
    // Taking only j below i compares each pair once and leaves out a text against itself.
    for (std::size_t j = 0; j < i; ++j) {
      const Vec3 d = p - texts[j]->Owner().WorldPosition();
      // One of the two distances is enough. Two characters of 0.6 line each make "10" at least 1.2
      // lines wide, so that is the gap asked for sideways.
      EXPECT_TRUE(std::abs(d.Dot(up)) >= line || std::abs(d.Dot(right)) >= 1.2f * line) << i << " and " << j;
    }
  }
  // Once those are no longer new, a text at the same place stays where it was put.
  Seconds(FloatingText::kStaggerSeconds + 0.1);
  FloatingText* later = show({0, 0, 0});
  EXPECT_FLOAT_EQ(later->Owner().transform.LocalPosition().y, 4.5f);
}

// Unlike a text that ends by itself, this one is counted as available at once, without a frame
// passing, and stays a child of the site instead of moving under the pool's object.
TEST_F(EffectsTest, AFloatingTextSwitchedOffWithItsParentIsBackInThePoolUnderThatParent) {
  SceneObject& site = scene().CreateObject("Site");
  FloatingText* text = TakeGoldText();
  text->Owner().SetParent(&site);
  text->UpdateText("10");
  Frames(5);
  const std::size_t spares = pool->AvailableCount("GoldText");
  site.SetActive(false);
  EXPECT_FALSE(text->IsPlaying());
  EXPECT_EQ(pool->AvailableCount("GoldText"), spares + 1);
  EXPECT_EQ(text->Owner().Parent(), &site);
}

// After the second wait 2 s have passed since the first show, more than its 1.5 s, but only 1 s
// since the restart, so the text must still be playing.
TEST_F(EffectsTest, UpdateTextOnAShowingTextRestartsItFromZero) {
  FloatingText* text = TakeGoldText();
  text->UpdateText("1");
  Seconds(1);
  text->UpdateText("2");
  EXPECT_EQ(text->Owner().transform.LocalScale(), Vec3::Zero());
  EXPECT_EQ(text->Owner().GetComponent<engine::WorldText>()->text, "2");
  Seconds(1);
  EXPECT_TRUE(text->IsPlaying());  // the first show's end no longer applies
}

// Runs the same steps with and without the time limit; the expectation `!timed` covers both,
// hidden in the first case and still showing in the second.
TEST_F(EffectsTest, APopupTextWithAShowTimeHidesOnTheFirstFrameAfterIt) {
  for (bool timed : {true, false}) {
    SceneObject& obj = scene().CreateObject("Xp");
    // Inactive while its curves and times are set, so that the popup starts with all of them in
    // place.
    obj.SetActive(false);
    obj.transform.SetLocalPosition({1, 2, 3});
    auto& label = obj.AddComponent<engine::Label>();
    auto& popup = obj.AddComponent<PopupText>();
    popup.scaleAnimation = engine::Curve::Linear(0, 0, 0.5f, 1);
    // A constant bounce makes the expected height simple: the object's own 2 plus 0.25 gives 2.25
    // at any time.
    popup.bounceAnimation = engine::Curve::Constant(0.25f);
    popup.showForTime = timed;
    popup.showTime = 2;
    // The text is set while the object is still inactive, and the label must have it at once.
    popup.UpdateText("+5 XP");
    EXPECT_EQ(label.text, "+5 XP");
    obj.SetActive(true);
    EXPECT_EQ(obj.transform.LocalScale(), Vec3::Zero());
    while (popup.Elapsed() <= 2) Frames(1);
    EXPECT_EQ(obj.ActiveSelf(), !timed);
    EXPECT_NEAR(obj.transform.LocalPosition().y, 2.25f, 1e-4);
    // Ten more frames show that the state lasts: the timed popup stays hidden and the other does
    // not hide late.
    Frames(10);
    EXPECT_EQ(obj.ActiveSelf(), !timed);
  }
}

// Supplies panels whose two curves never overlap in value: the spawn runs from 0 to 1 in half a
// second, the idle curve from 3 to 4 in ten. The scale alone thus tells which curve is in use.
class ScaleAnimationTest : public testing_support::SceneTest {
 protected:
  ScaleAnimation& Make(bool skip) {
    SceneObject& obj = scene().CreateObject("Panel");
    // Kept inactive until the test switches it on, so the animation starts with the curves and the
    // skip setting already given.
    obj.SetActive(false);
    auto& anim = obj.AddComponent<ScaleAnimation>();
    anim.spawnAnim = engine::Curve::Linear(0, 0, 0.5f, 1);
    anim.idleAnim = engine::Curve::Linear(0, 3, 10, 4);
    anim.skipSpawnAnimation = skip;
    return anim;
  }
};

// At 0.25 s the spawn is half done, giving 0.5. At 0.75 s it has been over for 0.25 s, and the
// idle curve gives 3 + 0.25 / 10 = 3.025.
TEST_F(ScaleAnimationTest, SpawnsAlongItsCurveThenIdles) {
  ScaleAnimation& anim = Make(false);
  anim.Owner().SetActive(true);
  EXPECT_EQ(anim.Owner().transform.LocalScale().x, 0);
  Seconds(0.25);
  EXPECT_NEAR(anim.Owner().transform.LocalScale().x, 0.5f, 0.05f);
  Seconds(0.5);
  EXPECT_NEAR(anim.Owner().transform.LocalScale().x, 3.025f, 0.01f);  // idle curve at ~0.25 s
}

// A value near 3 on the first frame shows that the idle curve begins at its own start, not at the
// time a spawn would have taken.
TEST_F(ScaleAnimationTest, SkippingTheSpawnStartsOnTheIdleCurveAtZero) {
  ScaleAnimation& anim = Make(true);
  anim.Owner().SetActive(true);
  Frames(1);
  EXPECT_NEAR(anim.Owner().transform.LocalScale().x, 3.0f, 0.01f);
}

// The inactive panel has nothing to play, so it must not be left waiting in a despawn. The active
// one shrinks over the length of its spawn curve before it goes off.
TEST_F(ScaleAnimationTest, DeactivatePlaysTheSpawnBackwardsOrSwitchesAnInactiveObjectOffAtOnce) {
  ScaleAnimation& inactive = Make(false);
  inactive.Deactivate();
  EXPECT_FALSE(inactive.Owner().ActiveSelf());
  EXPECT_FALSE(inactive.Despawning());

  ScaleAnimation& anim = Make(false);
  anim.Owner().SetActive(true);
  Seconds(1);
  anim.Deactivate();
  // The panel was idling at a scale above 3, so Deactivate sets it at once to the end of the spawn
  // curve, 1, from where it runs back.
  EXPECT_NEAR(anim.Owner().transform.LocalScale().x, 1.0f, 0.01f);
  Seconds(0.25);
  EXPECT_TRUE(anim.Owner().ActiveSelf());
  EXPECT_NEAR(anim.Owner().transform.LocalScale().x, 0.5f, 0.05f);
  // Brings the total to 0.55 s, past the half second that the spawn takes backwards.
  Seconds(0.3);
  EXPECT_FALSE(anim.Owner().ActiveSelf());
  EXPECT_FALSE(anim.Despawning());
}

// The curve rises from 0 to 1 and falls back within a second, over and over. Two markers switched
// on in the same frame would move alike but for their offsets.
TEST_F(EffectsTest, TwoBouncesOnOneCurveMoveOutOfStep) {
  const auto curve = engine::Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}, engine::WrapMode::Loop,
                                   engine::WrapMode::Loop);
  BounceEffect* bounces[2];
  // A reference to the pointer, so that the assignment in the loop fills the array.
  for (auto*& b : bounces) {
    SceneObject& obj = scene().CreateObject("Marker");
    obj.SetActive(false);
    obj.transform.SetLocalPosition({0, 5, 0});
    b = &obj.AddComponent<BounceEffect>();
    b->animation = curve;
    b->displacement = 2;
    obj.SetActive(true);
  }
  EXPECT_NE(bounces[0]->Offset(), bounces[1]->Offset());
  Frames(10);
  const float y0 = bounces[0]->Owner().transform.LocalPosition().y;
  const float y1 = bounces[1]->Owner().transform.LocalPosition().y;
  EXPECT_NE(y0, y1);
  // The curve lies between 0 and 1 and the displacement is 2, so the height stays between 5 and 5
  // + 2 = 7.
  EXPECT_GE(y0, 5);
  EXPECT_LE(y0, 7);
}

// The blast starts with the object, the shower 1.5 s later in game time.
TEST_F(EffectsTest, ConfettiShowersOneAndAHalfGameSecondsAfterTheBlast) {
  SceneObject& obj = scene().CreateObject("Confetti");
  obj.SetActive(false);
  auto& blast = obj.CreateChild("Blast").AddComponent<engine::ParticleEffect>();
  auto& shower = obj.CreateChild("Shower").AddComponent<engine::ParticleEffect>();
  shower.loop = true;
  auto& confetti = obj.AddComponent<Confetti>();
  confetti.blast = blast;
  confetti.shower = shower;
  obj.SetActive(true);
  EXPECT_TRUE(blast.IsPlaying());
  // Three real seconds pass with the game stopped, twice the delay, and the shower must not have
  // started.
  runtime.time.timeScale = 0;
  Seconds(3);
  EXPECT_FALSE(shower.IsPlaying());
  runtime.time.timeScale = 1;
  // Counted from the moment the game runs again: 1.4 s is just too early, and 1.6 s is past the
  // delay.
  Seconds(1.4);
  EXPECT_FALSE(shower.IsPlaying());
  Seconds(0.2);
  EXPECT_TRUE(shower.IsPlaying());
  obj.SetActive(false);
  shower.Clear();
  EXPECT_FALSE(shower.IsPlaying());
}

// Tries three kinds of burst, each taken from the pool, moved, and left to run to its end.
TEST_F(EffectsTest, ABurstPlaysWhereItsTakerPutItAndReturnsWhenItHasFinished) {
  for (const char* name : {"Coin Blast", "SpawnParticles", "Pinata Explosion"}) {
    SceneObject* burst = pool->GetFromPool(name);
    ASSERT_NE(burst, nullptr) << name;
    // Moved after it was taken but before any frame has run, so its particles must start around x
    // = 4 and not where the object stood in the pool.
    burst->transform.SetLocalPosition({4, 0, 0});
    Frames(1);
    auto* fx = burst->GetComponent<engine::ParticleEffect>();
    ASSERT_TRUE(fx->IsPlaying()) << name;
    ASSERT_FALSE(fx->Particles().empty());
    EXPECT_NEAR(fx->Particles()[0].position.x, 4, 0.5f);
    // Long enough for each of these bursts to finish and go back by itself.
    Seconds(3);
    EXPECT_FALSE(burst->ActiveSelf()) << name;
    EXPECT_EQ(burst->Parent(), poolObject) << name;
  }
}

}  // namespace

namespace {

// Writes faulty pool files into a content folder of its own and compares the reason given for
// each.
TEST(PoolContentTest, ABadPoolFileSaysWhatIsWrong) {
  const auto dir = std::filesystem::temp_directory_path() / "cobbleton_pool_content_test";
  std::filesystem::create_directories(dir);
  // The content folder is set for the whole program, so the old one is kept and put back at the
  // end for the tests that follow.
  const auto old = engine::Files::ContentDir();
  engine::Files::SetContentDir(dir);
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"[1, 2]", "pool.json: not a JSON object"},
      {R"({"GoldText": 1, "Fireworks": 2})", "unknown pool name \"Fireworks\""},
      {R"({"GoldText": -1})", "\"GoldText\" must be a count from 0 to 1000"},
      {R"({"GoldText": 1})", "\"Coin Blast\" is missing"},
  };
  for (const auto& c : cases) {
    // Each case replaces the file of the one before it.
    ASSERT_TRUE(engine::Files::WriteAtomic(dir / "pool.json", c.file));
    std::string error;
    EXPECT_FALSE(cobbleton::LoadPoolObjects(&error).has_value()) << c.file;
    // The reason is looked for within the message, while the two cases below compare the message
    // in full.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A pool file that cannot be read at all says why.
  std::filesystem::remove(dir / "pool.json");
  std::string error;
  EXPECT_FALSE(cobbleton::LoadPoolObjects(&error).has_value());
  EXPECT_EQ(error, "pool.json: not found");
  // A folder under the file's name exists but cannot be read as a file, so the reason must differ
  // from "not found".
  std::filesystem::create_directories(dir / "pool.json");
  EXPECT_FALSE(cobbleton::LoadPoolObjects(&error).has_value());
  EXPECT_EQ(error, "pool.json: is a folder");
  std::filesystem::remove_all(dir / "pool.json");
  // Put back before the temporary folder is removed, so the setting does not point at a folder
  // that is gone.
  engine::Files::SetContentDir(old);
  std::filesystem::remove_all(dir);
}

}  // namespace
