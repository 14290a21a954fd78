// The shapes of the building blocks that are not plain cubes: roof slopes and their corners and
// ridges, posts and beams, half steps, timber-framed and shuttered walls, arches, fences,
// awnings, balconies, flower boxes, chimneys, spires, windmill sails and a clock face. Each
// fills (at most) the unit cell centred on the origin, like the cube, and faces -z when the
// block is not turned: a slope falls towards -z, an awning hangs out towards -z from a wall at
// +z. Their white parts take the block's tint; painted parts (glass, beams, petals) keep their
// own colour under it.
#pragma once

#include <string_view>

#include "platform/meshes.h"

namespace platform {

inline constexpr std::string_view kBlockMeshNames[] = {
    "slope", "slope corner", "ridge", "step",    "post",  "beam",  "timber", "shutter", "flowers",
    "fence", "awning",       "balcony", "arch",  "spire", "sail",  "chimney", "clock"};

// Whether the shape's faces show the block edges as the cube's do (roof slopes: rows of tiles).
[[nodiscard]] bool BlockMeshShowsEdges(std::string_view name);

// The shape for a block mesh name, else empty.
[[nodiscard]] MeshData BuildBlockMesh(std::string_view name);

}  // namespace platform
