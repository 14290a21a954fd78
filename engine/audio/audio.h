// The audio model: clips of PCM samples, sources that play them, and a mixer with named volume
// parameters in decibels over two groups (music and effects).
//
// The game only sets state. A device mixes it: the desktop device pulls the playing voices on
// its own thread; headless there is no device and a clip simply ends after its length of real
// time (AudioSystem::Advance), so the game sees the same "is it playing" either way.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;  // mono, -1 .. 1
  [[nodiscard]] double Length() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

enum class MixerGroup { Music = 0, Effects = 1 };

// Named volume parameters in decibels. The game's are "MusicVolume" and "SFXVolume".
class AudioMixer {
 public:
  void SetFloat(const std::string& name, float decibels) { params_[name] = decibels; }
  bool GetFloat(const std::string& name, float& decibels) const;
  // Linear gain of a group, from its parameter (0 dB = 1, -80 dB and below = silence).
  [[nodiscard]] float GroupGain(MixerGroup group) const;
  static float DecibelsToGain(float decibels);

 private:
  std::map<std::string, float> params_;
};

// One playing instance of a clip, as the device sees it.
struct Voice {
  std::uint64_t id = 0;
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  MixerGroup group = MixerGroup::Effects;
  bool loop = false;
  double elapsed = 0;          // real seconds played, advanced by the frame loop
  std::size_t deviceCursor = 0;  // samples mixed by the device
};

class AudioSystem {
 public:
  AudioMixer mixer;

  std::uint64_t Play(std::shared_ptr<const AudioClip> clip, float volume, MixerGroup group, bool loop);
  void Stop(std::uint64_t voice);
  void StopAll();
  void SetVolume(std::uint64_t voice, float volume);
  [[nodiscard]] bool IsPlaying(std::uint64_t voice) const;
  // Ends voices whose clip has run out after `realSeconds` more of play.
  void Advance(double realSeconds);
  [[nodiscard]] std::size_t PlayingCount() const;

  // For the device: lock, then read and advance voice cursors.
  [[nodiscard]] std::mutex& DeviceMutex() { return mutex_; }
  [[nodiscard]] std::vector<Voice>& VoicesLocked() { return voices_; }

  // Clips by name, loaded by the game's content.
  void AddClip(std::shared_ptr<const AudioClip> clip) { clips_[clip->name] = std::move(clip); }
  [[nodiscard]] std::shared_ptr<const AudioClip> FindClip(const std::string& name) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::uint64_t nextId_ = 0;
};

// A scene object's sound player.
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  MixerGroup group = MixerGroup::Effects;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  [[nodiscard]] bool IsPlaying() const;
  // Position of the sound in the world (for a device that pans; the desktop mix is mono).
  [[nodiscard]] Vec3 Position() const;

 protected:
  void Awake() override;
  void OnDisable() override { Stop(); }

 private:
  std::uint64_t voice_ = 0;
};

}  // namespace engine
