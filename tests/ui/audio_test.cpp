/*
 * Checks the shipped sound effects, the error messages of the clip synthesiser, and the manager
 * that plays effects through pooled players. The fixture sets up the object pool and a camera
 * before the manager, because playing takes a player from the pool and, when no position is given,
 * places it at the camera. A player stays out of the pool until its clip has ended, so the tests
 * step frames to see it come back. The music and effects switches are read back through the mixer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "common/scene_fixture.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"
#include "ui/audio_manager.h"
#include "ui/effects/pool_templates.h"
#include "ui/sound_effect.h"

using namespace cobbleton;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Each name must match the Name of an effect in the content exactly, capitals included.
const char* const kEffectNames[] = {"Click",       "GoldEarned",     "Explosion",           "MapMove", "Hammer",
                                    "Saw",         "LevelUp",        "PageFlip",            "CardCollect",
                                    "AccountLevelUp", "AccountLevelUpClaim", "Pop",          "TapBoost", "Horn",
                                    "CashBonus",   "Billy"};

// Two measures of loudness are needed: a lone click in a silent clip passes the peak check, but
// its root mean square stays too low.
TEST(SoundContentTest, EveryEffectTheGamePlaysHasOneToThreeShortAudibleClips) {
  std::string error;
  auto effects = LoadSoundEffects(&error);
  ASSERT_TRUE(effects.has_value()) << error;
  for (const char* name : kEffectNames) {
    auto it = std::find_if(effects->begin(), effects->end(), [&](const SoundEffect& e) { return e.Name == name; });
    ASSERT_NE(it, effects->end()) << name;
    EXPECT_GE(it->Clips.size(), 1u) << name;
    EXPECT_LE(it->Clips.size(), 3u) << name;
    for (const auto& clip : it->Clips) {
      EXPECT_GT(clip->Length(), 0.01) << name;
      EXPECT_LT(clip->Length(), 1.5) << name;
      float peak = 0;
      double energy = 0;
      for (float s : clip->samples) {
        peak = std::max(peak, std::abs(s));
        // Summed in double, since a float would lose small squares as the total grows over
        // thousands of samples.
        energy += static_cast<double>(s) * s;
      }
      EXPECT_GT(peak, 0.1f) << name;
      EXPECT_LE(peak, 1.0f) << name;
      EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->samples.size())), 0.01) << name;
    }
  }
}

// Each recipe has one fault, and the message must name the layer or key concerned.
TEST(SynthTest, MalformedRecipesSayWhatIsWrong) {
  const struct {
    const char* recipe;
    const char* reason;
  } cases[] = {
      {R"({"layers": []})", "\"layers\" must be a non-empty array"},
      {R"({"layers": [{"wave": "organ"}]})", "layer 0: unknown wave \"organ\""},
      {R"({"layers": [{"duration": 60}]})", "layer 0: \"duration\" must lie in"},
      {R"({"sampleRate": "fast", "layers": [{}]})", "\"sampleRate\" must be a number"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::SynthesiseClip(nlohmann::json::parse(c.recipe), "x", &error).has_value()) << c.recipe;
    // Looks for a part of the message, so that the text may go on, for example with the allowed
    // range.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Works with two made-up effects: "Trio" with three clips to choose from and "Solo" with one.
class AudioTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    auto objects = LoadPoolObjects(nullptr);
    ASSERT_TRUE(objects.has_value());
    poolObject = &CreateObjectPool(scene(), std::move(*objects));
    camera = &scene().CreateObject("Camera");
    camera->AddComponent<engine::Camera>();
    // Away from the origin, so that a sound placed at the camera cannot be mistaken for one left
    // at zero.
    camera->transform.SetLocalPosition({1, 8, -6});

    std::vector<SoundEffect> effects;
    // Lengths of 0.1, 0.15 and 0.2 s. The pointers are kept in the fixture as well as in the
    // effect, so the clips stay alive and keep their addresses.
    for (int i = 0; i < 3; ++i) three.push_back(Tone(0.1 + 0.05 * i));
    effects.push_back(SoundEffect{"Trio", three});
    effects.push_back(SoundEffect{"Solo", {Tone(0.1)}});
    CreateAudioManager(scene(), std::move(effects));
    manager = AudioManager::Instance();
    ASSERT_NE(manager, nullptr);
    Frames(1);
  }
  // A constant level of 0.5 rather than a wave, as only the length matters here. The number of
  // samples is seconds times the clip's rate; at a rate of 48000, 0.1 s would be 4800 samples.
  static std::shared_ptr<const engine::AudioClip> Tone(double seconds) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 0.5f);
    return clip;
  }
  SceneObject* poolObject = nullptr;
  SceneObject* camera = nullptr;
  AudioManager* manager = nullptr;
  std::vector<std::shared_ptr<const engine::AudioClip>> three;
};

// An even choice gives about 300 of 900 plays to each clip. The standard deviation is then the
// square root of 900 * 1/3 * 2/3, about 14, so bounds 60 either side leave more than four
// deviations for chance.
TEST_F(AudioTest, EachOfThreeClipsIsPickedAboutAThirdOfTheTime) {
  std::map<const engine::AudioClip*, int> counts;
  for (int i = 0; i < 900; ++i) {
    engine::AudioSource* source = manager->Play("Trio");
    ASSERT_NE(source, nullptr);
    ++counts[source->clip.get()];
    // A frame after each play lets players whose clips have ended go back to the pool, so the 900
    // plays do not need 900 players.
    Frames(1);
  }
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [clip, n] : counts) {
    EXPECT_GT(n, 240);
    EXPECT_LT(n, 360);
  }
  // With one clip there is nothing to choose, so the same clip must come up on each of the 20
  // plays.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(manager->Play("Solo", Vec3{}, 1)->clip, manager->Clips("Solo")->front());
  }
}

// The second play comes before any frame has passed, so it must take another player instead of
// restarting the first.
TEST_F(AudioTest, TwoPlaysInOneFrameUseTwoPlayersAndBothSound) {
  engine::AudioSource* a = manager->Play("Solo", Vec3{1, 0, 0}, 0.75f);
  engine::AudioSource* b = manager->Play("Solo", Vec3{2, 0, 0});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_EQ(runtime.audio.PlayingCount(), 2u);
  EXPECT_FLOAT_EQ(a->volume, 0.75f);
  EXPECT_EQ(a->Owner().WorldPosition(), (Vec3{1, 0, 0}));
  EXPECT_EQ(a->group, engine::MixerGroup::Effects);
}

TEST_F(AudioTest, APlayerIsBackInThePoolOnTheFrameAfterItsClipEndsAndIsReused) {
  engine::AudioSource* source = manager->Play("Solo");
  SceneObject& player = source->Owner();
  // Counted while the player is out, so its return makes the count one higher.
  const std::size_t spares = ObjectPool::Instance()->AvailableCount("Audio Source");
  // Just short of the 0.1 s clip, so the player must still be in use.
  Seconds(0.09);
  EXPECT_TRUE(player.ActiveSelf());
  while (source->IsPlaying()) Frames(1);
  EXPECT_TRUE(player.ActiveSelf());  // the clip ran out at the end of this frame
  Frames(1);
  EXPECT_FALSE(player.ActiveSelf());
  EXPECT_EQ(player.Parent(), poolObject);
  EXPECT_EQ(ObjectPool::Instance()->AvailableCount("Audio Source"), spares + 1);
}

// The camera moves after the manager was made, so a position remembered from set-up would give (1,
// 8, -6) and fail.
TEST_F(AudioTest, PlayWithoutAPositionSoundsAtTheCameraOfThatMoment) {
  camera->transform.SetLocalPosition({3, 4, 5});
  engine::AudioSource* source = manager->Play("Solo");
  EXPECT_EQ(source->Owner().WorldPosition(), (Vec3{3, 4, 5}));
}

TEST_F(AudioTest, MusicAndEffectsSwitchIndependently) {
  auto& mixer = runtime.audio.mixer;
  manager->ToggleSFX(true);
  manager->ToggleMusic(false);
  // Both start at 1, a value the mixer should not give here, so a variable left unwritten shows up
  // in the checks.
  float music = 1, sfx = 1;
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", music));
  ASSERT_TRUE(mixer.GetFloat("SFXVolume", sfx));
  EXPECT_EQ(music, -80);
  EXPECT_EQ(sfx, 0);
  // Off must mean a gain of exactly 0, not merely a very small one.
  EXPECT_EQ(mixer.GroupGain(engine::MixerGroup::Music), 0);
  manager->ToggleMusic(true);
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", music));
  EXPECT_EQ(music, 0);
  // Switching the effects off must leave the music at 0, as read again below.
  manager->ToggleSFX(false);
  ASSERT_TRUE(mixer.GetFloat("SFXVolume", sfx));
  EXPECT_EQ(sfx, -80);
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", music));
  EXPECT_EQ(music, 0);
}

// A wrong name must give a null pointer and a log line, and must not leave a player sounding.
TEST_F(AudioTest, AnUnknownEffectLogsAndPlaysNothing) {
  engine::LogCapture log;
  EXPECT_EQ(manager->Play("Kazoo"), nullptr);
  EXPECT_TRUE(log.Contains("Sound effect not found: Kazoo"));
  EXPECT_EQ(runtime.audio.PlayingCount(), 0u);
}

}  // namespace
