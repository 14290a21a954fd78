#include "frame/object_pool.h"

#include <algorithm>

#include "engine/core/log.h"

namespace cobbleton {

void ObjectPool::Spares::File(engine::SceneObject& obj) {
  // Filed once only: a second return of the same object would later hand it to two callers.
  const auto [it, added] = filed.try_emplace(&obj, obj.Life().get());
  if (!added) {
    if (it->second == obj.Life().get()) return;
    it->second = obj.Life().get();  // the spare that was here has been destroyed
  }
  list.emplace_back(obj);
}

engine::Ref<engine::SceneObject> ObjectPool::Spares::TakeFirst() {
  engine::Ref<engine::SceneObject> first = std::move(list.front());
  list.pop_front();
  if (const auto it = filed.find(first.Raw()); it != filed.end() && first.Token() && it->second == first.Token().get())
    filed.erase(it);
  return first;
}

ObjectPool::Spares& ObjectPool::SparesOf(std::string_view name) {
  auto it = pool.find(name);
  if (it == pool.end()) it = pool.try_emplace(std::string(name), &spareMemory).first;
  return it->second;
}

void ObjectPool::Awake() {
  if (!RegisterInstance(this)) return;
  for (const PoolableObject& kind : objectsToPool) {
    Spares& spares = SparesOf(kind.id);
    for (int i = 0; i < kind.amountToPool; ++i) spares.File(CreateObjectForPool(kind));
  }
}

engine::SceneObject* ObjectPool::GetFromPool(std::string_view toGet) {
  if (auto it = pool.find(toGet); it != pool.end() && !it->second.list.empty()) {
    engine::Ref<engine::SceneObject> first = it->second.TakeFirst();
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
  SparesOf(obj.Name()).File(obj);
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
  return it == pool.end() ? 0 : it->second.list.size();
}

engine::SceneObject& CreateObjectPool(engine::Scene& scene, std::vector<PoolableObject> objects) {
  engine::SceneObject& obj = scene.CreateObject("ObjectPool");
  obj.AddComponent<ObjectPool>(std::move(objects));
  return obj;
}

}  // namespace cobbleton
