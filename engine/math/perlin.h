// Smooth 2D gradient noise for terrain, cloud drift and other organic variation.
//
// The lattice is fixed, so the same coordinates give the same value on every run and
// machine; offset the inputs to get a different-looking field.
#pragma once

namespace engine {

// Roughly in [0, 1], exactly 0.5 at integer lattice points; repeats every 256 units.
[[nodiscard]] float PerlinNoise(float x, float y);

} // namespace engine
