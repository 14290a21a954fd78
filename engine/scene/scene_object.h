// SceneObject: a named node of the scene tree with an active flag, a transform, ordered children
// and components. The scene owns every object; hold other objects through Ref<T>.
//
// Changing the tree: children may be added, reparented and destroyed at any time, including
// from callbacks. Destroy is deferred to the end of the frame (Scene::Destroy); objects and
// components destroyed that way still answer until then, and their Refs read empty afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;
class SceneObject;

// An object's placement in its parent's space: position, rotation (Euler angles in degrees; y is
// the turn about the vertical axis) and scale. Read and written only through these members, so
// that every change reaches the world matrices the objects keep: setting a value marks the
// object and everything below it for recomputing, and the rotation's sines and cosines are taken
// once per change of the angles.
class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] Vec3 LocalPosition() const { return position_; }
  [[nodiscard]] Vec3 LocalEulerAngles() const { return eulerAngles_; }
  [[nodiscard]] Vec3 LocalScale() const { return scale_; }
  void SetLocalPosition(Vec3 position);
  void SetLocalEulerAngles(Vec3 degrees);
  // Only the turn about the vertical axis; x and z stay.
  void SetLocalYaw(float degrees) { SetLocalEulerAngles({eulerAngles_.x, degrees, eulerAngles_.z}); }
  void SetLocalScale(Vec3 scale);

  // Translation * rotation * scale.
  [[nodiscard]] Mat4 LocalMatrix() const;

 private:
  friend class SceneObject;
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& owner_;
  Vec3 position_;
  Vec3 eulerAngles_;
  Vec3 scale_{1, 1, 1};
  mutable Mat4 rotation_;  // Mat4::RotationEuler(eulerAngles_) while rotationStale_ is false
  mutable bool rotationStale_ = false;
};

class SceneObject : public Object {
 public:
  ~SceneObject() override;

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Transform transform{*this};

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
  // Moves this object to the front of its siblings (drawn first, under the others).
  void SetAsFirstSibling();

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
  // World values are kept between calls and recomputed only after a change of this object's
  // transform, of an ancestor's, or of the parent: one parent x local product per stale level.
  // Reading them fills that cache, so the scene is read from one thread at a time.
  [[nodiscard]] Mat4 LocalMatrix() const { return transform.LocalMatrix(); }
  [[nodiscard]] Mat4 WorldMatrix() const;
  // The inverse of WorldMatrix: world space into this object's space.
  [[nodiscard]] Mat4 WorldToLocalMatrix() const;
  [[nodiscard]] Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 position);
  [[nodiscard]] float WorldYaw() const;
  [[nodiscard]] Vec3 LossyScale() const;

  [[nodiscard]] Scene& GetScene() const { return *scene_; }
  [[nodiscard]] bool DestroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  friend class Transform;
  SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshHierarchyActive(std::vector<SceneObject*>& changed);
  // A stale object's subtree is stale too, so marking stops at the first stale object.
  void MarkWorldStale();
  void RefreshWorld() const;

  Scene* scene_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when attached to the scene
  bool destroyPending_ = false;
  bool destroyed_ = false;      // its destroy callbacks have run; it is freed with the round
  bool detachPending_ = false;  // taken out of its siblings at the end of the destroy round

  // The world cache: valid while worldStale_ is false; the inverse is made when first asked for.
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
  mutable float worldYaw_ = 0;
  mutable Vec3 lossyScale_;
  mutable Mat4 world_;
  mutable std::unique_ptr<Mat4> worldInverse_;
};

// The value is always stored (a zero keeps its sign); the cache is marked only on a change.
inline void Transform::SetLocalPosition(Vec3 position) {
  const bool changed = !(position == position_);
  position_ = position;
  if (changed) owner_.MarkWorldStale();
}

inline void Transform::SetLocalEulerAngles(Vec3 degrees) {
  const bool changed = !(degrees == eulerAngles_);
  eulerAngles_ = degrees;
  if (!changed) return;
  rotationStale_ = true;
  owner_.MarkWorldStale();
}

inline void Transform::SetLocalScale(Vec3 scale) {
  const bool changed = !(scale == scale_);
  scale_ = scale;
  if (changed) owner_.MarkWorldStale();
}

inline void SceneObject::MarkWorldStale() {
  if (worldStale_) return;
  worldStale_ = true;
  inverseStale_ = true;
  for (const auto& child : children_) child->MarkWorldStale();
}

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

// dynamic_cast<T*>(c), with the answer for each class of component worked out once: a walk for
// one kind (the save store's participants among a site's thousands of blocks) then compares
// types instead of searching every component's bases. For the frame thread's walks.
template <class T>
T* CastComponent(Component* c) {
  struct Known {
    const std::type_info* type;
    std::ptrdiff_t offset;  // from the component to its T, or kNotT
  };
  static constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(*c);
  for (const Known& k : known) {
    if (k.type != type) continue;
    if (k.offset == kNotT) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset);
  }
  T* t = dynamic_cast<T*>(c);
  known.push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotT});
  return t;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = CastComponent<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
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
