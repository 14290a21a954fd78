// The island around the site: trees, rocks, a path and a few props, laid out afresh for every
// building from a seed of the building's own (its name and its place in the progression), so
// that a building always gets the same island. The draws come from a generator of the island's
// own, never from the game's random source: the island changes nothing a game plays.
//
// Nothing stands in the builders' way. Builders appear on the site's blocks and work from them,
// so no prop's footprint comes within `margin` of the site's footprint, and the props keep off
// the path that runs from that edge out to the shore. Tall props also keep out of the wedge of
// ground between the camera and the building, where they would hide it.
//
// content/island.json:
//   {"margin": 1.5, "ring": 6, "ground": "#6FAE4E", "shore": "#E3D29B", "sea": "#4C9BD1",
//    "path": {"colour": "#C2A878", "width": 0.9},
//    "props": [{"kind": "tree", "mesh": "tree", "count": [4, 7], "size": [0.8, 1.3],
//               "radius": 0.6, "tall": true, "colours": ["#4E9444", ...]}, ...],
//    "sky": {"clouds": 5, "birds": 3, "cloud": "#FFFFFF", "bird": "#3A3A48"}}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "site/building_data.h"

namespace cobbleton {

struct IslandPropKind {
  std::string kind;  // what it is ("tree", "barrel"), for messages
  std::string mesh;  // the renderer's shape
  int countMin = 0, countMax = 0;
  float sizeMin = 1, sizeMax = 1;
  float radius = 0.5f;  // its footprint's radius at size 1, in cells
  bool tall = false;    // kept out of the wedge between the camera and the building
  std::vector<engine::Colour> colours;
};

struct IslandContent {
  float margin = 1.5f;  // free ground around the site's footprint, in cells
  float ring = 6;       // how far the island reaches beyond that
  engine::Colour ground{0.44f, 0.68f, 0.31f, 1}, shore{0.89f, 0.82f, 0.61f, 1}, sea{0.3f, 0.61f, 0.82f, 1};
  engine::Colour path{0.76f, 0.66f, 0.47f, 1};
  float pathWidth = 0.9f;
  std::vector<IslandPropKind> props;
  int clouds = 0, birds = 0;
  engine::Colour cloud = engine::Colour::White, bird{0.23f, 0.23f, 0.28f, 1};
};

// One thing standing on the island, in the site's space (y = 0 is the ground's top).
struct IslandProp {
  std::string mesh;
  engine::Vec3 position;
  float turn = 0;  // degrees about the vertical
  float size = 1;
  engine::Colour colour;
  float radius = 0;  // its footprint's radius as placed
};

// A cloud or a bird, where it flies from (site space): the renderer's shader drifts a cloud to
// and fro along its own x, which faces along `across`, and flies a bird round and round.
struct IslandFlyer {
  std::string mesh;
  engine::Vec3 position;
  float size = 1;
  engine::Colour colour;
};

struct IslandLayout {
  float radius = 0;      // the island's reach from the site's middle
  engine::Vec2 across;   // square to the camera's view (x, z), the clouds' drift
  std::vector<IslandProp> props, path;
  std::vector<IslandFlyer> flyers;
};

// Half the size of the ground kept clear around the site (x, z): the footprint plus the margin.
[[nodiscard]] engine::Vec2 KeepClear(const IslandContent& content, GridPos dimensions);

// The seed of a building's island: the same name and place give the same island.
[[nodiscard]] std::uint64_t IslandSeed(std::string_view buildingName, int buildingIndex);

// The island for a building of `dimensions` cells; `front` is the direction (x, z of the site's
// space) from the building towards the camera, `height` the building's height in cells.
[[nodiscard]] IslandLayout LayIsland(const IslandContent& content, GridPos dimensions, int height,
                                     std::uint64_t seed, engine::Vec2 front);

// Reads the island's content; problems name the file, the record and the key.
[[nodiscard]] IslandContent LoadIslandContent(std::string_view json, std::vector<std::string>& problems);
// content/island.json from the resource folder.
[[nodiscard]] IslandContent LoadIslandContent(std::vector<std::string>& problems);

}  // namespace cobbleton
