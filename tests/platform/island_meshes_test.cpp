// The island's shapes: every shape island.json names is one the renderer builds, each triangle
// is lit by its own normal, and the tags that move vertices in the shader are where they belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/island_meshes.h"
#include "site/island_layout.h"

using engine::Vec3;
using platform::MeshData;

namespace {

bool Known(const std::string& name) {
  const auto& names = platform::kIslandMeshNames;
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

TEST(IslandMeshesTest, EveryShapeTheIslandNamesIsBuilt) {
  std::vector<std::string> problems;
  const cobbleton::IslandContent content = cobbleton::LoadIslandContent(problems);
  ASSERT_TRUE(problems.empty()) << problems.front();
  ASSERT_FALSE(content.props.empty());
  std::vector<std::string> named{"island", "shore", "path", "cloud", "bird"};
  for (const auto& kind : content.props) named.push_back(kind.mesh);
  for (const std::string& name : named) {
    EXPECT_TRUE(Known(name)) << name;
    EXPECT_FALSE(platform::BuildIslandMesh(name).empty()) << name;
  }
}

TEST(IslandMeshesTest, EachTriangleIsLitByItsOwnNormal) {
  for (std::string_view name : platform::kIslandMeshNames) {
    const MeshData m = platform::BuildIslandMesh(name);
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const auto& a = m.vertices[m.indices[t]];
      const auto& b = m.vertices[m.indices[t + 1]];
      const auto& c = m.vertices[m.indices[t + 2]];
      const Vec3 n = (b.position - a.position).Cross(c.position - a.position).Normalized();
      EXPECT_GT(c.normal.Dot(n), 0.999f) << name << " triangle " << t / 3;
    }
  }
}

// Grass sways at its tips and keeps its roots in the ground; clouds drift and birds circle
// whole; the ground, the path and the props made by hand keep still.
TEST(IslandMeshesTest, OnlyWhatShouldMoveIsTaggedToMove) {
  const auto parts = [](std::string_view name) {
    float lowest = 1e9f, highest = -1e9f, paintLow = 1e9f, paintHigh = -1e9f, rootPart = 0;
    for (const auto& v : platform::BuildIslandMesh(name).vertices) {
      lowest = std::min(lowest, v.part), highest = std::max(highest, v.part);
      paintLow = std::min(paintLow, v.paint), paintHigh = std::max(paintHigh, v.paint);
      if (v.position.y <= 1e-4f) rootPart = std::max(rootPart, std::abs(v.part));
    }
    return std::vector<float>{lowest, highest, paintLow, paintHigh, rootPart};
  };
  for (std::string_view still : {"island", "shore", "path", "rock", "barrel", "cart", "well", "fence"})
    EXPECT_EQ(parts(still), (std::vector<float>{0, 0, 0, 0, 0})) << still;
  for (std::string_view swaying : {"grass", "flowers", "tree", "pine"}) {
    const auto p = parts(swaying);
    EXPECT_GT(p[1], 0) << swaying;
    EXPECT_EQ(p[4], 0) << swaying << ": its roots move";
  }
  EXPECT_EQ(parts("cloud")[2], 1);
  EXPECT_EQ(parts("cloud")[3], 1);
  EXPECT_EQ(parts("bird")[2], 2);
  EXPECT_EQ(parts("bird")[0], -1);  // wing tips beat
}

}  // namespace
