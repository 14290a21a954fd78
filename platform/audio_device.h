// The SDL2 audio device: on its own thread it mixes the playing voices of engine::AudioSystem
// through the mixer's two groups, advancing each voice's device cursor. The frame thread hands
// it the group gains once per frame, so the device never reads the game's mixer table.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {
class AudioSystem;
}

namespace platform {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output; false (and silence) when there is none.
  bool Open(engine::AudioSystem& audio);
  void Close();
  // Frame thread: copies the mixer's group gains for the device.
  void UpdateGains();
  [[nodiscard]] bool IsOpen() const { return device_ != 0; }

  // Mixes `frames` mono samples at `rate` into `out` (also what the device thread calls).
  void Mix(float* out, int frames, int rate);

 private:
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  engine::AudioSystem* audio_ = nullptr;
  std::uint32_t device_ = 0;
  int rate_ = 44100;
  int channels_ = 1;
  std::atomic<float> musicGain_{1}, effectsGain_{1};
};

}  // namespace platform
