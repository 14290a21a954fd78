#include "frame/object_pool.h"

#include <algorithm>

#include "engine/core/log.h"

namespace cobbleton {

void ObjectPool::Awake() {
  if (!RegisterInstance(this)) return;
  for (const PoolableObject& kind : objectsToPool) {
    auto& list = pool[kind.id];
    list.reserve(static_cast<std::size_t>(std::max(kind.amountToPool, 0)));
    for (int i = 0; i < kind.amountToPool; ++i) list.emplace_back(CreateObjectForPool(kind));
  }
}

engine::SceneObject* ObjectPool::GetFromPool(std::string_view toGet) {
  if (auto it = pool.find(toGet); it != pool.end() && !it->second.empty()) {
    auto& list = it->second;
    engine::Ref<engine::SceneObject> first = std::move(list.front());
    list.erase(list.begin());
    if (engine::SceneObject* obj = first.Get(); obj && !obj->DestroyPending()) {
      obj->SetParent(nullptr);
      obj->SetActive(true);
      return obj;
    }
    // Destroyed elsewhere (with a parent it was left under): a fresh copy takes its place.
  }
  for (const PoolableObject& kind : objectsToPool) {
    if (kind.id == toGet) {
      engine::SceneObject& obj = CreateObjectForPool(kind);
      obj.SetActive(true);
      return &obj;
    }
  }
  engine::Log::Warning("Object does not exist");
  return nullptr;
}

void ObjectPool::ReturnToPool(engine::SceneObject& obj, bool changeParent) {
  auto it = pool.find(obj.Name());
  if (it == pool.end()) it = pool.emplace(obj.Name(), std::vector<engine::Ref<engine::SceneObject>>{}).first;
  auto& list = it->second;
  // Filed once only: a second return of the same object would later hand it to two callers.
  const bool filed = std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.Get() == &obj; });
  if (!filed) list.emplace_back(obj);
  if (changeParent) obj.SetParent(&Owner());
  obj.SetActive(false);
}

engine::SceneObject& ObjectPool::CreateObjectForPool(const PoolableObject& toCreate) {
  // Built inactive: a spare runs no Awake or OnEnable until it is first handed out.
  engine::Template inactive = toCreate.toPool;
  inactive.active = false;
  engine::SceneObject& obj = GetScene().Instantiate(inactive, &Owner());
  obj.SetName(toCreate.id);
  return obj;
}

std::size_t ObjectPool::AvailableCount(std::string_view id) const {
  auto it = pool.find(id);
  return it == pool.end() ? 0 : it->second.size();
}

engine::SceneObject& CreateObjectPool(engine::Scene& scene, std::vector<PoolableObject> objects) {
  engine::SceneObject& obj = scene.CreateObject("ObjectPool");
  obj.AddComponent<ObjectPool>(std::move(objects));
  return obj;
}

}  // namespace cobbleton
