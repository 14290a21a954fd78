// The procedural shapes the renderer knows by name, built once on the CPU as flat-shaded
// triangle lists. Vertex colours are the shape's own paint; the MeshRenderer's colour tints it,
// so white leaves a coin gold and a chest brown, and a "cube" (all white) takes the tint as is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"
#include "engine/math/vec.h"

namespace platform {

struct MeshVertex {
  engine::Vec3 position, normal;
  float r = 1, g = 1, b = 1;
};

using MeshData = std::vector<MeshVertex>;

// Names with a shape of their own; every other name draws as a cube.
inline constexpr std::string_view kMeshNames[] = {"cube", "box",  "coin", "gem",    "chest",
                                                  "bomb", "star", "sphere", "plane"};

// The shape for a known name (centred on the origin, about one unit across), else empty.
[[nodiscard]] MeshData BuildMesh(std::string_view name);

// Pieces the builder figure and the shapes are made from.
void AddBox(MeshData& out, engine::Vec3 centre, engine::Vec3 size, engine::Colour colour);

}  // namespace platform
