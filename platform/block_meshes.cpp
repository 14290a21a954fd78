// The building blocks' own shapes (see block_meshes.h), built from boxes and convex solids.
#include "platform/block_meshes.h"

#include <cmath>
#include <vector>

namespace platform {

using engine::Colour;
using engine::Vec2;
using engine::Vec3;

namespace {

const Colour kWhite = Colour::White;
const Colour kDarkWood{0.33f, 0.22f, 0.13f, 1};
const Colour kWood{0.55f, 0.38f, 0.22f, 1};
const Colour kGlass{0.42f, 0.6f, 0.76f, 1};

using Face = std::vector<Vec3>;

// A convex solid from its faces (each a flat convex polygon, in either turning order): every
// face is turned to look away from the solid's middle and laid as a fan of triangles.
void AddSolid(MeshData& out, const std::vector<Face>& faces, Colour colour) {
  Vec3 middle;
  float count = 0;
  for (const Face& f : faces) {
    for (Vec3 p : f) {
      middle = middle + p;
      ++count;
    }
  }
  middle = middle * (1.0f / count);
  for (Face f : faces) {
    Vec3 centre;
    for (Vec3 p : f) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(f.size()));
    if ((f[1] - f[0]).Cross(f[2] - f[0]).Dot(centre - middle) < 0) f = Face(f.rbegin(), f.rend());
    for (std::size_t i = 1; i + 1 < f.size(); ++i) out.AddTriangle(f[0], f[i], f[i + 1], colour);
  }
}

// A prism from a convex outline: across x from x0 to x1, the outline's points (z, y).
void AddPrismAcrossX(MeshData& out, const std::vector<Vec2>& outline, float x0, float x1, Colour colour) {
  std::vector<Face> faces(2);
  for (Vec2 p : outline) {
    faces[0].push_back({x0, p.y, p.x});
    faces[1].push_back({x1, p.y, p.x});
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    faces.push_back({{x0, p.y, p.x}, {x1, p.y, p.x}, {x1, q.y, q.x}, {x0, q.y, q.x}});
  }
  AddSolid(out, faces, colour);
}

// The same through z from z0 to z1, the outline's points (x, y).
void AddPrismThroughZ(MeshData& out, const std::vector<Vec2>& outline, float z0, float z1, Colour colour) {
  std::vector<Face> faces(2);
  for (Vec2 p : outline) {
    faces[0].push_back({p.x, p.y, z0});
    faces[1].push_back({p.x, p.y, z1});
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    faces.push_back({{p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1}});
  }
  AddSolid(out, faces, colour);
}

// A pyramid over the cell's floor with its tip at the given point.
void AddPyramid(MeshData& out, Vec3 tip, Colour colour) {
  const Vec3 a{-0.5f, -0.5f, -0.5f}, b{0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, 0.5f}, d{-0.5f, -0.5f, 0.5f};
  AddSolid(out, {{a, b, c, d}, {a, b, tip}, {b, c, tip}, {c, d, tip}, {d, a, tip}}, colour);
}

MeshData TimberFrame() {
  MeshData m;
  AddBox(m, {}, {1, 1, 1}, kWhite);
  // Sills and plates round the block, corner posts, a middle stud on each face and a brace.
  AddBox(m, {0, 0.44f, 0}, {1.04f, 0.12f, 1.04f}, kDarkWood);
  AddBox(m, {0, -0.44f, 0}, {1.04f, 0.12f, 1.04f}, kDarkWood);
  for (float x : {-0.45f, 0.45f})
    for (float z : {-0.45f, 0.45f}) AddBox(m, {x, 0, z}, {0.14f, 1, 0.14f}, kDarkWood);
  AddBox(m, {0.1f, 0, 0}, {0.1f, 0.9f, 1.04f}, kDarkWood);
  AddBox(m, {0, 0, 0.1f}, {1.04f, 0.9f, 0.1f}, kDarkWood);
  AddPrismThroughZ(m, {{-0.42f, -0.38f}, {-0.3f, -0.38f}, {0.05f, 0.38f}, {-0.07f, 0.38f}}, -0.52f, 0.52f, kDarkWood);
  return m;
}

MeshData Shutter() {
  MeshData m;
  AddBox(m, {}, {1, 1, 1}, kWhite);
  AddBox(m, {0, 0.04f, 0}, {0.42f, 0.52f, 1.04f}, kGlass);
  AddBox(m, {0, 0.04f, -0.515f}, {0.04f, 0.52f, 0.03f}, kWhite);  // the window's cross bar
  const Colour green{0.26f, 0.48f, 0.32f, 1};
  for (float x : {-0.34f, 0.34f}) AddBox(m, {x, 0.04f, -0.53f}, {0.22f, 0.56f, 0.04f}, green);
  AddBox(m, {0, -0.25f, -0.53f}, {0.6f, 0.06f, 0.1f}, kWhite);
  return m;
}

MeshData Flowers() {
  MeshData m;
  AddBox(m, {0, -0.36f, 0}, {0.9f, 0.28f, 0.5f}, {0.5f, 0.32f, 0.18f, 1});
  AddBox(m, {0, -0.16f, 0}, {0.82f, 0.14f, 0.42f}, {0.3f, 0.58f, 0.25f, 1});
  const Colour petals[] = {{0.92f, 0.22f, 0.25f, 1}, {1.0f, 0.84f, 0.2f, 1}, {0.95f, 0.5f, 0.75f, 1},
                           {0.6f, 0.4f, 0.9f, 1},    {1.0f, 0.97f, 0.9f, 1}};
  int k = 0;
  for (float x : {-0.3f, -0.1f, 0.1f, 0.3f}) {
    for (float z : {-0.1f, 0.1f}) {
      const float lift = (k % 3) * 0.04f;
      AddBox(m, {x + (z > 0 ? 0.05f : -0.05f), -0.04f + lift, z}, {0.13f, 0.12f, 0.13f}, petals[k % 5]);
      ++k;
    }
  }
  return m;
}

MeshData Fence() {
  MeshData m;
  for (float x : {-0.42f, 0.42f}) AddBox(m, {x, -0.18f, 0}, {0.12f, 0.64f, 0.12f}, kWhite);
  for (float x : {-0.21f, 0.0f, 0.21f}) AddBox(m, {x, -0.22f, 0}, {0.09f, 0.56f, 0.05f}, kWhite);
  for (float y : {-0.34f, -0.04f}) AddBox(m, {0, y, 0.045f}, {1, 0.07f, 0.04f}, kWhite);
  return m;
}

MeshData Awning() {
  MeshData m;
  // Stripes of cloth falling from the wall behind (+z) to the front, a valance along the edge.
  const int stripes = 5;
  const Colour shade{0.62f, 0.62f, 0.62f, 1};
  for (int i = 0; i < stripes; ++i) {
    // A hair between stripes, so no two of them share a face.
    const float x0 = -0.5f + static_cast<float>(i) / stripes + 0.002f, x1 = x0 + 1.0f / stripes - 0.004f;
    const Colour c = i % 2 ? shade : kWhite;
    AddPrismAcrossX(m, {{0.5f, 0.3f}, {0.5f, 0.4f}, {-0.5f, 0.0f}, {-0.5f, -0.1f}}, x0, x1, c);
    AddBox(m, {(x0 + x1) / 2, -0.14f, -0.485f}, {x1 - x0, 0.16f, 0.03f}, c);
  }
  for (float x : {-0.45f, 0.45f})
    AddPrismAcrossX(m, {{0.5f, 0.1f}, {0.5f, 0.3f}, {-0.4f, 0.03f}}, x - 0.025f, x + 0.025f, kDarkWood);
  return m;
}

MeshData Balcony() {
  MeshData m;
  AddBox(m, {0, -0.44f, 0}, {1, 0.12f, 1}, kWhite);
  AddBox(m, {0, 0.0f, -0.46f}, {1, 0.07f, 0.08f}, kWhite);
  for (float x : {-0.46f, 0.46f}) AddBox(m, {x, 0.0f, 0}, {0.08f, 0.07f, 1}, kWhite);
  for (float x : {-0.46f, -0.23f, 0.0f, 0.23f, 0.46f}) AddBox(m, {x, -0.2f, -0.46f}, {0.06f, 0.36f, 0.06f}, kWhite);
  for (float x : {-0.46f, 0.46f})
    for (float z : {-0.16f, 0.14f}) AddBox(m, {x, -0.2f, z}, {0.06f, 0.36f, 0.06f}, kWhite);
  return m;
}

// A prism through z from z0 to z1 of an outline that need not be convex (counter-clockwise seen
// from +z), its two ends laid from convex pieces (indices into the outline, counter-clockwise)
// that share the outline's corners, so every edge meets its neighbour corner to corner.
void AddOutlinePrism(MeshData& out, const std::vector<Vec2>& outline, const std::vector<std::vector<int>>& pieces,
                     float z0, float z1, Colour colour) {
  auto at = [&](int i, float z) { return Vec3{outline[static_cast<std::size_t>(i)].x, outline[static_cast<std::size_t>(i)].y, z}; };
  for (const auto& piece : pieces) {
    for (std::size_t k = 1; k + 1 < piece.size(); ++k) {
      out.AddTriangle(at(piece[0], z1), at(piece[k], z1), at(piece[k + 1], z1), colour);
      out.AddTriangle(at(piece[0], z0), at(piece[k + 1], z0), at(piece[k], z0), colour);
    }
  }
  const int n = static_cast<int>(outline.size());
  for (int i = 0; i < n; ++i) out.AddQuad(at(i, z0), at((i + 1) % n, z0), at((i + 1) % n, z1), at(i, z1), colour);
}

MeshData Arch() {
  // Two piers and the crown over a round opening, one solid through the block.
  const int segments = 8;
  const float radius = 0.3f, spring = 0.05f;
  std::vector<Vec2> outline = {{-0.5f, -0.5f}, {-radius, -0.5f}};
  const int arcFirst = static_cast<int>(outline.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = engine::kPi * static_cast<float>(segments - i) / segments;
    outline.push_back({std::cos(a) * radius, spring + std::sin(a) * radius});
  }
  outline.push_back({radius, -0.5f});
  outline.push_back({0.5f, -0.5f});
  outline.push_back({0.5f, 0.5f});
  const int topFirst = static_cast<int>(outline.size());  // above the arc's points, right to left
  for (int i = segments; i >= 0; --i) outline.push_back({outline[static_cast<std::size_t>(arcFirst + i)].x, 0.5f});
  outline.push_back({-0.5f, 0.5f});
  const int n = static_cast<int>(outline.size());
  auto above = [&](int i) { return topFirst + segments - i; };
  std::vector<std::vector<int>> pieces;
  pieces.push_back({0, 1, arcFirst, above(0), n - 1});
  for (int i = 0; i < segments; ++i) pieces.push_back({arcFirst + i, arcFirst + i + 1, above(i + 1), above(i)});
  pieces.push_back({arcFirst + segments + 3, above(segments), arcFirst + segments, arcFirst + segments + 1,
                    arcFirst + segments + 2});
  MeshData m;
  AddOutlinePrism(m, outline, pieces, -0.5f, 0.5f, kWhite);
  return m;
}

MeshData Sail() {
  MeshData m;
  AddBox(m, {0, 0, 0}, {0.86f, 0.86f, 0.02f}, kWhite);
  for (float x : {-0.46f, 0.46f}) AddBox(m, {x, 0, 0}, {0.08f, 1, 0.08f}, kWood);
  for (float y : {-0.46f, 0.46f}) AddBox(m, {0, y, 0}, {0.84f, 0.08f, 0.08f}, kWood);
  for (float y : {-0.15f, 0.15f}) AddBox(m, {0, y, -0.02f}, {0.84f, 0.04f, 0.04f}, kWood);
  AddBox(m, {0, 0, -0.02f}, {0.04f, 0.84f, 0.04f}, kWood);
  return m;
}

MeshData Chimney() {
  MeshData m;
  AddBox(m, {0, -0.05f, 0}, {0.56f, 0.9f, 0.56f}, kWhite);
  AddBox(m, {0, 0.44f, 0}, {0.72f, 0.12f, 0.72f}, kWhite);
  AddBox(m, {0, 0.505f, 0}, {0.34f, 0.01f, 0.34f}, {0.12f, 0.1f, 0.1f, 1});
  return m;
}

MeshData Clock() {
  MeshData m;
  AddBox(m, {}, {1, 1, 1}, {0.66f, 0.63f, 0.58f, 1});
  std::vector<Vec2> dial;
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * engine::kPi * static_cast<float>(i) / 16;
    dial.push_back({std::cos(a) * 0.38f, std::sin(a) * 0.38f});
  }
  const Colour face{0.97f, 0.94f, 0.84f, 1}, hands{0.12f, 0.1f, 0.1f, 1};
  for (float side : {-1.0f, 1.0f}) {
    AddPrismThroughZ(m, dial, side * 0.5f, side * 0.54f, face);
    AddBox(m, {0, 0.11f, side * 0.555f}, {0.05f, 0.26f, 0.02f}, hands);
    AddBox(m, {0.09f, 0, side * 0.555f}, {0.2f, 0.05f, 0.02f}, hands);
  }
  return m;
}

}  // namespace

bool BlockMeshShowsEdges(std::string_view name) {
  return name == "slope" || name == "slope corner" || name == "ridge";
}

MeshData BuildBlockMesh(std::string_view name) {
  MeshData m;
  if (name == "slope") {
    AddPrismAcrossX(m, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}}, -0.5f, 0.5f, kWhite);
  } else if (name == "slope corner") {
    // Two slopes meeting at a hip: falling towards -z and towards -x, the tip over the far corner.
    AddPyramid(m, {0.5f, 0.5f, 0.5f}, kWhite);
  } else if (name == "ridge") {
    // The top of a roof of odd width: both slopes go on to meet half way up the cell.
    AddPrismAcrossX(m, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.0f}}, -0.5f, 0.5f, kWhite);
  } else if (name == "step") {
    AddBox(m, {0, -0.25f, 0}, {1, 0.5f, 1}, kWhite);
  } else if (name == "post") {
    AddBox(m, {}, {0.3f, 1, 0.3f}, kWhite);
  } else if (name == "beam") {
    AddBox(m, {}, {1, 0.3f, 0.3f}, kWhite);
  } else if (name == "spire") {
    // A steep point that rises into the cell above it.
    AddPyramid(m, {0, 1.5f, 0}, kWhite);
  } else if (name == "timber") {
    m = TimberFrame();
  } else if (name == "shutter") {
    m = Shutter();
  } else if (name == "flowers") {
    m = Flowers();
  } else if (name == "fence") {
    m = Fence();
  } else if (name == "awning") {
    m = Awning();
  } else if (name == "balcony") {
    m = Balcony();
  } else if (name == "arch") {
    m = Arch();
  } else if (name == "sail") {
    m = Sail();
  } else if (name == "chimney") {
    m = Chimney();
  } else if (name == "clock") {
    m = Clock();
  }
  return m;
}

}  // namespace platform
