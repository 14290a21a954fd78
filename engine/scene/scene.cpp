/*
 * Runs the life of scene objects and components: activation, the callbacks that follow from it,
 * the per-frame phases and destruction in stages. Objects enter the tree through Adopt, which
 * settles their active state and hands the changed ones to Activate or Deactivate; from there a
 * component goes through Awake, OnEnable, a queued Start and then Update. Destroy just marks and
 * queues, and FlushDestroys later runs the callbacks, unlinks the objects and frees a share of
 * them. Callbacks may re-enter almost any of this, so flags are set before the call they guard,
 * and lists are walked by index, by Ref or from a moved-out copy. World transforms are cached and
 * recomputed on demand.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/runtime.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Component
// ---------------------------------------------------------------------------------------------

Component::~Component() {
  // A component destroyed on its own leaves its events here. One destroyed with its object has
  // already done so in RunDestroyCallbacks, which empties the list so that nothing is unsubscribed
  // twice.
  for (auto& u : unsubscribers_) u();
}

// This and the accessors below go through owner_, which AttachComponent sets before Awake. A
// component's constructor runs earlier than that and cannot use them.
Transform& Component::GetTransform() const { return owner_->transform; }
const std::string& Component::Name() const { return owner_->Name(); }
Scene& Component::GetScene() const { return owner_->GetScene(); }
Runtime& Component::GetRuntime() const { return GetScene().GetRuntime(); }
const Time& Component::GetTime() const { return GetRuntime().time; }
Input& Component::GetInput() const { return GetRuntime().input; }
Random& Component::GetRandom() const { return GetRuntime().random; }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_->ActiveInHierarchy() && !destroyPending_;
}

// Resuming appends the component to the end of the update list, so it does not get its old place
// back. When resumed from inside an Update, it is first visited in the next RunUpdates.
void Component::PauseUpdates(bool paused) {
  if (!wantsUpdate_ || !owner_ || destroyPending_) return;
  const bool listed = updaterSlot_ != kNoUpdaterSlot;
  if (paused && listed) GetScene().UnregisterUpdater(*this);
  if (!paused && !listed) GetScene().RegisterUpdater(*this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so an inactive or not yet awoken component needs no callback now:
  // AwakeAndEnable reads the flag when its object becomes active. Disabling a component this way
  // does not stop its routines; Deactivate does that.
  if (!owner_->ActiveInHierarchy() || !awoken_) return;
  if (enabled) {
    GetScene().AwakeAndEnable(*this);
  } else {
    GetScene().Disable(*this);
  }
}

std::uint64_t Component::StartRoutine(Routine routine) {
  // On this path the routine's body has not run at all, since it suspends at its start; the
  // parameter's destructor frees its frame. The test is on the object, so a disabled component on
  // an active object can still start routines.
  if (!owner_->ActiveInHierarchy()) {
    Log::Warning("Routine not started: " + owner_->Path() + " is inactive");
    return 0;
  }
  // RunDestroyCallbacks reads this flag to skip the scheduler for components that never started a
  // routine. It must be set before Start, which runs the body at once.
  routineStarted_ = true;
  return GetScene().routines_.Start(this, std::move(routine));
}

void Component::StopRoutine(std::uint64_t id) { GetScene().routines_.Stop(id); }
void Component::StopAllRoutines() { GetScene().routines_.StopAll(this); }

// ---------------------------------------------------------------------------------------------
// SceneObject
// ---------------------------------------------------------------------------------------------

SceneObject::~SceneObject() {
  // Children first, then components, mirroring construction.
  children_.clear();
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

// The owner is set and the component is in the list before AwakeAndEnable, so Awake can reach its
// object and be found on it. Being in the update list this early is harmless to order, as
// RunUpdates passes over a component until its Start has run.
void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  Component& comp = *c;
  comp.owner_ = this;
  ++scene_->componentChanges_;
  // Most objects carry a component or two: room for both at once.
  if (components_.empty()) components_.reserve(2);
  components_.push_back(std::move(c));
  if (comp.wantsUpdate_) scene_->RegisterUpdater(comp);
  if (activeInHierarchy_) scene_->AwakeAndEnable(comp);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The flags of the whole subtree are settled before the first callback, so a callback sees the
  // final state throughout. Under an inactive parent nothing changes, the list stays empty and no
  // callback runs.
  ScratchStack<SceneObject*>::Lease changed(scene_->changedScratch_);
  RefreshHierarchyActive(*changed);
  if (active) {
    scene_->Activate(*changed);
  } else {
    scene_->Deactivate(*changed);
  }
}

void SceneObject::RefreshHierarchyActive(std::vector<SceneObject*>& changed) {
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  const bool now = parentActive && activeSelf_;
  // A child's state depends on its parent's state and its own flag, so below an unchanged object
  // nothing can change and the walk stops. If a parent turns active over a child whose own flag is
  // off, that child and its subtree stay out of `changed`. Parents are listed before their
  // children.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (auto& child : children_) child->RefreshHierarchyActive(changed);
}

std::size_t SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  return 0;
}

void SceneObject::SetAsFirstSibling() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const auto it = std::find_if(list.begin(), list.end(), [this](const auto& o) { return o.get() == this; });
  // Rotating keeps the order of the others: with A, B, C, D and this object at C, the list becomes
  // C, A, B, D.
  if (it != list.end()) std::rotate(list.begin(), it, it + 1);
}

namespace {
// Resolves "a/b/c" against a list of siblings, skipping objects that are being destroyed.
SceneObject* FindInList(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& o : list) {
    if (o->Name() != head || o->DestroyPending()) continue;
    if (slash == std::string_view::npos) return o.get();
    // Siblings may share a name, so a dead end does not finish the search: for "a/b", if the first
    // "a" has no "b", the next "a" is tried.
    if (SceneObject* found = o->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view path) const { return FindInList(children_, path); }

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// The walk starts at the parent, so an object is not its own child; SetParent tests for that case
// separately.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_) {
    if (o == ancestor) return true;
  }
  return false;
}

SceneObject& SceneObject::CreateChild(std::string name) {
  std::unique_ptr<SceneObject> obj(new SceneObject(*scene_, std::move(name)));
  SceneObject& ref = *obj;
  scene_->Adopt(std::move(obj), this);
  return ref;
}

// The object becomes the last child of the new parent, or the last root for null. Adopt may run
// OnEnable or OnDisable when the move changes the active state, and those callbacks come before
// the world placement is written back.
void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
  if (parent == parent_) return;
  assert((!parent || (parent != this && !parent->IsChildOf(this))) &&
         "an object cannot become a child of its own subtree");
  Vec3 worldPos, worldScale;
  float worldYaw = 0;
  // These must be read while the old parent is still linked, as they are computed through it.
  if (keepWorldPosition) {
    worldPos = WorldPosition();
    worldYaw = WorldYaw();
    worldScale = LossyScale();
  }
  std::unique_ptr<SceneObject> self = scene_->Detach(*this);
  scene_->Adopt(std::move(self), parent);
  if (keepWorldPosition) {
    SetWorldPosition(worldPos);
    const float parentYaw = parent ? parent->WorldYaw() : 0;
    // The local yaw is what remains after the parent's: world 90 under a parent at 30 gives 60.
    // Scale is divided per axis in the same way, 2 under a parent of 4 giving 0.5, and an axis on
    // which the parent's scale is 0 gets 0 instead of a division by zero.
    transform.SetLocalYaw(WrapDegrees(worldYaw - parentYaw));
    const Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
    transform.SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                             ps.z != 0 ? worldScale.z / ps.z : 0});
  }
}

Mat4 Transform::LocalMatrix() const {
  // The rotation matrix is kept between calls, so a change of position or scale alone does not
  // rebuild it from the angles.
  if (rotationStale_) {
    rotation_ = Mat4::RotationEuler(eulerAngles_);
    rotationStale_ = false;
  }
  return Mat4::TranslationRotationScale(position_, rotation_, scale_);
}

void SceneObject::RefreshWorld() const {
  // Returning here relies on an ancestor's change marking its whole subtree stale; an object left
  // unmarked would keep its old matrix. The recursion climbs to the nearest ancestor that is still
  // fresh, or to the root.
  if (!worldStale_) return;
  const Vec3 scale = transform.LocalScale();
  const float yaw = transform.LocalEulerAngles().y;
  if (parent_) {
    parent_->RefreshWorld();
    world_ = parent_->world_.AffineTimes(transform.LocalMatrix());
    // Yaw and scale are accumulated beside the matrix rather than extracted from it: yaws add up
    // and scales multiply per axis, so 2 under 3 gives 6.
    worldYaw_ = WrapDegrees(yaw + parent_->worldYaw_);
    lossyScale_ = parent_->lossyScale_.Scaled(scale);
  } else {
    world_ = transform.LocalMatrix();
    worldYaw_ = WrapDegrees(yaw);
    lossyScale_ = scale;
  }
  worldStale_ = false;
}

Mat4 SceneObject::WorldMatrix() const {
  RefreshWorld();
  return world_;
}

Mat4 SceneObject::WorldToLocalMatrix() const {
  RefreshWorld();
  // RefreshWorld does not touch this flag, so whatever makes the world matrix stale must make the
  // inverse stale too. The inverse is allocated on first use, which spares objects that are never
  // asked for it.
  if (inverseStale_) {
    if (!worldInverse_) worldInverse_ = std::make_unique<Mat4>();
    *worldInverse_ = world_.InverseAffine();
    inverseStale_ = false;
  }
  return *worldInverse_;
}

Vec3 SceneObject::WorldPosition() const {
  RefreshWorld();
  return world_.TranslationPart();
}

void SceneObject::SetWorldPosition(Vec3 position) {
  // A local position is expressed in the parent's space, hence the parent's inverse; for a root,
  // local and world are the same.
  transform.SetLocalPosition(parent_ ? parent_->WorldToLocalMatrix().TransformPoint(position) : position);
}

float SceneObject::WorldYaw() const {
  RefreshWorld();
  return worldYaw_;
}

Vec3 SceneObject::LossyScale() const {
  RefreshWorld();
  return lossyScale_;
}

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

Scene::Scene(Runtime& runtime) : runtime_(runtime), routines_(runtime.time) {}

// Clear gives the objects their OnDisable and OnDestroy while the scene's members still exist.
// Destroying the lists alone would free the objects without those callbacks.
Scene::~Scene() { Clear(); }

SceneObject& Scene::CreateObject(std::string name) {
  std::unique_ptr<SceneObject> obj(new SceneObject(*this, std::move(name)));
  SceneObject& ref = *obj;
  Adopt(std::move(obj), nullptr);
  return ref;
}

SceneObject& Scene::Instantiate(const Template& t, SceneObject* parent) {
  // Built inactive so that every component exists before the first Awake.
  std::unique_ptr<SceneObject> obj(new SceneObject(*this, t.name));
  obj->activeSelf_ = false;
  SceneObject& ref = *obj;
  Adopt(std::move(obj), parent);
  if (t.build) t.build(ref);
  // Activation awakens the finished tree, parents before children. A template that is not active
  // stays without Awake until something activates it, and under an inactive parent this call just
  // sets the object's own flag.
  if (t.active) ref.SetActive(true);
  return ref;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  SceneObject& obj = *object;
  obj.parent_ = parent;
  obj.MarkWorldStale();
  if (parent) {
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  ScratchStack<SceneObject*>::Lease changed(changedScratch_);
  // Detach leaves the active flag as it was, so for a moved object this compares the state before
  // the move with the state under the new parent. A move between two active parents therefore
  // changes nothing and runs no callbacks.
  obj.RefreshHierarchyActive(*changed);
  if (!changed->empty()) {
    if (obj.activeInHierarchy_) {
      Activate(*changed);
    } else {
      Deactivate(*changed);
    }
  }
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  assert(it != list.end());
  std::unique_ptr<SceneObject> owned = std::move(*it);
  list.erase(it);
  object.parent_ = nullptr;
  return owned;
}

void Scene::Activate(const std::vector<SceneObject*>& changed) {
  // Refs, because a callback may destroy or deactivate what comes later in the list.
  ScratchStack<Ref<Component>>::Lease comps(componentScratch_);
  for (SceneObject* o : changed) {
    for (auto& c : o->components_) comps->emplace_back(c.get());
  }
  for (auto& r : *comps) {
    Component* c = r.Get();
    // Activity is tested again because an earlier callback may have switched this object off.
    // Components that a callback adds are not in this list; AttachComponent awakens them itself.
    if (c && c->owner_->activeInHierarchy_) AwakeAndEnable(*c);
  }
}

void Scene::Deactivate(const std::vector<SceneObject*>& changed) {
  ScratchStack<Ref<Component>>::Lease comps(componentScratch_);
  for (SceneObject* o : changed) {
    for (auto& c : o->components_) comps->emplace_back(c.get());
  }
  for (auto& r : *comps) {
    Component* c = r.Get();
    if (c && !c->owner_->activeInHierarchy_) {
      // Routines stop before OnDisable, and since the object is already inactive, StartRoutine
      // refuses new ones from within it.
      routines_.StopAll(c);
      Disable(*c);
    }
  }
}

void Scene::AwakeAndEnable(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // The conditions are read after Awake, which may have changed them. If Awake enables a component
  // that was disabled, the nested call through SetEnabled runs OnEnable, and enabledCalled_ keeps
  // this outer call from running it again. Awake itself runs even for a disabled component.
  if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy_ && !c.destroyPending_) {
    c.enabledCalled_ = true;
    c.OnEnable();
    QueueStart(c);
  }
}

void Scene::Disable(Component& c) {
  // OnDisable runs just for a component whose OnEnable was called, which keeps the two paired. The
  // flag is cleared first, so a nested Disable from the callback does nothing.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void Scene::QueueStart(Component& c) {
  // Start runs once in a component's life, and toggling it before the start phase must not queue
  // it twice.
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

void Scene::RunStarts() {
  // Index loop: components created by a Start start in this same phase.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->IsActiveAndEnabled()) continue;  // queued again on its next OnEnable
    // Set before the call, so a component that disables and enables itself inside Start is not
    // queued again.
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

void Scene::RunUpdates() {
  // The count is fixed up front, so updaters registered during the loop wait for the next frame.
  // Those unregistered meanwhile leave a null in their slot, and closing the gaps waits until the
  // loop is over because it would shift the entries under the index.
  const std::size_t count = updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_ && !c->destroyPending_) c->Update();
  }
  if (updatersDirty_) CompactUpdaters();
}

void Scene::RegisterUpdater(Component& c) {
  // The component remembers its slot, so UnregisterUpdater can empty it without searching the
  // list.
  c.updaterSlot_ = updaters_.size();
  updaters_.push_back(&c);
}

void Scene::UnregisterUpdater(Component& c) {
  if (c.updaterSlot_ == Component::kNoUpdaterSlot) return;
  updaters_[c.updaterSlot_] = nullptr;
  c.updaterSlot_ = Component::kNoUpdaterSlot;
  updatersDirty_ = true;
}

void Scene::CompactUpdaters() {
  std::erase(updaters_, nullptr);
  // Slots must follow the entries: after A, null, B closes up, B moves from slot 2 to 1, and with
  // its old slot it would later clear the wrong entry.
  for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updaterSlot_ = i;
  updatersDirty_ = false;
}

std::size_t Scene::UpdaterCount() const {
  return static_cast<std::size_t>(std::count_if(updaters_.begin(), updaters_.end(), [](auto* c) { return c; }));
}

std::size_t Scene::ObjectCount() const {
  std::size_t n = 0;
  ForEachObject([&](SceneObject&) { ++n; });
  return n;
}

void Scene::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  // This marks the object alone. Its components and children are marked when the callbacks run, so
  // until then their updates go on, whereas a component passed to the overload below is skipped by
  // RunUpdates at once.
  object.destroyPending_ = true;
  ++componentChanges_;
  pendingObjects_.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  ++componentChanges_;
  pendingComponents_.emplace_back(&component);
}

void Scene::CollectComponents(std::vector<Component*>& out) const {
  ForEachObject([&](SceneObject& o) {
    for (auto& c : o.components_) out.push_back(c.get());
  });
}

void Scene::RunDestroyCallbacks(SceneObject& object) {
  ++componentChanges_;
  // OnDisable for everything active, then OnDestroy, each parent first through the subtree. A
  // part of it already gone through its own destroy this round is passed over.
  // The lists are the scene's scratch: a site's blocks go by the thousand in a frame.
  ScratchStack<SceneObject*>::Lease subtreeLease(changedScratch_), openLease(changedScratch_);
  std::vector<SceneObject*>& subtree = *subtreeLease;
  std::vector<SceneObject*>& open = *openLease;
  open.push_back(&object);
  while (!open.empty()) {
    SceneObject& o = *open.back();
    open.pop_back();
    if (o.destroyed_) continue;
    o.destroyPending_ = true;
    subtree.push_back(&o);
    // Children are pushed in reverse because the stack pops the last one first: for children A and
    // B, A and its whole subtree come out before B.
    for (auto ch = o.children_.rbegin(); ch != o.children_.rend(); ++ch) open.push_back(ch->get());
  }
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      if (c->routineStarted_) routines_.Forget(c.get());
      Disable(*c);
    }
  }
  // A separate pass, so that OnDisable has been called throughout the subtree before the first
  // OnDestroy.
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      c->destroyPending_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  }
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      UnregisterUpdater(*c);
      // Its handlers leave their events and its Refs read empty from here on, as they would
      // once it is freed (which may come a few frames later).
      for (auto& u : c->unsubscribers_) u();
      c->unsubscribers_.clear();
      c->MarkDead();
    }
    o->destroyed_ = true;
    o->MarkDead();
  }
}

// Clear uses this to unlink and free an object on the spot, without the queue that FreeSome works
// through.
void Scene::DestroyNow(SceneObject& object) {
  RunDestroyCallbacks(object);
  std::unique_ptr<SceneObject> owned = Detach(object);
  owned.reset();
}

void Scene::DetachAll(const std::vector<SceneObject*>& gone) {
  // Each list of siblings is closed up once, whatever number of its objects go: the others keep
  // their order. Everything taken out is freed only after every list is closed up, since one
  // object that goes may stand in the subtree of another.
  std::vector<std::vector<std::unique_ptr<SceneObject>>*> lists;
  for (SceneObject* o : gone) {
    o->detachPending_ = true;
    // A list is entered once for each of its objects that goes, so after sorting, the length of
    // its run is the number to take out of it.
    lists.push_back(o->parent_ ? &o->parent_->children_ : &roots_);
  }
  std::sort(lists.begin(), lists.end());
  std::vector<std::unique_ptr<SceneObject>>& freed = freeing_;
  for (auto from = lists.begin(); from != lists.end();) {
    auto* list = *from;
    const auto to = std::upper_bound(from, lists.end(), list);
    // Only what stands from the first object that goes moves. That one is looked for from the
    // end, where the newest objects stand: a list whose tail goes is closed up over its tail.
    auto first = list->end();
    // With A, B, C, D where B and D go, `left` starts at 2 and the scan passes D and C and stops
    // at B, leaving A untouched. The loop below then takes out B, moves C into its place and takes
    // out D, and the erase leaves A, C.
    for (auto left = static_cast<std::size_t>(to - from); left > 0 && first != list->begin();) {
      --first;
      if ((*first)->detachPending_) --left;
    }
    from = to;
    auto kept = first;
    for (auto it = first; it != list->end(); ++it) {
      if ((*it)->detachPending_) {
        (*it)->parent_ = nullptr;
        freed.push_back(std::move(*it));
      } else {
        if (kept != it) *kept = std::move(*it);
        ++kept;
      }
    }
    list->erase(kept, list->end());
  }
}

void Scene::FreeSome() {
  // Freeing is most of what destroying costs; a site's tens of thousands of blocks are freed
  // over several frames, out of the tree and their callbacks done, so no frame takes it all.
  constexpr std::size_t kFreedPerFrame = 4000;
  const std::size_t n = std::min(freeing_.size(), kFreedPerFrame);
  // Taking from the end shifts no other entry. With 10000 objects waiting, successive flushes free
  // 4000, 4000 and 2000; an object counts as one whatever the size of the subtree freed with it.
  freeing_.erase(freeing_.end() - static_cast<std::ptrdiff_t>(n), freeing_.end());
}

void Scene::FlushDestroys() {
  // Destroy callbacks may destroy more; loop until nothing is pending.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    // The pending list is moved out so that callbacks can queue further destroys without
    // disturbing this loop; the outer loop picks those up.
    auto components = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& r : components) {
      Component* c = r.Get();
      if (!c) continue;
      routines_.Forget(c);
      Disable(*c);
      c->destroyPending_ = true;
      if (c->awoken_) c->OnDestroy();
      UnregisterUpdater(*c);
      auto& list = c->owner_->components_;
      // This frees the component, so `c` must not be used afterwards. Its destructor unsubscribes
      // its handlers.
      std::erase_if(list, [&](const auto& p) { return p.get() == c; });
      ++componentChanges_;
    }
    auto objects = std::move(pendingObjects_);
    pendingObjects_.clear();
    std::vector<SceneObject*> gone;
    gone.reserve(objects.size());
    for (auto& r : objects) {
      SceneObject* o = r.Get();
      // An object that already went within another's subtree this round is skipped and leaves the
      // tree with that ancestor. This also keeps duplicates out of `gone`, on which the counting
      // in DetachAll depends.
      if (!o || o->destroyed_) continue;
      RunDestroyCallbacks(*o);
      gone.push_back(o);
    }
    DetachAll(gone);
  }
  FreeSome();
  if (updatersDirty_) CompactUpdaters();
}

void Scene::Clear() {
  // A destroy callback may call Clear again; the outer call is already emptying the scene,
  // including roots that callbacks add, as it loops until none are left.
  if (clearing_) return;
  clearing_ = true;
  while (!roots_.empty()) DestroyNow(*roots_.back());
  freeing_.clear();
  pendingObjects_.clear();
  pendingComponents_.clear();
  startQueue_.clear();
  updaters_.clear();
  clearing_ = false;
}

SceneObject* Scene::Find(std::string_view path) const { return FindInList(roots_, path); }

namespace {
// Where a component stands in scene order: the place of each object from the root down, then
// the component's place on its object. Places of objects are lifted above every place of a
// component, so an object's components come before anything in its children.
std::vector<std::size_t> SceneOrderKey(const Component& c) {
  constexpr std::size_t kObjectPlace = std::size_t{1} << 32;
  std::vector<std::size_t> key;
  const SceneObject& owner = c.Owner();
  for (std::size_t i = 0; i < owner.ComponentCount(); ++i)
    if (owner.ComponentAt(i) == &c) key.push_back(i);
  // The key is collected from the component upwards and then reversed. Component 1 on the second
  // child of the first root gets (2^32, 2^32 + 1, 1), while component 0 on that root gets (2^32,
  // 0) and sorts first because 0 is below 2^32 + 1.
  for (const SceneObject* o = &owner; o; o = o->Parent()) key.push_back(kObjectPlace + o->SiblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}
}  // namespace

bool Scene::InSceneOrder(const Component& a, const Component& b) { return SceneOrderKey(a) < SceneOrderKey(b); }

void Scene::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    visit(o);
    // Indexing with the size read again each time lets `visit` append children or roots, which may
    // reallocate the list; the added ones are visited too.
    for (std::size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (std::size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

void Scene::Broadcast(const std::function<void(Component&)>& call) {
  std::vector<Component*> all;
  CollectComponents(all);
  // Refs: a handler may destroy or create objects while the broadcast runs.
  std::vector<Ref<Component>> refs(all.begin(), all.end());
  for (auto& r : refs) {
    // Disabled and inactive components are called as well, provided they have been awoken.
    // Components created during the broadcast are not in the list and miss it.
    if (Component* c = r.Get(); c && c->awoken_ && !c->destroyPending_) call(*c);
  }
}

void Scene::BroadcastPause(bool paused) {
  Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastQuit() {
  Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace engine
