// The options: mute silences both mixer groups and survives a restart, every setting is saved
// and a bad saved one refused, and the chat link opens only its https setting.
#include <gtest/gtest.h>

#include "common/managers_fixture.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/time/frame_pacing.h"
#include "services/analytics.h"
#include "services/url_opener.h"
#include "ui/effects/bounce_effect.h"
#include "ui/effects/confetti.h"
#include "ui/options_menu.h"
#include "common/scene_fixture.h"

using namespace cobbleton;

namespace {

// Several settings live in statics and not in the menu itself (analytics, text scale, palette,
// battery saver), so what one test changes is visible to the next unless it is reset.
class OptionsMenuTest : public testing_support::ManagersTest {
 protected:
  void SetUp() override {
    ManagersTest::SetUp();
    options = MakeOptions();
  }
  void TearDown() override {
    // The shared settings back as a fresh process has them.
    options->LoadDefault();
    // The launcher is static and the chat link test's lambda holds a reference to a local vector,
    // so it must not outlive that test.
    UrlOpener::SetLauncher({});
    ManagersTest::TearDown();
  }
  // Each call adds a further menu to the same scene. Tests use a second one as the next start: it
  // has none of the first menu's own fields, while the statics and the mixer are shared by both.
  OptionsMenu* MakeOptions() {
    engine::SceneObject& o = scene().CreateObject("Options");
    auto* m = &o.AddComponent<OptionsMenu>();
    m->muteButton = engine::Ref<engine::SceneObject>(&o.CreateChild("Mute"));
    m->unmuteButton = engine::Ref<engine::SceneObject>(&o.CreateChild("Unmute"));
    m->keyHelp = engine::Ref<engine::SceneObject>(&o.CreateChild("KeyHelp"));
    return m;
  }
  float Decibels(const char* group) {
    // Starts at 1, a level no test expects, so a group that could not be read is not taken for 0
    // dB.
    float db = 1;
    EXPECT_TRUE(runtime.audio.mixer.GetFloat(group, db)) << group;
    return db;
  }
  OptionsMenu* options = nullptr;
};

TEST_F(OptionsMenuTest, AFirstStartHasSoundOnAndShowsTheMuteButton) {
  options->LoadDefault();
  EXPECT_FALSE(options->Muted());
  EXPECT_EQ(Decibels("MusicVolume"), 0);
  EXPECT_EQ(Decibels("SFXVolume"), 0);
  EXPECT_TRUE(options->muteButton->ActiveSelf());
  EXPECT_FALSE(options->unmuteButton->ActiveSelf());
}

TEST_F(OptionsMenuTest, MuteSilencesTheMixerAndSurvivesARestart) {
  options->LoadDefault();
  options->MuteAudio(true);
  EXPECT_EQ(Decibels("MusicVolume"), -80);
  EXPECT_EQ(Decibels("SFXVolume"), -80);
  EXPECT_FALSE(options->muteButton->ActiveSelf());
  EXPECT_TRUE(options->unmuteButton->ActiveSelf());
  SaveTable table;
  options->Save(SaveDataWrapper(table));

  // The next start: the mixer keeps nothing of its own.
  runtime.audio.mixer.SetFloat("MusicVolume", 0);
  // Both groups are put back to full so that the -80 found below must have been set by Load.
  runtime.audio.mixer.SetFloat("SFXVolume", 0);
  OptionsMenu* later = MakeOptions();
  later->Load(LoadDataWrapper(table));
  EXPECT_TRUE(later->Muted());
  EXPECT_EQ(Decibels("MusicVolume"), -80);
  EXPECT_EQ(Decibels("SFXVolume"), -80);
  EXPECT_TRUE(later->unmuteButton->ActiveSelf());
  later->MuteAudio(false);
  EXPECT_EQ(Decibels("MusicVolume"), 0);
  EXPECT_EQ(Decibels("SFXVolume"), 0);
}

// The expected levels are 20 times the base-10 logarithm of the volume: 0.5 gives about -6.02 and
// 0.1 gives -20. A volume of 0 has no finite logarithm and is expected at -80, the same level as
// mute.
TEST_F(OptionsMenuTest, VolumesSetTheirMixerGroupsAndMuteStillWins) {
  options->LoadDefault();
  options->SetMusicVolume(0.5f);
  options->SetEffectsVolume(0.1f);
  EXPECT_NEAR(Decibels("MusicVolume"), -6.02, 0.01);
  EXPECT_NEAR(Decibels("SFXVolume"), -20, 0.01);
  options->SetMusicVolume(0);
  EXPECT_EQ(Decibels("MusicVolume"), -80);
  options->SetMusicVolume(0.5f);
  // Muting overrides the mixer level but must keep the 0.5 itself; otherwise unmuting would have
  // nothing to return to.
  options->MuteAudio(true);
  EXPECT_EQ(Decibels("MusicVolume"), -80);
  options->MuteAudio(false);
  EXPECT_NEAR(Decibels("MusicVolume"), -6.02, 0.01) << "unmuting brings the chosen volume back";
}

TEST_F(OptionsMenuTest, EverySettingSurvivesARestart) {
  options->LoadDefault();
  std::vector<int> notations;
  options->SetMusicVolume(0.3f);
  options->SetEffectsVolume(0.7f);
  options->SetNotation(2);
  options->SetAnalyticsOn(false);
  options->SetLargeText(true);
  options->SetReducedMotion(true);
  options->SetKeyHelpShown(true);
  options->SetColourBlindPalette(true);
  options->SetBatterySaver(true);
  SaveTable table;
  options->Save(SaveDataWrapper(table));
  // Back to the defaults after saving: the static settings would otherwise still hold the saved
  // values, and the checks on the later menu would pass without a load.
  options->LoadDefault();
  EXPECT_TRUE(Analytics::Enabled());
  EXPECT_EQ(engine::Label::textScale, 1);
  EXPECT_FALSE(OptionsMenu::ColourBlindPaletteOn());
  EXPECT_FALSE(OptionsMenu::BatterySaverOn());

  OptionsMenu* later = MakeOptions();
  // Added before Load, since the notation is announced while loading.
  later->OnNotationChanged.Add([&](int n) { notations.push_back(n); });
  later->Load(LoadDataWrapper(table));
  EXPECT_FLOAT_EQ(later->MusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(later->EffectsVolume(), 0.7f);
  EXPECT_EQ(later->Notation(), 2);
  EXPECT_EQ(notations.back(), 2) << "the economy hears the notation";
  EXPECT_FALSE(later->AnalyticsOn());
  EXPECT_FALSE(Analytics::Enabled());
  EXPECT_TRUE(later->LargeText());
  EXPECT_FLOAT_EQ(engine::Label::textScale, OptionsMenu::kLargeText);
  EXPECT_TRUE(OptionsMenu::ReducedMotionWanted());
  EXPECT_TRUE(later->keyHelp->ActiveSelf());
  EXPECT_TRUE(OptionsMenu::ColourBlindPaletteOn());
  EXPECT_TRUE(engine::Image::patternedFills) << "the bars take their pattern with the palette";
  EXPECT_TRUE(OptionsMenu::BatterySaverOn());
  EXPECT_TRUE(engine::FramePacing::batterySaver) << "the window's loop hears the battery saver";
}

// Each round spoils a single tag: a volume above 1 or not a number, a notation one past the
// accepted 2, a negative text size, a string or an int where a bool belongs. The refused setting
// ends at its default.
TEST_F(OptionsMenuTest, ABadSavedSettingIsRefusedAndLoggedWhileTheOthersLoad) {
  const struct {
    const char* tag;
    SaveValue value;
  } cases[] = {
      {"musicVolume", 1.5f}, {"effectsVolume", std::nanf("")}, {"notation", 3},
      {"textSize", -1},      {"audioMuted", std::string("yes")},
      {"colourBlindPalette", 1}, {"batterySaver", std::string("on")},
  };
  for (const auto& c : cases) {
    options->LoadDefault();
    SaveTable table;
    options->SetReducedMotion(true);
    options->Save(SaveDataWrapper(table));
    // Set after Save, because saving writes the menu's own good value under the same tag.
    table.Set(c.tag, c.value);
    OptionsMenu* later = MakeOptions();
    engine::LogCapture log;
    later->Load(LoadDataWrapper(table));
    EXPECT_TRUE(log.Contains(std::string("\"") + c.tag + "\"")) << c.tag;
    EXPECT_TRUE(OptionsMenu::ReducedMotionWanted()) << c.tag << ": the other settings load";
    EXPECT_FLOAT_EQ(later->MusicVolume(), 1) << c.tag;
    EXPECT_EQ(later->Notation(), 0) << c.tag;
    EXPECT_FALSE(later->Muted()) << c.tag;
  }
}

TEST_F(OptionsMenuTest, TheChatLinkOpensOnlyItsHttpsSetting) {
  std::vector<std::string> opened;
  UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
    // The address is expected as the second argument, and at() throws if it is missing. Returning
    // true stands for a launch that worked.
    opened.push_back(argv.at(1));
    return true;
  });
  options->chatInviteAddress = "https://chat.example.org/invite";
  EXPECT_TRUE(options->OpenChatInvite());
  // The third address has the right scheme but also spaces and shell characters, so https alone is
  // not enough. The list checked at the end holds one entry, which shows that none of these
  // reached the launcher.
  for (const char* address : {"http://chat.example.org/invite", "file:///home", "https://x.example/;rm -rf ~", ""}) {
    options->chatInviteAddress = address;
    EXPECT_FALSE(options->OpenChatInvite()) << address;
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://chat.example.org/invite"});
}

}  // namespace

namespace {

class ReducedMotionTest : public testing_support::SceneTest {
 protected:
  void SetUp() override { options = &scene().CreateObject("Options").AddComponent<OptionsMenu>(); }
  // Reduced motion is read through a static, so it is switched off here; otherwise it would stay
  // on for later tests.
  void TearDown() override { options->SetReducedMotion(false); }
  OptionsMenu* options = nullptr;
};

TEST_F(ReducedMotionTest, ABounceKeepsStillAndConfettiLeavesOutItsShower) {
  options->SetReducedMotion(true);
  engine::SceneObject& marker = scene().CreateObject("Marker");
  marker.transform.SetLocalPosition({0, 5, 0});
  auto& bounce = marker.AddComponent<BounceEffect>();
  bounce.animation = engine::Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}, engine::WrapMode::Loop,
                                   engine::WrapMode::Loop);
  bounce.displacement = 2;
  engine::SceneObject& party = scene().CreateObject("Confetti");
  // Held inactive until blast and shower are assigned, so that the confetti wakes with both
  // effects in place.
  party.SetActive(false);
  auto& blast = party.CreateChild("Blast").AddComponent<engine::ParticleEffect>();
  auto& shower = party.CreateChild("Shower").AddComponent<engine::ParticleEffect>();
  auto& confetti = party.AddComponent<Confetti>();
  confetti.blast = blast;
  confetti.shower = shower;
  party.SetActive(true);
  Seconds(3);
  EXPECT_EQ(marker.transform.LocalPosition().y, 5);
  EXPECT_FALSE(shower.IsPlaying());
}

}  // namespace
