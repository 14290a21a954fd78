/*
 * Builds the welcome-back screen, the daily reward calendar with its popup, and the calendar's HUD
 * button, then hands their parts to ReturnToGameHandler and DailyRewardManager.
 * CreateAwayInterface makes those two components and fills them from the content first, since the
 * builders store widgets in them. The screens start hidden, and most buttons leave here without a
 * listener, for the handler or manager to use. ResolveExclusiveCards has to run on the content
 * before CreateAwayInterface, which passes the rewards on. Small layout components then keep
 * positions right as tiles, buttons or the screen's shape change.
 */
#include "scene/away_interface.h"

#include <algorithm>

#include "builders/builder_manager.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/shape_layout.h"

namespace cobbleton {
namespace {

using engine::Colour;
using engine::SceneObject;
using engine::TextAlign;
using engine::Vec2;

const Colour kWindowPanel{0.16f, 0.19f, 0.29f, 0.97f};
const Colour kGold{0.98f, 0.76f, 0.2f, 1};
const Colour kGreen{0.3f, 0.74f, 0.36f, 1};
const Colour kBlue{0.24f, 0.45f, 0.85f, 1};
const Colour kGrey{0.42f, 0.45f, 0.52f, 1};
const Colour kDim{0, 0, 0, 0.5f};

// An object of `size` at `pos` from an anchor point of its parent, with an image when a
// colour is given.
SceneObject& Piece(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   const char* sprite = nullptr, Colour colour = Colour::White) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Place(anchor, pos, size);
  // Without a sprite the colour is ignored and the object has no image, so it serves only to place
  // what is put inside it.
  if (sprite) {
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.colour = colour;
  }
  return o;
}

// A label filling its parent, a few units in from the sides.
engine::Label& Caption(SceneObject& parent, const char* name, const std::string& text, float size, bool bold = false,
                       TextAlign align = TextAlign::Center) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Stretch(8, 0, 8, 0);
  auto& label = o.AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = size;
  label.bold = bold;
  label.align = align;
  label.rich = true;
  return label;
}

// Attaches no listener; the caller adds one or passes the button on. The caption's child must stay
// named "Label", because CreateReturnScreen looks it up by that name.
engine::Button& PressButton(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Colour colour,
                            const std::string& text, float fontSize) {
  SceneObject& o = Piece(parent, name, anchor, pos, size, "panel", colour);
  Caption(o, "Label", text, fontSize, true);
  return o.AddComponent<engine::Button>();
}

// A whole-screen dim that takes the taps meant for what lies under a window or popup.
void Dim(SceneObject& root) {
  SceneObject& dim = root.CreateChild("Dim");
  dim.AddComponent<engine::UiRect>().Stretch();
  dim.AddComponent<engine::Image>().colour = kDim;
}

// The dim is added before the caller adds its panel, so the panel lies over it. The root is
// returned still active, and each caller switches it off once it is filled.
SceneObject& WindowRoot(SceneObject& canvas, const char* name) {
  SceneObject& root = canvas.CreateChild(name);
  root.AddComponent<engine::UiRect>().Stretch();
  Dim(root);
  return root;
}

// --- the return screen ------------------------------------------------------------------------

// The doubling button stands above the plain one; with the plain one hidden (no adverts) the
// panel closes up under the single "Claim".
class ReturnScreenLayout : public engine::Component {
 public:
  // Checked every frame, so the panel follows whenever the plain button is switched on or off,
  // with no call needed from whoever switches it.
  ReturnScreenLayout() { WantsUpdate(); }
  engine::Ref<engine::UiRect> panel, doubling;
  engine::Ref<engine::SceneObject> plain;

 protected:
  void Update() override {
    // Tests the button's own flag, not whether it can be seen, so the answer does not depend on
    // the screen being open. An empty reference counts as hidden.
    const bool both = plain && plain->ActiveSelf();
    if (engine::UiRect* p = panel.Get()) p->sizeDelta.y = both ? 430.0f : 340.0f;
    // With both shown, the plain button covers 36 to 104 above the panel's edge and the doubling
    // one 128 to 212. Alone, the latter drops by 94 to cover 34 to 118, while the panel loses 90
    // in height.
    if (engine::UiRect* d = doubling.Get()) d->anchoredPosition.y = both ? 170.0f : 76.0f;
  }
};

// Sets up the widgets and stores them in the handler; no listener is added to either button here.
// The caption of the upper button comes from the handler, so the handler must exist first.
void CreateReturnScreen(SceneObject& canvas, ReturnToGameHandler& handler) {
  SceneObject& root = WindowRoot(canvas, away_ui::kReturnScreen);
  auto& window = root.AddComponent<UIWindow>();
  SceneObject& panel = Piece(root, "Panel", {0.5f, 0.5f}, {0, 0}, {460, 430}, "panel", kWindowPanel);
  Caption(Piece(panel, "Title", {0.5f, 1}, {0, -48}, {440, 56}), "Text", "Welcome back!", 40, true).colour = kGold;
  Caption(Piece(panel, "Subtitle", {0.5f, 1}, {0, -100}, {440, 40}), "Text",
          "While you were away your site earned", 22);
  SceneObject& amount = Piece(panel, "Amount", {0.5f, 1}, {0, -170}, {400, 80}, "bar", {0.1f, 0.1f, 0.14f, 0.9f});
  Piece(amount, "Coin", {0, 0.5f}, {52, 0}, {56, 56}, "coin");
  engine::Label& income = Caption(amount, away_ui::kIncomeLabel, "0", 44, true);
  income.colour = kGold;
  engine::Button& doubling = PressButton(panel, away_ui::kAdButton, {0.5f, 0}, {0, 170}, {360, 84}, kGreen,
                                         handler.adButtonAdvertText, 30);
  engine::Button& plain = PressButton(panel, away_ui::kNoAdButton, {0.5f, 0}, {0, 70}, {260, 68}, kBlue, "Take it", 26);
  auto& layout = root.AddComponent<ReturnScreenLayout>();
  layout.panel = panel.GetComponent<engine::UiRect>();
  layout.doubling = doubling.Owner().GetComponent<engine::UiRect>();
  // The layout watches the button's whole object, since hiding that object is what closes up the
  // panel.
  layout.plain = plain.Owner();
  root.SetActive(false);

  handler.returnToGameScreen = window;
  handler.incomeGeneratedLabel = income;
  handler.adButton = doubling;
  // The caption is passed separately from its button, so the handler can change the wording
  // without searching for it.
  handler.adButtonText = doubling.Owner().Find("Label")->GetComponent<engine::Label>();
  handler.noAdButton = plain;
}

// --- the calendar -----------------------------------------------------------------------------

// Lays the tiles under it out in rows of `columns`, left to right, top down.
class TileGrid : public engine::Component {
 public:
  // Lays out again every frame from the current children, so tiles added or removed later fall
  // into place without a call.
  TileGrid() { WantsUpdate(); }
  int columns = 4;
  Vec2 cell{106, 122};
  float gap = 10;

 protected:
  void Update() override {
    const int n = static_cast<int>(Owner().ChildCount());
    // Rounds up, so a part-filled row still counts: 7 tiles in 4 columns give (7 + 3) / 4 = 2
    // rows.
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
      auto* rect = Owner().Child(static_cast<std::size_t>(i))->GetComponent<engine::UiRect>();
      // A child without a rectangle is skipped but still uses up its place, leaving a hole in the
      // grid.
      if (!rect) continue;
      const int row = i / columns;
      // The last row may be shorter and is centred on its own count. Of 7 tiles, the second row
      // holds min(4, 7 - 4) = 3.
      const int inRow = std::min(columns, n - row * columns);
      // Columns are 106 + 10 = 116 apart. A full row of four sits at -174, -58, 58 and 174, and a
      // row of three at -116, 0 and 116.
      const float x = (static_cast<float>(i % columns) - (static_cast<float>(inRow) - 1) / 2) * (cell.x + gap);
      // Row 0 is the highest. With two rows 132 apart, they sit at 66 and -66.
      const float y = ((static_cast<float>(rows) - 1) / 2 - static_cast<float>(row)) * (cell.y + gap);
      rect->Place({0.5f, 0.5f}, {x, y}, cell);
    }
  }
};

// The function inside builds one tile on the object it is given and captures nothing, so each tile
// gets its own widgets and its own listener.
engine::Template TileTemplate() {
  return engine::Template{"Tile", [](SceneObject& o) {
                            // The same size as TileGrid's cell, which sets it again on every
                            // layout. Change the two together, or the grid's value wins.
                            o.AddComponent<engine::UiRect>().sizeDelta = {106, 122};
                            auto& group = o.AddComponent<engine::DisplayGroup>();
                            auto& back = o.AddComponent<engine::Image>();
                            back.sprite = "panel";
                            auto& tile = o.AddComponent<DailyRewardTile>();
                            tile.group = group;
                            tile.background = back;
                            auto& button = o.AddComponent<engine::Button>();
                            // The listener refers to the tile on its own object, so a tap selects
                            // that tile and no other.
                            const engine::Ref<DailyRewardTile> self(&tile);
                            button.onClick.AddSceneListener([self] {
                              if (DailyRewardTile* t = self.Get()) t->Select();
                            });
                            tile.stateLabel = Caption(Piece(o, "Day", {0.5f, 1}, {0, -16}, {106, 26}), "Text", "", 17, true);
                            SceneObject& icon = Piece(o, "Icon", {0.5f, 0.5f}, {0, 6}, {44, 44}, "round", kGold);
                            // The icon lies over the tile's button, so it is left out of hit
                            // testing to let the tap through.
                            icon.GetComponent<engine::Image>()->raycastTarget = false;
                            tile.iconImage = icon.GetComponent<engine::Image>();
                            tile.title = Caption(Piece(o, "Title", {0.5f, 0}, {0, 22}, {106, 36}), "Text", "", 15);
                          },
                          true};
}

// Title, picture and description are left without content and stored in the manager, to be filled
// for the reward being shown. The claim button is passed on without a listener.
void CreateDailyPopup(SceneObject& canvas, DailyRewardManager& daily) {
  SceneObject& root = WindowRoot(canvas, away_ui::kPopup);
  auto& popup = root.AddComponent<UIPopup>();
  SceneObject& panel = Piece(root, "Panel", {0.5f, 0.5f}, {0, 0}, {420, 360}, "panel", {0.2f, 0.23f, 0.34f, 0.99f});
  daily.popupTitle = Caption(Piece(panel, "Title", {0.5f, 1}, {0, -44}, {400, 50}), "Text", "", 34, true);
  // Coloured through the manager's reference, which is valid here because it was set on the line
  // before.
  daily.popupTitle->colour = kGold;
  SceneObject& icon = Piece(panel, "Icon", {0.5f, 1}, {0, -118}, {70, 70}, "round", kGold);
  daily.popupImage = icon.GetComponent<engine::Image>();
  daily.popupDesc = Caption(Piece(panel, "Description", {0.5f, 1}, {0, -196}, {390, 70}), "Text", "", 20);
  engine::Button& claim = PressButton(panel, away_ui::kClaimButton, {0.5f, 0}, {0, 58}, {220, 76}, kGreen, "Claim", 32);
  daily.claimButton = claim;
  engine::Button& close = PressButton(panel, away_ui::kPopupClose, {1, 1}, {-30, -30}, {44, 44}, kGrey, "X", 22);
  const engine::Ref<DailyRewardManager> manager(&daily);
  // Closes through the manager rather than hiding the popup directly, so the manager has its part
  // in every close by this button.
  close.onClick.AddSceneListener([manager] {
    if (DailyRewardManager* m = manager.Get()) m->ClosePopup();
  });
  // Hidden by the back key too: the window's controls come back either way.
  popup.extraCloseAction.AddSceneListener([manager] {
    if (DailyRewardManager* m = manager.Get()) m->ShowWindowControls();
  });
  root.SetActive(false);
  // Handed over last, once the popup is complete and hidden.
  daily.popup = popup;
}

// The grid starts with no tiles. The manager receives both the parent and the template it needs to
// make them.
void CreateCalendarWindow(SceneObject& canvas, DailyRewardManager& daily) {
  SceneObject& root = WindowRoot(canvas, away_ui::kDailyWindow);
  auto& window = root.AddComponent<UIWindow>();
  SceneObject& panel = Piece(root, "Panel", {0.5f, 0.5f}, {0, 0}, {500, 500}, "panel", kWindowPanel);
  Caption(Piece(panel, "Title", {0.5f, 1}, {0, -40}, {420, 50}), "Text", "Daily rewards", 36, true).colour = kGold;
  daily.dayText = Caption(Piece(panel, "DayText", {0.5f, 1}, {0, -80}, {420, 30}), "Text", "DAY 1", 22, true);
  // Four columns take 4 x 106 + 3 x 10 = 454 of the 460 width, and two rows take 254 of the 260
  // height. A ninth tile would start a third row and outgrow this area.
  SceneObject& tiles = Piece(panel, "Tiles", {0.5f, 0.5f}, {0, 16}, {460, 260});
  tiles.AddComponent<TileGrid>();
  daily.tileParent = tiles;
  daily.tileTemplate = TileTemplate();

  // This button and the "Close" one below share the bottom centre, covering 26 to 98 and 20 to 80
  // above the edge, so only one should be visible at a time. Nothing here switches them; both are
  // given to the manager.
  daily.showButton = PressButton(panel, away_ui::kShowButton, {0.5f, 0}, {0, 62}, {300, 72}, kGreen,
                                 "Today's reward", 28);
  engine::Button& close = PressButton(panel, away_ui::kCloseButton, {0.5f, 0}, {0, 50}, {200, 60}, kBlue, "Close", 26);
  daily.closeButton = close;
  engine::Label& countdown = Caption(Piece(panel, away_ui::kCountdown, {0.5f, 0}, {0, 106}, {420, 30}), "Text", "", 22);
  daily.nextAvailableLabel = countdown;
  engine::Button& corner = PressButton(panel, away_ui::kDailyClose, {1, 1}, {-30, -30}, {44, 44}, kGrey, "X", 22);
  const engine::Ref<UIWindow> self(&window);
  // Both ways out hide the window itself and do not go through the manager, unlike the popup's
  // close button.
  for (engine::Button* b : {&close, &corner})
    b->onClick.AddSceneListener([self] {
      if (UIWindow* w = self.Get()) w->Hide();
    });
  root.SetActive(false);
  daily.display = window;
}

// Puts the calendar button where the shape of the screen leaves room for it: portrait, on the
// left under the bonus offer (the income boost holds the right); landscape, in the top row left
// of the gem balance (the store stands under the gems).
class DailyButtonLayout : public ShapeLayout {
 protected:
  // Works on the rectangle of its own object, so it must be added to the button itself. The anchor
  // moves from the top left in portrait to the top right in landscape, where the negative x counts
  // inward from the right edge.
  void Lay(bool landscape) override {
    auto* rect = Owner().GetComponent<engine::UiRect>();
    if (!rect) return;
    if (landscape)
      rect->Place({1, 1}, {-263, -45}, {96, 50});
    else
      rect->Place({0, 1}, {62, -440}, {96, 64});
  }
};

void CreateDailyButton(SceneObject& hudCanvas, DailyRewardManager& daily) {
  // These are the same values as the portrait case of DailyButtonLayout, so the button is in place
  // before the first layout. Keep the two in step.
  SceneObject& o = Piece(hudCanvas, away_ui::kDailyButton, {0, 1}, {62, -440}, {96, 64}, "panel", kGold);
  engine::Label& label = Caption(o, "Label", "Daily", 22, true);
  label.colour = {0.2f, 0.14f, 0.05f, 1};
  auto& button = o.AddComponent<engine::Button>();
  o.AddComponent<DailyButtonLayout>();
  const engine::Ref<DailyRewardManager> manager(&daily);
  button.onClick.AddSceneListener([manager] {
    if (DailyRewardManager* m = manager.Get()) m->Open();
  });
  // Starts hidden. The manager receives the whole object rather than the button component, so it
  // can show or hide it with its label.
  o.SetActive(false);
  daily.openButton = o;
}

}  // namespace

// Turns the builder names of card rewards into ids. Each failure is added to the problems and the
// loop goes on, so one run reports them all; a failed reward keeps the amount it had.
void ResolveExclusiveCards(AwayContent& away, const RosterContent& roster, std::vector<std::string>& problems) {
  // Rewards and names are matched by index, and the loop stops at the shorter list, so rewards
  // beyond the last name are left untouched.
  for (std::size_t i = 0; i < away.rewards.size() && i < away.cardBuilders.size(); ++i) {
    if (away.rewards[i].type != DailyRewardType::ExclusiveCard) continue;
    const std::string& name = away.cardBuilders[i];
    const auto found = std::find_if(roster.builders.begin(), roster.builders.end(),
                                    [&](const BuilderData& b) { return b.name == name; });
    // The name must match exactly and the builder must be marked exclusive. An ordinary builder is
    // reported in the same words as an unknown one.
    if (found == roster.builders.end() || !found->exclusive) {
      // The index is counted from zero, as in the file's array, so the seventh reward is reported
      // as rewards[6].
      problems.push_back("daily_rewards.json: rewards[" + std::to_string(i) + "].builder: \"" + name +
                         "\" is not an exclusive builder of builders.json");
      continue;
    }
    // For a card reward the amount holds the builder's id, not a quantity. Code that adds up or
    // displays amounts has to look at the type first.
    away.rewards[i].amount = found->ID();
  }
}

AwayInterface CreateAwayInterface(engine::Scene& scene, const Hud& hud, const AwayContent& content) {
  AwayInterface out;
  // The result holds plain pointers to components on scene objects. They own nothing and must not
  // be used after those objects are gone.
  out.handler = &scene.CreateObject("ReturnToGameHandler").AddComponent<ReturnToGameHandler>();
  out.handler->idleTimeCap = content.idleTimeCap;
  out.handler->SetNotificationText(content.notificationText);
  out.daily = &scene.CreateObject("DailyRewardManager").AddComponent<DailyRewardManager>();
  out.daily->rewards = content.rewards;

  SceneObject& canvas = scene.CreateObject(away_ui::kCanvas);
  canvas.AddComponent<engine::Canvas>().sortOrder = 4;  // over the HUD and the roster, under the level-up popup
  // The order matters on a shared canvas: the popup is made after the calendar, so it lies over
  // the calendar window from which it is opened.
  CreateReturnScreen(canvas, *out.handler);
  CreateCalendarWindow(canvas, *out.daily);
  CreateDailyPopup(canvas, *out.daily);
  // The button goes on the HUD's canvas instead of this one, so the windows here cover it when
  // they open.
  CreateDailyButton(*hud.canvas, *out.daily);
  return out;
}

}  // namespace cobbleton
