/*
 * Turns an effect's name into a sound: the look-up gives its clips, one is drawn at random, and a
 * pooled player is placed, set up and started. The shorter forms of Play fill in position or
 * volume and end in the form that takes a clip. Awake has to run before names can be found, since
 * it builds the look-up. The music and effects switches and levels are kept apart from this and
 * written to the mixer together.
 */
#include "ui/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/random.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"
#include "ui/effects/face_camera.h"

namespace cobbleton {

void AudioManager::Awake() {
  // A manager that is refused as the instance stops here with an empty look-up.
  if (!RegisterInstance(this)) return;
  sfxLookup.clear();
  for (const SoundEffect& effect : Effects) {
    // Also by clip name in the audio model, for tools and direct plays that look clips up.
    for (const auto& clip : effect.Clips) {
      if (clip && !clip->name.empty()) GetRuntime().audio.AddClip(clip);
    }
    // emplace keeps the first entry, so for a repeated name the earlier clips are played and the
    // later ones are only reported.
    if (!sfxLookup.emplace(effect.Name, effect.Clips).second) {
      engine::Log::Warning("Sound effect named twice: " + effect.Name);
    }
  }
}

const std::vector<std::shared_ptr<const engine::AudioClip>>* AudioManager::Clips(std::string_view name) const {
  auto it = sfxLookup.find(name);
  return it == sfxLookup.end() ? nullptr : &it->second;
}

engine::Vec3 AudioManager::CameraPosition() {
  engine::Camera* cam = MainCamera(GetScene());
  // Without a main camera the sound is placed at the world origin.
  return cam ? cam->Owner().WorldPosition() : engine::Vec3{};
}

engine::AudioSource* AudioManager::Play(std::string_view effectName) {
  return Play(effectName, CameraPosition(), 1);
}

engine::AudioSource* AudioManager::Play(std::string_view effectName, float volume) {
  return Play(effectName, CameraPosition(), volume);
}

engine::AudioSource* AudioManager::Play(std::string_view effectName, engine::Vec3 position) {
  return Play(effectName, position, 1);
}

engine::AudioSource* AudioManager::Play(std::string_view effectName, engine::Vec3 position, float volume) {
  auto it = sfxLookup.find(effectName);
  if (it == sfxLookup.end() || it->second.empty()) {
    engine::Log::Warning("Sound effect not found: " + std::string(effectName));
    return nullptr;
  }
  const auto& clips = it->second;
  // Relies on Range leaving out its upper end: three clips give 0, 1 or 2. The empty list was
  // turned away above, as it has no valid index.
  const int index = GetRandom().Range(0, static_cast<int>(clips.size()));
  return Play(clips[static_cast<std::size_t>(index)], position, volume);
}

engine::AudioSource* AudioManager::Play(std::shared_ptr<const engine::AudioClip> clip, engine::Vec3 position,
                                        float volume) {
  ObjectPool* pool = ObjectPool::Instance();
  if (!pool) {
    engine::Log::Warning("Object does not exist");
    return nullptr;
  }
  engine::SceneObject* player = pool->GetFromPool("Audio Source");
  if (!player) return nullptr;
  engine::AudioSource* source = player->GetComponent<engine::AudioSource>();
  if (!source) {
    engine::Log::Warning("Audio Source has no sound source");
    // Given back before leaving, or each failed call would keep a player out of the pool.
    pool->ReturnToPool(*player);
    return nullptr;
  }
  // A pooled player may still hold the values of its last use, so clip, place, volume and loop are
  // all set before it starts.
  source->clip = std::move(clip);
  player->SetWorldPosition(position);
  source->volume = volume;
  source->loop = false;
  source->Play();
  return source;
}

float AudioManager::LevelToDecibels(float level) {
  // Written as a negation so that NaN ends here too, along with zero and negative levels, for
  // which the logarithm has no finite value.
  if (!(level > 0)) return kOffDecibels;
  // A level of 0.5 gives about -6 dB and 0.0001 gives -80; anything lower is held at -80.
  return std::clamp(20 * std::log10(std::min(level, 1.0f)), kOffDecibels, kOnDecibels);
}

void AudioManager::ToggleMusic(bool value) {
  musicOn_ = value;
  // The level is kept while the group is off, so switching on again brings it back.
  GetRuntime().audio.mixer.SetFloat("MusicVolume", value ? LevelToDecibels(musicLevel_) : kOffDecibels);
}

void AudioManager::ToggleSFX(bool value) {
  sfxOn_ = value;
  GetRuntime().audio.mixer.SetFloat("SFXVolume", value ? LevelToDecibels(sfxLevel_) : kOffDecibels);
}

void AudioManager::SetMusicLevel(float level) {
  // clamp would pass NaN through, so a level that is not finite becomes 1.
  musicLevel_ = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
  // Writes the new level through the stored switch, so changing the level of a muted group leaves
  // it silent.
  ToggleMusic(musicOn_);
}

void AudioManager::SetSFXLevel(float level) {
  sfxLevel_ = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
  ToggleSFX(sfxOn_);
}

engine::SceneObject& CreateAudioManager(engine::Scene& scene, std::vector<SoundEffect> effects) {
  engine::SceneObject& obj = scene.CreateObject("AudioManager");
  // The effects go in with the constructor, so they are in place before Awake reads them.
  obj.AddComponent<AudioManager>(std::move(effects));
  return obj;
}

}  // namespace cobbleton
