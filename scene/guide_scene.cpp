#include "scene/guide_scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "builders/builder_interface.h"
#include "builders/builder_widgets.h"
#include "economy/time_booster.h"
#include "engine/core/side_task.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "scene/economy_hud.h"
#include "scene/game_scene.h"
#include "ui/effects/popup_text.h"
#include "ui/spoken_clip.h"

namespace cobbleton {

namespace {

using engine::Colour;
using engine::SceneObject;
using engine::Vec2;

const Colour kMeadow{0.33f, 0.5f, 0.32f, 1};
const Colour kInk{0.16f, 0.12f, 0.2f, 1};
const Colour kParchment{1, 0.96f, 0.85f, 0.97f};
const Colour kGo{0.3f, 0.74f, 0.36f, 1};
const Colour kBack{0.4f, 0.45f, 0.6f, 1};
const Colour kMarker{0.9f, 0.3f, 0.25f, 1};
const Colour kPointer{1, 0.84f, 0.2f, 1};

// Trail geometry, in the content's units from its bottom centre.
constexpr float kFirstStepY = 150;
constexpr float kStepRise = 240;
constexpr float kStepSwing = 110;
constexpr int kDotsPerStep = 3;

SceneObject& Rect(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Place(anchor, pos, size);
  return o;
}

engine::Image& Picture(SceneObject& o, const char* sprite, Colour colour, bool blocksTaps = true) {
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.colour = colour;
  image.raycastTarget = blocksTaps;
  return image;
}

engine::Label& Text(SceneObject& parent, const char* name, const std::string& text, float size, Colour colour,
                    float inset = 12) {
  engine::Label& label = widgets::Text(parent, name, text, size, engine::TextAlign::Center, inset);
  label.colour = colour;
  return label;
}

engine::Button& TextButton(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Colour colour,
                           const char* label, float fontSize = 32) {
  SceneObject& o = Rect(parent, name, anchor, pos, size);
  Picture(o, "panel", colour);
  auto& button = o.AddComponent<engine::Button>();
  Text(o, "Label", label, fontSize, Colour::White).bold = true;
  return button;
}

// Keeps a pointer bobbing just above whatever `target` picks (a canvas-unit rect of the same
// canvas), hidden from sight while there is none.
class PointAt : public engine::Component {
 public:
  PointAt() { WantsUpdate(); }
  std::function<SceneObject*()> target;

 protected:
  void Update() override {
    SceneObject* t = target ? target() : nullptr;
    auto* rect = Owner().GetComponent<engine::UiRect>();
    const auto area = t ? engine::Ui::ComputeRect(*t, GetInput().ScreenSize()) : std::nullopt;
    if (!rect || !area) return;
    const float bob = 8 * std::sin(static_cast<float>(GetTime().unscaledTime) * 6);
    rect->anchorMin = rect->anchorMax = {0, 0};
    const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
    const Vec2 size = canvas ? canvas->CanvasSize(GetInput().ScreenSize()) : Vec2{540, 960};
    if (size.y >= size.x) {
      rect->anchoredPosition = {area->x + area->width / 2, area->y + area->height + 14 + bob};  // above it
    } else {
      rect->anchoredPosition = {area->x - 14 - bob, area->y + area->height / 2};  // at its left
    }
  }
};

// Places the tutorial's layout markers by the bars they stand over, for the screen's shape, and
// has the panel follow a marker that moved.
class GuideLayout : public engine::Component {
 public:
  GuideLayout() { WantsUpdate(); }
  engine::Ref<SceneObject> upgradeBar, slotBar;
  engine::Ref<engine::UiRect> overUpgrades, overSlots;
  engine::Ref<TutorialManager> tutorial;
  // The HUD's map button: portrait, in the middle of the row under the level bar, between the
  // options and the store; landscape, in the top row between the balances.
  engine::Ref<engine::UiRect> mapButton;

 protected:
  void Update() override {
    const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
    if (!canvas) return;
    const Vec2 screen = GetInput().ScreenSize();
    const Vec2 size = canvas->CanvasSize(screen);
    const bool portrait = size.y >= size.x;
    if (engine::UiRect* map = mapButton.Get()) {
      if (portrait)
        map->Place({0.5f, 1}, {0, -214}, {100, 48});
      else
        map->Place({1, 1}, {-370, -45}, {100, 48});
    }
    bool moved = Place(overUpgrades, upgradeBar, size, portrait, screen);
    moved = Place(overSlots, upgradeBar, size, portrait, screen) || moved;
    if (moved) {
      if (TutorialManager* t = tutorial.Get()) t->RefreshPanel();
    }
  }

 private:
  // Portrait: a band right above the upgrade row (which stands above the slot row). Landscape:
  // the bottom left corner, clear of the building in the middle, the slot row and the bonuses'
  // controls down the left side.
  static bool Place(engine::Ref<engine::UiRect>& marker, engine::Ref<SceneObject>& bar, Vec2 canvas, bool portrait,
                    Vec2 screen) {
    engine::UiRect* m = marker.Get();
    SceneObject* b = bar.Get();
    const auto area = b ? engine::Ui::ComputeRect(*b, screen) : std::nullopt;
    if (!m || !area) return false;
    Vec2 pos, size;
    if (portrait) {
      size = {std::min(canvas.x - 20, 500.0f), 70};
      pos = {canvas.x / 2, area->y + area->height + 10 + size.y / 2};
    } else {
      // Short of the slot row, which stands in the middle of the bottom edge.
      size = {316, 110};
      pos = {12 + size.x / 2, 12 + size.y / 2};
    }
    if (m->anchoredPosition == pos && m->sizeDelta == size && m->anchorMin == Vec2{0, 0}) return false;
    m->anchorMin = m->anchorMax = {0, 0};
    m->pivot = {0.5f, 0.5f};
    m->anchoredPosition = pos;
    m->sizeDelta = size;
    return true;
  }
};

// The map's reference size becomes that of its trail on this screen, so that a step it snaps to
// stands in the middle of what is shown (a landscape screen shows less of it).
void FitMapToScreen(WorldMap& map) {
  const engine::UiRect* content = map.contentPanel.Get();
  const engine::SceneObject* trail = content ? content->Owner().Parent() : nullptr;
  const auto area = trail ? engine::Ui::ComputeRect(*trail, map.GetInput().ScreenSize()) : std::nullopt;
  if (area) map.referenceResolution = {area->width, area->height};
}

// The HUD's next-building control waits for the map's advance as the map's own control does.
class NextControlGate : public engine::Component {
 public:
  NextControlGate() { WantsUpdate(); }
  engine::Ref<WorldMap> map;
  engine::Ref<engine::Button> hudNext, mapNext;

 protected:
  void Update() override {
    engine::Button* next = hudNext.Get();
    const WorldMap* m = map.Get();
    if (!next || !m) return;
    const bool waiting = m->Advancing() && !(mapNext && mapNext->interactable);
    next->interactable = !waiting;
  }
};

// --- the tutorial's panel, markers, pointers and the map button ---------------------------------

SceneObject* FirstAffordableUpgrade(const engine::Ref<SceneObject>& bar) {
  SceneObject* b = bar.Get();
  if (!b || b->ChildCount() == 0) return nullptr;
  for (std::size_t i = 0; i < b->ChildCount(); ++i) {
    const auto* button = b->Child(i)->GetComponent<engine::Button>();
    if (button && button->interactable) return b->Child(i);
  }
  return b->Child(0);
}

void CreateTutorialInterface(const GuideContent& content, const Hud& hud, TutorialManager& tutorial,
                             SceneObject& mapButton) {
  SceneObject& canvas = *hud.canvas;
  std::map<std::string, engine::Ref<SceneObject>, std::less<>> objects;
  std::map<std::string, engine::Ref<engine::UiRect>, std::less<>> markers;
  for (std::string_view name : kTutorialMarkers) {
    SceneObject& marker = canvas.CreateChild(std::string(name));
    markers[std::string(name)] = engine::Ref<engine::UiRect>(&marker.AddComponent<engine::UiRect>());
  }

  // The panel, and over it the pointers.
  SceneObject& panel = Rect(canvas, guide_ui::kInstructionPanel, {0.5f, 0}, {0, 260}, {500, 84});
  Picture(panel, "panel", kParchment, false);
  engine::Label& text = Text(panel, "Text", "", 20, kInk, 16);
  panel.SetActive(false);
  tutorial.instructionRect = engine::Ref<engine::UiRect>(panel.GetComponent<engine::UiRect>());
  tutorial.instructionDisplay = engine::Ref<engine::Label>(&text);

  const engine::Ref<SceneObject> upgradeBar(canvas.Find("UpgradeBar"));
  const engine::Ref<SceneObject> slotBar(canvas.Find(roster_ui::kSlotBar));
  const auto pointer = [&](const char* name, std::function<SceneObject*()> target) {
    // A bobbing ball in a dark ring over what to tap.
    SceneObject& o = Rect(canvas, name, {0, 0}, {0, 0}, {34, 34});
    Picture(o, "round", {0.16f, 0.12f, 0.2f, 0.9f}, false);
    Picture(Rect(o, "Ball", {0.5f, 0.5f}, {0, 0}, {24, 24}), "round", kPointer, false);
    o.AddComponent<PointAt>().target = std::move(target);
    o.SetActive(false);
    objects[name] = engine::Ref<SceneObject>(&o);
  };
  pointer("UpgradePointer", [upgradeBar] { return FirstAffordableUpgrade(upgradeBar); });
  pointer("SlotPointer", [slotBar] {
    SceneObject* bar = slotBar.Get();
    return bar && bar->ChildCount() > 0 ? bar->Child(0) : nullptr;
  });
  objects[guide_ui::kMapButton] = engine::Ref<SceneObject>(&mapButton);


  auto& layout = canvas.CreateChild("TutorialLayout").AddComponent<GuideLayout>();
  layout.upgradeBar = upgradeBar;
  layout.slotBar = slotBar;
  layout.overUpgrades = markers["OverUpgradeBar"];
  layout.overSlots = markers["OverSlotBar"];
  layout.tutorial = engine::Ref<TutorialManager>(&tutorial);
  layout.mapButton = engine::Ref<engine::UiRect>(mapButton.GetComponent<engine::UiRect>());

  for (std::size_t i = 0; i < content.steps.size() && i < tutorial.tutorialSteps.size(); ++i) {
    const TutorialStepContent& c = content.steps[i];
    TutorialManager::TutorialStep& step = tutorial.tutorialSteps[i];
    step.InstructionPosition = markers[c.marker];
    for (const std::string& name : c.objects) step.TutorialObjects.push_back(objects[name]);
    for (const std::string& name : c.finishShows) {
      const engine::Ref<SceneObject> shown = objects[name];
      step.FinishActions.AddSceneListener([shown] {
        if (SceneObject* o = shown.Get()) o->SetActive(true);
      });
    }
  }
}

// --- the world map ---------------------------------------------------------------------------

Vec2 StepPosition(int level) {
  const float swing = (level % 2 == 0 ? -1.0f : 1.0f) * kStepSwing;
  return {level == 0 ? 0 : swing, kFirstStepY + kStepRise * static_cast<float>(level)};
}

MapStep& CreateStep(SceneObject& content, int level) {
  const Vec2 at = StepPosition(level);
  SceneObject& o = Rect(content, "Step" + std::to_string(level + 1), {0.5f, 0}, at, {220, 150});
  auto& step = o.AddComponent<MapStep>();
  step.rect = engine::Ref<engine::UiRect>(o.GetComponent<engine::UiRect>());
  SceneObject& icon = Rect(o, "Icon", {0.5f, 0.5f}, {0, 14}, {128, 128});
  step.icon = engine::Ref<engine::Image>(&Picture(icon, "", Colour::Black, false));
  SceneObject& name = Rect(o, "Name", {0.5f, 0.5f}, {0, -66}, {260, 30});
  Picture(name, "bar", {0.1f, 0.1f, 0.14f, 0.55f}, false);
  engine::Label& label = Text(name, "Label", "???", 20, Colour::White, 6);
  label.bold = true;
  step.nameLabel = engine::Ref<engine::Label>(&label);
  if (level == 0) return step;
  // The dots from above the previous step's icon to below this one's name.
  const Vec2 from = StepPosition(level - 1) + Vec2{0, 92};
  const Vec2 to = at + Vec2{0, -106};
  for (int k = 0; k < kDotsPerStep; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(kDotsPerStep - 1);
    SceneObject& dot = Rect(content, "Dot" + std::to_string(level + 1) + "_" + std::to_string(k + 1), {0.5f, 0},
                            from + (to - from) * t, {18, 18});
    step.waypoints.emplace_back(&Picture(dot, "round", Colour::Black, false));
  }
  // Dots under the icons: they go first among the content's children.
  for (auto& dot : step.waypoints) dot->Owner().SetAsFirstSibling();
  return step;
}

engine::ParticleEffect& MapParticles(SceneObject& parent, const char* name, bool sparkle) {
  SceneObject& o = Rect(parent, name, {0.5f, 0}, {0, 0}, {10, 10});
  auto& fx = o.AddComponent<engine::ParticleEffect>();
  fx.interfaceSpace = true;
  fx.localSpace = true;
  if (sparkle) {
    fx.loop = true, fx.burstCount = 0, fx.ratePerSecond = 14, fx.duration = 1;
    fx.lifetime = 1.2f, fx.speed = 70, fx.gravity = -40, fx.size = 10, fx.colour = {1, 0.92f, 0.45f, 1};
  } else {
    fx.burstCount = 50, fx.lifetime = 0.9f, fx.speed = 260, fx.gravity = -300, fx.size = 14;
    fx.colour = {1, 0.7f, 0.2f, 1};
  }
  fx.shape = "spark";
  return fx;
}

WorldMap& CreateMap(engine::Scene& scene, int mapSteps) {
  SceneObject& root = scene.CreateObject(guide_ui::kMapCanvas);
  root.AddComponent<engine::Canvas>().sortOrder = 3;  // over the HUD and the slots, under popups
  root.AddComponent<engine::UiRect>();
  SceneObject& window = root.CreateChild(guide_ui::kWorldMap);
  window.AddComponent<engine::UiRect>().Stretch();
  Picture(window, "", kMeadow);
  // Hidden before the map wakes: its steps take the site's progression when it is first shown
  // (or given the saved level), after the site has chosen it.
  window.SetActive(false);
  auto& map = window.AddComponent<WorldMap>();

  SceneObject& trail = window.CreateChild("Trail");
  trail.AddComponent<engine::UiRect>().Stretch(0, 150, 0, 84);
  auto& scroll = trail.AddComponent<engine::ScrollView>();
  SceneObject& content = Rect(trail, "Content", {0.5f, 0}, {0, 0},
                              {540, kFirstStepY * 2 + kStepRise * static_cast<float>(std::max(0, mapSteps - 1))});
  content.GetComponent<engine::UiRect>()->pivot = {0.5f, 0};
  scroll.content = engine::Ref<SceneObject>(&content);
  map.contentPanel = engine::Ref<engine::UiRect>(content.GetComponent<engine::UiRect>());
  // The trail's own height: a step is centred in it.
  map.referenceResolution = {540, 960 - 150 - 84};

  map.finishedParticles = engine::Ref<engine::ParticleEffect>(&MapParticles(content, "MapBurst", false));
  for (int level = 0; level < mapSteps; ++level) map.steps.emplace_back(&CreateStep(content, level));
  map.buildingParticles = engine::Ref<engine::ParticleEffect>(&MapParticles(content, "MapSparkle", true));

  SceneObject& marker = Rect(content, "MapMarker", {0.5f, 0}, {0, 0}, {170, 40});
  Picture(marker, "bar", kMarker, false);
  Text(marker, "Label", "You are here", 20, Colour::White, 4).bold = true;
  marker.AddComponent<PopupText>();
  marker.SetActive(false);
  map.positionIndicator = engine::Ref<engine::UiRect>(marker.GetComponent<engine::UiRect>());

  SceneObject& title = Rect(window, "Title", {0.5f, 1}, {0, -44}, {320, 60});
  Picture(title, "panel", {0.13f, 0.16f, 0.24f, 0.9f});
  Text(title, "Label", "World Map", 32, Colour::White).bold = true;

  engine::Button& next = TextButton(window, guide_ui::kMapNextButton, {0.5f, 0}, {0, 70}, {340, 96}, kGo, "Next building", 34);
  next.interactable = false;
  engine::Button& back = TextButton(window, guide_ui::kMapBackButton, {0.5f, 0}, {0, 70}, {240, 84}, kBack, "Back", 32);
  map.nextButton = engine::Ref<engine::Button>(&next);
  map.backButton = engine::Ref<engine::Button>(&back);

  const engine::Ref<WorldMap> mapRef(&map);
  map.extraCloseAction.AddSceneListener([mapRef] {
    if (WorldMap* m = mapRef.Get()) m->CloseMap();
  });
  back.onClick.AddSceneListener([mapRef] {
    if (WorldMap* m = mapRef.Get()) m->Hide();
  });
  return map;
}

// The map follows the site: the saved level, the end of a building, the move to the next.
void WireMap(WorldMap& map, DigManager& site, const Hud& hud, SceneObject& mapButton) {
  const engine::Ref<WorldMap> mapRef(&map);
  const engine::Ref<DigManager> siteRef(&site);
  site.OnLevelRestored.Add([mapRef](int level) {
    if (WorldMap* m = mapRef.Get()) m->SetProgress(level);
  });
  // OnComplete runs again whenever the finished site is asked: the advance plays once, while
  // the map still stands at this level and a next building exists.
  site.OnComplete.AddSceneListener([mapRef, siteRef] {
    WorldMap* m = mapRef.Get();
    DigManager* s = siteRef.Get();
    // A skipped building (a development key) is not finished: no advance for it.
    if (!m || !s || !s->Completed() || m->Advancing() || m->CurrentStep() != s->BuildID() || s->MovingOn()) return;
    if (s->BuildID() >= s->CurrentProgression().MaxLevel()) return;
    FitMapToScreen(*m);
    m->ShowMap(true);
    m->AdvanceProgress();
  });
  const engine::Ref<SceneObject> hudNext(hud.nextBuildingButton);
  map.nextButton->onClick.AddSceneListener([mapRef, siteRef, hudNext] {
    WorldMap* m = mapRef.Get();
    if (!m) return;
    // Going on from the map: the HUD's own next control goes as it does when pressed.
    if (SceneObject* h = hudNext.Get()) h->SetActive(false);
    m->SetAdvancing(false);
    m->Hide();
    m->CloseMap();
    if (DigManager* s = siteRef.Get()) s->StartNextBuilding();
  });
  // However the player moved on (the map's control or the HUD's), the map stands at the new
  // level afterwards.
  site.OnNextBuildingShown.Add([mapRef, siteRef] {
    WorldMap* m = mapRef.Get();
    DigManager* s = siteRef.Get();
    if (!m || !s) return;
    if (m->Owner().ActiveSelf()) m->Hide();
    m->SetAdvancing(false);
    m->SetProgress(s->BuildID());
  });
  mapButton.GetComponent<engine::Button>()->onClick.AddSceneListener([mapRef] {
    if (WorldMap* m = mapRef.Get()) {
      FitMapToScreen(*m);
      m->ShowMap(false);
    }
  });

  auto& gate = hud.canvas->CreateChild("NextControlGate").AddComponent<NextControlGate>();
  gate.map = mapRef;
  gate.mapNext = map.nextButton;
  gate.hudNext = engine::Ref<engine::Button>(hud.nextBuildingButton->GetComponent<engine::Button>());
}

// --- the introduction ------------------------------------------------------------------------

// The introduction's spoken lines, made on a side task from now on while the game is built and
// its first frames run; the function returned waits for them. A start that skips the
// introduction makes none.
std::function<std::vector<std::shared_ptr<const engine::AudioClip>>()> SpokenPagesBehind(const GuideContent& content) {
  struct Making {
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    std::unique_ptr<engine::SideTask> task;  // last: it goes (and is waited for) first
  };
  auto making = std::make_shared<Making>();
  for (const IntroPageContent& page : content.pages) making->texts.push_back(page.description);
  making->task = std::make_unique<engine::SideTask>([m = making.get()] {
    std::vector<SpokenLine> lines;
    for (std::size_t i = 0; i < m->texts.size(); ++i) lines.push_back({m->texts[i], "Introduction#" + std::to_string(i)});
    m->clips = SpokenClips(std::move(lines));
  });
  return [making] {
    making->task->Join();
    return std::exchange(making->clips, {});
  };
}

IntroductionBehaviour& CreateIntroduction(engine::Scene& scene, const GuideContent& content, bool skipIntro) {
  SceneObject& root = scene.CreateObject(guide_ui::kIntroCanvas);
  root.AddComponent<engine::Canvas>().sortOrder = 50;  // over every panel, under the fade
  root.AddComponent<engine::UiRect>();
  auto& intro = root.AddComponent<IntroductionBehaviour>();
  intro.skip = skipIntro;
  engine::Runtime& runtime = scene.GetRuntime();
  intro.setGameSpeed = [&runtime](float scale) { SetGameSpeed(runtime, scale); };
  for (const IntroPageContent& page : content.pages) intro.steps.push_back({page.description, page.optionOne, page.optionTwo, {}});
  if (!skipIntro) intro.makeClips = SpokenPagesBehind(content);

  SceneObject& dim = root.CreateChild("Dim");
  dim.AddComponent<engine::UiRect>().Stretch();
  Picture(dim, "", {0.04f, 0.06f, 0.1f, 0.88f});

  SceneObject& page = Rect(root, "Page", {0.5f, 0.5f}, {0, -20}, {480, 520});
  Picture(page, "panel", kParchment);
  SceneObject& face = Rect(page, "Speaker", {0.5f, 1}, {0, 0}, {150, 150});
  Picture(face, "round", {0.95f, 0.72f, 0.5f, 1}, false);
  SceneObject& hat = Rect(face, "Hat", {0.5f, 1}, {0, -18}, {130, 44});
  Picture(hat, "bar", {1, 0.8f, 0.15f, 1}, false);
  for (float x : {-26.0f, 26.0f}) Picture(Rect(face, "Eye", {0.5f, 0.5f}, {x, -8}, {16, 20}), "round", kInk, false);
  Picture(Rect(face, "Mouth", {0.5f, 0.5f}, {0, -42}, {50, 10}), "bar", kInk, false);
  SceneObject& name = Rect(page, "Name", {0.5f, 1}, {0, -96}, {200, 34});
  Picture(name, "bar", {0.13f, 0.16f, 0.24f, 1}, false);
  Text(name, "Label", "Billy", 22, Colour::White).bold = true;

  SceneObject& words = Rect(page, guide_ui::kIntroDescription, {0.5f, 1}, {0, -220}, {430, 200});
  auto& description = words.AddComponent<engine::Label>();
  description.fontSize = 26;
  description.colour = kInk;
  intro.descriptionLabel = engine::Ref<engine::Label>(&description);

  const engine::Ref<IntroductionBehaviour> introRef(&intro);
  const auto option = [&](const char* objectName, float y) -> engine::Ref<engine::Label> {
    engine::Button& button = TextButton(page, objectName, {0.5f, 0}, {0, y}, {400, 70}, kGo, "", 26);
    button.onClick.AddSceneListener([introRef] {
      if (IntroductionBehaviour* i = introRef.Get()) i->NextStep();
    });
    return engine::Ref<engine::Label>(button.Owner().Find("Label")->GetComponent<engine::Label>());
  };
  intro.optionOneLabel = option(guide_ui::kIntroOptionOne, 130);
  intro.optionTwoLabel = option(guide_ui::kIntroOptionTwo, 50);
  // Shown by its load: the first page, or nothing for an introduction already done.
  root.SetActive(false);
  return intro;
}

}  // namespace

void SetGameSpeed(engine::Runtime& runtime, float scale) {
  if (TimeBooster* booster = TimeBooster::Instance()) return booster->SetTimeScale(scale);
  runtime.time.timeScale = scale;
  TimeBooster::OnTimeScaleUpdated.Raise(scale);
}

TutorialManager& CreateTutorialManager(engine::Scene& scene, const GuideContent& content) {
  auto& tutorial = scene.CreateObject("TutorialManager").AddComponent<TutorialManager>();
  for (const TutorialStepContent& c : content.steps) {
    TutorialManager::TutorialStep& step = tutorial.tutorialSteps.emplace_back();
    step.Stage = c.stage;
    step.Instructions = c.instructions;
    step.WaitForNextStepTrigger = c.waitForNextStepTrigger;
    step.NextStep = c.nextStep;
  }
  return tutorial;
}

Guides CreateGuides(engine::Scene& scene, const GuideContent& content, int mapSteps, const Hud& hud, DigManager& site,
                    TutorialManager& tutorial, bool skipIntro) {
  Guides guides;
  // The map's own button on the HUD, under the level bar; a tutorial step shows it.
  SceneObject& mapButton = Rect(*hud.canvas, guide_ui::kMapButton, {0, 1}, {62, -214}, {100, 48});
  Picture(mapButton, "panel", kBack);
  mapButton.AddComponent<engine::Button>();
  Text(mapButton, "Label", "Map", 24, Colour::White).bold = true;
  mapButton.SetActive(false);

  CreateTutorialInterface(content, hud, tutorial, mapButton);
  const engine::Ref<TutorialManager> tutorialRef(&tutorial);
  site.OnComplete.AddSceneListener([tutorialRef] {
    if (TutorialManager* t = tutorialRef.Get()) t->Hide();
  });
  site.OnNextBuildingShown.Add([tutorialRef] {
    if (TutorialManager* t = tutorialRef.Get()) t->Show();
  });

  guides.map = &CreateMap(scene, mapSteps);
  WireMap(*guides.map, site, hud, mapButton);
  guides.intro = &CreateIntroduction(scene, content, skipIntro);
  return guides;
}

}  // namespace cobbleton
