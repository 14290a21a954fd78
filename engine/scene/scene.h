// Scene: the ordered roots of the object tree, the frame phases that visit components, deferred
// destruction and the routines of its components.
//
// Frame order (Runtime::Step drives it): input latched, starts, frame updates, routines
// resumed, end-of-frame destroys, then the front end renders.
//
// Scene order, used by the finder and the save store: roots in order, each subtree depth first
// (an object, then its children in order), inactive objects included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scratch.h"

namespace engine {

class Runtime;

// A template is a plain recipe for an object: the factory adds the components and children
// that a copy of it needs. `Instantiate` builds the copy before any of its Awake runs, as a copy
// of a prefab would.
struct Template {
  std::string name;
  std::function<void(SceneObject&)> build;
  bool active = true;
  [[nodiscard]] explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
 public:
  explicit Scene(Runtime& runtime);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] Runtime& GetRuntime() const { return runtime_; }

  // A new active root object, after the existing roots.
  SceneObject& CreateObject(std::string name);
  // Copies a template under `parent` (nullptr: as a root).
  SceneObject& Instantiate(const Template& t, SceneObject* parent = nullptr);

  // Deferred: the object (with its subtree) or component is destroyed at the end of this frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Runs the pending destroys now; the frame runner calls it at the end of each frame.
  void FlushDestroys();
  // Destroys everything at once, as unloading the scene does.
  void Clear();

  [[nodiscard]] std::size_t RootCount() const { return roots_.size(); }
  [[nodiscard]] SceneObject* Root(std::size_t i) const { return roots_[i].get(); }
  // First root with that name, or a path below it ("Canvas/HUD/Gold").
  [[nodiscard]] SceneObject* Find(std::string_view path) const;

  // Every object in scene order.
  void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
  template <class T>
  [[nodiscard]] T* FindObjectOfType() const;
  template <class T>
  [[nodiscard]] std::vector<T*> FindAllObjectsOfType() const;

  // --- frame phases, called by Runtime::Step ---
  void RunStarts();
  void RunUpdates();
  void RunRoutines() { routines_.ResumeDue(); }
  void BroadcastPause(bool paused);
  void BroadcastQuit();

  // Counts the components added to the scene and those destroyed or marked for it (objects
  // destroyed included), not objects moving about the tree: the components a search found are
  // still the ones it would find, perhaps in another order, while this count has not moved.
  [[nodiscard]] std::uint64_t ComponentChanges() const { return componentChanges_; }
  // Whether `a` comes before `b` in scene order (an object's components in the order added,
  // then its children).
  [[nodiscard]] static bool InSceneOrder(const Component& a, const Component& b);

  [[nodiscard]] RoutineScheduler& Routines() { return routines_; }
  [[nodiscard]] std::size_t UpdaterCount() const;
  [[nodiscard]] std::size_t ObjectCount() const;

 private:
  friend class SceneObject;
  friend class Component;

  void Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent);
  std::unique_ptr<SceneObject> Detach(SceneObject& object);
  void Activate(const std::vector<SceneObject*>& changed);
  void Deactivate(const std::vector<SceneObject*>& changed);
  void AwakeAndEnable(Component& c);
  void Disable(Component& c);
  void QueueStart(Component& c);
  void RegisterUpdater(Component& c);
  // Takes a component out of the update list (its place reads empty until the next compaction).
  void UnregisterUpdater(Component& c);
  void CompactUpdaters();
  void DestroyNow(SceneObject& object);
  // DestroyNow without the detach: the subtree's OnDisable and OnDestroy, its Refs emptied.
  void RunDestroyCallbacks(SceneObject& object);
  // Takes every object of `gone` out of its list of siblings, one pass a list, to be freed.
  void DetachAll(const std::vector<SceneObject*>& gone);
  // Frees some of the objects taken out (a few thousand a frame).
  void FreeSome();
  void CollectComponents(std::vector<Component*>& out) const;
  void Broadcast(const std::function<void(Component&)>& call);

  Runtime& runtime_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> updaters_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<SceneObject>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  // Destroyed and out of the tree, waiting to be freed.
  std::vector<std::unique_ptr<SceneObject>> freeing_;
  bool updatersDirty_ = false;
  std::uint64_t componentChanges_ = 0;
  bool clearing_ = false;
  ScratchStack<SceneObject*> changedScratch_;
  ScratchStack<Ref<Component>> componentScratch_;
};

template <class T>
T* Scene::FindObjectOfType() const {
  for (const auto& root : roots_) {
    if (T* t = root->GetComponentInChildren<T>(true)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindAllObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& root : roots_) root->GetComponentsInChildren<T>(out, true);
  return out;
}

}  // namespace engine
