// KnownInstances<T>: every living object of a kind T that derives from it (T : public
// KnownInstances<T>), so a manager finds them without walking the scene, which on a large
// site holds tens of thousands of objects. ObjectFinder::FindAllKnown puts those of one scene
// in scene order. A game may be built on another thread than the one that plays it, so the
// list is guarded.
#pragma once

#include <mutex>
#include <unordered_set>
#include <vector>

namespace cobbleton {

template <class T>
class KnownInstances {
 public:
  KnownInstances() { Enter(this); }
  KnownInstances(const KnownInstances&) { Enter(this); }
  KnownInstances& operator=(const KnownInstances&) = default;
  ~KnownInstances() {
    const std::lock_guard lock(Mutex());
    Known().erase(this);
  }

  // Every one alive, in no particular order.
  [[nodiscard]] static std::vector<T*> All() {
    const std::lock_guard lock(Mutex());
    std::vector<T*> all;
    all.reserve(Known().size());
    for (KnownInstances* k : Known()) all.push_back(static_cast<T*>(k));
    return all;
  }

 private:
  static void Enter(KnownInstances* k) {
    const std::lock_guard lock(Mutex());
    Known().insert(k);
  }
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  // Never freed: an instance may outlive every other static.
  static std::unordered_set<KnownInstances*>& Known() {
    static auto* known = new std::unordered_set<KnownInstances*>;
    return *known;
  }
};

}  // namespace cobbleton
