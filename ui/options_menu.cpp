/*
 * Each setter puts one option into force, storing it in a member or in a flag the engine shares,
 * telling the audio manager or analytics where they are concerned, and most then redraw the panel
 * through ShowValues. Reduced motion, the palette and the battery saver have no member here, so
 * the shared state is their only copy and both Save and ShowValues read it back from there. Load
 * puts every option on its default first, then lets each readable, valid saved value replace it
 * through the same setters.
 */
#include "ui/options_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/motion.h"
#include "engine/time/frame_pacing.h"
#include "engine/scene/scene_object.h"
#include "services/analytics.h"
#include "services/url_opener.h"
#include "ui/accessibility.h"
#include "ui/audio_manager.h"

namespace cobbleton {
namespace {

// Indexed by the saved notation number, so a changed order would show the wrong name for existing
// saves.
const char* const kNotationNames[OptionsMenu::kNotationCount] = {"Short", "Scientific", "Engineering"};

void Refused(const std::string& tag, const std::string& why) {
  engine::Log::Warning("Refused the saved \"" + tag + "\": " + why);
}

// A saved level from 0 to 1.
std::optional<float> SavedLevel(const LoadDataWrapper& data, const std::string& tag) {
  const auto v = data.TryLoadData<float>(tag);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
  // empty result leaves the default from LoadDefault standing.
  if (v && !(*v >= 0 && *v <= 1)) {
    Refused(tag, "is not a volume from 0 to 1");
    return std::nullopt;
  }
  return v;
}

std::string OnOff(bool on) { return on ? "On" : "Off"; }
// Rounds instead of cutting off: 0.456 becomes 45.6 and shows as "46%".
std::string PercentOf(float level) { return std::to_string(static_cast<int>(std::lround(level * 100))) + "%"; }

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get()) l->text = text;
}

void SetFill(const engine::Ref<engine::Image>& image, float fill) {
  if (engine::Image* i = image.Get()) i->fillAmount = fill;
}

}  // namespace

// The two toggles take "sound on", hence the inverted value. The volume levels are not touched, so
// unmuting needs no restoring of them.
void OptionsMenu::SetMuted(bool value) {
  muted = value;
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->ToggleMusic(!value);
    audio->ToggleSFX(!value);
  }
  if (engine::SceneObject* b = muteButton.Get()) b->SetActive(!value);
  if (engine::SceneObject* b = unmuteButton.Get()) b->SetActive(value);
}

void OptionsMenu::SetMusicVolume(float level) {
  // std::clamp would let NaN through, so finiteness is tested first. Anything not finite, negative
  // infinity included, becomes full volume; 1.3 becomes 1 and -0.2 becomes 0.
  musicVolume = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
  if (AudioManager* audio = AudioManager::Instance()) audio->SetMusicLevel(musicVolume);
  ShowValues();
}

void OptionsMenu::SetEffectsVolume(float level) {
  effectsVolume = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
  if (AudioManager* audio = AudioManager::Instance()) audio->SetSFXLevel(effectsVolume);
  ShowValues();
}

void OptionsMenu::SetNotation(int value) {
  // ShowValues uses this number as an index into kNotationNames, so it has to stay from 0 to 2.
  notation = std::clamp(value, 0, kNotationCount - 1);
  // Raised even when the number is unchanged. Loading a save with notation 2 therefore raises 0
  // from LoadDefault, then 2.
  OnNotationChanged.Raise(notation);
  ShowValues();
}

void OptionsMenu::SetAnalyticsOn(bool on) {
  analyticsOn = on;
  Analytics::SetEnabled(on);
  ShowValues();
}

void OptionsMenu::SetLargeText(bool large) {
  largeText = large;
  // The scale is static and so shared by the engine's labels, not just this panel's; it outlives
  // the menu until another call sets it.
  engine::Label::textScale = large ? kLargeText : 1.0f;
  ShowValues();
}

void OptionsMenu::SetReducedMotion(bool reduced) {
  engine::Motion::reduced = reduced;
  ShowValues();
}

bool OptionsMenu::ReducedMotionWanted() { return engine::Motion::reduced; }

void OptionsMenu::SetKeyHelpShown(bool shown) {
  keyHelpShown = shown;
  if (engine::SceneObject* help = keyHelp.Get()) help->SetActive(shown);
  ShowValues();
}

bool OptionsMenu::ColourBlindPaletteOn() { return ColourBlindPalette::On(); }

void OptionsMenu::SetColourBlindPalette(bool on) {
  ColourBlindPalette::SetOn(on);
  ShowValues();
}

bool OptionsMenu::BatterySaverOn() { return engine::FramePacing::batterySaver; }

void OptionsMenu::SetBatterySaver(bool on) {
  engine::FramePacing::batterySaver = on;
  ShowValues();
}

bool OptionsMenu::OpenChatInvite() const { return UrlOpener::Open(chatInviteAddress); }

// Rewrites every value from current state, so a setter must store its new value before calling
// this.
void OptionsMenu::ShowValues() {
  SetText(musicText, PercentOf(musicVolume));
  SetText(effectsText, PercentOf(effectsVolume));
  SetFill(musicBar, musicVolume);
  SetFill(effectsBar, effectsVolume);
  SetText(notationText, kNotationNames[notation]);
  SetText(analyticsText, OnOff(analyticsOn));
  SetText(textSizeText, largeText ? "Large" : "Normal");
  SetText(motionText, engine::Motion::reduced ? "Reduced" : "Full");
  SetText(keyHelpText, OnOff(keyHelpShown));
  SetText(paletteText, OnOff(ColourBlindPalette::On()));
  SetText(batterySaverText, OnOff(engine::FramePacing::batterySaver));
}

// The tags and value types have to match those Load asks for: textSize goes out as the number 0 or
// 1, not as a bool.
void OptionsMenu::Save(SaveDataWrapper saveData) {
  saveData.Add("audioMuted", muted);
  saveData.Add("musicVolume", musicVolume);
  saveData.Add("effectsVolume", effectsVolume);
  saveData.Add("notation", notation);
  saveData.Add("analyticsOn", analyticsOn);
  saveData.Add("textSize", largeText ? 1 : 0);
  saveData.Add("reducedMotion", engine::Motion::reduced);
  saveData.Add("showKeyHelp", keyHelpShown);
  saveData.Add("colourBlindPalette", ColourBlindPalette::On());
  saveData.Add("batterySaver", engine::FramePacing::batterySaver);
}

void OptionsMenu::Load(LoadDataWrapper loadedData) {
  // A setting the save does not hold (an older save) takes its default, not what an earlier
  // game of this process left in the shared settings.
  LoadDefault();
  if (const auto v = loadedData.TryLoadData<bool>("audioMuted")) SetMuted(*v);
  if (const auto v = SavedLevel(loadedData, "musicVolume")) SetMusicVolume(*v);
  if (const auto v = SavedLevel(loadedData, "effectsVolume")) SetEffectsVolume(*v);
  if (const auto v = loadedData.TryLoadData<std::int32_t>("notation")) {
    // Checked here because SetNotation would clamp: a saved 7 would quietly turn into 2, whereas
    // this logs it and keeps the default 0.
    if (*v >= 0 && *v < kNotationCount)
      SetNotation(*v);
    else
      Refused("notation", std::to_string(*v) + " is not 0 (short), 1 (scientific) or 2 (engineering)");
  }
  if (const auto v = loadedData.TryLoadData<bool>("analyticsOn")) SetAnalyticsOn(*v);
  if (const auto v = loadedData.TryLoadData<std::int32_t>("textSize")) {
    if (*v == 0 || *v == 1)
      SetLargeText(*v == 1);
    else
      Refused("textSize", std::to_string(*v) + " is not 0 (normal) or 1 (large)");
  }
  if (const auto v = loadedData.TryLoadData<bool>("reducedMotion")) SetReducedMotion(*v);
  if (const auto v = loadedData.TryLoadData<bool>("showKeyHelp")) SetKeyHelpShown(*v);
  if (const auto v = loadedData.TryLoadData<bool>("colourBlindPalette")) SetColourBlindPalette(*v);
  if (const auto v = loadedData.TryLoadData<bool>("batterySaver")) SetBatterySaver(*v);
  ShowValues();
}

// Goes through the setters, not the members, so that the audio manager, analytics, the shared
// engine flags and the notation's listeners are reset as well.
void OptionsMenu::LoadDefault() {
  SetMuted(false);
  SetMusicVolume(1);
  SetEffectsVolume(1);
  SetNotation(0);
  SetAnalyticsOn(true);
  SetLargeText(false);
  SetReducedMotion(false);
  SetKeyHelpShown(false);
  SetColourBlindPalette(false);
  SetBatterySaver(false);
}

}  // namespace cobbleton
