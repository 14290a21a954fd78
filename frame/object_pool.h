// The shared pool of ready-made effect objects (floating texts, particle bursts, sound players).
// They appear on almost every finished block, so copies are made once and handed out by name
// instead of being created and destroyed each time. Callers position and reparent what they get;
// the effects put themselves back with ReturnToPool when they finish.
#pragma once

#include <deque>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // The spares of one kind, first filed first handed out, and which objects are among them
  // (by their life token, so a new object made where a destroyed spare was is not taken for
  // it): handing out and filing cost the same however many spares there are. Their memory
  // comes from the pool's own recycling store, so filing a spare does not call the heap once
  // play is under way.
  struct Spares {
    explicit Spares(std::pmr::memory_resource* memory) : list(memory), filed(memory) {}
    std::pmr::deque<engine::Ref<engine::SceneObject>> list;
    std::pmr::unordered_map<const engine::SceneObject*, const engine::LifeToken*> filed;
    void File(engine::SceneObject& obj);
    engine::Ref<engine::SceneObject> TakeFirst();
  };
  Spares& SparesOf(std::string_view name);
  std::pmr::unsynchronized_pool_resource spareMemory;
  // std::less<> so that a look-up by a literal name builds no string.
  std::map<std::string, Spares, std::less<>> pool;
};

// Places the pool in the scene; its copies are made at once.
engine::SceneObject& CreateObjectPool(engine::Scene& scene, std::vector<PoolableObject> objects);

}  // namespace cobbleton
