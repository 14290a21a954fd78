// The test group's place in the save store: "ABGroup" (32-bit integer, the group number). A new
// game draws the group with the game's random source; a saved number is taken as it is (see
// services/ab_test_manager.h). The object is the scene's first root, so the group is known
// before the site chooses its list of buildings while it loads.
#pragma once

#include "engine/scene/scene.h"
#include "frame/save_data.h"
#include "services/ab_test_manager.h"

namespace cobbleton {

class ABTestStore : public engine::Component, public ISaveLoad {
 public:
  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override;

 private:
  [[nodiscard]] ABTestManager* Manager() const;
};

// The manager with its save participant, as a new root of the scene.
ABTestManager& CreateABTestManager(engine::Scene& scene);

}  // namespace cobbleton
