// The single-instance helper every manager uses: the first component of a kind registers as
// `Instance()`; a second one removes itself. The slot is a Ref, so once the registered object is
// destroyed (a scene change) the slot reads empty and the next scene's manager registers.
//
//   class ObjectPool : public Component, public SingleInstance<ObjectPool> {
//     void Awake() override { if (!RegisterInstance(this)) return; ... }
//   };
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace engine {

template <class T>
class SingleInstance {
 public:
  [[nodiscard]] static T* Instance() { return instance_.Get(); }

 protected:
  // Registers `self`, or, when another live instance holds the slot, disables and destroys
  // `self` (at the end of the frame) and returns false: the caller then takes no further part.
  static bool RegisterInstance(T* self) {
    if (T* existing = instance_.Get(); existing && existing != self) {
      Component& c = *self;
      c.SetEnabled(false);
      c.GetScene().Destroy(c);
      return false;
    }
    instance_ = Ref<T>(self);
    return true;
  }
  // Tests and scene teardown may clear the slot explicitly.
  static void ClearInstance() { instance_.Reset(); }

 private:
  static inline Ref<T> instance_;
};

}  // namespace engine
