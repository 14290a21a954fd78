// The pooled effects the game asks for by name, built from engine components:
//   "GoldText", "BigGoldText"                        floating world text (WorldText + FloatingText)
//   "Coin Blast", "SpawnParticles", "Pinata Explosion"  particle bursts (ParticleEffect + RepoolParticles)
//   "Audio Source"                                   one-shot sound player (AudioSource + PoolableAudio)
// The counts made at start come from content/pool.json.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/curve.h"
#include "engine/scene/scene.h"
#include "frame/object_pool.h"

namespace cobbleton {

// The template for one of the names above; an empty template for any other name.
[[nodiscard]] engine::Template PoolTemplate(std::string_view id);
// Pop in, hold, shrink away over 1.5 s: the default display curve of the floating texts.
[[nodiscard]] engine::Curve DefaultFloatingTextCurve();

// Every name above with the count of content/pool.json ({"GoldText": 12, ...}). nullopt, with
// the reason, when the file is malformed, names an unknown id, or leaves one of the names out.
[[nodiscard]] std::optional<std::vector<PoolableObject>> LoadPoolObjects(std::string* error);

}  // namespace cobbleton
