/*
 * Builds the loot view's scene objects and wires them to the code that runs it. CreateLootBoxes
 * makes the places for box and card, the labels and the next button, points a LootBoxDisplay at
 * them, and fills a LootBoxManager from the content. MakeLootBoxTemplate packs a box's look into a
 * build function that runs when the display instantiates the template, so each box shown is a
 * fresh object. A tap goes from the box's button to LootBoxObject::Tap and on to the display,
 * while LootLayout moves the pieces when the view's shape changes.
 */
#include "builders/loot_box_interface.h"

#include "builders/builder_card.h"
#include "builders/builder_widgets.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

namespace {

using engine::Colour;
using engine::SceneObject;
using engine::Vec2;
using widgets::Box;
using widgets::Text;
using widgets::TextAt;

const Colour kBackdrop{0.09f, 0.1f, 0.17f, 1};
const Colour kButton{0.3f, 0.55f, 0.9f, 1};
const Colour kStar{1.0f, 0.92f, 0.55f, 1};

// Scales the colour and keeps its alpha: 0.8 at k = 0.75 gives 0.6. A k above 1 lightens instead,
// as for the lid's top, and nothing is clamped here.
Colour Darker(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// `count` small stars under `parent`, for a UiSparkles there.
UiSparkles& Sparkles(SceneObject& parent, const char* name, int count, bool loop, float reach, float size) {
  SceneObject& o = parent.CreateChild(name);
  // A rect of no size at the parent's middle, so the offsets UiSparkles::Place gives the stars
  // count from the centre.
  o.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& sparkles = o.AddComponent<UiSparkles>();
  sparkles.loop = loop;
  sparkles.reach = reach;
  // For a twinkle this is the length of one cycle, for a burst the time until it stops.
  sparkles.lifetime = loop ? 1.4f : 0.7f;
  for (int i = 0; i < count; ++i) {
    SceneObject& star = Box(o, "Star", {0.5f, 0.5f}, {0, 0}, {size, size}, kStar, "round");
    auto* image = star.GetComponent<engine::Image>();
    image->raycastTarget = false;
    sparkles.stars.emplace_back(image);
    // Hidden until UiSparkles::Play turns the stars on.
    star.SetActive(false);
  }
  return sparkles;
}

// Rocks a few degrees either way, then rests, over and over.
engine::Curve RattleCurve() {
  // Each key starts with its time in seconds and its angle in degrees. The swings die out by 0.42
  // s and the box rests until 1.3 s, when the loop starts over: 1.37 s after set-up it is again at
  // 9 degrees. The first and last keys are both 0, so the repeat doesn't jump.
  return engine::Curve({{0, 0, 0, 0},
                        {0.07f, 9, 0, 0},
                        {0.16f, -9, 0, 0},
                        {0.25f, 7, 0, 0},
                        {0.34f, -5, 0, 0},
                        {0.42f, 0, 0, 0},
                        {1.3f, 0, 0, 0}},
                       engine::WrapMode::Clamp, engine::WrapMode::Loop);
}

// Puts the card above the box in portrait and beside it in landscape.
class LootLayout : public engine::Component {
 public:
  LootLayout() { WantsUpdate(); }
  engine::Ref<engine::UiRect> box, card, instruction, next;

 protected:
  void Update() override {
    const SceneObject& o = Owner();
    const auto rect = engine::Ui::ComputeRect(o, GetInput().ScreenSize());
    // With no rect yet, `laidOut_` stays false and the next frame tries again.
    if (!rect) return;
    const bool landscape = rect->width > rect->height;
    // `laidOut_` is needed because `landscape_` starts as false: a view that opens in portrait
    // would otherwise look unchanged and never be placed. A square view counts as portrait.
    if (landscape == landscape_ && laidOut_) return;
    landscape_ = landscape;
    laidOut_ = true;
    if (auto* b = box.Get()) b->anchoredPosition = landscape ? Vec2{-230, -10} : Vec2{0, -215};
    if (auto* c = card.Get()) c->anchoredPosition = landscape ? Vec2{180, 0} : Vec2{0, 110};
    if (auto* i = instruction.Get()) i->anchoredPosition = landscape ? Vec2{-230, -150} : Vec2{0, -345};
    if (auto* n = next.Get()) {
      // The next button changes its anchor as well as its offset: the bottom right corner in
      // landscape, the middle of the bottom edge in portrait.
      n->anchorMin = n->anchorMax = landscape ? Vec2{1, 0} : Vec2{0.5f, 0};
      n->anchoredPosition = landscape ? Vec2{-120, 50} : Vec2{0, 60};
    }
  }

 private:
  bool landscape_ = false, laidOut_ = false;
};

}  // namespace

engine::Template MakeLootBoxTemplate(const LootBoxData& look) {
  engine::Template t;
  t.name = loot_ui::kBox;
  const Colour body = look.colour, trim = look.trimColour;
  const std::string name = look.name;
  // Captures copies, since the function runs long after `look` may have gone.
  t.build = [body, trim, name](SceneObject& o) {
    o.AddComponent<engine::UiRect>().Stretch();
    auto& box = o.AddComponent<LootBoxObject>();
    box.rattleAnimation = RattleCurve();
    box.animator = &o.AddComponent<engine::Animator>();
    // The whole box takes the tap; its parts let it through.
    auto& hit = o.AddComponent<engine::Image>();
    // Invisible, but still there to be hit, so a tap between the drawn parts counts too.
    hit.colour = {1, 1, 1, 0};
    auto& button = o.AddComponent<engine::Button>();
    // A Ref rather than a pointer, so a click after the box is destroyed finds nothing and does
    // nothing.
    const engine::Ref<LootBoxObject> self(&box);
    button.onClick.AddSceneListener([self] {
      if (LootBoxObject* b = self.Get()) b->Tap();
    });

    // What hangs under this object moves with the rattle; the tap area and the name sit on the box
    // itself and stay still.
    SceneObject& shake = o.CreateChild("Shake");
    auto& shakeRect = shake.AddComponent<engine::UiRect>();
    // Leaves 30 units free at the bottom for the name.
    shakeRect.Stretch(0, 30, 0, 0);
    box.shaker = &shakeRect;
    box.sparkleParticles = &Sparkles(shake, "Sparkles", 8, true, 130, 12);
    widgets::Part(shake, "Shadow", {0.08f, 0.0f}, {0.92f, 0.1f}, {0, 0, 0, 0.35f}, "round");
    widgets::Part(shake, "Body", {0.1f, 0.05f}, {0.9f, 0.62f}, body, "panel");
    widgets::Part(shake, "Band", {0.1f, 0.3f}, {0.9f, 0.38f}, trim);
    widgets::Part(shake, "LeftPost", {0.16f, 0.05f}, {0.23f, 0.62f}, Darker(body, 0.75f));
    widgets::Part(shake, "RightPost", {0.77f, 0.05f}, {0.84f, 0.62f}, Darker(body, 0.75f));
    // Top and rim share one parent, so PlayOpen lifts both by moving a single rect, while the lock
    // stays on the body. In the 220-unit place the lid is 0.28 * 190 = 53.2 units high, so the
    // lift of 46 is a little less than its own height.
    SceneObject& lid = shake.CreateChild("Lid");
    auto& lidRect = lid.AddComponent<engine::UiRect>();
    lidRect.anchorMin = {0.06f, 0.58f};
    lidRect.anchorMax = {0.94f, 0.86f};
    lidRect.sizeDelta = {0, 0};
    box.lid = &lidRect;
    widgets::Part(lid, "Top", {0, 0}, {1, 1}, Darker(body, 1.15f), "pill");
    widgets::Part(lid, "Rim", {0, 0}, {1, 0.22f}, trim);
    widgets::Part(shake, "Lock", {0.43f, 0.42f}, {0.57f, 0.62f}, trim, "panel");
    widgets::Part(shake, "Keyhole", {0.485f, 0.47f}, {0.515f, 0.55f}, Darker(body, 0.4f), "round");
    box.openParticles = &Sparkles(shake, "Burst", 12, false, 150, 14);

    engine::Label& title = TextAt(o, "Name", name, 22, {0.5f, 0}, {0, 12}, {260, 28});
    title.bold = true;
    title.colour = trim;
  };
  return t;
}

LootBoxManager& CreateLootBoxes(engine::Scene& scene, const LootBoxContent& content, SceneObject* collection) {
  SceneObject& canvas = scene.CreateObject(loot_ui::kCanvas);
  canvas.AddComponent<engine::Canvas>().sortOrder = 2;

  SceneObject& root = canvas.CreateChild(loot_ui::kView);
  root.AddComponent<engine::UiRect>().Stretch();
  root.AddComponent<engine::Image>().colour = kBackdrop;
  auto& layout = root.AddComponent<LootLayout>();

  SceneObject& boxParent = root.CreateChild("BoxPlace");
  boxParent.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, -250}, {230, 220});
  // The positions given to box, card, instruction and button here are provisional: LootLayout sets
  // its own on its first update with a rect.
  layout.box = boxParent.GetComponent<engine::UiRect>();
  // The card's own rect stands with its left edge on its parent's: a parent of no width centres it.
  SceneObject& cardParent = root.CreateChild("CardPlace");
  cardParent.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 110}, {0, 344});
  layout.card = cardParent.GetComponent<engine::UiRect>();

  engine::Label& instruction = TextAt(root, loot_ui::kInstruction, "Tap to open...", 26, {0.5f, 0.5f}, {0, -385}, {400, 36});
  instruction.bold = true;
  layout.instruction = instruction.Owner().GetComponent<engine::UiRect>();
  engine::Label& count = TextAt(root, loot_ui::kCount, "", 26, {0.5f, 1}, {0, -56}, {200, 36});
  count.bold = true;

  SceneObject& next = Box(root, loot_ui::kNextButton, {0.5f, 0}, {0, 60}, {200, 64}, kButton);
  Text(next, "Label", "Next", 24, engine::TextAlign::Center, 0).bold = true;
  auto& nextButton = next.AddComponent<engine::Button>();
  layout.next = next.GetComponent<engine::UiRect>();

  auto& display = root.AddComponent<LootBoxDisplay>();
  // May be null; the display tests it before hiding the collection.
  display.cardCollection = engine::Ref<SceneObject>(collection);
  display.boxParent = &boxParent;
  display.cardParent = &cardParent;
  display.cardTemplate = MakeLootBoxCardTemplate();
  display.instructionLabel = &instruction;
  display.countLabel = &count;
  display.nextButton = &nextButton;
  const engine::Ref<LootBoxDisplay> shown(&display);
  nextButton.onClick.AddSceneListener([shown] {
    if (LootBoxDisplay* d = shown.Get()) d->NextCard();
  });
  // The view starts hidden, and LootBoxDisplay::Setup brings it up with the first box.
  root.SetActive(false);

  SceneObject& managerObject = scene.CreateObject("LootBoxManager");
  auto& manager = managerObject.AddComponent<LootBoxManager>();
  // Copied in file order, because a box's place in this list is its kind. The templates below go
  // into the copy and leave `content` as it was.
  manager.lootBoxes = content.boxes;
  for (LootBoxData& box : manager.lootBoxes) box.boxTemplate = MakeLootBoxTemplate(box);
  manager.cardBox = content.cardBox;
  manager.cardBox.boxTemplate = MakeLootBoxTemplate(manager.cardBox);
  manager.boxDisplay = &display;
  // The manager is a component of an object in the scene, so the reference is good only as long as
  // that object lives.
  return manager;
}

}  // namespace cobbleton
