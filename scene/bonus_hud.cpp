/*
 * Builds the bonus controls as scene objects and hands references to them to the managers that use
 * them; only two small components run each frame. CreateBonusManagers comes first and leaves the
 * bonus manager inactive; CreateBonusInterface later fills its fields, ties it to the levels, the
 * site's rewards and the taps, and activates it as its last step. Listeners that reach an object
 * hold an engine::Ref and test it on each call, so a target that is gone is skipped.
 * CreateBonusInterface dereferences TimeBooster::Instance(), so the booster must exist by then.
 */
#include "scene/bonus_hud.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "bonus/bonus_break.h"
#include "bonus/bonus_manager.h"
#include "bonus/flying_rewards.h"
#include "bonus/reward_claim_ui.h"
#include "bonus/touch_manager.h"
#include "builders/builder_widgets.h"
#include "economy/progression_manager.h"
#include "economy/time_booster.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"
#include "frame/timer.h"
#include "scene/economy_hud.h"
#include "scene/game_scene.h"
#include "scene/hud.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "site/dig_manager.h"
#include "site/game_camera.h"
#include "site/reward_object.h"
#include "ui/shape_layout.h"

namespace cobbleton {
namespace {

using engine::Colour;
using engine::SceneObject;
using engine::Vec2;

const Colour kBonusColour{0.55f, 0.36f, 0.86f, 1};
const Colour kBoostColour{0.3f, 0.74f, 0.36f, 1};
const Colour kPanel{0.13f, 0.16f, 0.24f, 0.92f};

// The offered bonus's name on its button.
class BonusButtonText : public engine::Component {
 public:
  BonusButtonText() { WantsUpdate(); }
  engine::Ref<engine::Label> label;

 protected:
  // Polls the manager instead of listening to it. With no offer standing the label keeps its last
  // text.
  void Update() override {
    const BonusManager* m = BonusManager::Instance();
    engine::Label* l = label.Get();
    if (!m || !l || !m->Offered()) return;
    // Every type other than TapBooster gets the second text, so a third bonus type would need its
    // own case here.
    const char* text = *m->Offered() == BonusType::TapBooster ? "Tap\nFrenzy" : "Ghost\nBuilders";
    // Assigned only on a change, so a standing offer does not rewrite the label each frame.
    if (l->text != text) l->text = text;
  }
};

// Keeps the flying rewards' edge points just outside the picture's sides, whatever its shape.
class ScreenEdges : public engine::Component {
 public:
  ScreenEdges() { WantsUpdate(); }
  static constexpr float kDepth = 14;
  std::vector<engine::Ref<SceneObject>> left, right;

 protected:
  void Update() override {
    // The camera is looked up on the direct parent, so the holder must stay a child of the
    // camera's object. The height test guards the division below.
    const auto* camera = Owner().Parent() ? Owner().Parent()->GetComponent<engine::Camera>() : nullptr;
    const Vec2 screen = GetInput().ScreenSize();
    if (!camera || screen.y <= 0) return;
    // Half the visible height at kDepth is depth times the tangent of half the view angle,
    // converted from degrees. With a 60 degree view that is 14 * 0.577 = 8.08; a 720 by 1280
    // screen then gives a half width of 8.08 * 0.5625 + 1.2 = 5.75, where the 1.2 keeps the points
    // out of sight.
    const float halfHeight = kDepth * std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180);
    const float halfWidth = halfHeight * screen.x / screen.y + 1.2f;
    const auto place = [](std::vector<engine::Ref<SceneObject>>& side, float x) {
      // Only x follows the screen: y keeps the height each point was created with.
      for (auto& ref : side)
        if (SceneObject* p = ref.Get()) p->transform.SetLocalPosition({x, p->transform.LocalPosition().y, -kDepth});
    };
    place(left, -halfWidth);
    place(right, halfWidth);
  }
};

// Places the bonuses' controls for the screen's shape: in portrait the offer on the left and the
// income boost on the right under the level bar; in landscape, where the upgrades stand down
// the right side, both down the left side under the gold balance.
class BonusHudLayout : public ShapeLayout {
 public:
  // One control's two positions. The portrait offset is measured from anchor and the landscape one
  // from landscapeAnchor, the top left corner unless given, so a control can change sides when the
  // screen turns.
  struct Place {
    engine::Ref<engine::UiRect> rect;
    Vec2 anchor, portrait, landscape;
    Vec2 landscapeAnchor{0, 1};
  };
  std::vector<Place> places;

  void Add(SceneObject& o, Vec2 anchor, Vec2 portrait, Vec2 landscape, Vec2 landscapeAnchor = {0, 1}) {
    places.push_back(
        {engine::Ref<engine::UiRect>(o.GetComponent<engine::UiRect>()), anchor, portrait, landscape, landscapeAnchor});
  }

 protected:
  void Lay(bool landscape) override {
    for (const Place& p : places)
      if (engine::UiRect* r = p.rect.Get()) {
        // Anchor and offset have to change together, since an offset only makes sense from its own
        // corner: -74 from the right edge would be off the screen if measured from the left.
        r->anchorMin = r->anchorMax = landscape ? p.landscapeAnchor : p.anchor;
        r->anchoredPosition = landscape ? p.landscape : p.portrait;
      }
  }
};

// Returns the box, not the label; callers that need the label find it with GetComponentInChildren.
// Rich text is on because a caller may put a sprite mark in its text, as the income boost does.
SceneObject& Button(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Colour colour,
                    const char* text, float fontSize, const char* sprite = "panel") {
  SceneObject& o = widgets::Box(parent, name, anchor, pos, size, colour, sprite);
  o.AddComponent<engine::Button>();
  engine::Label& l = widgets::Text(o, "Text", text, fontSize);
  l.bold = true;
  l.rich = true;
  return o;
}

// Copies the shared timer template and gives the copy a name, place and colour. The template's
// root must carry a UiRect, an Image and a Timer, as all three are used without a test.
Timer& Countdown(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Colour colour) {
  SceneObject& o = parent.GetScene().Instantiate(DefaultTimerTemplate(), &parent);
  o.SetName(name);
  auto* rect = o.GetComponent<engine::UiRect>();
  rect->Place(anchor, pos, {72, 72});
  o.GetComponent<engine::Image>()->colour = colour;
  return *o.GetComponent<Timer>();
}

// Only the Later button gets its listener here. The other two buttons and the empty labels are
// passed to BonusDisplay as references.
BonusDisplay& CreateBonusPopup(engine::Scene& scene) {
  // On a canvas of its own over the HUD, as the level-up screen is.
  SceneObject& layer = scene.CreateObject("BonusPopupCanvas");
  layer.AddComponent<engine::Canvas>().sortOrder = 5;
  SceneObject& root = layer.CreateChild("BonusPopup");
  root.AddComponent<engine::UiRect>().Stretch();
  root.AddComponent<engine::Image>().colour = {0, 0, 0, 0.45f};
  auto& display = root.AddComponent<BonusDisplay>();
  SceneObject& card = widgets::Box(root, "Card", {0.5f, 0.5f}, {0, 40}, {440, 400}, kPanel);
  engine::Label& name = widgets::TextAt(card, "Name", "", 34, {0.5f, 1}, {0, -40}, {400, 48});
  name.bold = true;
  name.colour = {1, 0.82f, 0.25f, 1};
  engine::Label& description = widgets::TextAt(card, "Description", "", 19, {0.5f, 1}, {0, -110}, {390, 80});
  SceneObject& ad = Button(card, hud::kBonusAdButton, {0.5f, 0}, {0, 176}, {390, 70}, kBoostColour, "", 19);
  SceneObject& plain = Button(card, hud::kBonusPlainButton, {0.5f, 0}, {0, 96}, {390, 60}, {0.36f, 0.42f, 0.55f, 1}, "", 18);
  SceneObject& later = Button(card, "BonusLaterButton", {0.5f, 0}, {0, 32}, {160, 44}, {0.22f, 0.25f, 0.34f, 1}, "Later", 18);
  const engine::Ref<BonusDisplay> self(&display);
  later.GetComponent<engine::Button>()->onClick.AddSceneListener([self] {
    if (BonusDisplay* d = self.Get()) d->Hide();
  });
  display.nameLabel = engine::Ref<engine::Label>(&name);
  display.descriptionLabel = engine::Ref<engine::Label>(&description);
  display.adButton = engine::Ref<engine::Button>(ad.GetComponent<engine::Button>());
  display.adButtonText = engine::Ref<engine::Label>(ad.GetComponentInChildren<engine::Label>());
  display.noAdButton = engine::Ref<engine::Button>(plain.GetComponent<engine::Button>());
  display.noAdButtonText = engine::Ref<engine::Label>(plain.GetComponentInChildren<engine::Label>());
  // Hides the popup's root alone; its canvas stays active, so showing the popup again takes only
  // the root.
  root.SetActive(false);
  return display;
}

// Hangs the spawn points under the camera's object, so they move with the view. The touch manager
// must exist already, because the tap listener is added to it here.
void CreateFlyingRewards(engine::Scene& scene, const BonusContent& content, DigManager& site, GameCamera& camera,
                         TouchManager& touch) {
  SceneObject& holder = camera.Owner().CreateChild("FlyingRewards");
  auto& edges = holder.AddComponent<ScreenEdges>();
  auto& spawner = holder.AddComponent<FlyingRewardSpawner>();
  // Three heights, one point on each side. ScreenEdges and the spawner refer to the same objects,
  // so moving a point in the one moves it for the other; the x of 5 either way holds until the
  // first ScreenEdges update.
  for (float y : {2.0f, 2.8f, 3.6f}) {
    SceneObject& l = holder.CreateChild("Left");
    l.transform.SetLocalPosition({-5, y, -ScreenEdges::kDepth});
    SceneObject& r = holder.CreateChild("Right");
    r.transform.SetLocalPosition({5, y, -ScreenEdges::kDepth});
    edges.left.emplace_back(&l);
    edges.right.emplace_back(&r);
    spawner.leftTransforms.emplace_back(&l);
    spawner.rightTransforms.emplace_back(&r);
  }
  spawner.rewardParent = engine::Ref<SceneObject>(&holder);
  spawner.spawnInterval = content.flyingSpawnInterval;
  for (const FlyingRewardTemplate& t : content.flyingRewards) spawner.rewards.push_back(t.Make());
  spawner.site = engine::Ref<DigManager>(&site);
  const engine::Ref<FlyingRewardSpawner> spawnerRef(&spawner);
  // The result of TapAt is dropped, so catching a reward does not stop this tap from reaching
  // other listeners.
  touch.OnTap.Add([spawnerRef](Vec2 p) {
    if (FlyingRewardSpawner* s = spawnerRef.Get()) (void)s->TapAt(p);
  });
  (void)scene;
}

// Adds one listener for each unlock to its level's completion actions. A level past the end of the
// table is logged and skipped, so the index below stays inside it.
void UnlockBonusesByLevel(const BonusContent& content, ProgressionManager& progression, BonusManager& bonuses) {
  for (const BonusUnlock& u : content.unlocks) {
    if (u.level > static_cast<int>(progression.levels.size())) {
      engine::Log::Warning("bonuses.json: a bonus unlocks at level " + std::to_string(u.level) +
                           ", past the level table; it is never offered.");
      continue;
    }
    const engine::Ref<BonusManager> ref(&bonuses);
    const int index = static_cast<int>(u.bonus);
    // Levels count from 1 and the table from 0: an unlock at level 3 listens on levels[2], and in
    // a table of 10 levels one at level 11 never gets here.
    progression.levels[static_cast<std::size_t>(u.level - 1)].LevelCompleteActions.AddSceneListener([ref, index] {
      if (BonusManager* m = ref.Get()) m->UnlockBonus(index);
    });
  }
}

}  // namespace

BonusManager& CreateBonusManagers(engine::Scene& scene, const BonusContent& content) {
  SceneObject& boosterObject = scene.CreateObject("TimeBooster");
  // This object stays active, unlike the bonus manager's.
  boosterObject.AddComponent<TimeBooster>();
  SceneObject& bonusObject = scene.CreateObject("BonusManager");
  // Has to come before AddComponent, so that the component cannot wake with its button, popup and
  // timers still unset.
  bonusObject.SetActive(false);  // woken once its interface is wired
  auto& bonuses = bonusObject.AddComponent<BonusManager>();
  // The ghost builder is optional in the content; without it the manager's template is left as it
  // was.
  if (content.ghostBuilder) bonuses.ghostBuilderTemplate = content.ghostBuilder->tmpl;
  return bonuses;
}

void CreateBonusInterface(engine::Scene& scene, const BonusContent& content, BonusManager& bonuses, const Hud& hud,
                          DigManager& site, GameCamera& camera, ProgressionManager& progression) {
  // Analytics go to the data folder, one JSON object a line.
  Analytics::SetClient(std::make_unique<JsonLinesAnalytics>(engine::Files::DataDir() / JsonLinesAnalytics::kFileName));
  const ServiceSettings settings = ServiceSettings::Load();
  Analytics::SetAdNetwork(settings.adNetwork);

  // The advert gateway and the desktop's stand-in service.
  BonusBreak& service = CreateBonusBreak(scene);
  // The break's length comes from the bonus content, not from the service settings.
  service.length = content.advertSeconds;
  SceneObject& adObject = scene.CreateObject("AdManager");
  auto& ads = adObject.AddComponent<AdManager>();
  ads.gameId = settings.adGameId;
  ads.SetService(&service);
  // Only whether a key is present is passed on, not the key itself.
  adObject.AddComponent<ServiceStarters>().hasAttributionKey = !settings.attributionKey.empty();

  SceneObject& canvas = *hud.canvas;
  // Reward prompts first, so the HUD's own controls stay over them.
  SceneObject& prompts = canvas.CreateChild("RewardPrompts");
  prompts.AddComponent<engine::UiRect>().Stretch();

  // The time booster's hint and premium label.
  TimeBooster& booster = *TimeBooster::Instance();
  // The offset here is just a start: the layout below puts the hint at -262 in portrait and -212
  // in landscape.
  SceneObject& hint = widgets::Box(canvas, "TapHint", {0.5f, 1}, {0, -212}, {250, 34}, {0.98f, 0.76f, 0.2f, 0.95f}, "pill");
  // Lets presses through to what lies beneath, since the hint asks the player to tap the site.
  hint.GetComponent<engine::Image>()->raycastTarget = false;
  widgets::Text(hint, "Text", "Tap the site to speed up!", 17).colour = {0.15f, 0.12f, 0.05f, 1};
  hint.SetActive(false);
  booster.prompt = engine::Ref<SceneObject>(&hint);
  SceneObject& premium = widgets::Box(canvas, "PremiumBoost", {1, 1}, {-110, -385}, {200, 30}, kPanel, "pill");
  premium.GetComponent<engine::Image>()->raycastTarget = false;
  engine::Label& premiumText = widgets::Text(premium, "Text", "", 15);
  booster.premiumBoostTimeLabel = engine::Ref<engine::Label>(&premiumText);
  booster.premiumBoostTimer = engine::Ref<SceneObject>(&premium);
  premium.SetActive(false);
  const engine::Ref<TimeBooster> boosterRef(&booster);
  // Completion and reset are a pair: without the reset listener the booster would still hold the
  // completed state when the next building starts.
  site.OnComplete.AddSceneListener([boosterRef] {
    if (TimeBooster* b = boosterRef.Get()) b->SetBuildingCompleted(true);
  });
  site.OnReset.AddSceneListener([boosterRef] {
    if (TimeBooster* b = boosterRef.Get()) b->SetBuildingCompleted(false);
  });

  // The offer button and its countdown, on the left under the level bar.
  SceneObject& offer = Button(canvas, hud::kBonusButton, {0, 1}, {62, -300}, {96, 96}, kBonusColour, "", 16, "round");
  // Fetched while the button has a single label. Once the BONUS tag is added there are two, and
  // the lookup could depend on their order.
  offer.AddComponent<BonusButtonText>().label =
      engine::Ref<engine::Label>(offer.GetComponentInChildren<engine::Label>());
  widgets::TextAt(offer, "Tag", "BONUS", 14, {0.5f, 0}, {0, -10}, {90, 20}).bold = true;
  bonuses.bonusButton = engine::Ref<engine::Button>(offer.GetComponent<engine::Button>());
  bonuses.bonusImage = engine::Ref<engine::Image>(offer.GetComponent<engine::Image>());
  bonuses.bonusIcons = {"round", "round"};
  // The countdown gets the offer button's own anchor and offset, so it stands in the same spot.
  bonuses.bonusTimer = engine::Ref<Timer>(&Countdown(canvas, "BonusTimer", {0, 1}, {62, -300}, kBonusColour));
  bonuses.bonusDisplay = engine::Ref<BonusDisplay>(&CreateBonusPopup(scene));

  // The optional income boost on the right.
  SceneObject& boost = Button(canvas, hud::kExtraBoostButton, {1, 1}, {-74, -300}, {124, 80}, kBoostColour,
                              "<sprite index=0> x2\n5 min", 18);
  widgets::TextAt(boost, "Tag", "WATCH AD", 13, {0.5f, 0}, {0, -10}, {120, 20}).bold = true;
  bonuses.extraBoostButton = engine::Ref<engine::Button>(boost.GetComponent<engine::Button>());
  bonuses.extraBoostTimer = engine::Ref<Timer>(&Countdown(canvas, "ExtraBoostTimer", {1, 1}, {-74, -300}, kBoostColour));
  bonuses.extraBoostIcons = {"coin"};

  auto& layout = canvas.CreateChild("BonusLayout").AddComponent<BonusHudLayout>();
  // In portrait the row under the level bar holds the options and the store: these stand below.
  layout.Add(offer, {0, 1}, {62, -300}, {70, -205});
  // A timer needs the same numbers as its button, or the two part when the screen turns. In
  // landscape the left column runs down from the offer at -205 through the boost at -320 to the
  // premium label at -400.
  layout.Add(bonuses.bonusTimer->Owner(), {0, 1}, {62, -300}, {70, -205});
  layout.Add(boost, {1, 1}, {-74, -300}, {82, -320});
  layout.Add(bonuses.extraBoostTimer->Owner(), {1, 1}, {-74, -300}, {82, -320});
  layout.Add(premium, {1, 1}, {-110, -385}, {122, -400});
  // The tap hint between the offer and the boost in portrait (the map's button holds the middle
  // of the row above); in landscape in the middle under the progress bar.
  layout.Add(hint, {0.5f, 1}, {0, -262}, {0, -212}, {0.5f, 1});

  bonuses.rewardUIParent = engine::Ref<SceneObject>(&prompts);
  bonuses.rewardUITemplate = MakeRewardClaimUITemplate();
  bonuses.timeBoost = boosterRef;
  bonuses.site = engine::Ref<DigManager>(&site);
  // The event belongs to the class, not to one reward object, so a single subscription covers the
  // boxes of all of them.
  bonuses.Subscribe(RewardObject::OnBuilderBox, [](int kind) { GrantBox(kind); });
  UnlockBonusesByLevel(content, progression, bonuses);

  // Taps speed the game up and catch flying rewards; drags turn the site.
  SceneObject& touchObject = scene.CreateObject("TouchManager");
  auto& touch = touchObject.AddComponent<TouchManager>();
  touch.timeBoost = boosterRef;
  touch.siteRoot = engine::Ref<SceneObject>(&site.Owner());
  CreateFlyingRewards(scene, content, site, camera, touch);

  // Anything new that the manager reads on waking must be set above this line.
  bonuses.Owner().SetActive(true);
}

}  // namespace cobbleton
