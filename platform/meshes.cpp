/*
 * Builds the named shapes and the jointed figure as coloured triangles, without any model files.
 * BuildMesh picks a shape by name, and the shape builders combine prisms, spheres and boxes, which
 * append to the same vertex and index lists. AddTriangle reuses matching corners it added
 * recently, while AddBox writes its own eight and relies on which corner ends each triangle.
 * BuildFigure uses boxes alone and records how its index list divides into hammer, body and
 * shovel.
 */
#include "platform/meshes.h"

#include <algorithm>
#include <cmath>

namespace platform {

using engine::Colour;
using engine::Vec3;

namespace {

// Part and paint count too, so corners that coincide but move or are coloured differently are kept
// apart.
bool Same(const MeshVertex& a, const MeshVertex& b) {
  return a.position == b.position && a.normal == b.normal && a.r == b.r && a.g == b.g && a.b == b.b &&
         a.part == b.part && a.paint == b.paint;
}

}  // namespace

// The normal comes from the winding, so the corners must run counter-clockwise seen from the
// front, and a triangle without area has no usable normal. Indices are 16 bits wide, which limits
// a mesh to 65536 vertices.
void MeshData::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Colour colour, float part, float paint) {
  const Vec3 n = (b - a).Cross(c - a).Normalized();
  for (Vec3 p : {a, b, c}) {
    const MeshVertex v{p, n, colour.r, colour.g, colour.b, part, paint};
    // The triangles of one face come one after the other, so a short look back finds the
    // corners they share.
    const std::size_t from = vertices.size() > 24 ? vertices.size() - 24 : 0;
    std::size_t found = vertices.size();
    // Searches backwards from the newest vertex: with 30 vertices it tries 29 down to 6. A match
    // further back is missed, which costs a duplicate vertex but leaves the shape unchanged.
    for (std::size_t i = vertices.size(); i-- > from;) {
      if (Same(vertices[i], v)) {
        found = i;
        break;
      }
    }
    if (found == vertices.size()) vertices.push_back(v);
    indices.push_back(static_cast<std::uint16_t>(found));
  }
}

// The corners go round the face in order; the halves share a and c, so a flat quad can take four
// vertices instead of six.
void MeshData::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Colour colour, float part, float paint) {
  AddTriangle(a, b, c, colour, part, paint);
  AddTriangle(a, c, d, colour, part, paint);
}

namespace {

// A prism along z from a closed outline in the xy plane (counter-clockwise), front face at +z.
void AddPrism(MeshData& out, const std::vector<engine::Vec2>& outline, float depth, Colour face, Colour side) {
  // Both faces are fans about the average of the outline's points, so that point must see every
  // edge. The star's notched outline meets this.
  const float z = depth / 2;
  const std::size_t n = outline.size();
  engine::Vec2 centre;
  for (auto p : outline) centre = centre + p;
  centre = centre / static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto p = outline[i], q = outline[(i + 1) % n];
    out.AddTriangle({centre.x, centre.y, z}, {p.x, p.y, z}, {q.x, q.y, z}, face);
    // The back swaps p and q so that it winds counter-clockwise when seen from behind.
    out.AddTriangle({centre.x, centre.y, -z}, {q.x, q.y, -z}, {p.x, p.y, -z}, face);
    out.AddQuad({p.x, p.y, -z}, {q.x, q.y, -z}, {q.x, q.y, z}, {p.x, p.y, z}, side);
  }
}

void AddSphere(MeshData& out, Vec3 centre, float radius, int rings, int segments, Colour colour) {
  auto point = [&](int ring, int seg) {
    const float theta = engine::kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2 * engine::kPi * static_cast<float>(seg) / static_cast<float>(segments);
    return centre + Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * radius;
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      // At the top pole a and b coincide, and at the bottom c and d do, so the triangle that would
      // have no area is left out. With 12 rings and 18 segments that leaves 2 * 18 * 11 = 396
      // triangles.
      if (r > 0) out.AddTriangle(a, b, c, colour);
      if (r < rings - 1) out.AddTriangle(a, c, d, colour);
    }
  }
}

// The first point is not repeated at the end, because AddPrism joins the last point back to it.
std::vector<engine::Vec2> Circle(float radius, int segments) {
  std::vector<engine::Vec2> pts;
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
    pts.push_back({std::cos(a) * radius, std::sin(a) * radius});
  }
  return pts;
}

MeshData Coin() {
  MeshData m;
  // The rim is 0.12 deep and the inner disc 0.16, so the disc stands out by 0.02 on both faces.
  AddPrism(m, Circle(0.5f, 24), 0.12f, {1.0f, 0.82f, 0.2f, 1}, {0.85f, 0.6f, 0.1f, 1});
  // A raised inner disc catches the light differently from the rim.
  AddPrism(m, Circle(0.32f, 20), 0.16f, {1.0f, 0.9f, 0.35f, 1}, {0.9f, 0.7f, 0.15f, 1});
  return m;
}

MeshData Gem() {
  MeshData m;
  // An even count lets the two alternating shades meet properly where the ring closes, at sides 7
  // and 0.
  const int sides = 8;
  const float top = 0.3f, crown = 0.1f, bottom = -0.5f, tableR = 0.25f, girdleR = 0.45f;
  const Colour light{0.55f, 0.95f, 1.0f, 1}, mid{0.25f, 0.75f, 0.95f, 1}, dark{0.15f, 0.5f, 0.85f, 1};
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * engine::kPi * static_cast<float>(i) / sides;
    const float a1 = 2 * engine::kPi * static_cast<float>(i + 1) / sides;
    const Vec3 t0{std::cos(a0) * tableR, top, std::sin(a0) * tableR}, t1{std::cos(a1) * tableR, top, std::sin(a1) * tableR};
    const Vec3 g0{std::cos(a0) * girdleR, crown, std::sin(a0) * girdleR}, g1{std::cos(a1) * girdleR, crown, std::sin(a1) * girdleR};
    m.AddTriangle({0, top, 0}, t1, t0, light);
    m.AddQuad(t0, t1, g1, g0, i % 2 ? light : mid);
    m.AddTriangle(g0, g1, {0, bottom, 0}, i % 2 ? mid : dark);
  }
  return m;
}

MeshData Chest() {
  MeshData m;
  const Colour wood{0.62f, 0.38f, 0.18f, 1}, lid{0.7f, 0.45f, 0.22f, 1}, gold{1.0f, 0.8f, 0.25f, 1};
  // The fronts step outwards, with wood at z = 0.35, lid at 0.37, bands at 0.38 and clasp at 0.40,
  // so none share a plane and flicker.
  AddBox(m, {0, -0.15f, 0}, {1.0f, 0.6f, 0.7f}, wood);
  AddBox(m, {0, 0.27f, 0}, {1.04f, 0.26f, 0.74f}, lid);
  AddBox(m, {-0.3f, 0.0f, 0}, {0.1f, 0.9f, 0.76f}, gold);
  AddBox(m, {0.3f, 0.0f, 0}, {0.1f, 0.9f, 0.76f}, gold);
  AddBox(m, {0, 0.1f, 0.37f}, {0.16f, 0.2f, 0.06f}, gold);
  return m;
}

MeshData Bomb() {
  MeshData m;
  AddSphere(m, {0, -0.08f, 0}, 0.42f, 10, 16, {0.22f, 0.22f, 0.28f, 1});
  // Each piece sinks slightly into the one below, leaving no gap: the ball reaches y = 0.34 and
  // this neck starts at 0.30.
  AddBox(m, {0, 0.36f, 0}, {0.2f, 0.12f, 0.2f}, {0.4f, 0.4f, 0.45f, 1});
  AddBox(m, {0.04f, 0.48f, 0}, {0.05f, 0.14f, 0.05f}, {0.75f, 0.6f, 0.4f, 1});
  AddBox(m, {0.06f, 0.58f, 0}, {0.1f, 0.1f, 0.1f}, {1.0f, 0.65f, 0.1f, 1});
  return m;
}

MeshData Star() {
  MeshData m;
  std::vector<engine::Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    // Starts at the top and steps 36 degrees counter-clockwise, alternating tips at 0.5 with
    // notches at 0.22.
    const float a = engine::kPi / 2 + engine::kPi * static_cast<float>(i) / 5;
    const float r = i % 2 ? 0.22f : 0.5f;
    pts.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  AddPrism(m, pts, 0.18f, {1.0f, 0.88f, 0.25f, 1}, {0.95f, 0.7f, 0.1f, 1});
  return m;
}

}  // namespace

void AddBox(MeshData& out, Vec3 c, Vec3 s, Colour colour, float part, float paint) {
  // Eight corners, each face lit from the last corner of its two triangles (the provoking
  // vertex, whose light the renderer passes on unblended): one corner for each face, so a box
  // costs eight vertices rather than twenty-four.
  const Vec3 h = s * 0.5f;
  const Vec3 p[8] = {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
                     {c.x + h.x, c.y + h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z - h.z},
                     {c.x - h.x, c.y - h.y, c.z + h.z}, {c.x + h.x, c.y - h.y, c.z + h.z},
                     {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z}};
  // Each face counter-clockwise from outside, starting at the corner that lights it.
  struct Face {
    int corners[4];
    Vec3 normal;
  };
  const Face faces[6] = {{{6, 7, 4, 5}, {0, 0, 1}},  {{2, 1, 0, 3}, {0, 0, -1}}, {{5, 1, 2, 6}, {1, 0, 0}},
                         {{3, 0, 4, 7}, {-1, 0, 0}}, {{7, 6, 2, 3}, {0, 1, 0}},  {{1, 5, 4, 0}, {0, -1, 0}}};
  // The loop below overwrites these except for corners 0 and 4, which start no face and so light
  // none.
  Vec3 normals[8] = {{0, 0, -1}, {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  for (const Face& f : faces) normals[f.corners[0]] = f.normal;
  const auto base = static_cast<std::uint16_t>(out.vertices.size());
  for (int i = 0; i < 8; ++i) out.vertices.push_back({p[i], normals[i], colour.r, colour.g, colour.b, part, paint});
  for (const Face& f : faces) {
    const int* q = f.corners;
    // Puts q[0] last in both triangles without changing the winding: face {6, 7, 4, 5} gives 7, 4,
    // 6 and 4, 5, 6, both lit by corner 6.
    for (int k : {q[1], q[2], q[0], q[2], q[3], q[0]}) out.indices.push_back(static_cast<std::uint16_t>(base + k));
  }
}

FigureData BuildFigure() {
  // A boxy figure about one unit tall, feet at the origin, facing +z. The shirt takes the
  // renderer's colour, the tool heads the tool's; the rest keeps its work clothes.
  const Colour skin{1.0f, 0.8f, 0.62f, 1}, trousers{0.24f, 0.3f, 0.5f, 1}, helmet{1.0f, 0.78f, 0.1f, 1};
  const Colour boots{0.3f, 0.2f, 0.14f, 1}, dark{0.12f, 0.1f, 0.1f, 1}, wood{0.55f, 0.36f, 0.2f, 1};
  const Colour white = Colour::White;
  auto part = [](FigurePart p) { return static_cast<float>(p); };
  constexpr auto shirt = static_cast<float>(FigurePaint::Shirt);
  constexpr auto tool = static_cast<float>(FigurePaint::Tool);
  // The tools in the right hand, pointing forward: a hammer, and a shovel with a long handle.
  const float hand = kShoulderY - 0.3f;
  FigureData f;
  MeshData& m = f.mesh;
  // The order of the boxes is part of the result: hammer, body, shovel. The body with either tool
  // is then one unbroken index range. At 36 indices a box, the counts are 72, 540 and 72.
  AddBox(m, {kArmX, hand, 0.14f}, {0.04f, 0.04f, 0.3f}, wood, part(FigurePart::Hammer));
  AddBox(m, {kArmX, hand, 0.3f}, {0.09f, 0.16f, 0.09f}, white, part(FigurePart::Hammer), tool);
  f.hammerIndices = m.indices.size();
  for (const float side : {-1.0f, 1.0f}) {
    const float leg = part(side < 0 ? FigurePart::LeftLeg : FigurePart::RightLeg);
    AddBox(m, {side * kLegX, kHipY - 0.15f, 0}, {0.14f, 0.3f, 0.16f}, trousers, leg);
    AddBox(m, {side * kLegX, kHipY - 0.32f, 0.02f}, {0.15f, 0.08f, 0.2f}, boots, leg);
  }
  const float body = part(FigurePart::Body);
  AddBox(m, {0, 0.55f, 0}, {0.38f, 0.36f, 0.22f}, white, body, shirt);
  AddBox(m, {0, 0.39f, 0}, {0.39f, 0.05f, 0.23f}, dark, body);
  AddBox(m, {0, 0.87f, 0}, {0.3f, 0.28f, 0.27f}, skin, body);
  // The eyes reach z = 0.141, just proud of the head's front at 0.135.
  AddBox(m, {-0.07f, 0.89f, 0.136f}, {0.045f, 0.06f, 0.01f}, dark, body);
  AddBox(m, {0.07f, 0.89f, 0.136f}, {0.045f, 0.06f, 0.01f}, dark, body);
  AddBox(m, {0, 1.03f, 0}, {0.33f, 0.1f, 0.31f}, helmet, body);
  AddBox(m, {0, 0.985f, 0.03f}, {0.36f, 0.03f, 0.38f}, helmet, body);
  for (const float side : {-1.0f, 1.0f}) {
    const float arm = part(side < 0 ? FigurePart::LeftArm : FigurePart::RightArm);
    AddBox(m, {side * kArmX, kShoulderY - 0.13f, 0}, {0.11f, 0.28f, 0.12f}, white, arm, shirt);
    AddBox(m, {side * kArmX, kShoulderY - 0.3f, 0}, {0.1f, 0.08f, 0.1f}, skin, arm);
  }
  // Counts only what was added since the hammer, so a new body box must go above this line.
  f.bodyIndices = m.indices.size() - f.hammerIndices;
  AddBox(m, {kArmX, hand, 0.2f}, {0.04f, 0.04f, 0.46f}, wood, part(FigurePart::Shovel));
  AddBox(m, {kArmX, hand, 0.47f}, {0.16f, 0.03f, 0.14f}, white, part(FigurePart::Shovel), tool);
  f.shovelIndices = m.indices.size() - f.hammerIndices - f.bodyIndices;
  return f;
}

// An unknown name gives an empty mesh rather than an error.
MeshData BuildMesh(std::string_view name) {
  MeshData m;
  if (name == "cube" || name == "box") {
    AddBox(m, {}, {1, 1, 1}, engine::Colour::White);
  } else if (name == "plane") {
    AddBox(m, {}, {1, 0.02f, 1}, engine::Colour::White);
  } else if (name == "sphere") {
    AddSphere(m, {}, 0.5f, 12, 18, engine::Colour::White);
  } else if (name == "coin") {
    m = Coin();
  } else if (name == "gem") {
    m = Gem();
  } else if (name == "chest") {
    m = Chest();
  } else if (name == "bomb") {
    m = Bomb();
  } else if (name == "star") {
    m = Star();
  }
  return m;
}

}  // namespace platform
