// A builder as the interface shows it.
//
// BuilderFigure is the builder's icon, drawn from its look: a body in its shirt colour, a head
// and a hat in its hat colour, its size following the figure's size, and a near-black
// silhouette of the same shape for a builder not yet found. Slots, selection entries and cards
// show one.
//
// BuilderCard is the collection's card of one roster record: name, level (shown as level + 1),
// progress towards the next level ("x / y", or "MAX" for the basic builder), the four stats as
// bars (a stat of 10 fills a bar; the next level's value stands behind it), the rarity's colour,
// the description, and a pulse when the builder levels up. A locked record shows "??????", "?"
// and the silhouette.
#pragma once

#include <array>

#include "builders/builder_controller.h"
#include "builders/builder_templates.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

struct BuilderData;

// The builder's own value of a stat at `level`, as a placed builder has it (dig and build speed
// include its power multiplier; a stat it does not list is 1).
[[nodiscard]] float StatValueAt(const BuilderTemplateData& look, StatType stat, int level);

class BuilderFigure : public engine::Component {
 public:
  engine::Ref<engine::UiRect> body;  // the figure's frame inside the icon; sized by the look
  engine::Ref<engine::Image> shirt, head, hat, brim, tool, handle, legs;
  static constexpr engine::Colour kSilhouette{0.056f, 0.056f, 0.056f, 1};

  // Draws the look (ends a silhouette).
  void Show(const BuilderTemplateData& look);
  void SetSilhouette(bool dark);
  [[nodiscard]] bool Silhouette() const { return silhouette_; }

 private:
  void Paint();
  engine::Colour shirtColour_{1, 1, 1, 1}, hatColour_{1, 1, 1, 1}, toolColour_{1, 1, 1, 1};
  bool silhouette_ = false;
};

// Builds a figure under `parent`, filling it.
BuilderFigure& MakeBuilderFigure(engine::SceneObject& parent, const char* name = "Figure");

class BuilderCard : public engine::Component {
 public:
  engine::Ref<engine::Label> nameLabel, descriptionLabel, levelLabel, progressLabel, nextLevelText;
  engine::Ref<engine::Image> xpBar, rarityDisplay;
  std::array<engine::Ref<engine::Image>, kStatTypeCount> statBars, nextLevelStatBars;
  engine::Ref<BuilderFigure> preview;
  engine::Ref<engine::SceneObject> levelUpBanner;  // shown while the pulse runs
  // The pulse's scale over its duration, read at t / duration.
  engine::Curve levelUpAnimCurve = engine::Curve({{0, 1, 0, 0}, {0.3f, 1.12f, 0, 0}, {1, 1, 0, 0}});
  BuilderData* builder = nullptr;  // the live roster record

  // A stat of this value fills its bar.
  static constexpr float kFullStat = 10;

  // Shows `record` (the live record: the card follows it on every UpdateDisplay).
  void Setup(BuilderData& record);
  // Redraws from the record; nothing without one.
  void UpdateDisplay();
  // The level-up pulse (real time), then a redraw.
  void ShowLevelUp();
  // The card's size now against its own: above 1 during the pulse.
  [[nodiscard]] float PulseScale() const { return pulse_; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine LevelUpRoutine();
  void SetPulse(float scale);
  void FillStats(int level, bool nextToo);

  engine::Vec2 size_;
  float pulse_ = 1;
};

// The card's look: a BuilderCard on a 300 x 340 panel.
[[nodiscard]] engine::Template MakeBuilderCardTemplate();

}  // namespace cobbleton
