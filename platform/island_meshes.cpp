#include "platform/island_meshes.h"

#include <cmath>

namespace platform {

using engine::Colour;
using engine::Vec3;

namespace {

constexpr float kTurn = 2 * engine::kPi;
// The paint of a cloud's vertices (it drifts) and a bird's (it circles).
constexpr float kDrifts = 1, kCircles = 2;

// A triangle whose corners move by their own amounts (see the header's `part`); counter-
// clockwise seen from its front.
void SwayTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Colour colour, float wa, float wb, float wc,
                  float paint = 0) {
  const Vec3 n = (b - a).Cross(c - a).Normalized();
  const auto base = static_cast<std::uint16_t>(m.vertices.size());
  for (auto [p, w] : {std::pair{a, wa}, std::pair{b, wb}, std::pair{c, wc}})
    m.vertices.push_back({p, n, colour.r, colour.g, colour.b, w, paint});
  for (int k = 0; k < 3; ++k) m.indices.push_back(static_cast<std::uint16_t>(base + k));
}

// Seen from both sides: a blade of grass, a wing.
void TwoSided(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Colour colour, float wa, float wb, float wc, float paint = 0) {
  SwayTriangle(m, a, b, c, colour, wa, wb, wc, paint);
  SwayTriangle(m, a, c, b, colour, wa, wc, wb, paint);
}

Vec3 Round(float radius, float angle, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// The side of a round band about the vertical from radius r0 at y0 up to r1 at y1 (r1 may be 0:
// a cone), facing out; `top` closes it over with a flat disc.
void Band(MeshData& m, Vec3 centre, float y0, float r0, float y1, float r1, int segments, Colour colour, bool top = false,
          float part = 0) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTurn * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTurn * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 b0 = centre + Round(r0, a0, y0), b1 = centre + Round(r0, a1, y0);
    if (r1 <= 0) {
      m.AddTriangle(b0, centre + Vec3{0, y1, 0}, b1, colour, part);
      continue;
    }
    const Vec3 t0 = centre + Round(r1, a0, y1), t1 = centre + Round(r1, a1, y1);
    m.AddQuad(b0, t0, t1, b1, colour, part);
    if (top) m.AddTriangle(centre + Vec3{0, y1, 0}, t1, t0, colour, part);
  }
}

// A lumpy ball of `radius` (its half sizes), its corners pushed in and out by a fixed pattern
// so that no two kinds of lump look alike.
void Lump(MeshData& m, Vec3 centre, Vec3 radius, int pattern, Colour colour, float part = 0, float paint = 0) {
  constexpr int kRings = 4, kSegments = 7;
  const auto corner = [&](int ring, int seg) {
    const float theta = engine::kPi * static_cast<float>(ring) / kRings;
    const float phi = kTurn * static_cast<float>(seg % kSegments) / kSegments;
    const float bump = ring == 0 || ring == kRings ? 1.0f : 0.85f + 0.3f * std::fabs(std::sin(static_cast<float>(pattern * 7 + ring * 3 + (seg % kSegments) * 5)));
    return centre + Vec3{std::sin(theta) * std::cos(phi) * radius.x, std::cos(theta) * radius.y,
                         std::sin(theta) * std::sin(phi) * radius.z} * bump;
  };
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const Vec3 a = corner(r, s), b = corner(r, s + 1), c = corner(r + 1, s + 1), d = corner(r + 1, s);
      if (r > 0) m.AddTriangle(a, b, c, colour, part, paint);
      if (r < kRings - 1) m.AddTriangle(a, c, d, colour, part, paint);
    }
}

const Colour kBark{0.45f, 0.31f, 0.19f, 1}, kWood{0.62f, 0.44f, 0.26f, 1}, kDarkWood{0.42f, 0.28f, 0.16f, 1};
const Colour kIron{0.32f, 0.32f, 0.34f, 1}, kStone{0.62f, 0.6f, 0.56f, 1}, kRoof{0.66f, 0.3f, 0.22f, 1};

MeshData Ground() {
  // A disc of unit radius, its top at 0; the shore's band runs round its edge.
  MeshData m;
  Band(m, {}, -0.35f, 1.0f, 0, 1.0f, 40, Colour::White, true);
  return m;
}

MeshData Shore() {
  MeshData m;
  Band(m, {}, -1.0f, 1.14f, -0.06f, 1.0f, 40, Colour::White);
  return m;
}

MeshData PathStone() {
  MeshData m;
  Band(m, {}, 0, 0.5f, 0.03f, 0.46f, 7, Colour::White, true);
  return m;
}

MeshData Tree() {
  MeshData m;
  AddBox(m, {0, 0.35f, 0}, {0.16f, 0.7f, 0.16f}, kBark);
  const Colour leaves{0.36f, 0.66f, 0.3f, 1}, light{0.46f, 0.74f, 0.34f, 1};
  Lump(m, {0, 0.95f, 0}, {0.5f, 0.42f, 0.5f}, 1, leaves, 0.6f);
  Lump(m, {0.12f, 1.3f, -0.05f}, {0.32f, 0.28f, 0.32f}, 2, light, 0.9f);
  return m;
}

MeshData Pine() {
  MeshData m;
  AddBox(m, {0, 0.2f, 0}, {0.14f, 0.4f, 0.14f}, kBark);
  const Colour needles{0.2f, 0.48f, 0.3f, 1};
  Band(m, {}, 0.3f, 0.48f, 0.95f, 0, 7, needles, false, 0.35f);
  Band(m, {}, 0.7f, 0.38f, 1.3f, 0, 7, needles, false, 0.6f);
  Band(m, {}, 1.05f, 0.27f, 1.65f, 0, 7, needles, false, 0.85f);
  return m;
}

MeshData Rock() {
  MeshData m;
  Lump(m, {0, 0.18f, 0}, {0.42f, 0.3f, 0.36f}, 3, Colour::White);
  Lump(m, {0.28f, 0.1f, 0.2f}, {0.18f, 0.14f, 0.16f}, 4, Colour::White);
  return m;
}

MeshData Grass() {
  // Blades leaning out of one root, their tips swaying, their roots still.
  MeshData m;
  const Colour blade = Colour::White;
  for (int i = 0; i < 6; ++i) {
    const float a = kTurn * static_cast<float>(i) / 6 + 0.4f * static_cast<float>(i % 2);
    const float h = 0.28f + 0.08f * static_cast<float>(i % 3);
    const Vec3 side = Round(0.05f, a + engine::kPi / 2, 0), lean = Round(0.12f, a, h);
    TwoSided(m, side * -1, side, lean, blade, 0, 0, 1);
  }
  return m;
}

MeshData Flowers() {
  MeshData m;
  const Colour stem{0.3f, 0.58f, 0.26f, 1};
  const Colour heads[] = {{0.95f, 0.3f, 0.35f, 1}, {1.0f, 0.85f, 0.25f, 1}, {0.96f, 0.96f, 0.96f, 1}, {0.7f, 0.45f, 0.9f, 1}};
  for (int i = 0; i < 5; ++i) {
    const float a = kTurn * static_cast<float>(i) / 5;
    const Vec3 root = Round(0.14f, a, 0);
    const float h = 0.22f + 0.06f * static_cast<float>(i % 3);
    const Vec3 tip = root + Vec3{0, h, 0};
    TwoSided(m, root - Vec3{0.015f, 0, 0}, root + Vec3{0.015f, 0, 0}, tip, stem, 0, 0, 0.8f);
    AddBox(m, tip, {0.08f, 0.06f, 0.08f}, heads[i % 4], 0.8f);
  }
  return m;
}

MeshData Barrel() {
  MeshData m;
  Band(m, {}, 0, 0.24f, 0.25f, 0.29f, 10, kWood);
  Band(m, {}, 0.25f, 0.29f, 0.5f, 0.24f, 10, kWood, true);
  Band(m, {}, 0.08f, 0.26f, 0.11f, 0.27f, 10, kIron);
  Band(m, {}, 0.39f, 0.27f, 0.42f, 0.26f, 10, kIron);
  return m;
}

MeshData Cart() {
  MeshData m;
  AddBox(m, {0, 0.42f, 0}, {1.0f, 0.08f, 0.6f}, kWood);
  AddBox(m, {0, 0.56f, 0.29f}, {1.0f, 0.22f, 0.04f}, kDarkWood);
  AddBox(m, {0, 0.56f, -0.29f}, {1.0f, 0.22f, 0.04f}, kDarkWood);
  AddBox(m, {-0.49f, 0.56f, 0}, {0.04f, 0.22f, 0.6f}, kDarkWood);
  AddBox(m, {0.49f, 0.56f, 0}, {0.04f, 0.22f, 0.6f}, kDarkWood);
  // Shafts out in front, and a wheel each side (a short band on its side, turned by hand).
  AddBox(m, {0.75f, 0.36f, 0.22f}, {0.6f, 0.05f, 0.05f}, kDarkWood);
  AddBox(m, {0.75f, 0.36f, -0.22f}, {0.6f, 0.05f, 0.05f}, kDarkWood);
  for (float z : {0.34f, -0.34f}) {
    const float r = 0.26f, w = z > 0 ? 0.06f : -0.06f;
    for (int i = 0; i < 8; ++i) {
      const float a0 = kTurn * static_cast<float>(i) / 8, a1 = kTurn * static_cast<float>(i + 1) / 8;
      const Vec3 c{0, r, z}, p0{std::cos(a0) * r, r + std::sin(a0) * r, z}, p1{std::cos(a1) * r, r + std::sin(a1) * r, z};
      const Vec3 q0 = p0 + Vec3{0, 0, w}, q1 = p1 + Vec3{0, 0, w}, cw = c + Vec3{0, 0, w};
      if (w > 0) {
        m.AddTriangle(cw, q0, q1, kDarkWood);
        m.AddQuad(p0, p1, q1, q0, kDarkWood);
      } else {
        m.AddTriangle(cw, q1, q0, kDarkWood);
        m.AddQuad(p0, q0, q1, p1, kDarkWood);
      }
    }
  }
  return m;
}

MeshData Well() {
  MeshData m;
  Band(m, {}, 0, 0.42f, 0.4f, 0.42f, 10, kStone, true);
  Band(m, {}, 0.4f, 0.42f, 0.42f, 0.34f, 10, kStone);
  Band(m, {}, 0.36f, 0.34f, 0.41f, 0.34f, 10, {0.2f, 0.35f, 0.55f, 1}, true);  // the water
  for (float x : {-0.36f, 0.36f}) AddBox(m, {x, 0.75f, 0}, {0.07f, 0.7f, 0.07f}, kDarkWood);
  AddBox(m, {0, 1.02f, 0}, {0.8f, 0.05f, 0.05f}, kDarkWood);
  AddBox(m, {0, 0.8f, 0}, {0.12f, 0.12f, 0.12f}, kWood);  // the bucket on its rope
  // A little gable roof.
  const float y0 = 1.02f, y1 = 1.3f, hx = 0.5f, hz = 0.34f;
  m.AddQuad({-hx, y0, hz}, {hx, y0, hz}, {hx, y1, 0}, {-hx, y1, 0}, kRoof);
  m.AddQuad({hx, y0, -hz}, {-hx, y0, -hz}, {-hx, y1, 0}, {hx, y1, 0}, kRoof);
  m.AddTriangle({hx, y0, hz}, {hx, y0, -hz}, {hx, y1, 0}, kRoof);
  m.AddTriangle({-hx, y0, -hz}, {-hx, y0, hz}, {-hx, y1, 0}, kRoof);
  return m;
}

MeshData Fence() {
  MeshData m;
  for (float x : {-0.8f, 0.0f, 0.8f}) AddBox(m, {x, 0.3f, 0}, {0.08f, 0.6f, 0.08f}, kWood);
  for (float y : {0.2f, 0.45f}) AddBox(m, {0, y, 0}, {1.7f, 0.07f, 0.04f}, kDarkWood);
  return m;
}

MeshData Cloud() {
  // Painted brighter than white: even the faces turned from the sun stay light.
  MeshData m;
  const Colour puff{1.35f, 1.35f, 1.4f, 1};
  Lump(m, {0, 0, 0}, {0.6f, 0.24f, 0.4f}, 5, puff, 0, kDrifts);
  Lump(m, {0.45f, -0.05f, 0.05f}, {0.4f, 0.18f, 0.3f}, 6, puff, 0, kDrifts);
  Lump(m, {-0.42f, -0.06f, -0.04f}, {0.38f, 0.16f, 0.3f}, 7, puff, 0, kDrifts);
  return m;
}

MeshData Bird() {
  // Facing +z, its wing tips beating.
  MeshData m;
  AddBox(m, {0, 0, 0}, {0.12f, 0.1f, 0.36f}, Colour::White, 0, kCircles);
  for (float s : {-1.0f, 1.0f})
    TwoSided(m, {0, 0.02f, 0.1f}, {0, 0.02f, -0.08f}, {s * 0.5f, 0.02f, -0.04f}, Colour::White, 0, 0, -1, kCircles);
  return m;
}

}  // namespace

MeshData BuildIslandMesh(std::string_view name) {
  struct Maker {
    std::string_view name;
    MeshData (*build)();
  };
  static constexpr Maker kMakers[] = {{"island", Ground}, {"shore", Shore},     {"path", PathStone}, {"tree", Tree},
                                      {"pine", Pine},     {"rock", Rock},       {"grass", Grass},    {"flowers", Flowers},
                                      {"barrel", Barrel}, {"cart", Cart},       {"well", Well},      {"fence", Fence},
                                      {"cloud", Cloud},   {"bird", Bird}};
  for (const Maker& k : kMakers)
    if (k.name == name) return k.build();
  return {};
}

}  // namespace platform
