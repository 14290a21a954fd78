/*
 * Turns a JSON recipe into finished samples. The whole recipe is read and range-checked before the
 * buffer is made, so the render loop can divide by durations, frequencies and the sample rate
 * without testing them. Each layer is then added into one shared buffer as oscillator times
 * envelope, and the sum is scaled once at the end. The layers share one seeded noise generator, so
 * their order in the recipe decides which draws a noise layer gets.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/random.h"
#include "engine/math/vec.h"

namespace engine {

namespace {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Layer {
  Wave wave = Wave::Sine;
  double start = 0, duration = 0.1, freq = 440, freqEnd = 440;
  bool expSweep = false;
  double attack = 0.005, decay = 0, release = 0.01, gain = 1;
  double vibratoHz = 0, vibratoDepth = 0;
};

// Accepts a null `error`, and returns false so that a reader can report and give up in one
// statement.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// A missing key leaves `out` alone, so whatever the caller put there is the default. A number out
// of range has already been stored when this returns false, so the caller must drop the result.
bool ReadNumber(const nlohmann::json& j, const char* key, double& out, std::string* error, double min, double max) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number()) return Fail(error, std::string("\"") + key + "\" must be a number");
  out = j[key].get<double>();
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(out >= min && out <= max)) {
    return Fail(error, std::string("\"") + key + "\" must lie in [" + std::to_string(min) + ", " + std::to_string(max) + "]");
  }
  return true;
}

bool ReadLayer(const nlohmann::json& j, Layer& layer, std::string* error) {
  if (!j.is_object()) return Fail(error, "a layer must be an object");
  if (j.contains("wave")) {
    if (!j["wave"].is_string()) return Fail(error, "\"wave\" must be a string");
    const std::string w = j["wave"].get<std::string>();
    if (w == "sine") layer.wave = Wave::Sine;
    else if (w == "square") layer.wave = Wave::Square;
    else if (w == "triangle") layer.wave = Wave::Triangle;
    else if (w == "saw") layer.wave = Wave::Saw;
    else if (w == "noise") layer.wave = Wave::Noise;
    else return Fail(error, "unknown wave \"" + w + "\"");
  }
  if (j.contains("sweep")) {
    if (!j["sweep"].is_string()) return Fail(error, "\"sweep\" must be a string");
    const std::string s = j["sweep"].get<std::string>();
    if (s != "linear" && s != "exp") return Fail(error, "unknown sweep \"" + s + "\"");
    layer.expSweep = s == "exp";
  }
  if (!ReadNumber(j, "start", layer.start, error, 0, 10)) return false;
  if (!ReadNumber(j, "duration", layer.duration, error, 0.001, 10)) return false;
  if (!ReadNumber(j, "freq", layer.freq, error, 1, 20000)) return false;
  // Set after `freq` is read and before `freqEnd`: a layer without `freqEnd` then holds its own
  // pitch instead of sliding to 440.
  layer.freqEnd = layer.freq;
  if (!ReadNumber(j, "freqEnd", layer.freqEnd, error, 1, 20000)) return false;
  if (!ReadNumber(j, "attack", layer.attack, error, 0, 10)) return false;
  if (!ReadNumber(j, "decay", layer.decay, error, 0, 10)) return false;
  if (!ReadNumber(j, "release", layer.release, error, 0, 10)) return false;
  if (!ReadNumber(j, "gain", layer.gain, error, 0, 10)) return false;
  if (!ReadNumber(j, "vibratoHz", layer.vibratoHz, error, 0, 100)) return false;
  if (!ReadNumber(j, "vibratoDepth", layer.vibratoDepth, error, 0, 1)) return false;
  return true;
}

double Oscillator(Wave wave, double phase, Random& noise) {
  // Phase counts cycles, so only the fraction matters: 2.75 gives 0.75, where a triangle reads 3 -
  // 4 * 0.75 = 0 and a saw 0.5.
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return std::sin(2 * 3.14159265358979323846 * p);
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Noise: return noise.Value01() * 2 - 1;
  }
  return 0;
}

}  // namespace

std::optional<AudioClip> SynthesiseClip(const nlohmann::json& recipe, std::string name, std::string* error) {
  if (!recipe.is_object()) {
    Fail(error, "a clip recipe must be an object");
    return std::nullopt;
  }
  double sampleRate = 22050, gain = 0.8, seed = 1;
  if (!ReadNumber(recipe, "sampleRate", sampleRate, error, 8000, 96000)) return std::nullopt;
  if (!ReadNumber(recipe, "gain", gain, error, 0.01, 1)) return std::nullopt;
  if (!ReadNumber(recipe, "seed", seed, error, 0, 1e9)) return std::nullopt;
  if (!recipe.contains("layers") || !recipe["layers"].is_array() || recipe["layers"].empty()) {
    Fail(error, "\"layers\" must be a non-empty array");
    return std::nullopt;
  }
  std::vector<Layer> layers;
  double end = 0;
  for (std::size_t i = 0; i < recipe["layers"].size(); ++i) {
    Layer layer;
    std::string why;
    if (!ReadLayer(recipe["layers"][i], layer, &why)) {
      Fail(error, "layer " + std::to_string(i) + ": " + why);
      return std::nullopt;
    }
    end = std::max(end, layer.start + layer.duration);
    layers.push_back(layer);
  }

  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = static_cast<int>(sampleRate);
  // Starts silent, since layers add into it. A layer at 0.5 s lasting 0.25 s at 8000 Hz ends at
  // 0.75 s: 6000 samples, of which it fills 4000 to 5999.
  clip.samples.assign(static_cast<std::size_t>(std::ceil(end * sampleRate)), 0.0f);
  Random noise(static_cast<std::uint64_t>(seed));
  for (const Layer& layer : layers) {
    const auto first = static_cast<std::size_t>(layer.start * sampleRate);
    const auto count = static_cast<std::size_t>(layer.duration * sampleRate);
    double phase = 0;
    for (std::size_t n = 0; n < count && first + n < clip.samples.size(); ++n) {
      const double t = static_cast<double>(n) / sampleRate;
      const double u = t / layer.duration;
      // Halfway from 880 to 440 the exponential sweep is at about 622 Hz, the linear one at 660.
      // Both ends are at least 1, so the ratio is finite and positive.
      double f = layer.expSweep ? layer.freq * std::pow(layer.freqEnd / layer.freq, u)
                                : layer.freq + (layer.freqEnd - layer.freq) * u;
      if (layer.vibratoHz > 0) f *= 1 + layer.vibratoDepth * std::sin(2 * 3.14159265358979323846 * layer.vibratoHz * t);
      // Summing small steps keeps the wave continuous while `f` changes; multiplying the current
      // `f` by `t` would make the phase jump with the pitch.
      phase += f / sampleRate;
      double env = layer.attack > 0 ? std::min(1.0, t / layer.attack) : 1.0;
      if (layer.decay > 0) env *= std::exp(-std::max(0.0, t - layer.attack) / layer.decay);
      const double left = layer.duration - t;
      // With a 0.01 s release, the level is halved 0.005 s before the end. The factor multiplies
      // attack and decay, so overlapping stages combine.
      if (layer.release > 0 && left < layer.release) env *= std::max(0.0, left / layer.release);
      clip.samples[first + n] += static_cast<float>(layer.gain * env * Oscillator(layer.wave, phase, noise));
    }
  }
  float peak = 0;
  for (float s : clip.samples) peak = std::max(peak, std::abs(s));
  // Peak 2 with gain 0.8 scales by 0.4, peak 0.1 by 8, so layer gains count only against each
  // other. An all-zero mix is left alone, as its peak cannot be divided by.
  if (peak > 0) {
    const float scale = static_cast<float>(gain) / peak;
    for (float& s : clip.samples) s *= scale;
  }
  return clip;
}

}  // namespace engine
