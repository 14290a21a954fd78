// The site's calls into other parts of the game, as hooks the scene wires up. Each defaults to
// a no-op or a sensible value, so the site runs (and is tested) on its own.
//
// ISiteWorker is what the site needs of a builder: the builder registers with
// DigManager::AddBuilder, the site calls SetUp once a building is laid out, and SkipBuilding
// removes the workers under the site.
#pragma once

#include <functional>
#include <string>

#include "engine/math/vec.h"

namespace engine {
class SceneObject;
}

namespace cobbleton {

class ISiteWorker {
 public:
  virtual ~ISiteWorker() = default;
  // The building has been laid out (or re-laid): take up work on it.
  virtual void SetUp() = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };

struct SiteServices {
  // The game reset (GameManager.Reset): every resettable object of the scene.
  std::function<void()> gameReset = [] {};
  // Analytics progression event; defaults to the in-memory analytics front.
  std::function<void(ProgressionStatus, const std::string& id)> progressionEvent;
  // World map: the player has reached `level`.
  std::function<void(int level)> mapSetProgress = [](int) {};
  std::function<void()> tutorialShow = [] {};
  std::function<void()> tutorialHide = [] {};
  // Account experience (ProgressionManager.AddXP).
  std::function<void(double amount, bool useModifier)> addXP = [](double, bool) {};
  // Resources.
  std::function<double()> incomeMultiplier = [] { return 1.0; };
  std::function<void(double amount)> addGold = [](double) {};
  // Short number notation; the default prints the number plainly.
  std::function<std::string(double value)> currencyToString;
  // An object from the pool by name ("GoldText"), or nullptr; and its text.
  std::function<engine::SceneObject*(const std::string& name)> getFromPool = [](const std::string&) {
    return static_cast<engine::SceneObject*>(nullptr);
  };
  std::function<void(engine::SceneObject& text, const std::string& value)> updateFloatingText =
      [](engine::SceneObject&, const std::string&) {};
  // Sound effect by name at a world position.
  std::function<void(const std::string& name, engine::Vec3 position, float volume)> playSound =
      [](const std::string&, engine::Vec3, float) {};
  // The game speed was changed by the development keys (the builders take their boost look).
  std::function<void(float scale)> timeScaleChanged = [](float) {};
  // The player's test group: 0 = A, anything else picks progression B.
  std::function<int()> currentGroup = [] { return 0; };
  // Removes a builder from the site when a building is skipped. Default: destroys the
  // builder's object.
  std::function<void(ISiteWorker&)> removeWorker;
};

}  // namespace cobbleton
