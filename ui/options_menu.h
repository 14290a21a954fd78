// The options panel's settings, each saved with the game: sound muted ("audioMuted"), the music
// and effect volumes ("musicVolume", "effectsVolume", 0 to 1), the number notation ("notation":
// 0 short, 1 scientific, 2 engineering; short by default), analytics on or off ("analyticsOn"),
// the text size ("textSize": 0 normal, 1 large), reduced motion ("reducedMotion") and the
// development keys' help shown ("showKeyHelp"), the colour-blind palette ("colourBlindPalette",
// ui/accessibility.h) and the battery saver ("batterySaver": at most 30 frames a second,
// engine/time/frame_pacing.h). A saved value of the wrong kind or out of range is refused and
// logged; the others load.
//
// Muting switches both mixer groups through the audio manager and shows the unmute button in
// place of the mute button. The chat invitation opens only the https address the scene gives
// (chatInviteAddress, from content/options.json), never a typed or saved text.
//
// The notation belongs to the economy, which stands above this room: OnNotationChanged carries
// the choice, and the scene hands it on.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"

namespace cobbleton {

class OptionsMenu : public engine::Component, public ISaveLoad {
 public:
  static constexpr int kNotationCount = 3;
  static constexpr float kLargeText = 1.2f;
  static constexpr float kVolumeStep = 0.1f;

  engine::Ref<engine::SceneObject> muteButton, unmuteButton;
  // The panel's value labels; any may be absent.
  engine::Ref<engine::Label> musicText, effectsText, notationText, analyticsText, textSizeText, motionText, keyHelpText;
  engine::Ref<engine::Label> paletteText, batterySaverText;
  engine::Ref<engine::Image> musicBar, effectsBar;
  // The development keys' help panel the option shows.
  engine::Ref<engine::SceneObject> keyHelp;
  std::string chatInviteAddress;

  engine::Event<int> OnNotationChanged;

  [[nodiscard]] bool Muted() const { return muted; }
  void SetMuted(bool value);
  // For the two buttons: the mute button passes true, the unmute button false.
  void MuteAudio(bool mute) { SetMuted(mute); }

  [[nodiscard]] float MusicVolume() const { return musicVolume; }
  [[nodiscard]] float EffectsVolume() const { return effectsVolume; }
  void SetMusicVolume(float level);
  void SetEffectsVolume(float level);
  [[nodiscard]] int Notation() const { return notation; }
  void SetNotation(int value);
  void NextNotation() { SetNotation((notation + 1) % kNotationCount); }
  [[nodiscard]] bool AnalyticsOn() const { return analyticsOn; }
  void SetAnalyticsOn(bool on);
  [[nodiscard]] bool LargeText() const { return largeText; }
  void SetLargeText(bool large);
  // Effects that bounce, shake or burst keep still while it is on (ReducedMotionWanted).
  void SetReducedMotion(bool reduced);
  [[nodiscard]] static bool ReducedMotionWanted();
  [[nodiscard]] bool KeyHelpShown() const { return keyHelpShown; }
  void SetKeyHelpShown(bool shown);
  [[nodiscard]] static bool ColourBlindPaletteOn();
  void SetColourBlindPalette(bool on);
  [[nodiscard]] static bool BatterySaverOn();
  void SetBatterySaver(bool on);

  // Opens chatInviteAddress with the desktop's URL handler; false (logged) when it is not a
  // plain https address or could not be opened.
  bool OpenChatInvite() const;

  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  // No save: sound on at full volume, short notation, analytics on, normal text, full motion,
  // no key help, the usual palette, no battery saver.
  void LoadDefault() override;

 private:
  void ShowValues();

  bool muted = false;
  float musicVolume = 1, effectsVolume = 1;
  int notation = 0;
  bool analyticsOn = true;
  bool largeText = false;
  bool keyHelpShown = false;
};

}  // namespace cobbleton
