// Component: behaviour attached to a scene object.
//
// Lifecycle, in the order the scene calls it (the one place this order is written down):
//   1. Awake()       once, when the component's object is first active in the hierarchy
//                    (at AddComponent if it already is, else at its first activation).
//   2. OnEnable()    each time it becomes active and enabled (right after Awake the first time).
//   3. Start()       once, at the start of the first frame in which it is active and enabled,
//                    before any Update of that frame. Components added during that phase start
//                    in the same phase.
//   4. Update()      every frame while active and enabled, only for components that asked for it
//                    with WantsUpdate(); visited in the order they asked. A site of ten thousand
//                    blocks costs nothing per frame while its blocks wait.
//   5. OnDisable()   each time it stops being active and enabled (deactivation or destruction).
//                    Deactivating the object stops its routines.
//   6. OnDestroy()   once, at the end of the frame in which it (or an ancestor) was destroyed,
//                    after OnDisable. Refs read empty afterwards.
//   OnApplicationPause(true/false) and OnApplicationQuit() reach every awake component of the
//   scene, in scene order, when the application pauses, resumes or quits (between frames).
//
// Subtree activation runs parent first, depth first, each object's components in the order
// they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class Scene;
class SceneObject;
class Runtime;
struct Time;
class Input;
class Random;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  [[nodiscard]] SceneObject& Owner() const { return *owner_; }
  // On an object (every component is, from the moment AddComponent returns).
  [[nodiscard]] bool Attached() const { return owner_ != nullptr; }
  [[nodiscard]] Transform& GetTransform() const;
  [[nodiscard]] const std::string& Name() const;
  [[nodiscard]] Scene& GetScene() const;
  [[nodiscard]] Runtime& GetRuntime() const;
  [[nodiscard]] const Time& GetTime() const;
  [[nodiscard]] Input& GetInput() const;
  [[nodiscard]] Random& GetRandom() const;

  // Enabled components receive Update (if they asked for it) and their OnEnable/OnDisable.
  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool IsActiveAndEnabled() const;
  [[nodiscard]] bool Awoken() const { return awoken_; }
  [[nodiscard]] bool Started() const { return started_; }

  // Routines belong to this component; see routine.h. Valid once the component is active:
  // starting one on an inactive object logs a warning and does nothing (returns 0).
  std::uint64_t StartRoutine(Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopAllRoutines();

  // Subscribes to an event for as long as this component exists: the handler is removed when
  // the component is destroyed, so a static event never calls into an object of an old scene.
  template <class... Args, class F>
  void Subscribe(Event<Args...>& event, F&& handler);

 protected:
  Component() = default;

  // Call from the constructor of a component that overrides Update().
  void WantsUpdate() { wantsUpdate_ = true; }
  // Takes a component that asked for updates out of them while it has nothing to do, and back
  // (it is updated again from the next frame on): a thousand waiting effects then cost nothing
  // per frame. Allowed at any time, also from its own Update.
  void PauseUpdates(bool paused);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Scene;
  friend class SceneObject;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool wantsUpdate_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyPending_ = false;
  bool routineStarted_ = false;  // the scheduler may hold routines of it (none if never set)
  // Place in the scene's update list, so that leaving it does not search the list.
  std::size_t updaterSlot_ = kNoUpdaterSlot;
  static constexpr std::size_t kNoUpdaterSlot = static_cast<std::size_t>(-1);
  std::vector<std::function<void()>> unsubscribers_;
};

template <class... Args, class F>
void Component::Subscribe(Event<Args...>& event, F&& handler) {
  const EventToken token = event.Add(std::forward<F>(handler));
  // The event may be static and outlive us, or a member of another object that dies first;
  // the token's life tells which.
  Event<Args...>* ev = &event;
  std::weak_ptr<void> guard = event.Guard();
  unsubscribers_.push_back([ev, token, guard] {
    if (!guard.expired()) ev->Remove(token);
  });
}

}  // namespace engine
