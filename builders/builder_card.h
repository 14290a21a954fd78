// A builder as the interface shows it.
//
// BuilderFigure is the builder's icon, drawn from its look: a body in its shirt colour, a head
// and a hat in its hat colour, its size following the figure's size, and a near-black
// silhouette of the same shape for a builder not yet found. Slots, selection entries and cards
// show one; a card's figure is the site's own figure, drawn in 3D by the renderer in the card
// (engine::UiModel), the flat parts standing aside.
//
// LootBoxCard is the card of one roster record, in the collection and in the loot view: name,
// level (shown as level + 1), progress towards the next level ("x / y", or "MAX" for the basic
// builder), the four stats as bars (a stat of 10 fills a bar; the next level's value stands
// behind it), the rarity's colour, the description and special effect, the builder turning on
// its stand, and a pulse when the builder levels up. A locked record shows "??????", "?" and the
// silhouette. In the collection a card follows the live record; a card drawn from a box shows a
// copy of the record made when the card was counted, grows in when shown and fills its bar from
// the progress before the card to the progress after it.
//
// FigureTurn turns a figure on its stand in real time: a figure with its 3D model turns about
// its upright axis; a flat one narrows and widens as it turns and holds its tool on the other
// side when its back is turned.
#pragma once

#include <array>
#include <memory>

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
  // The site's own figure drawn in the frame (cards); the flat parts then stand aside.
  engine::Ref<engine::UiModel> model;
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

// Builds a figure under `parent`, filling it; `withModel`: the site's figure drawn in 3D.
BuilderFigure& MakeBuilderFigure(engine::SceneObject& parent, const char* name = "Figure", bool withModel = false);

// On the figure's stand (the object whose width it turns).
class FigureTurn : public engine::Component {
 public:
  FigureTurn() { WantsUpdate(); }
  engine::Ref<BuilderFigure> figure;
  float degreesPerSecond = 90;
  float narrowest = 0.12f;  // the stand's width share when the figure is seen side on

  [[nodiscard]] float Angle() const { return angle_; }
  // Where the turn stands now, at `degrees`.
  void TurnTo(float degrees);

 protected:
  void Awake() override;
  void Update() override;

 private:
  float angle_ = 0, width_ = 0;
  bool back_ = false;
};

class LootBoxCard : public engine::Component {
 public:
  engine::Ref<engine::Label> nameLabel, descriptionLabel, levelLabel, progressLabel, nextLevelText, specialEffectLabel;
  engine::Ref<engine::Image> xpBar, rarityDisplay;
  // The rarity's letter, shown with the colour-blind palette (ui/accessibility.h).
  engine::Ref<engine::Label> rarityBadge;
  std::array<engine::Ref<engine::Image>, kStatTypeCount> statBars, nextLevelStatBars;
  engine::Ref<BuilderFigure> preview;
  engine::Ref<engine::UiRect> face;  // what grows in and pulses (the page keeps its size)
  // Shown while the pulse runs, and on a drawn card once its bar reaches the next level.
  engine::Ref<engine::SceneObject> levelUpBanner;
  engine::Ref<engine::SceneObject> unlockedBanner;  // after growing in, for a record not yet found
  // The pulse's scale over its duration, read at t / duration.
  engine::Curve levelUpAnimCurve = engine::Curve({{0, 1, 0, 0}, {0.3f, 1.12f, 0, 0}, {1, 1, 0, 0}});
  // A drawn card's scale while it grows in (real time; its duration is its last key's time).
  engine::Curve spawnAnimation = engine::Curve({{0, 0, 0, 6}, {0.25f, 1.1f, 0, 0}, {0.4f, 1, 0, 0}});
  // The shape of a drawn card's progress fill over its half second, 0..1.
  engine::Curve xpAddingCurve = engine::Curve::EaseInOut(0, 0, 1, 1);
  // The record shown: the live roster record in the collection, the card's own copy when drawn.
  BuilderData* builder = nullptr;
  float addedXp = 0;  // cards this card adds (drawn cards)

  // A stat of this value fills its bar.
  static constexpr float kFullStat = 10;
  // Seconds (game time) a drawn card waits before it grows in; its progress fill's length.
  static constexpr float kShowDelay = 0.25f, kFillSeconds = 0.5f;

  // Shows `record` (the live record: the card follows it on every UpdateDisplay).
  void Setup(BuilderData& record);
  // A drawn card: a copy of the record made after its `amount` cards were counted; the bar
  // starts at the progress before them.
  void Setup(const BuilderData& builderCopy, int amount);
  // Redraws from the record; nothing without one.
  void UpdateDisplay();
  // Activates the card and reveals it: grows in, plays "CardCollect" and the builder's voice,
  // fills the bar.
  void Show();
  // The level-up pulse (real time), then a redraw.
  void ShowLevelUp();
  // Destroys the card.
  void Remove();
  // The card's size now against its own: above 1 during the pulse, below it while growing in.
  [[nodiscard]] float PulseScale() const { return pulse_; }
  // A drawn card's reveal has run to its end.
  [[nodiscard]] bool Revealed() const { return revealed_; }

 protected:
  void OnDisable() override;

 private:
  engine::Routine LevelUpRoutine();
  engine::Routine ShowRoutine();
  void SetPulse(float scale);
  void FillStats(int level, bool nextToo);
  void SetBar(double shown);
  void ShowRarity(const BuilderData& record);
  void SetCommon(const BuilderData& record);

  std::shared_ptr<BuilderData> copy_;  // a drawn card's own record
  float pulse_ = 1;
  bool revealed_ = false;
};

// The card's look: a LootBoxCard on a 300 x 340 panel.
[[nodiscard]] engine::Template MakeLootBoxCardTemplate();

}  // namespace cobbleton
