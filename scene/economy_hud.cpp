#include "scene/economy_hud.h"

#include <algorithm>
#include <array>

#include "economy/level_up_screen.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "frame/timer.h"
#include "site/dig_manager.h"
#include "site/game_camera.h"
#include "ui/effects/popup_text.h"

namespace cobbleton {
namespace {

using engine::Colour;
using engine::SceneObject;
using engine::TextAlign;
using engine::Vec2;

const Colour kBarBack{0.1f, 0.1f, 0.14f, 0.9f};
const Colour kXPFill{0.36f, 0.82f, 0.55f, 1};
const Colour kLevelPill{0.98f, 0.76f, 0.2f, 1};
const Colour kClaim{0.3f, 0.74f, 0.36f, 1};

SceneObject& Box(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Place(anchor, pos, size);
  return o;
}

engine::Image& Fill(SceneObject& o, const char* sprite, Colour colour) {
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.colour = colour;
  return image;
}

// A text across a horizontal band of its parent, from yMin to yMax (fractions of its height).
engine::Label& BandText(SceneObject& parent, const char* name, float yMin, float yMax, float size, TextAlign align,
                        float inset = 10) {
  SceneObject& o = parent.CreateChild(name);
  auto& rect = o.AddComponent<engine::UiRect>();
  rect.anchorMin = {0, yMin};
  rect.anchorMax = {1, yMax};
  rect.sizeDelta = {-2 * inset, 0};
  auto& label = o.AddComponent<engine::Label>();
  label.fontSize = size;
  label.align = align;
  label.rich = true;
  return label;
}

// Lays the economy's controls out for the screen's shape whenever it changes. Portrait: the
// upgrade buttons in a row above the slot strip, the level bar under the building's progress
// bar, and the building raised a little to clear the bottom. Landscape: the upgrade buttons in
// a column at the bottom right with the level bar on top of it, where the middle of the
// picture is the building's. The next-building control (and the end notice) takes the upgrade
// bar's place, which is hidden while a building stands complete.
class EconomyHudLayout : public engine::Component {
 public:
  static constexpr float kPortraitLift = 0.1f;

  EconomyHudLayout() { WantsUpdate(); }
  engine::Ref<engine::UiRect> bar, levelPanel, levelPill, xpBack, xpGain, xpBoost;
  std::vector<engine::Ref<engine::UiRect>> buttons, nextControls;
  engine::Ref<GameCamera> camera;

  void Layout() {
    const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
    if (!canvas) return;
    const Vec2 size = canvas->CanvasSize(GetInput().ScreenSize());
    if (size.x == shown_.x && size.y == shown_.y) return;
    shown_ = size;
    const bool landscape = size.x > size.y;
    if (landscape)
      Landscape();
    else
      Portrait(size);
    if (GameCamera* cam = camera.Get()) {
      cam->viewLift = landscape ? 0.0f : kPortraitLift;
      cam->aspect = size.x / size.y;
      cam->viewArea = FreeArea(size, landscape);
      cam->Setup();
    }
  }

 protected:
  void Start() override { Layout(); }
  void Update() override { Layout(); }

 private:
  static constexpr float kGap = 8;
  static constexpr float kBottom = hud::kSlotRowHeight + 6;

  static void Put(engine::Ref<engine::UiRect>& r, Vec2 anchor, Vec2 pos, Vec2 size) {
    if (engine::UiRect* rect = r.Get()) rect->Place(anchor, pos, size);
  }
  // The level pill is `pill` wide at the left of the panel; the XP bar fills the rest.
  void LevelPanel(Vec2 anchor, Vec2 pos, Vec2 size, float pill, bool gainsAbove) {
    Put(levelPanel, anchor, pos, size);
    Put(levelPill, {0, 0.5f}, {4 + pill / 2, 0}, {pill, 32});
    if (engine::UiRect* r = xpBack.Get()) r->Stretch(pill + 10, 5, 5, 5);
    const float y = gainsAbove ? 1.0f : 0.0f;
    const float dy = gainsAbove ? 18.0f : -18.0f;
    Put(xpGain, {1, y}, {-60, dy}, {140, 30});
    Put(xpBoost, {0, y}, {80, dy}, {160, 30});
  }
  // The next-building control and the end notice keep their sizes; `fromRight` puts their
  // right edges 12 in from the screen's, else they stand in the middle.
  void PlaceNext(float y, bool fromRight) {
    for (auto& r : nextControls) {
      engine::UiRect* rect = r.Get();
      if (!rect) continue;
      if (fromRight)
        rect->Place({1, 0}, {-12 - rect->sizeDelta.x / 2, y}, rect->sizeDelta);
      else
        rect->Place({0.5f, 0}, {0, y}, rect->sizeDelta);
    }
  }

  void Portrait(Vec2 size) {
    LevelPanel({0.5f, 1}, {0, -160}, {500, 40}, 116, false);
    const float n = static_cast<float>(buttons.size());
    const float width = std::min(size.x - 16, 524.0f);
    const Vec2 cell{(width - (n - 1) * kGap) / n, 92};
    Put(bar, {0.5f, 0}, {0, kBottom + cell.y / 2}, {width, cell.y});
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const float x = -width / 2 + cell.x / 2 + static_cast<float>(i) * (cell.x + kGap);
      Put(buttons[i], {0.5f, 0.5f}, {x, 0}, cell);
    }
    PlaceNext(kBottom + cell.y / 2, false);
  }

  void Landscape() {
    const float n = static_cast<float>(buttons.size());
    const Vec2 cell{230, 76};
    const float height = n * cell.y + (n - 1) * kGap;
    const float right = -12 - cell.x / 2;
    Put(bar, {1, 0}, {right, kBottom + height / 2}, {cell.x, height});
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const float y = height / 2 - cell.y / 2 - static_cast<float>(i) * (cell.y + kGap);
      Put(buttons[i], {0.5f, 0.5f}, {0, y}, cell);
    }
    LevelPanel({1, 0}, {right, kBottom + height + kGap + 20}, {cell.x, 40}, 84, true);
    PlaceNext(kBottom + height / 2, true);
  }

  // The part of the picture the standing panels leave to the building, in fractions of the
  // canvas from its bottom left. Portrait (a square too): between the upgrade row and the row of
  // corner controls under the level bar, the whole width. Landscape: above the slot strip, under
  // the progress bar and the corner controls, left of the upgrade column.
  static engine::Rect FreeArea(Vec2 size, bool landscape) {
    constexpr float kPortraitTop = 240, kLandscapeTop = 136, kColumn = 12 + 230;
    const float bottom = landscape ? hud::kSlotRowHeight : kBottom + 92 + kGap;
    const float top = size.y - (landscape ? kLandscapeTop : kPortraitTop) - kGap;
    const float right = landscape ? size.x - kColumn - kGap : size.x;
    return {0, bottom / size.y, right / size.x, std::max(top - bottom, 1.0f) / size.y};
  }

  Vec2 shown_{-1, -1};
};

const char* ButtonName(UpgradeType type) {
  switch (type) {
    case UpgradeType::DigPower: return hud::kDigPowerButton;
    case UpgradeType::EarningMultiplier: return hud::kEarningButton;
    case UpgradeType::UnlockSlot: return hud::kSlotButton;
  }
  return "Upgrade";
}

SceneObject& CreateUpgradeBar(SceneObject& canvas, UpgradeManager& upgrades, EconomyHudLayout& layout) {
  SceneObject& bar = canvas.CreateChild("UpgradeBar");
  layout.bar = bar.AddComponent<engine::UiRect>();
  for (int i = 0; i < kUpgradeTypeCount; ++i) {
    const auto type = static_cast<UpgradeType>(i);
    SceneObject& o = bar.CreateChild(ButtonName(type));
    auto& rect = o.AddComponent<engine::UiRect>();
    Fill(o, "panel", Colour::White);
    o.AddComponent<engine::Button>();
    auto& button = o.AddComponent<UpgradeButton>();
    button.titleLabel = BandText(o, "Title", 0.64f, 0.98f, 18, TextAlign::Left);
    button.titleLabel->bold = true;
    button.levelLabel = BandText(o, "Level", 0.64f, 0.98f, 15, TextAlign::Right);
    button.effectLabel = BandText(o, "Effect", 0.36f, 0.66f, 16, TextAlign::Left);
    button.priceLabel = BandText(o, "Price", 0.02f, 0.38f, 21, TextAlign::Center);
    button.priceLabel->bold = true;
    o.GetComponent<engine::Button>()->onClick.AddSceneListener([i] {
      if (UpgradeManager* manager = UpgradeManager::Instance()) manager->BuyUpgrade(i);
    });
    upgrades.LinkButton(type, button);
    layout.buttons.emplace_back(&rect);
  }
  return bar;
}

void CreateLevelBar(SceneObject& canvas, ProgressionManager& progression, EconomyHudLayout& layout) {
  // The account's progress beside the building's.
  SceneObject& panel = Box(canvas, "LevelPanel", {0.5f, 1}, {0, -160}, {500, 40});
  Fill(panel, "bar", kBarBack);
  layout.levelPanel = panel.GetComponent<engine::UiRect>();

  SceneObject& pill = Box(panel, "LevelPill", {0, 0.5f}, {62, 0}, {116, 32});
  layout.levelPill = pill.GetComponent<engine::UiRect>();
  Fill(pill, "bar", kLevelPill).raycastTarget = false;
  engine::Label& level = BandText(pill, hud::kLevelLabel, 0, 1, 20, TextAlign::Center, 4);
  level.bold = true;
  level.colour = {0.2f, 0.14f, 0.05f, 1};
  progression.levelText = level;

  SceneObject& back = panel.CreateChild("XPBarBack");
  layout.xpBack = back.AddComponent<engine::UiRect>();
  Fill(back, "bar", {0.22f, 0.24f, 0.3f, 1}).raycastTarget = false;
  SceneObject& fill = back.CreateChild(hud::kXPBar);
  fill.AddComponent<engine::UiRect>().Stretch();
  engine::Image& bar = Fill(fill, "bar", kXPFill);
  bar.fillMethod = engine::FillMethod::Horizontal;
  bar.fillAmount = 0;
  bar.raycastTarget = false;
  progression.xpBar = bar;
  progression.xpBarText = BandText(back, "XPText", 0, 1, 17, TextAlign::Center, 4);

  // "+12XP" for the larger gains, beside the bar's right end for a moment.
  SceneObject& gain = Box(panel, "XPGain", {1, 0}, {-60, -18}, {140, 30});
  layout.xpGain = gain.GetComponent<engine::UiRect>();
  engine::Label& gainLabel = BandText(gain, "Text", 0, 1, 22, TextAlign::Right, 0);
  gainLabel.bold = true;
  gainLabel.colour = kXPFill;
  auto& popup = gain.AddComponent<PopupText>();
  popup.text = gainLabel;
  popup.showForTime = true;
  popup.showTime = 1.5f;
  gain.SetActive(false);
  progression.xpText = popup;

  // The XP boost's count-down, beside the level while a boost runs.
  SceneObject& boost = Box(panel, "XPBoost", {0, 0}, {80, -18}, {160, 30});
  layout.xpBoost = boost.GetComponent<engine::UiRect>();
  engine::Label& badge = BandText(boost, "Badge", 0, 1, 18, TextAlign::Left, 0);
  badge.text = "XP x2";
  badge.bold = true;
  auto& timer = boost.AddComponent<Timer>();
  timer.fixedDuration = false;
  timer.remainingTimeText = BandText(boost, "Time", 0, 1, 18, TextAlign::Right, 0);
  boost.SetActive(false);
  progression.boostTimer = timer;
}

void CreateLevelUpPopup(engine::Scene& scene, ProgressionManager& progression) {
  SceneObject& root = scene.CreateObject("LevelUpCanvas");
  root.AddComponent<engine::Canvas>().sortOrder = 5;  // over the HUD, under the timers and the fade

  SceneObject& popupObject = root.CreateChild(hud::kLevelUpScreen);
  popupObject.AddComponent<engine::UiRect>().Stretch();
  auto& group = popupObject.AddComponent<engine::DisplayGroup>();
  group.alpha = 0;
  auto& screen = popupObject.AddComponent<LevelUpScreen>();
  screen.uiGroup = group;
  screen.lineTemplate = DefaultLevelUpLine();
  screen.lineSpacing = 50;

  // The dim behind the panel takes the taps meant for what lies under it.
  SceneObject& dim = popupObject.CreateChild("Dim");
  dim.AddComponent<engine::UiRect>().Stretch();
  Fill(dim, "", {0, 0, 0, 0.45f});

  SceneObject& panel = Box(popupObject, "Panel", {0.5f, 0.5f}, {0, 10}, {440, 440});
  Fill(panel, "panel", {0.16f, 0.19f, 0.29f, 0.97f});
  engine::Label& title = BandText(panel, "Title", 0.83f, 0.98f, 42, TextAlign::Center);
  title.text = "Level up!";
  title.bold = true;
  title.colour = kLevelPill;
  BandText(panel, "Subtitle", 0.75f, 0.84f, 22, TextAlign::Center).text = "Your rewards";

  SceneObject& holder = panel.CreateChild("Rewards");
  // Room for four lines: a message and three rewards.
  holder.AddComponent<engine::UiRect>().Stretch(36, 112, 30, 108);
  screen.rewardDisplayHolder = holder;

  SceneObject& claim = Box(panel, hud::kClaimButton, {0.5f, 0}, {0, 64}, {240, 82});
  Fill(claim, "panel", kClaim);
  auto& button = claim.AddComponent<engine::Button>();
  engine::Label& claimText = BandText(claim, "Label", 0, 1, 34, TextAlign::Center);
  claimText.text = "Claim";
  claimText.bold = true;
  screen.claimButton = button;

  // However the popup closes (its own fade after Claim, the back key), the level is taken.
  const engine::Ref<LevelUpScreen> self(&screen);
  screen.extraCloseAction.AddSceneListener([self] {
    if (LevelUpScreen* s = self.Get()) s->Claim();
  });
  popupObject.SetActive(false);
  progression.levelUpUI = screen;
}

}  // namespace

void CreateEconomyInterface(engine::Scene& scene, const Hud& hud, DigManager& site, UpgradeManager& upgrades,
                            ProgressionManager& progression) {
  auto& layout = hud.canvas->CreateChild("EconomyLayout").AddComponent<EconomyHudLayout>();
  SceneObject& bar = CreateUpgradeBar(*hud.canvas, upgrades, layout);
  CreateLevelBar(*hud.canvas, progression, layout);
  CreateLevelUpPopup(scene, progression);
  for (SceneObject* control : {hud.nextBuildingButton, hud.demoComplete})
    if (control) layout.nextControls.emplace_back(control->GetComponent<engine::UiRect>());
  layout.camera = site.cam;
  layout.Layout();

  // Nothing is worth buying on a finished building (the next one starts the upgrades afresh):
  // the bar makes way for the next-building control until the site is cleared.
  const engine::Ref<SceneObject> barRef(&bar);
  site.OnComplete.AddSceneListener([barRef] {
    if (SceneObject* b = barRef.Get()) b->SetActive(false);
  });
  site.OnReset.AddSceneListener([barRef] {
    if (SceneObject* b = barRef.Get()) b->SetActive(true);
  });
}

}  // namespace cobbleton
