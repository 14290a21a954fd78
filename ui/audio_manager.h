// Every sound effect of the game goes through AudioManager: callers name an effect and
// optionally a world position and a volume; one of its clips is picked at random and played
// once on a sound player from the pool ("Audio Source"). It also switches the music and the
// effects mixer groups on and off (the options menu's mute).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "ui/sound_effect.h"

namespace cobbleton {

class AudioManager : public engine::Component, public engine::SingleInstance<AudioManager> {
 public:
  static constexpr float kOnDecibels = 0;
  static constexpr float kOffDecibels = -80;  // the mixer's silence

  explicit AudioManager(std::vector<SoundEffect> effects = {}) : Effects(std::move(effects)) {}

  // Set before the manager's object first becomes active; the look-up is built from it then.
  std::vector<SoundEffect> Effects;

  // At the main camera's position, volume 1.
  engine::AudioSource* Play(std::string_view effectName);
  // At the main camera's position, at `volume`.
  engine::AudioSource* Play(std::string_view effectName, float volume);
  // At a world position, volume 1.
  engine::AudioSource* Play(std::string_view effectName, engine::Vec3 position);
  // The full form. An unknown name or an effect without clips logs a warning and plays nothing.
  // Returns the sound player, or nullptr.
  engine::AudioSource* Play(std::string_view effectName, engine::Vec3 position, float volume);
  // A given clip on a pooled player (a builder's spawn clip, a card's reveal, a voice line).
  engine::AudioSource* Play(std::shared_ptr<const engine::AudioClip> clip, engine::Vec3 position, float volume);

  // "MusicVolume" / "SFXVolume" to the group's level (on; 0 dB at full level) or -80 dB (off);
  // the groups are independent.
  void ToggleMusic(bool value);
  void ToggleSFX(bool value);
  // A group's level from 0 (silent) to 1 (0 dB), the player's volume; it sounds while the group
  // is on. Values outside are taken to the nearest end.
  void SetMusicLevel(float level);
  void SetSFXLevel(float level);
  // The decibels of a level: 20 log10(level), -80 dB at most as quiet.
  [[nodiscard]] static float LevelToDecibels(float level);

  [[nodiscard]] bool HasEffect(std::string_view name) const { return sfxLookup.find(name) != sfxLookup.end(); }
  [[nodiscard]] const std::vector<std::shared_ptr<const engine::AudioClip>>* Clips(std::string_view name) const;

 protected:
  void Awake() override;

 private:
  [[nodiscard]] engine::Vec3 CameraPosition();

  std::map<std::string, std::vector<std::shared_ptr<const engine::AudioClip>>, std::less<>> sfxLookup;
  bool musicOn_ = true, sfxOn_ = true;
  float musicLevel_ = 1, sfxLevel_ = 1;
};

// Places the manager with its effects (see LoadSoundEffects).
engine::SceneObject& CreateAudioManager(engine::Scene& scene, std::vector<SoundEffect> effects);

}  // namespace cobbleton
