// SceneObject: a named node of the scene tree with an active flag, a transform, ordered children
// and components. The scene owns every object; hold other objects through Ref<T>.
//
// Changing the tree: children may be added, reparented and destroyed at any time, including
// from callbacks. Destroy is deferred to the end of the frame (Scene::Destroy); objects and
// components destroyed that way still answer until then, and their Refs read empty afterwards.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;

struct Transform {
  Vec3 localPosition;
  Vec3 localEulerAngles;  // degrees; y is the turn about the vertical axis
  Vec3 localScale{1, 1, 1};
};

class SceneObject : public Object {
 public:
  ~SceneObject() override;

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Transform transform;

  // --- activity ---
  [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
  [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation runs Awake/OnEnable parent first through the subtree; deactivation runs
  // OnDisable and stops routines. Both are immediate.
  void SetActive(bool active);

  // --- tree ---
  [[nodiscard]] SceneObject* Parent() const { return parent_; }
  [[nodiscard]] std::size_t ChildCount() const { return children_.size(); }
  [[nodiscard]] SceneObject* Child(std::size_t i) const { return children_[i].get(); }
  [[nodiscard]] std::size_t SiblingIndex() const;
  // Child by name, or by a path of names joined with "/" ("Panel/Title"). nullptr if none.
  [[nodiscard]] SceneObject* Find(std::string_view path) const;
  // "Canvas/HUD/Gold": names from the root down.
  [[nodiscard]] std::string Path() const;
  [[nodiscard]] bool IsChildOf(const SceneObject* ancestor) const;

  // A new active child, at the end of the children.
  SceneObject& CreateChild(std::string name);
  // Moves this object under `parent` (nullptr: becomes a root, at the end of the roots).
  // With keepWorldPosition the world position, yaw and scale are kept (as far as the parent
  // allows); otherwise the local transform is kept.
  void SetParent(SceneObject* parent, bool keepWorldPosition = true);

  // --- components ---
  template <class T, class... A>
  T& AddComponent(A&&... args);
  template <class T>
  [[nodiscard]] T* GetComponent() const;
  // First T on this object or below it, depth first; inactive objects only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const;
  [[nodiscard]] std::size_t ComponentCount() const { return components_.size(); }
  [[nodiscard]] Component* ComponentAt(std::size_t i) const { return components_[i].get(); }

  // --- space ---
  [[nodiscard]] Mat4 LocalMatrix() const;
  [[nodiscard]] Mat4 WorldMatrix() const;
  [[nodiscard]] Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 position);
  [[nodiscard]] float WorldYaw() const;
  [[nodiscard]] Vec3 LossyScale() const;

  [[nodiscard]] Scene& GetScene() const { return *scene_; }
  [[nodiscard]] bool DestroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshHierarchyActive(std::vector<SceneObject*>& changed);

  Scene* scene_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when attached to the scene
  bool destroyPending_ = false;
};

template <class T, class... A>
T& SceneObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component");
  auto owned = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *owned;
  AttachComponent(std::move(owned));
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
  }
  for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine
