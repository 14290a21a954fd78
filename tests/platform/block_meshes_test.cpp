// The building blocks' shapes (their winding is checked with the other shapes' in
// meshes_test.cpp): each fills no more than its own cell (the
// spire alone rises into the cell above), so neighbouring blocks meet and none floats apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/block_meshes.h"

namespace {

class BlockMeshTest : public ::testing::TestWithParam<std::string_view> {};

TEST_P(BlockMeshTest, StandsOnItsCellsFloorWithinItsCell) {
  const platform::MeshData m = platform::BuildBlockMesh(GetParam());
  ASSERT_FALSE(m.empty());
  engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const auto& v : m.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  // Trim on a face stands a few hundredths proud of it.
  const float proud = 0.08f;
  EXPECT_GE(lo.x, -0.5f - proud);
  EXPECT_LE(hi.x, 0.5f + proud);
  EXPECT_GE(lo.z, -0.5f - proud);
  EXPECT_LE(hi.z, 0.5f + proud);
  EXPECT_LE(hi.y, GetParam() == "spire" ? 1.5f : 0.5f + proud);
  // Everything but the sail, the beam and the clock's hands rests on the cell's floor.
  if (GetParam() != "sail" && GetParam() != "beam" && GetParam() != "awning") EXPECT_NEAR(lo.y, -0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockMeshTest, ::testing::ValuesIn(platform::kBlockMeshNames),
                         [](const auto& info) {
                           std::string name(info.param);
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
