/*
 * Opens an SDL float output and fills its buffers with linearly resampled voices. Open settles the
 * rate and channel count that Callback later uses; Callback has Mix produce one mono run, then
 * copies it to each channel. Voices are read under the audio system's device mutex, while the
 * gains cross threads as atomics.
 */
#include "platform/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace platform {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(engine::AudioSystem& audio) {
  audio_ = &audio;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Info(std::string("No audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  // SDL may change the rate and channel count but not the sample format, so Callback can treat the
  // stream as floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    engine::Log::Info(std::string("No audio device: ") + SDL_GetError());
    return false;
  }
  rate_ = have.freq;
  channels_ = have.channels;
  UpdateGains();
  // SDL opens devices paused, so the rate, channels and gains are in place before the first
  // callback.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Close() {
  // SDL waits for a running callback to finish, so none uses this object after the close.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void AudioDevice::UpdateGains() {
  if (!audio_) return;
  musicGain_ = audio_->mixer.GroupGain(engine::MixerGroup::Music);
  effectsGain_ = audio_->mixer.GroupGain(engine::MixerGroup::Effects);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(sizeof(float)) / device->channels_;
  // The mono mix goes into the first `frames` floats, then spreads to every channel.
  device->Mix(out, frames, device->rate_);
  // Runs backwards because frame i is written at i * channels or later, which leaves the mono
  // samples still to be read intact.
  for (int i = frames - 1; i >= 0; --i)
    for (int c = device->channels_ - 1; c >= 0; --c) out[i * device->channels_ + c] = out[i];
}

void AudioDevice::Mix(float* out, int frames, int rate) {
  std::fill(out, out + frames, 0.0f);
  if (!audio_ || rate <= 0) return;
  const float music = musicGain_, effects = effectsGain_;
  std::lock_guard lock(audio_->DeviceMutex());
  for (engine::Voice& v : audio_->VoicesLocked()) {
    const engine::AudioClip& clip = *v.clip;
    const std::size_t size = clip.samples.size();
    if (size == 0) continue;
    const float gain = v.volume * (v.group == engine::MixerGroup::Music ? music : effects);
    // The cursor counts device samples; the clip may run at another rate.
    const double step = static_cast<double>(clip.sampleRate) / rate;
    for (int i = 0; i < frames; ++i) {
      // A 22050 Hz clip on a 44100 Hz device has step 0.5, so cursor 3 reads halfway between
      // samples 1 and 2.
      double pos = static_cast<double>(v.deviceCursor + static_cast<std::size_t>(i)) * step;
      if (v.loop) pos = std::fmod(pos, static_cast<double>(size));
      const auto index = static_cast<std::size_t>(pos);
      if (index >= size) break;
      const float frac = static_cast<float>(pos - static_cast<double>(index));
      const float a = clip.samples[index];
      // Past the last sample a loop blends into its first, while a one-shot fades towards zero.
      const float b = index + 1 < size ? clip.samples[index + 1] : (v.loop ? clip.samples[0] : 0.0f);
      out[i] += (a + (b - a) * frac) * gain;
    }
    v.deviceCursor += static_cast<std::size_t>(frames);
  }
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
