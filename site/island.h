// Island: the ground, the sea, the path, the props and the sky's clouds and birds around the
// site (see island_layout.h), laid out again whenever the site takes up another building. All
// that stands is drawn still (the renderer keeps it; grass and leaves sway in its shader), and
// only the flyers move, in one small update of a handful of objects.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "site/island_layout.h"

namespace cobbleton {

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
  void Fly(float dt);

  IslandLayout laid_;
  std::string laidFor_;  // the building the island was laid for, as a key
  engine::SceneObject* props_ = nullptr;
  struct Flying {
    engine::SceneObject* object = nullptr;
    engine::Vec3 base;  // where it crosses the island's middle line
    float along = 0, speed = 0;
  };
  std::vector<Flying> flyers_;
};

// "Island" under the site's object, laid out for the building on the site from the first frame.
Island& CreateIsland(DigManager& site, IslandContent content);

}  // namespace cobbleton
