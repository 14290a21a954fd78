// A named sound effect with its variants, and the loader that makes them from the recipes in
// content/sounds/ (one file per effect: {"name": "Click", "clips": [recipe, ...]}, recipes as
// engine/audio/synth.h describes).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace cobbleton {

struct SoundEffect {
  std::string Name;  // unique within the manager's list
  std::vector<std::shared_ptr<const engine::AudioClip>> Clips;  // at least one; one is picked per play
};

// Every effect of content/sounds/*.json, in file-name order; the clips are named "Name#k".
// nullopt, with the file and the reason in `error`, when a file is malformed or two files
// name the same effect.
[[nodiscard]] std::optional<std::vector<SoundEffect>> LoadSoundEffects(std::string* error);

}  // namespace cobbleton
