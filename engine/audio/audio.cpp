/*
 * Keeps the list of playing voices, and the sources and mixer around it. A source starts a voice
 * through the runtime's AudioSystem and holds only its id; once Stop or Advance takes the voice
 * out, that id counts as not playing. The mutex guards the list against the device and is not
 * recursive, so code holding DeviceMutex() must not call the voice methods.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {

bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  decibels = it->second;
  return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
  // Every 20 dB is a factor of ten, so -20 gives 0.1. At -80 the formula would still give 0.0001;
  // the cut makes it true silence.
  if (decibels <= -80.0f) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GroupGain(MixerGroup group) const {
  // A parameter that was never set leaves 0 dB, a gain of 1.
  float db = 0;
  GetFloat(group == MixerGroup::Music ? "MusicVolume" : "SFXVolume", db);
  return DecibelsToGain(db);
}

std::uint64_t AudioSystem::Play(std::shared_ptr<const AudioClip> clip, float volume, MixerGroup group, bool loop) {
  if (!clip) return 0;
  std::lock_guard lock(mutex_);
  Voice v;
  // Ids start at 1, so 0 can mean no voice, as it does for a null clip.
  v.id = ++nextId_;
  v.clip = std::move(clip);
  v.volume = volume;
  v.group = group;
  v.loop = loop;
  voices_.push_back(std::move(v));
  return nextId_;
}

void AudioSystem::Stop(std::uint64_t voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void AudioSystem::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioSystem::SetVolume(std::uint64_t voice, float volume) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_) {
    if (v.id == voice) v.volume = volume;
  }
}

bool AudioSystem::IsPlaying(std::uint64_t voice) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void AudioSystem::Advance(double realSeconds) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_) v.elapsed += realSeconds;
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.elapsed >= v.clip->Length(); });
}

std::size_t AudioSystem::PlayingCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

std::shared_ptr<const AudioClip> AudioSystem::FindClip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  auto& audio = GetRuntime().audio;
  // Ends the old voice first, so a source holds at most one; with a null clip it falls silent and
  // its id becomes 0.
  if (voice_) audio.Stop(voice_);
  voice_ = audio.Play(clip, volume, group, loop);
}

void AudioSource::Stop() {
  if (!voice_) return;
  GetRuntime().audio.Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ != 0 && GetRuntime().audio.IsPlaying(voice_); }

Vec3 AudioSource::Position() const { return Owner().WorldPosition(); }

}  // namespace engine
