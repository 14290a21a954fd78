// ObjectFinder: every component of a kind (a class or an interface such as ISaveLoad) in a scene,
// in scene order: roots in order, each root's subtree depth first, inactive objects included.
// The save store calls its participants in this order, so the order of the scene's roots is
// the order of loading.
#pragma once

#include <vector>

#include "engine/scene/scene.h"

namespace cobbleton {

class ObjectFinder {
 public:
  ObjectFinder() = delete;

  // The first match of the first root that has one, or nullptr.
  template <class T>
  [[nodiscard]] static T* FindObjectOfType(const engine::Scene& scene) {
    return scene.FindObjectOfType<T>();
  }
  // The matches of every root, concatenated; possibly empty.
  template <class T>
  [[nodiscard]] static std::vector<T*> FindAllObjectsOfType(const engine::Scene& scene) {
    return scene.FindAllObjectsOfType<T>();
  }
};

}  // namespace cobbleton
