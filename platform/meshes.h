// The procedural shapes the renderer knows by name, built once on the CPU as flat-shaded indexed
// triangle lists, wound counter-clockwise seen from outside so that back faces can be culled.
// A triangle takes its light from its last corner (the provoking vertex), whose normal is the
// triangle's: triangles of one face share corners, and a box is just its eight corners. Vertex
// colours are the shape's own paint; the MeshRenderer's colour tints it, so white leaves a coin
// gold and a chest brown, and a "cube" (all white) takes the tint as is.
//
// The builder's figure is one mesh of boxes, each vertex tagged with the limb it moves with
// (FigurePart) and whether it takes the shirt's or the tool's colour (FigurePaint); the
// renderer's figure shader poses the limbs, so every builder on the site is one instance.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"
#include "engine/math/vec.h"

namespace platform {

struct MeshVertex {
  engine::Vec3 position, normal;
  float r = 1, g = 1, b = 1;
  float part = 0;   // FigurePart of a figure's vertex; 0 elsewhere
  float paint = 0;  // FigurePaint of a figure's vertex; 0 elsewhere
};

// The figure's limbs: legs swing from the hips, the upper body leans from the hips, arms swing
// from the shoulders and the tools sit in the right hand.
enum class FigurePart { LeftLeg = 0, RightLeg, Body, LeftArm, RightArm, Hammer, Shovel };
enum class FigurePaint { Own = 0, Shirt, Tool };

// Where the limbs turn, in the figure's space (feet at the origin, facing +z, one unit tall).
inline constexpr float kHipY = 0.36f, kLegX = 0.09f, kShoulderY = 0.69f, kArmX = 0.25f;

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;

  [[nodiscard]] bool empty() const { return indices.empty(); }
  // A flat triangle; its normal follows the winding (counter-clockwise seen from the front).
  void AddTriangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Colour colour, float part = 0,
                   float paint = 0);
  void AddQuad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Colour colour, float part = 0,
               float paint = 0);
};

// Names with a shape of their own; every other name draws as a cube.
inline constexpr std::string_view kMeshNames[] = {"cube", "box",  "coin", "gem",    "chest",
                                                  "bomb", "star", "sphere", "plane"};

// The shape for a known name (centred on the origin, about one unit across), else empty.
[[nodiscard]] MeshData BuildMesh(std::string_view name);

// The builder's figure (see above). Its indices run hammer, body, shovel, so that the figure with
// either tool in hand, or none, is one range of them.
struct FigureData {
  MeshData mesh;
  std::size_t hammerIndices = 0, bodyIndices = 0, shovelIndices = 0;
};
[[nodiscard]] FigureData BuildFigure();

// An axis-aligned box, the piece most shapes are made from.
void AddBox(MeshData& out, engine::Vec3 centre, engine::Vec3 size, engine::Colour colour, float part = 0,
            float paint = 0);

}  // namespace platform
