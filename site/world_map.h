// The world map: a window showing the buildings of the site's progression as a trail of steps
// up the screen. Reached steps show the building's icon in colour and its name; later ones a
// black silhouette and "???". A marker and a sparkle sit on the current step. When a building is
// finished the map plays the advance: a burst on the finished step, a scroll to the next one,
// the dots of the path to it lighting one by one with a sound (real time), and only then the
// next-building control becomes usable.
//
// The map may have fewer steps than the progression has buildings: levels without a step are
// skipped everywhere.
//
// Layout the map expects of its scene: the steps, the marker and the sparkle are children of
// the content, anchored at its bottom centre; a step's icon is a child of the step, anchored at
// its centre. Positions "in the content" are measured from the content's bottom centre.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"
#include "site/building_progression.h"
#include "ui/ui_window.h"

namespace cobbleton {

class MapStep : public engine::Component {
 public:
  static constexpr double kWaypointDelay = 0.25;  // real seconds before and between the dots

  // --- scene-set ---
  engine::Ref<engine::UiRect> rect;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Label> nameLabel;  // optional
  std::vector<engine::Ref<engine::Image>> waypoints;  // the path's dots leading here, in order

  // The building's icon as a black silhouette and "???".
  void Setup(const BuildingInfo& info);
  // Full colour, the name, every dot lit.
  void SetComplete();
  // Lights the dots one by one (real time) with "MapMove", then runs `selectFinishedAction`.
  void Select(std::function<void()> selectFinishedAction);
  // Every dot dark again (icon and name unchanged).
  void Reset();

  [[nodiscard]] const BuildingInfo* StepInfo() const { return stepInfo; }

 private:
  engine::Routine SelectRoutine(std::function<void()> selectFinishedAction);

  const BuildingInfo* stepInfo = nullptr;
  std::uint64_t selecting_ = 0;
};

class WorldMap : public UIWindow {
 public:
  // --- scene-set ---
  std::vector<engine::Ref<MapStep>> steps;  // step i shows level i
  engine::Ref<engine::UiRect> contentPanel;
  engine::Vec2 referenceResolution{540, 960};
  engine::Ref<engine::Button> nextButton, backButton;
  engine::Ref<engine::UiRect> positionIndicator;  // carries a PopupText
  engine::Ref<engine::ParticleEffect> buildingParticles, finishedParticles;
  // Where the progression comes from; unset: the site's current progression.
  std::function<const BuildingProgression*()> progressionSource;

  // Takes the progression (every call); sets the steps up once.
  void Setup();
  // The map's state for that level (the site calls it after loading the save).
  void SetProgress(int currentBuildingID);
  // Plays the advance from the current step to the next.
  void AdvanceProgress();
  // Opens the map at the end of a building (`levelEnd`, the caller then plays the advance) or
  // to look at it.
  void ShowMap(bool levelEnd);
  // Close-time bookkeeping: the next control unusable; an advance still shown is undone.
  void CloseMap();
  // Scrolls the content so that `target` is centred vertically.
  void SnapTo(const engine::UiRect& target);

  void Show() override;

  [[nodiscard]] int CurrentStep() const { return currentStep; }
  [[nodiscard]] bool IsReady() const { return isReady; }
  [[nodiscard]] bool Advancing() const { return advancing; }
  void SetAdvancing(bool value) { advancing = value; }
  [[nodiscard]] const BuildingProgression* Progression() const { return buildingProgression; }
  // The step of a level, or nullptr when the map has none for it.
  [[nodiscard]] MapStep* StepFor(int level) const;

 protected:
  // Sets the map up instead of registering for window changes: showing another window does not
  // hide the map.
  void Initialise() override;

 private:
  // The step icon's position in the content's coordinates.
  [[nodiscard]] engine::Vec2 IconPosition(const MapStep& step) const;
  void PlaceIndicator(const MapStep& step);
  void PlaceInContent(engine::SceneObject& object, engine::Vec2 position);
  void FinishAdvance(MapStep& step);

  const BuildingProgression* buildingProgression = nullptr;
  int currentStep = 0;
  bool isReady = false;
  bool advancing = false;
};

}  // namespace cobbleton
