/*
 * Builds a fixed scene in code: a site of blocks, builders and rewards, with an interface and a
 * popup over it. The runtime entry point registers a loader for scene 0 and then loads that scene;
 * the loader fills the world first and the interface second. Two small components then move things
 * by the engine's clock. The amounts, prices and names on screen are constant text, not read from
 * any game state.
 */
#include "app/demo_scene.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/game_setup.h"
#include "engine/render/render.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_window.h"
#include "ui/view_dependent.h"

namespace app {

using engine::Colour;
using engine::Vec2;
using engine::Vec3;

namespace {

// Turns rewards on the spot and walks a builder round a circle.
class DemoMotion : public engine::Component {
 public:
  DemoMotion() { WantsUpdate(); }
  float spin = 0;          // degrees a second about y
  float bobHeight = 0;     // up and down, units
  float circleRadius = 0;  // walk round the start point
  // Centre of the bob and of the circle, taken from the local position in Start; an object must
  // therefore be placed before Start runs, and moving it later has no lasting effect on an axis
  // the motion writes.
  Vec3 start;

 protected:
  void Start() override { start = GetTransform().localPosition; }
  void Update() override {
    const float t = static_cast<float>(GetTime().time);
    auto& tr = GetTransform();
    // Spin adds up frame by frame, whereas the bob and the circle are worked out from the total
    // time and so gather no error.
    tr.localEulerAngles.y += spin * GetTime().deltaTime;
    // Swings bobHeight to each side of the start: the coin at 1.6 with 0.12 moves between 1.48 and
    // 1.72. A circle, if also set, replaces the whole position below and cancels the bob.
    if (bobHeight > 0) tr.localPosition.y = start.y + bobHeight * std::sin(t * 2.2f);
    if (circleRadius > 0) {
      // One round takes 2 pi / 0.6, about 10.5 seconds. At a = 0 the object is circleRadius along
      // +x from its start and heads for +z with yaw 180; a quarter round later it heads for -x
      // with yaw 90. This yaw also overwrites any spin.
      const float a = t * 0.6f;
      tr.localPosition = start + Vec3{std::cos(a) * circleRadius, 0, std::sin(a) * circleRadius};
      // Face along the walk: the tangent of the circle.
      tr.localEulerAngles.y = -a * engine::kRadToDeg + 180;
    }
  }
};

// Fills the level bar and the bonus clock as time passes.
class DemoHud : public engine::Component {
 public:
  DemoHud() { WantsUpdate(); }
  // These point at widgets owned by the scene, not by this component. BuildHud fills them in after
  // adding the component, so Update tests each one before use.
  engine::Image* bar = nullptr;
  engine::Image* clock = nullptr;
  engine::Label* barText = nullptr;

 protected:
  void Update() override {
    const float t = static_cast<float>(GetTime().time);
    // Swings between 0.35 and 0.85: the inner bracket maps the sine from -1..1 to 0..1. At time 0
    // it gives 0.35 + 0.5 * 0.5 = 0.6.
    const float f = 0.35f + 0.5f * (0.5f + 0.5f * std::sin(t * 0.4f));
    if (bar) bar->fillAmount = f;
    if (barText) barText->text = "Layer 3 of 8  \xE2\x80\xA2  " + std::to_string(static_cast<int>(f * 100)) + "%";
    // Runs from full to empty in 20 seconds, then jumps back to full; 5 seconds in, it stands at
    // 0.75.
    if (clock) clock->fillAmount = 1 - std::fmod(t / 20.0f, 1.0f);
  }
};

// `at` is the block's centre relative to the parent, so a turn of the parent carries the block
// along. Each is named "Block"; callers rename the ones that should be told apart.
engine::SceneObject& Block(engine::SceneObject& parent, Vec3 at, Colour colour, const char* mesh = "cube") {
  auto& o = parent.CreateChild("Block");
  o.transform.localPosition = at;
  o.AddComponent<engine::MeshRenderer>(mesh, colour);
  return o;
}

// The anchor is a fraction of the parent, with y = 1 at the top, which is why offsets from the top
// edge are negative.
engine::SceneObject& Ui(engine::SceneObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  auto& o = parent.CreateChild(std::move(name));
  o.AddComponent<engine::UiRect>().Place(anchor, position, size);
  return o;
}

// The label gets a child of its own, stretched over the parent, so it can share a parent with an
// image. Markup is not switched on here: callers whose text has tags set `rich` on the returned
// label.
engine::Label& Text(engine::SceneObject& parent, std::string name, std::string text, float size, Colour colour,
                    bool bold = true) {
  auto& o = parent.CreateChild(std::move(name));
  o.AddComponent<engine::UiRect>().Stretch();
  auto& l = o.AddComponent<engine::Label>();
  l.text = std::move(text);
  l.fontSize = size;
  l.colour = colour;
  l.bold = bold;
  return l;
}

// The image and the button sit on one object, and the caption is a child named "Label". BuildHud
// finds captions by that name and uses the result unchecked, so the name must stay the same in
// both places.
engine::Button& MakeButton(engine::SceneObject& parent, std::string name, std::string text, Vec2 anchor, Vec2 position,
                           Vec2 size, Colour colour) {
  auto& o = Ui(parent, std::move(name), anchor, position, size);
  auto& img = o.AddComponent<engine::Image>();
  img.sprite = "button";
  img.colour = colour;
  auto& b = o.AddComponent<engine::Button>();
  Text(o, "Label", std::move(text), 26, Colour::White);
  return b;
}

void BuildWorld(engine::Scene& scene, int extraCubes) {
  auto& env = scene.CreateObject("Environment");
  auto& sky = env.AddComponent<engine::Sky>();
  sky.top = {0.36f, 0.62f, 0.95f, 1};
  sky.bottom = {0.82f, 0.92f, 1.0f, 1};
  sky.ambient = {0.58f, 0.6f, 0.68f, 1};
  sky.layers.push_back({{0.64f, 0.74f, 0.9f, 1}, 0.86f, 0.2f, 0, 3});
  sky.layers.push_back({{0.52f, 0.72f, 0.66f, 1}, 0.8f, 0.4f, 0, 2});
  sky.layers.push_back({{0.42f, 0.64f, 0.45f, 1}, 0.75f, 0.7f, 0, 4});

  auto& sun = scene.CreateObject("Sun");
  sun.transform.localEulerAngles = {-55, 35, 0};
  auto& light = sun.AddComponent<engine::Light>();
  light.colour = {1.0f, 0.96f, 0.86f, 1};
  light.intensity = 0.62f;

  auto& cam = scene.CreateObject("Main Camera");
  cam.transform.localPosition = {0, 6.5f, 14.5f};
  // Tilted 17 degrees down from 14.5 units away, the line of sight drops about 4.4 and passes some
  // 2 units above the middle of the site.
  cam.transform.localEulerAngles = {-17, 0, 0};
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.fieldOfView = 50;

  auto& site = scene.CreateObject("Site");
  // Everything on the site is its child, so this one turn shows the whole of it at an angle while
  // the positions below stay on a plain grid.
  site.transform.localEulerAngles = {0, 30, 0};
  auto& ground = Block(site, {0, -0.3f, 0}, {0.47f, 0.72f, 0.36f, 1}, "box");
  ground.SetName("Ground");
  // A height of 0.6 centred at -0.3 puts the top at y = 0, so blocks centred at 0.5 rest on it.
  ground.transform.localScale = {13, 0.6f, 13};
  // Centred 0.01 higher than the ground at the same thickness, so the two top faces do not
  // coincide and flicker.
  auto& path = Block(site, {0, -0.29f, 4.5f}, {0.78f, 0.68f, 0.5f, 1}, "box");
  path.SetName("Path");
  path.transform.localScale = {1.6f, 0.6f, 7};

  // A base of stone, two rising layers of brick, and a few dug blocks of earth around it.
  const Colour stone{0.62f, 0.63f, 0.68f, 1}, brick{0.86f, 0.45f, 0.32f, 1}, brick2{0.93f, 0.55f, 0.38f, 1};
  const Colour earth{0.66f, 0.48f, 0.3f, 1}, roof{0.35f, 0.55f, 0.85f, 1};
  int placed = 0;
  for (int x = -2; x <= 2; ++x)
    for (int z = -1; z <= 1; ++z) {
      Block(site, {static_cast<float>(x), 0.5f, static_cast<float>(z)}, stone);
      ++placed;
    }
  for (int x = -2; x <= 2; ++x) {
    // Odd negative x gives a remainder of -1, which still counts as true, so the colours alternate
    // across zero as well.
    Block(site, {static_cast<float>(x), 1.5f, -1}, (x % 2) ? brick : brick2);
    // Leaving out x = 0 opens a gap in the front wall; the two side bricks added after this loop
    // close the ends and the inside stays hollow.
    if (x != 0) Block(site, {static_cast<float>(x), 1.5f, 1}, (x % 2) ? brick2 : brick);
    placed += x != 0 ? 2 : 1;
  }
  for (float x : {-2.0f, 2.0f}) Block(site, {x, 1.5f, 0}, brick);
  auto& growing = Block(site, {-1, 2.5f, -1}, roof);
  growing.transform.localScale = {1, 0.55f, 1};
  // A part-built block must rest on the layer below, whose top is at 2.0, so its centre is half
  // its height above that: 0.55 / 2 = 0.275. Changing the scale means changing this too.
  growing.transform.localPosition.y = 2.0f + 0.275f;
  Block(site, {4, 0.5f, -3}, earth);
  Block(site, {4, 0.5f, -2}, earth);
  auto& ghost = Block(site, {0, 2.5f, -1}, {1, 1, 1, 0.35f});
  ghost.SetName("Outline");
  // Lays rows of 20 centred on x, ten rows deep from z = -4 to -13, then starts a new storey after
  // 200 blocks. Block 205 has row 10 and column 5, so it lands at x = -4.5, y = 1.5, z = -4.
  for (int i = 0; i < extraCubes; ++i) {
    const int row = i / 20, col = i % 20;
    Block(site, {static_cast<float>(col) - 9.5f, 0.5f + static_cast<float>(row / 10), -4.0f - static_cast<float>(row % 10)},
          (row + col) % 2 ? earth : stone);
  }

  // `flag` names the animator switch to turn on; null leaves the animator as it was created.
  auto builder = [&](const char* name, Vec3 at, float yaw, Colour shirt, const char* flag) -> engine::SceneObject& {
    auto& b = site.CreateChild(name);
    b.transform.localPosition = at;
    b.transform.localEulerAngles.y = yaw;
    b.AddComponent<engine::MeshRenderer>("builder", shirt);
    auto& anim = b.AddComponent<engine::Animator>();
    if (flag) anim.SetBool(flag, true);
    return b;
  };
  builder("Digger", {3.2f, 0, -2.5f}, -90, {0.9f, 0.3f, 0.25f, 1}, "Dig");
  builder("Mason", {-1, 2.0f, 0.05f}, 180, {0.25f, 0.55f, 0.9f, 1}, "Build");
  auto& walker = builder("Walker", {0, 0, 3.5f}, 0, {0.3f, 0.75f, 0.35f, 1}, "Walk");
  walker.AddComponent<DemoMotion>().circleRadius = 1.2f;
  builder("Cheerer", {-3.6f, 0, 2.2f}, 20, {0.95f, 0.65f, 0.15f, 1}, "Cheer");

  // The mesh name also serves as the object's name. The position is set before the motion is
  // added, as the bob is centred on it.
  auto reward = [&](const char* mesh, Vec3 at, float scale) {
    auto& r = site.CreateChild(mesh);
    r.transform.localPosition = at;
    r.transform.localScale = {scale, scale, scale};
    r.AddComponent<engine::MeshRenderer>(mesh, Colour::White);
    auto& m = r.AddComponent<DemoMotion>();
    m.spin = 90;
    m.bobHeight = 0.12f;
  };
  reward("coin", {2.6f, 1.6f, 1.6f}, 0.7f);
  reward("gem", {-2.8f, 1.2f, -2.6f}, 0.7f);
  reward("chest", {3.2f, 0.4f, 2.2f}, 0.8f);
  reward("bomb", {-4.2f, 0.45f, -0.6f}, 0.8f);
  reward("star", {1.2f, 3.3f, -1}, 0.6f);

  auto& fountain = site.CreateChild("Coin Burst");
  fountain.transform.localPosition = {1.2f, 2.2f, -1};
  auto& fx = fountain.AddComponent<engine::ParticleEffect>();
  fx.loop = true;
  fx.burstCount = 10;
  fx.duration = 0.6f;
  fx.speed = 2.2f;
  fx.size = 0.28f;
  fx.shape = "coin";
  fx.Play();
  auto& dust = site.CreateChild("Dust");
  // On the seam between the two earth blocks, whose tops are at y = 1 and whose centres are at z =
  // -3 and -2.
  dust.transform.localPosition = {4, 1.0f, -2.5f};
  auto& d = dust.AddComponent<engine::ParticleEffect>();
  d.loop = true;
  d.ratePerSecond = 14;
  // Dust comes as a steady stream, so the burst is turned off; the coins above rely on a repeated
  // burst instead.
  d.burstCount = 0;
  d.speed = 0.8f;
  d.gravity = -1;
  d.size = 0.3f;
  d.colour = {0.85f, 0.75f, 0.6f, 0.8f};
  d.Play();
  (void)placed;
}

void BuildHud(engine::Scene& scene) {
  scene.CreateObject("UIManager").AddComponent<cobbleton::UIManager>();
  auto& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  canvasObject.AddComponent<engine::UiEventSystem>();
  auto& hud = canvasObject.CreateChild("HUD");
  hud.AddComponent<engine::UiRect>().Stretch();
  hud.AddComponent<cobbleton::ViewDependentObject>(cobbleton::View::Gameplay);
  auto& hudMotion = hud.AddComponent<DemoHud>();

  // Top bar: the two currencies.
  const Colour panel{0.16f, 0.14f, 0.24f, 0.82f};
  // Offsets are margin plus half the width: 140 = 20 + 240 / 2 here and 112 = 20 + 184 / 2 for the
  // gems. Widening a panel means moving it as well.
  auto& gold = Ui(hud, "Gold", {0, 1}, {140, -52}, {240, 64});
  gold.AddComponent<engine::Image>().sprite = "panel";
  gold.GetComponent<engine::Image>()->colour = panel;
  auto& goldText = Text(gold, "Amount", "<sprite index=0> 12.5K", 30, Colour::White);
  goldText.rich = true;
  auto& gems = Ui(hud, "Gems", {1, 1}, {-112, -52}, {184, 64});
  gems.AddComponent<engine::Image>().sprite = "panel";
  gems.GetComponent<engine::Image>()->colour = panel;
  auto& gemText = Text(gems, "Amount", "<sprite index=1> 42", 30, Colour::White);
  gemText.rich = true;

  // Building progress.
  auto& progress = Ui(hud, "Progress", {0.5f, 1}, {0, -128}, {480, 40});
  auto& back = progress.AddComponent<engine::Image>();
  back.sprite = "bar";
  back.colour = {0.1f, 0.1f, 0.16f, 0.6f};
  // Eight units smaller than the bar behind it in both directions, which leaves a border of 4 all
  // round.
  auto& fillObject = Ui(progress, "Fill", {0.5f, 0.5f}, {0, 0}, {472, 32});
  auto& fill = fillObject.AddComponent<engine::Image>();
  fill.sprite = "bar";
  fill.colour = {0.45f, 0.85f, 0.35f, 1};
  fill.fillMethod = engine::FillMethod::Horizontal;
  // Equals what DemoHud works out at time 0, so the bar does not jump on the first update.
  fill.fillAmount = 0.6f;
  hudMotion.bar = &fill;
  hudMotion.barText = &Text(progress, "Text", "Layer 3 of 8", 20, Colour::White);
  auto& title = Ui(hud, "Building", {0.5f, 1}, {0, -176}, {480, 40});
  Text(title, "Name", "Cobbler's Cottage", 28, {0.16f, 0.14f, 0.24f, 1});

  // A bonus with a radial timer.
  auto& bonus = Ui(hud, "Bonus", {1, 0.5f}, {-62, 180}, {92, 92});
  auto& ring = bonus.AddComponent<engine::Image>();
  ring.sprite = "round";
  ring.colour = {0.16f, 0.14f, 0.24f, 0.7f};
  auto& clockObject = Ui(bonus, "Timer", {0.5f, 0.5f}, {0, 0}, {80, 80});
  auto& clock = clockObject.AddComponent<engine::Image>();
  clock.sprite = "round";
  clock.colour = {1.0f, 0.75f, 0.2f, 1};
  clock.fillMethod = engine::FillMethod::Radial;
  hudMotion.clock = &clock;
  Text(bonus, "x2", "x2", 30, Colour::White);

  // The bottom row.
  const Colour green{0.3f, 0.72f, 0.32f, 1}, blue{0.25f, 0.55f, 0.9f, 1}, orange{0.96f, 0.6f, 0.18f, 1};
  auto& upgrade = MakeButton(hud, "Upgrade", "Dig power", {0.5f, 0}, {-132, 170}, {236, 96}, green);
  auto& price = Ui(upgrade.Owner(), "Price", {0.5f, 0}, {0, 22}, {220, 30});
  Text(price, "Text", "<sprite index=0> 1.2K", 22, Colour::White).rich = true;
  // Insets the caption to make room for the price, which is 30 high and centred 22 above the
  // button's bottom edge.
  upgrade.Owner().Find("Label")->GetComponent<engine::UiRect>()->Stretch(0, 34, 0, 4);
  MakeButton(hud, "Builders", "Builders", {0.5f, 0}, {132, 170}, {236, 96}, blue);
  auto& map = MakeButton(hud, "Map", "Map", {0.5f, 0}, {-132, 62}, {236, 84}, blue);
  map.interactable = false;
  auto& shop = MakeButton(hud, "Shop", "Shop", {0.5f, 0}, {132, 62}, {236, 84}, orange);

  // A popup behind the shop button; the back key closes it.
  auto& popupObject = canvasObject.CreateChild("Offer");
  // A child of the canvas rather than of the HUD, so the popup does not depend on the HUD object
  // being active. Stretching it lets the shade cover the whole canvas.
  popupObject.AddComponent<engine::UiRect>().Stretch();
  auto& shade = popupObject.AddComponent<engine::Image>();
  shade.colour = {0.05f, 0.04f, 0.1f, 0.55f};
  auto& popup = popupObject.AddComponent<cobbleton::UIPopup>();
  auto& box = Ui(popupObject, "Panel", {0.5f, 0.5f}, {0, 40}, {440, 420});
  box.AddComponent<engine::Image>().sprite = "panel";
  box.GetComponent<engine::Image>()->colour = {0.98f, 0.95f, 0.88f, 1};
  auto& heading = Ui(box, "Title", {0.5f, 1}, {0, -52}, {400, 60});
  Text(heading, "Text", "Gem offer", 40, {0.3f, 0.2f, 0.45f, 1});
  auto& body = Ui(box, "Body", {0.5f, 0.5f}, {0, 30}, {380, 140});
  auto& bodyText = Text(body, "Text", "A pouch of <sprite index=1> 100 gems and <color=#E08A00><b>50K</b></color> "
                                      "<sprite index=0> gold for your builders.",
                        26, {0.2f, 0.18f, 0.28f, 1}, false);
  bodyText.rich = true;
  auto& buy = MakeButton(box, "Buy", "<sprite index=1> 80", {0.5f, 0}, {0, 70}, {260, 90}, green);
  buy.Owner().Find("Label")->GetComponent<engine::Label>()->rich = true;
  // The listeners run long after this function has returned, so they copy this reference instead
  // of capturing the local `popup`. Get gives null once the popup is gone, and the click then does
  // nothing.
  engine::Ref<cobbleton::UIPopup> popupRef(popup);
  // Buying only closes the popup; no gold or gems change hands.
  buy.onClick.AddSceneListener([popupRef] {
    if (auto* p = popupRef.Get()) p->Hide();
  });
  shop.onClick.AddSceneListener([popupRef] {
    if (auto* p = popupRef.Get()) p->Show();
  });
  // Switched off once it is fully built and wired; it stays hidden until the shop button's
  // listener calls Show.
  popupObject.SetActive(false);
}

}  // namespace

void BuildDemoScene(engine::Scene& scene, int extraCubes) {
  BuildWorld(scene, extraCubes);
  BuildHud(scene);
}

void BuildGameScene(engine::Runtime& runtime) {
  // COBBLETON_DEMO_CUBES adds rows of blocks, for measuring the frame cost of a bigger site.
  int extra = 0;
  // Unset, negative or non-numeric values all end as 0 extra blocks; "200" adds one full storey.
  if (const char* v = std::getenv("COBBLETON_DEMO_CUBES")) extra = std::max(0, std::atoi(v));
  // The count is captured by value because the loader is stored in the runtime and may outlive
  // this call. Registering must come before loading, which looks the scene up by the same number.
  runtime.RegisterScene(0, [extra](engine::Scene& scene) { BuildDemoScene(scene, extra); });
  runtime.LoadScene(0);
}

}  // namespace app
