#include "scene/hud.h"

#include "engine/ui/focus.h"

#include "scene/game_scene.h"
#include "site/dig_manager.h"

namespace cobbleton {
namespace {

using engine::Colour;
using engine::SceneObject;
using engine::Vec2;

// The building's name runs across the bar, over the yellow fill and the track alike: dark ink
// on a light track keeps it readable on both (contrast about 10:1 on the fill, 14:1 on the track).
const Colour kBarBack{0.96f, 0.94f, 0.88f, 0.95f};
const Colour kBarFill{0.98f, 0.76f, 0.2f, 1};
const Colour kBarText{0.16f, 0.12f, 0.2f, 1};
const Colour kGo{0.3f, 0.74f, 0.36f, 1};

SceneObject& Panel(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Colour colour,
                   const char* sprite = "panel") {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Place(anchor, pos, size);
  auto& img = o.AddComponent<engine::Image>();
  img.sprite = sprite;
  img.colour = colour;
  return o;
}

engine::Label& Text(SceneObject& parent, const char* name, const std::string& text, float size,
                    engine::TextAlign align = engine::TextAlign::Center) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Stretch(12, 0, 12, 0);
  auto& label = o.AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = size;
  label.align = align;
  label.rich = true;
  return label;
}

}  // namespace

void BuildingTitle::Update() {
  const DigManager* site = DigManager::Instance();
  engine::Label* text = label.Get();
  if (!site || !text || site->CurrentProgression().Empty()) return;
  const int level = site->BuildID();
  const int percent = static_cast<int>(site->ProgressFill() * 100.0f);
  if (level == shownLevel_ && percent == shownPercent_) return;
  shownLevel_ = level;
  shownPercent_ = percent;
  text->text = site->CurrentProgression().GetBuilding(level).BuildingName + "  " + std::to_string(percent) + "%";
}

Hud CreateHud(engine::Scene& scene) {
  Hud hud;
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::UiEventSystem>();
  canvas.AddComponent<engine::KeyboardFocus>();
  hud.canvas = &canvas;
  hud.panelColour = kHudPanelColour;

  // Balances along the top edge.
  SceneObject& gold = Panel(canvas, "GoldPanel", {0, 1}, {150, -44}, {270, 60}, kHudPanelColour);
  Text(gold, "Icon", "<sprite index=0>", 34, engine::TextAlign::Left);
  hud.goldLabel = &Text(gold, hud::kGoldLabel, "0", 30);
  SceneObject& gems = Panel(canvas, "GemPanel", {1, 1}, {-110, -44}, {190, 60}, kHudPanelColour);
  Text(gems, "Icon", "<sprite index=1>", 34, engine::TextAlign::Left);
  hud.gemLabel = &Text(gems, hud::kGemLabel, "0", 30);

  // Building name and progress under them.
  SceneObject& bar = Panel(canvas, "ProgressPanel", {0.5f, 1}, {0, -112}, {500, 44}, kBarBack);
  SceneObject& fill = bar.CreateChild(hud::kProgressBar);
  fill.AddComponent<engine::UiRect>().Stretch(5, 5, 5, 5);
  auto& fillImage = fill.AddComponent<engine::Image>();
  fillImage.sprite = "bar";  // no drop shadow of its own over the track
  fillImage.colour = kBarFill;
  fillImage.fillMethod = engine::FillMethod::Horizontal;
  fillImage.fillAmount = 0;
  fillImage.raycastTarget = false;
  hud.progressBar = &fillImage;
  hud.buildingLabel = &Text(bar, "BuildingLabel", "", 22);
  hud.buildingLabel->colour = kBarText;
  bar.AddComponent<BuildingTitle>().label = engine::Ref<engine::Label>(hud.buildingLabel);

  // The next-building control, shown when the building is complete, below the site: the camera
  // frames a finished building with its base well above the bottom edge.
  SceneObject& next = Panel(canvas, hud::kNextBuildingButton, {0.5f, 0}, {0, 60}, {340, 96}, kGo);
  next.AddComponent<engine::Button>();
  Text(next, "Label", "Next building", 36).bold = true;
  next.SetActive(false);
  hud.nextBuildingButton = &next;

  SceneObject& done = Panel(canvas, "DemoComplete", {0.5f, 0}, {0, 70}, {460, 110}, kHudPanelColour);
  Text(done, "Label", "Every building is finished!", 30);
  done.SetActive(false);
  hud.demoComplete = &done;

  for (SceneObject* panel : {&gold, &gems, &done}) hud.panels.push_back(panel->GetComponent<engine::Image>());

  return hud;
}

}  // namespace cobbleton
