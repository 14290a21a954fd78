/*
 * Turns text into synthesiser recipes and the recipes into clips. SpokenRecipe walks the
 * characters with a running time t and adds layers for each vowel group: a noise if a consonant
 * came before, a blip and its overtone. SpokenClips builds and synthesises the lines in parallel,
 * then collects the results in order; SpokenClip is the same path with a single line. A line that
 * has no layers or fails to synthesise still gives a named, empty clip, so the result matches the
 * lines one to one.
 */
#include "ui/spoken_clip.h"

#include <cctype>
#include <optional>

#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/side_task.h"

namespace cobbleton {

namespace {

constexpr double kSyllable = 0.11;   // length of one voiced blip
constexpr double kWordGap = 0.05;    // between words
constexpr double kStopGap = 0.18;    // after . ! ? ,
constexpr double kBasePitch = 210;   // the speaker's middle note

bool IsVowel(char c) {
  // tolower needs a value in the unsigned char range; a plain char may be negative, which is
  // undefined.
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y': return true;
    default: return false;
  }
}

// Open vowels sit low, closed ones high: a line of text gets a tune of its own.
double VowelPitch(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'a': return 0.92;
    case 'o': return 0.85;
    case 'u': return 0.97;
    case 'e': return 1.1;
    case 'i': return 1.22;
    default: return 1.05;
  }
}

engine::Json Blip(double start, double pitch, bool falling) {
  // At pitch 1 the blip starts at 210 and glides to 172.2 when falling, otherwise to 222.6.
  const double f = kBasePitch * pitch;
  return {{"wave", "triangle"}, {"start", start}, {"duration", kSyllable}, {"freq", f},
          {"freqEnd", falling ? f * 0.82 : f * 1.06}, {"attack", 0.012}, {"release", 0.03},
          {"vibratoHz", 7}, {"vibratoDepth", 0.04}};
}

engine::Json Overtone(double start, double pitch) {
  const double f = kBasePitch * pitch * 2;
  return {{"wave", "sine"}, {"start", start}, {"duration", kSyllable}, {"freq", f}, {"freqEnd", f},
          {"attack", 0.012}, {"release", 0.03}, {"gain", 0.25}};
}

engine::Json Consonant(double start) {
  return {{"wave", "noise"}, {"start", start}, {"duration", 0.025}, {"freq", 100},
          {"attack", 0.002}, {"decay", 0.01}, {"release", 0.008}, {"gain", 0.3}};
}

}  // namespace

engine::Json SpokenRecipe(std::string_view text) {
  engine::Json layers = engine::Json::array();
  double t = 0;
  int syllables = 0;
  bool inVowels = false;
  bool consonantBefore = false;
  // "Hi you" gives a noise at 0 and a blip at 0.01 for "Hi"; the space moves t from 0.125 to
  // 0.175, and "you" is one vowel group without a noise.
  for (std::size_t i = 0; i < text.size() && syllables < kMaxSyllables; ++i) {
    const char c = text[i];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      if (!IsVowel(c)) {
        inVowels = false;
        consonantBefore = true;
        continue;
      }
      if (inVowels) continue;
      inVowels = true;
      // A sentence falls at its last syllable: look ahead for its stop.
      std::size_t next = i + 1;
      while (next < text.size() && std::isalpha(static_cast<unsigned char>(text[next]))) ++next;
      const bool falling = next < text.size() && (text[next] == '.' || text[next] == '!' || text[next] == '?');
      if (consonantBefore) layers.push_back(Consonant(t));
      // The last factor runs 0.92, 1, 1.08, 0.96, 1.04 and repeats every five syllables, so equal
      // vowels in a row differ in pitch.
      const double pitch = VowelPitch(c) * (1 + 0.04 * ((syllables * 7) % 5 - 2));
      layers.push_back(Blip(t + 0.01, pitch, falling));
      layers.push_back(Overtone(t + 0.01, pitch));
      t += kSyllable + 0.015;
      ++syllables;
      consonantBefore = false;
    } else {
      inVowels = false;
      consonantBefore = false;
      // A stop followed by a space adds both gaps, 0.18 + 0.05 = 0.23; a digit or an apostrophe
      // ends a vowel group without a pause.
      if (c == ' ') t += kWordGap;
      if (c == '.' || c == '!' || c == '?' || c == ',') t += kStopGap;
    }
  }
  return {{"sampleRate", 22050}, {"gain", 0.6}, {"seed", static_cast<int>(text.size() % 97)}, {"layers", layers}};
}

std::shared_ptr<const engine::AudioClip> SpokenClip(std::string_view text, std::string name) {
  return SpokenClips({{text, std::move(name)}}).front();
}

std::vector<std::shared_ptr<const engine::AudioClip>> SpokenClips(std::vector<SpokenLine> lines) {
  struct Made {
    bool tried = false;  // the line has letters to speak
    std::optional<engine::AudioClip> clip;
    std::string why;
  };
  std::vector<Made> made(lines.size());
  // Each call fills only its own slot, allocated beforehand. The texts are views, so the caller's
  // characters must outlive this call.
  engine::ForEachOnCores(lines.size(), [&](std::size_t i) {
    const engine::Json recipe = SpokenRecipe(lines[i].text);
    made[i].tried = !recipe["layers"].empty();
    if (made[i].tried) made[i].clip = engine::SynthesiseClip(recipe, lines[i].name, &made[i].why);
  });
  // Told here, in the lines' order, on the caller's thread.
  std::vector<std::shared_ptr<const engine::AudioClip>> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<engine::AudioClip>& clip = made[i].clip;
    if (!clip && made[i].tried) {
      engine::Log::Warning("The spoken line \"" + lines[i].name + "\" could not be made: " + made[i].why);
    }
    if (!clip) {
      clip.emplace();
      // The name is moved out only here, after the synthesis and the warning have used it.
      clip->name = std::move(lines[i].name);
    }
    out.push_back(std::make_shared<const engine::AudioClip>(std::move(*clip)));
  }
  return out;
}

}  // namespace cobbleton
