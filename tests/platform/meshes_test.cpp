/*
 * Checks the winding and lighting of the built meshes by geometry alone, without drawing anything.
 * One function looks for the first fault in a mesh: a normal that disagrees with its triangle, an
 * edge not matched by its reverse, or a closed part turned inside out. The tests run it over the
 * named shapes, the blocks and the figure, then over cubes spoilt on purpose to show that it does
 * find faults.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "platform/block_meshes.h"
#include "platform/meshes.h"

using engine::Vec3;
using platform::MeshData;

namespace {

using Point = std::array<long, 3>;

// Coordinates become whole ten-thousandths, so 0.5 and 0.50003 both give 5000 and match as map
// keys.
Point Key(Vec3 p) {
  // Closed outlines meet where the angle wraps round; a hair's breadth is the same corner.
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Back faces are culled, so every triangle must face out. A closed surface wound one way
// throughout crosses each edge once forwards and once backwards; a part of it (triangles joined
// by edges) wound outwards encloses a positive volume. The first fault found, or "".
std::string WindingFault(const MeshData& m) {
  if (m.empty() || m.indices.size() % 3 != 0) return "not a list of triangles";
  const std::size_t triangles = m.indices.size() / 3;
  auto corner = [&](std::size_t t, int k) { return m.vertices[m.indices[t * 3 + static_cast<std::size_t>(k)]]; };
  // Edges are keyed by position, not by index, so triangles with separate vertices at the same
  // corner still count as joined.
  std::map<std::pair<Point, Point>, std::vector<std::size_t>> edges;
  for (std::size_t t = 0; t < triangles; ++t) {
    for (int k = 0; k < 3; ++k) edges[{Key(corner(t, k).position), Key(corner(t, (k + 1) % 3).position)}].push_back(t);
    // The last corner lights the triangle.
    const Vec3 n = (corner(t, 1).position - corner(t, 0).position).Cross(corner(t, 2).position - corner(t, 0).position);
    if (corner(t, 2).normal.Dot(n.Normalized()) < 0.999f)
      return "triangle " + std::to_string(t) + " is lit by a normal that is not its own";
  }
  // Each triangle starts as a part of its own; root follows the links to the part's representative
  // and shortens the chain on the way.
  std::vector<std::size_t> part(triangles);
  std::iota(part.begin(), part.end(), 0);
  auto root = [&](std::size_t t) {
    while (part[t] != t) t = part[t] = part[part[t]];
    return t;
  };
  for (const auto& [edge, users] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    // Compares counts instead of asking for one each, because two parts touching along an edge
    // cross it twice each way.
    if (back == edges.end() || back->second.size() != users.size())
      return "an edge of triangle " + std::to_string(users.front()) + " is not crossed once each way";
    part[root(users.front())] = root(back->second.front());
  }
  std::map<std::size_t, double> volume;
  for (std::size_t t = 0; t < triangles; ++t) {
    const Vec3 a = corner(t, 0).position, b = corner(t, 1).position, c = corner(t, 2).position;
    // The signed volume of the tetrahedron from the origin to this triangle. Over a closed part
    // the shares outside the surface cancel, so the sum does not depend on where the part stands.
    volume[root(t)] += a.Dot(b.Cross(c)) / 6.0;
  }
  for (const auto& [p, v] : volume)
    if (v <= 0) return "the part of triangle " + std::to_string(p) + " is wound inside out";
  return "";
}

TEST(MeshesTest, EveryNamedShapeIsWoundOutwards) {
  for (std::string_view name : platform::kMeshNames) EXPECT_EQ(WindingFault(platform::BuildMesh(name)), "") << name;
}

TEST(MeshesTest, EveryBlockShapeIsWoundOutwards) {
  for (std::string_view name : platform::kBlockMeshNames)
    EXPECT_EQ(WindingFault(platform::BuildBlockMesh(name)), "") << name;
}

TEST(MeshesTest, TheFigureIsWoundOutwardsAndHoldsEachToolInARangeOfItsOwn) {
  const platform::FigureData figure = platform::BuildFigure();
  EXPECT_EQ(WindingFault(figure.mesh), "");
  const auto& m = figure.mesh;
  // The index list runs hammer, body, shovel without gaps, so the body together with either one of
  // the tools is a single unbroken range.
  ASSERT_EQ(figure.hammerIndices + figure.bodyIndices + figure.shovelIndices, m.indices.size());
  auto partOf = [&](std::size_t index) { return static_cast<platform::FigurePart>(m.vertices[m.indices[index]].part); };
  for (std::size_t i = 0; i < m.indices.size(); ++i) {
    const auto part = partOf(i);
    if (i < figure.hammerIndices)
      EXPECT_EQ(part, platform::FigurePart::Hammer);
    else if (i < figure.hammerIndices + figure.bodyIndices)
      EXPECT_LT(part, platform::FigurePart::Hammer);
    else
      EXPECT_EQ(part, platform::FigurePart::Shovel);
  }
}

TEST(MeshesTest, AFaceOrABoxWoundTheOtherWayIsCaught) {
  MeshData flipped = platform::BuildMesh("cube");
  // The first triangle turned round, with corners of its own that agree with its new normal.
  for (int k : {1, 0, 2}) {
    platform::MeshVertex v = flipped.vertices[flipped.indices[static_cast<std::size_t>(k)]];
    v.normal = v.normal * -1.0f;
    flipped.vertices.push_back(v);
  }
  for (std::size_t k = 0; k < 3; ++k) flipped.indices[k] = static_cast<std::uint16_t>(flipped.vertices.size() - 3 + k);
  EXPECT_NE(WindingFault(flipped).find("not crossed once each way"), std::string::npos) << WindingFault(flipped);
  MeshData inside_out = platform::BuildMesh("cube");
  // Swapping the first two corners of every triangle still leaves each edge crossed once each way,
  // so only the negative volume shows the fault.
  for (std::size_t i = 0; i < inside_out.indices.size(); i += 3) std::swap(inside_out.indices[i], inside_out.indices[i + 1]);
  for (auto& v : inside_out.vertices) v.normal = v.normal * -1.0f;
  EXPECT_NE(WindingFault(inside_out).find("inside out"), std::string::npos);
}

TEST(MeshesTest, ABoxIsItsEightCorners) {
  const MeshData cube = platform::BuildMesh("cube");
  EXPECT_EQ(cube.indices.size(), 36u);
  // Twelve triangles can share eight vertices despite six different normals, because only a
  // triangle's last corner lights it and each face can have one corner to itself.
  EXPECT_EQ(cube.vertices.size(), 8u);
}

}  // namespace
