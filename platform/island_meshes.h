// The shapes of the island around the site: its ground and shore, the path's stones, trees,
// rocks, grass, flowers and the props (barrel, cart, well, fence), and the sky's clouds and
// birds. Built like every other named shape (platform/meshes.h), standing on y = 0 and about a
// cell across at size 1.
//
// The vertex `part` of these plain shapes tells the mesh shader how the vertex moves: above 0 it
// sways with the wind by that much (leaves, grass, flowers: the higher, the more), below 0 it
// beats up and down (a bird's wing tips). The vertex `paint` moves the whole shape: 1 drifts it
// to and fro along its own x (a cloud), 2 flies it round and round where it stands (a bird). At
// 0 they keep still, as every other shape's vertices do; nothing of it costs the CPU a frame.
#pragma once

#include <string_view>

#include "platform/meshes.h"

namespace platform {

inline constexpr std::string_view kIslandMeshNames[] = {"island", "shore",  "path", "tree", "pine",
                                                        "rock",   "grass",  "flowers", "barrel", "cart",
                                                        "well",   "fence",  "cloud", "bird"};

// The shape for one of kIslandMeshNames, else empty.
[[nodiscard]] MeshData BuildIslandMesh(std::string_view name);

}  // namespace platform
