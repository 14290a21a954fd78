// The shared pool of ready-made effect objects (floating texts, particle bursts, sound players).
// They appear on almost every finished block, so copies are made once and handed out by name
// instead of being created and destroyed each time. Callers position and reparent what they get;
// the effects put themselves back with ReturnToPool when they finish.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/single_instance.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace cobbleton {

// One kind of pooled object: `amountToPool` copies of `toPool` are made when the pool starts.
struct PoolableObject {
  std::string id;  // unique within the pool's list; the copies carry it as their name
  int amountToPool = 0;
  engine::Template toPool;
};

class ObjectPool : public engine::Component, public engine::SingleInstance<ObjectPool> {
 public:
  explicit ObjectPool(std::vector<PoolableObject> objects = {}) : objectsToPool(std::move(objects)) {}

  // Set before the pool's object first becomes active; read once, when the pool starts.
  std::vector<PoolableObject> objectsToPool;

  // An active object of that kind, or nullptr (logged) when no entry has that id. A spare copy
  // is detached from the pool (a root of the scene); a copy made because none was spare stays
  // under the pool, and joins the spares when it is returned.
  engine::SceneObject* GetFromPool(std::string_view toGet);
  // Files `obj` among the spares of its name and deactivates it; with changeParent it also
  // moves under the pool (a text deactivated together with its parent passes false to stay).
  void ReturnToPool(engine::SceneObject& obj, bool changeParent = true);
  // A fresh inactive copy under the pool, named `toCreate.id`.
  engine::SceneObject& CreateObjectForPool(const PoolableObject& toCreate);

  // Spares of a kind waiting in the pool (destroyed ones included until they are skipped).
  [[nodiscard]] std::size_t AvailableCount(std::string_view id) const;

 protected:
  void Awake() override;

 private:
  // std::less<> so that a look-up by a literal name builds no string.
  std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>, std::less<>> pool;
};

// Places the pool in the scene; its copies are made at once.
engine::SceneObject& CreateObjectPool(engine::Scene& scene, std::vector<PoolableObject> objects);

}  // namespace cobbleton
