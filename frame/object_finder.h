// ObjectFinder: every component of a kind (a class or an interface such as ISaveLoad) in a scene,
// in scene order: roots in order, each root's subtree depth first, inactive objects included.
// The save store calls its participants in this order, so the order of the scene's roots is
// the order of loading. A kind whose instances are known (known_instances.h) is found without
// walking the scene.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/scene.h"
#include "frame/known_instances.h"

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
  // The same for a kind derived from KnownInstances<T>: what FindAllObjectsOfType finds, in the
  // same order, from the instances alive.
  template <class T>
  [[nodiscard]] static std::vector<T*> FindAllKnown(const engine::Scene& scene) {
    std::vector<std::pair<std::vector<std::size_t>, T*>> found;
    std::unordered_map<const engine::SceneObject*, std::size_t> places;
    for (T* t : KnownInstances<T>::All()) {
      const auto* c = dynamic_cast<const engine::Component*>(t);
      if (c && c->Attached() && c->Alive() && &c->GetScene() == &scene) found.emplace_back(SceneOrderKey(*c, places), t);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
  }

 private:
  // The place of each object from the root down, then the component's place on its object;
  // places of objects stand above every place of a component (an object's components come
  // before its children). `places` keeps each object's place among its siblings once found.
  static std::vector<std::size_t> SceneOrderKey(const engine::Component& c,
                                                std::unordered_map<const engine::SceneObject*, std::size_t>& places) {
    constexpr std::size_t kObjectPlace = std::size_t{1} << 32;
    std::vector<std::size_t> key;
    const engine::SceneObject& owner = c.Owner();
    for (std::size_t i = 0; i < owner.ComponentCount(); ++i)
      if (owner.ComponentAt(i) == &c) key.push_back(i);
    for (const engine::SceneObject* o = &owner; o; o = o->Parent()) {
      auto [at, fresh] = places.try_emplace(o, 0);
      if (fresh) at->second = o->SiblingIndex();
      key.push_back(kObjectPlace + at->second);
    }
    std::reverse(key.begin(), key.end());
    return key;
  }
};

}  // namespace cobbleton
