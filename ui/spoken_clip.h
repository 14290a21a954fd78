// A short spoken line made from its text: one voiced blip per syllable (a vowel group), pitched
// by its vowel, with a puff of noise for the consonant before it and pauses between words and
// after sentences. It goes through the same synthesiser as the game's other sounds, so the
// introduction's pages "speak" without recorded files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/json.h"

namespace cobbleton {

// The synthesiser recipe of the line (at most kMaxSyllables syllables, the rest is cut).
[[nodiscard]] engine::Json SpokenRecipe(std::string_view text);
// The clip of the line, named `name`; an empty clip when the text has no letters.
[[nodiscard]] std::shared_ptr<const engine::AudioClip> SpokenClip(std::string_view text, std::string name);
// A spoken line to make: its text and the clip's name.
struct SpokenLine {
  std::string_view text;
  std::string name;
};
// The clips of the lines, in their order, made side by side on the machine's cores (as
// SpokenClip makes each).
[[nodiscard]] std::vector<std::shared_ptr<const engine::AudioClip>> SpokenClips(std::vector<SpokenLine> lines);

inline constexpr int kMaxSyllables = 28;

}  // namespace cobbleton
