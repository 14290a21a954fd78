// The builders' calls into the rest of the game, as hooks. Each default goes to the game's own
// manager when one is in the scene (resources, pool, floating text, audio, save store) and does
// nothing otherwise, so builders work, and are tested, on a bare site. Experience goes to the
// account's running total.
//
// The time-scale event stands in for the speed boost's own until that exists: whoever changes
// the game speed raises it with the new scale.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/math/vec.h"

namespace engine {
class SceneObject;
}

namespace cobbleton {

struct BuilderServices {
  std::function<void(double amount)> addGold;
  std::function<double()> incomeMultiplier;
  std::function<std::string(double value)> currencyToString;
  std::function<void(float amount, bool useModifier)> addXp;
  std::function<engine::SceneObject*(std::string_view name)> getFromPool;
  std::function<void(engine::SceneObject& text, std::string_view value)> updateFloatingText;
  std::function<void(std::string_view effect, engine::Vec3 position, float volume)> playSound;
  std::function<void(const std::shared_ptr<const engine::AudioClip>& clip, engine::Vec3 position, float volume)>
      playClip;
  std::function<bool()> loadingComplete;

  // Hooks that go to the scene's managers.
  [[nodiscard]] static BuilderServices Defaults();
};

// The hooks every builder uses. Tests replace members and call ResetBuilderServices after.
BuilderServices& Services();
void ResetBuilderServices();

struct TimeScaleEvents {
  // The new game speed, raised after it changed.
  static inline engine::Event<float> OnTimeScaleUpdated;
};

}  // namespace cobbleton
