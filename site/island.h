// Island: the ground, the sea, the path, the props and the sky's clouds and birds around the
// site (see island_layout.h), laid out again whenever the site takes up another building. All
// of it is drawn still (the renderer keeps it): grass and leaves sway, clouds drift and birds
// fly in the renderer's shader, so a frame moves none of it. Its update only looks whether the
// site holds another building.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "site/island_layout.h"

namespace cobbleton {

class BuildingProgression;
class DigManager;

class Island : public engine::Component {
 public:
  Island() { WantsUpdate(); }

  IslandContent content;
  engine::Ref<DigManager> site;  // DigManager::Instance() when unset

  // What was laid for the building on the site.
  [[nodiscard]] const IslandLayout& Laid() const { return laid_; }

 protected:
  void Update() override;

 private:
  void Lay();

  // The building the island was laid for.
  struct Key {
    const BuildingProgression* progression = nullptr;
    int level = -1, x = 0, y = 0, height = 0;
    bool operator==(const Key&) const = default;
  };
  Key laidFor_;
  IslandLayout laid_;
  engine::SceneObject* props_ = nullptr;
};

// "Island" under the site's object, laid out for the building on the site from the first frame.
Island& CreateIsland(DigManager& site, IslandContent content);

}  // namespace cobbleton
