// A small synthesiser that turns a sound recipe (JSON) into a clip, so the game's sound effects
// are made from text content at load time instead of shipped as recorded files.
//
// Recipe:
//   {"sampleRate": 22050, "gain": 0.8, "seed": 7,
//    "layers": [{"wave": "sine|square|triangle|saw|noise", "start": 0.0, "duration": 0.12,
//                "freq": 880, "freqEnd": 440, "sweep": "linear|exp",
//                "attack": 0.005, "decay": 0.08, "release": 0.01, "gain": 1.0,
//                "vibratoHz": 0, "vibratoDepth": 0}]}
// Each layer is a tone (or noise) with a frequency sweep from freq to freqEnd and an envelope:
// a linear attack, an exponential decay with time constant `decay` (0: none), and a linear
// release over the last `release` seconds so the clip never ends in a click. The layers are
// summed and the mix is normalised so its peak is `gain`.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace engine {

// nullopt, with the reason in `error`, when the recipe is malformed.
[[nodiscard]] std::optional<AudioClip> SynthesiseClip(const nlohmann::json& recipe, std::string name,
                                                      std::string* error);

}  // namespace engine
