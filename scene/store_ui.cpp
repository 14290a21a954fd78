/*
 * Builds the gem store, its confirm box, the options window and the two HUD buttons that open
 * them, all as scene objects made in code. CreateStoreInterface is the entry: it makes the canvas,
 * then the store, then the confirm box, which writes its labels and buttons into the store, then
 * the options. The managers hold references to the widgets they fill, and the widgets' click
 * handlers lead back to the managers. Those handlers keep an engine::Ref and test Get() at the
 * click, so a press after the target is gone does nothing. The windows are built inactive, and the
 * HUD buttons show them.
 */
#include "scene/store_ui.h"

#include <functional>
#include <string>

#include "builders/builder_widgets.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "scene/hud.h"
#include "ui/accessibility.h"
#include "ui/fit_to_canvas.h"
#include "scene/save_transfer_ui.h"
#include "ui/audio_manager.h"
#include "ui/shape_layout.h"

namespace cobbleton {
namespace {

using engine::Colour;
using engine::SceneObject;
using engine::TextAlign;
using engine::Vec2;
using widgets::Box;
using widgets::Text;
using widgets::TextAt;

const Colour kOffer{0.22f, 0.27f, 0.4f, 1};
const Colour kBuy{0.3f, 0.74f, 0.36f, 1};
const Colour kQuiet{0.35f, 0.38f, 0.46f, 1};
const Colour kGem{0.55f, 0.85f, 1, 1};
const Colour kTitle{0.98f, 0.76f, 0.2f, 1};

void PlayClick() {
  // Without an AudioManager the click is silent, and the button's action still runs.
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
}

// A button with a centred caption; the click runs `action` after the click sound.
engine::Button& ButtonBox(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Colour colour,
                          const std::string& caption, float textSize, std::function<void()> action) {
  SceneObject& o = Box(parent, name, anchor, pos, size, colour);
  auto& button = o.AddComponent<engine::Button>();
  engine::Label& label = Text(o, "Label", caption, textSize, TextAlign::Center, 4);
  label.bold = true;
  // Captions may carry markup, as the store's HUD button does with its sprite tag.
  label.rich = true;
  // The listener owns the action. It may be called many times, so an action must not use up what
  // it captured.
  button.onClick.AddSceneListener([action = std::move(action)] {
    PlayClick();
    action();
  });
  return button;
}

// A window: a full-screen dim that takes the taps under it and a panel in the middle.
SceneObject& WindowPanel(SceneObject& window, Vec2 size, const char* title) {
  window.AddComponent<engine::UiRect>().Stretch();
  SceneObject& dim = window.CreateChild("Dim");
  dim.AddComponent<engine::UiRect>().Stretch();
  dim.AddComponent<engine::Image>().colour = {0, 0, 0, 0.5f};
  SceneObject& panel = Box(window, "Panel", {0.5f, 0.5f}, {0, 0}, size, kWindowPanelColour);
  // The heading is 120 narrower than the panel, 60 at each side, which leaves the corners to the
  // close button: a 480 panel gets a 360 heading.
  engine::Label& heading = TextAt(panel, "Title", title, 34, {0.5f, 1}, {0, -34}, {size.x - 120, 48});
  heading.bold = true;
  heading.colour = kTitle;
  return panel;
}

// The window is reached through a Ref because the button's listener may outlast it; a dead
// reference makes this a no-op.
void Close(const engine::Ref<UIWindow>& window) {
  if (UIWindow* w = window.Get()) w->Hide();
}

// --- the store ---------------------------------------------------------------------------------

constexpr float kOfferHeight = 58;
// Together with the height this gives a step of 66 from one offer row to the next; the window's
// height is computed from the same two constants.
constexpr float kOfferGap = 8;

// Builds one offer row at `y`, measured from the panel's top edge, so rows further down have more
// negative values. `offer` must be the element in the store's own list, not the content's
// original, because the finished button is written back into it. The offer's id becomes part of
// the object name, so two offers with one id would give two rows of the same name.
void AddOffer(SceneObject& panel, PremiumUpgrade& offer, float y) {
  const std::string name = "Offer" + offer.id;
  SceneObject& row = Box(panel, name.c_str(), {0.5f, 1}, {0, y}, {440, kOfferHeight}, kOffer);
  row.AddComponent<engine::Button>();
  engine::Label& title = TextAt(row, "Title", offer.title, 24, {0, 0.5f}, {140, 0}, {260, 44}, TextAlign::Left);
  title.bold = true;
  SceneObject& price = Box(row, "Price", {1, 0.5f}, {-66, 0}, {116, 44}, kBuy);
  // The whole row is the button. The price box lies over it and would otherwise catch the taps
  // meant for the row.
  price.GetComponent<engine::Image>()->raycastTarget = false;
  engine::Label& priceText = Text(price, "Text", "", 24, TextAlign::Center, 4);
  priceText.bold = true;
  priceText.rich = true;
  auto& button = row.AddComponent<ResourceDependentButton>();
  button.resourceType = Resource::Gems;
  // The price label is created empty and handed over here, so that the button component can write
  // the price and restyle it.
  button.priceText = engine::Ref<engine::Label>(&priceText);
  offer.button = engine::Ref<ResourceDependentButton>(&button);
}

// One box serves all offers: the description and the cost start empty, and the store receives both
// labels to fill for the offer at hand. Cancel is complete here and just hides the popup, while
// Buy is handed to the store without a click listener. The store must already exist when this
// runs.
UIPopup& CreateConfirmBox(SceneObject& canvas, PremiumStoreManager& store) {
  SceneObject& root = canvas.CreateChild(store_ui::kConfirmBox);
  root.AddComponent<engine::UiRect>().Stretch();
  auto& popup = root.AddComponent<UIPopup>();
  SceneObject& dim = root.CreateChild("Dim");
  dim.AddComponent<engine::UiRect>().Stretch();
  dim.AddComponent<engine::Image>().colour = {0, 0, 0, 0.45f};
  SceneObject& panel = Box(root, "Panel", {0.5f, 0.5f}, {0, 0}, {420, 300}, {0.16f, 0.19f, 0.29f, 1});
  engine::Label& heading = TextAt(panel, "Title", "Buy with gems?", 30, {0.5f, 1}, {0, -32}, {380, 44});
  heading.bold = true;
  heading.colour = kTitle;
  engine::Label& description = TextAt(panel, "Description", "", 22, {0.5f, 1}, {0, -104}, {370, 96});
  engine::Label& cost = TextAt(panel, "Cost", "", 30, {0.5f, 0}, {0, 118}, {300, 44});
  cost.rich = true;
  cost.bold = true;
  cost.colour = kGem;
  const engine::Ref<UIPopup> self(&popup);
  ButtonBox(panel, store_ui::kCancelButton, {0.5f, 0}, {-100, 50}, {170, 64}, kQuiet, "Cancel", 26, [self] {
    if (UIPopup* p = self.Get()) p->Hide();
  });
  // Built by hand instead of with ButtonBox, which would need an action now; so this button also
  // lacks the click sound that ButtonBox adds.
  SceneObject& buy = Box(panel, store_ui::kPurchaseButton, {0.5f, 0}, {100, 50}, {170, 64}, kBuy);
  auto& buyButton = buy.AddComponent<engine::Button>();
  Text(buy, "Label", "Buy", 28, TextAlign::Center, 4).bold = true;
  // These four references are the store's whole link to the box. A widget replaced later must be
  // assigned here again.
  store.confirmBox = engine::Ref<UIPopup>(&popup);
  store.descriptionLabel = engine::Ref<engine::Label>(&description);
  store.costText = engine::Ref<engine::Label>(&cost);
  store.purchaseButton = engine::Ref<engine::Button>(&buyButton);
  root.SetActive(false);
  return popup;
}

// Copies the offers into the store, sizes the panel to their number and adds one row for each.
// With no offers the loop does nothing and the panel is 176 high.
PremiumStoreManager& CreateStoreWindow(SceneObject& canvas, const StoreContent& content) {
  SceneObject& window = canvas.CreateChild(store_ui::kStoreWindow);
  // Asleep until first shown: it sets its offers up when it wakes, once they are all here.
  window.SetActive(false);
  auto& store = window.AddComponent<PremiumStoreManager>();
  // The copy must come before the rows: AddOffer stores each button in the copied offer, and
  // assigning the list again afterwards would lose those references.
  store.upgrades = content.offers;
  const float rows = static_cast<float>(store.upgrades.size());
  // With 5 offers the height is 176 + 5 * 66 = 506 and the last row stands at -150 - 4 * 66 =
  // -414. The 92 left under that position is the same for any number of offers, since height and
  // rows grow by the same step.
  const float height = 176 + rows * (kOfferHeight + kOfferGap);
  SceneObject& panel = WindowPanel(window, {480, height}, "Gem Store");
  engine::Label& income = TextAt(panel, "IncomeBonus", "", 20, {0.5f, 1}, {0, -76}, {440, 28});
  engine::Label& xp = TextAt(panel, "XPBonus", "", 20, {0.5f, 1}, {0, -102}, {440, 28});
  income.colour = xp.colour = kGem;
  store.totalEarningsMultiplierText = engine::Ref<engine::Label>(&income);
  store.xpMultiplierText = engine::Ref<engine::Label>(&xp);
  for (std::size_t i = 0; i < store.upgrades.size(); ++i)
    AddOffer(panel, store.upgrades[i], -150 - static_cast<float>(i) * (kOfferHeight + kOfferGap));
  const engine::Ref<UIWindow> self(&store);
  ButtonBox(panel, store_ui::kCloseStore, {1, 1}, {-36, -34}, {52, 48}, kQuiet, "X", 26, [self] { Close(self); });
  window.SetActive(false);
  return store;
}

// --- the options -------------------------------------------------------------------------------

constexpr float kRow = 44;

// A cursor that stacks rows down the options panel. `y` is the place of the next row from the
// panel's top and shrinks by 44 with each one: -86, -130, -174. It refers to the panel without
// owning it, so it is meant for use while the window is being built.
struct Rows {
  SceneObject& panel;
  float y;
  // A row: its name at the left; returns the row for its controls on the right.
  SceneObject& Next(const char* name, const char* caption) {
    SceneObject& row = panel.CreateChild(name);
    row.AddComponent<engine::UiRect>().Place({0.5f, 1}, {0, y}, {440, kRow - 4});
    TextAt(row, "Name", caption, 22, {0, 0.5f}, {90, 0}, {180, 36}, TextAlign::Left);
    // Moved on after placing, so that `y` is free for the next row. The row itself is 40 high,
    // which leaves a gap of 4.
    y -= kRow;
    return row;
  }
};

// The rows of the palette and the battery saver, whose captions are long.
constexpr float kAccessRows = 2;

// Widens the caption from 180 to 230. Its centre moves from 90 to 115 with it, so the left edge
// stays at 0 and the text still lines up with the other rows. The row is returned so that the call
// can be wrapped around Next.
SceneObject& WideCaption(SceneObject& row) {
  if (SceneObject* name = row.Find("Name"))
    if (auto* r = name->GetComponent<engine::UiRect>()) r->Place({0, 0.5f}, {115, 0}, {230, 36});
  return row;
}

// A control at the right of a row whose caption is its value.
engine::Label& ValueButton(SceneObject& row, const char* name, std::function<void()> action) {
  // The caption starts empty because it shows the current setting; the label is returned for the
  // options menu to write it.
  engine::Button& b = ButtonBox(row, name, {1, 0.5f}, {-100, 0}, {200, 38}, kOffer, "", 21, std::move(action));
  // Relies on ButtonBox naming its caption "Label". The result is dereferenced unchecked, so the
  // name has to change in both places together.
  return *b.Owner().Find("Label")->GetComponent<engine::Label>();
}

// "-", a level bar and "+" at the right of a row; the bar's fill is returned.
engine::Image& VolumeControls(SceneObject& row, const char* prefix, std::function<void(float)> step) {
  // The prefix keeps the names of the two volume rows apart: "Music" gives "MusicDown" and
  // "MusicUp". One `step` serves both buttons and receives a signed change, negative for "-". Each
  // button holds its own copy of it.
  const std::string down = std::string(prefix) + "Down", up = std::string(prefix) + "Up";
  ButtonBox(row, down.c_str(), {1, 0.5f}, {-180, 0}, {40, 38}, kOffer, "-", 26, [step] { step(-OptionsMenu::kVolumeStep); });
  ButtonBox(row, up.c_str(), {1, 0.5f}, {-20, 0}, {40, 38}, kOffer, "+", 26, [step] { step(OptionsMenu::kVolumeStep); });
  return widgets::Bar(row, "Level", {1, 0.5f}, {-100, 0}, {104, 20}, {0.08f, 0.09f, 0.14f, 1}, kBuy);
}

// The code reaches ApplyCheatCode in two ways: with the text the field passes when editing ends,
// and with the text read from the field when OK is pressed.
void CreateCheatRow(Rows& rows, CheatMenu& cheats) {
  SceneObject& row = rows.Next("CodeRow", "Code");
  SceneObject& field = Box(row, store_ui::kCheatInput, {1, 0.5f}, {-140, 0}, {160, 38}, {0.9f, 0.9f, 0.92f, 1});
  auto& input = field.AddComponent<engine::InputField>();
  input.placeholder = "type a code";
  input.characterLimit = 32;
  engine::Label& shown = Text(field, "Text", "", 20, TextAlign::Left, 8);
  shown.colour = {0.1f, 0.1f, 0.15f, 1};
  // The OK handler finds the field through the menu, so this must be set for the button to work.
  cheats.cheatInput = engine::Ref<engine::InputField>(&input);
  const engine::Ref<CheatMenu> menu(&cheats);
  input.onEndEdit.Add([menu](const std::string& text) {
    if (CheatMenu* m = menu.Get()) m->ApplyCheatCode(text);
  });
  ButtonBox(row, store_ui::kCheatEnter, {1, 0.5f}, {-24, 0}, {48, 38}, kBuy, "OK", 18, [menu] {
    CheatMenu* m = menu.Get();
    // A missing menu also gives a null field, so the one test of `f` below covers both.
    engine::InputField* f = m ? m->cheatInput.Get() : nullptr;
    if (f) m->ApplyCheatCode(f->text);
  });
}

// Puts the window, the options menu and the cheat menu on one object, so that showing or hiding it
// takes all three along. It also sets `out.options` and `out.cheats`, and the caller dereferences
// the first right afterwards.
void CreateOptionsWindow(SceneObject& canvas, const StoreContent& content, engine::SceneObject* keyHelp,
                         StoreInterface& out) {
  SceneObject& window = canvas.CreateChild(store_ui::kOptionsWindow);
  window.SetActive(false);
  auto& windowPart = window.AddComponent<UIWindow>();
  auto& options = window.AddComponent<OptionsMenu>();
  auto& cheats = window.AddComponent<CheatMenu>();
  options.chatInviteAddress = content.chatInvite;
  options.keyHelp = engine::Ref<SceneObject>(keyHelp);
  cheats.salt = content.cheats.salt;
  // Copied field by field, which leaves CheatAction without listeners; BindCheatActions adds them
  // later from `action`. A new field in Cheat must be added here too, or it keeps its default.
  for (const Cheat& c : content.cheats.cheats) {
    Cheat copy;
    copy.CodeHash = c.CodeHash;
    copy.action = c.action;
    copy.amount = c.amount;
    copy.SingleUse = c.SingleUse;
    cheats.cheats.push_back(std::move(copy));
  }
  // The two rows with long captions add 88 to the base height, giving 628. A further row needs its
  // 44 added here.
  SceneObject& panel = WindowPanel(window, {480, 540 + kAccessRows * kRow}, "Options");
  panel.AddComponent<FitToCanvas>();  // a landscape window is shorter than the panel
  const engine::Ref<OptionsMenu> o(&options);
  // Turns an action on OptionsMenu into a click handler without arguments. The inner lambda holds
  // copies of the reference and the action, so it stays valid after this function returns, and it
  // skips the action when the menu is gone.
  auto with = [o](auto act) {
    return [o, act] {
      if (OptionsMenu* m = o.Get()) act(*m);
    };
  };
  Rows rows{panel, -86};
  SceneObject& sound = rows.Next("SoundRow", "Sound");
  // Mute and Unmute share one place and size, so just one of them should be active at a time. The
  // options therefore get the button objects, which can be switched on and off, and not their
  // labels.
  options.muteButton = engine::Ref<SceneObject>(
      &ButtonBox(sound, store_ui::kMuteButton, {1, 0.5f}, {-100, 0}, {200, 38}, kOffer, "Mute", 21,
                 with([](OptionsMenu& m) { m.MuteAudio(true); })).Owner());
  options.unmuteButton = engine::Ref<SceneObject>(
      &ButtonBox(sound, store_ui::kUnmuteButton, {1, 0.5f}, {-100, 0}, {200, 38}, kQuiet, "Unmute", 21,
                 with([](OptionsMenu& m) { m.MuteAudio(false); })).Owner());
  // The volume is read at the press and the step added to it, so repeated presses build on the
  // current level and not on the one at creation.
  options.musicBar = engine::Ref<engine::Image>(&VolumeControls(rows.Next("MusicRow", "Music"), "Music", [o](float d) {
    if (OptionsMenu* m = o.Get()) m->SetMusicVolume(m->MusicVolume() + d);
  }));
  options.effectsBar = engine::Ref<engine::Image>(&VolumeControls(rows.Next("EffectsRow", "Effects"), "Effects", [o](float d) {
    if (OptionsMenu* m = o.Get()) m->SetEffectsVolume(m->EffectsVolume() + d);
  }));
  options.notationText = ValueButton(rows.Next("NotationRow", "Numbers"), "NotationButton",
                                     with([](OptionsMenu& m) { m.NextNotation(); }));
  // The on/off rows work alike: the press asks for the current state and passes its opposite, so
  // the button keeps no state that could drift from the setting.
  options.analyticsText = ValueButton(rows.Next("AnalyticsRow", "Analytics"), "AnalyticsButton",
                                      with([](OptionsMenu& m) { m.SetAnalyticsOn(!m.AnalyticsOn()); }));
  options.textSizeText = ValueButton(rows.Next("TextSizeRow", "Text size"), "TextSizeButton",
                                     with([](OptionsMenu& m) { m.SetLargeText(!m.LargeText()); }));
  options.motionText = ValueButton(rows.Next("MotionRow", "Motion"), "MotionButton", with([](OptionsMenu& m) {
                                     m.SetReducedMotion(!OptionsMenu::ReducedMotionWanted());
                                   }));
  options.keyHelpText = ValueButton(rows.Next("KeyHelpRow", "Key help"), "KeyHelpButton",
                                    with([](OptionsMenu& m) { m.SetKeyHelpShown(!m.KeyHelpShown()); }));
  // Seeing and power.
  options.paletteText = ValueButton(WideCaption(rows.Next("PaletteRow", "Colour-blind palette")), "PaletteButton",
                                    with([](OptionsMenu& m) { m.SetColourBlindPalette(!OptionsMenu::ColourBlindPaletteOn()); }));
  options.batterySaverText = ValueButton(WideCaption(rows.Next("BatterySaverRow", "Battery saver")), "BatterySaverButton",
                                         with([](OptionsMenu& m) { m.SetBatterySaver(!OptionsMenu::BatterySaverOn()); }));
  SceneObject& chat = rows.Next("ChatRow", "Players' chat");
  ButtonBox(chat, store_ui::kChatButton, {1, 0.5f}, {-100, 0}, {200, 38}, kBuy, "Join", 21,
            with([](OptionsMenu& m) { m.OpenChatInvite(); }));
  CreateCheatRow(rows, cheats);
  // The save's export and import.
  rows.y = CreateSaveTransferRows(panel, rows.y, windowPart);
  const engine::Ref<UIWindow> self(&windowPart);
  ButtonBox(panel, store_ui::kCloseOptions, {1, 1}, {-36, -34}, {52, 48}, kQuiet, "X", 26, [self] { Close(self); });
  window.SetActive(false);
  // Plain pointers to components owned by the window's object, valid for as long as that object
  // lives.
  out.options = &options;
  out.cheats = &cheats;
}

// The two corner controls: portrait, under the level bar; landscape, where the level bar stands
// on the upgrade column at the right, straight under the balances.
class CornerControlsLayout : public ShapeLayout {
 public:
  engine::Ref<engine::UiRect> store, options;

 protected:
  // Moves both buttons when the screen's shape calls for it. An unset or dead reference is
  // skipped. At 108 wide and 62 from the edge, each button keeps a margin of 8.
  void Lay(bool landscape) override {
    const float y = landscape ? -110.0f : -214.0f;
    if (engine::UiRect* r = store.Get()) r->Place({1, 1}, {-62, y}, kSize);
    if (engine::UiRect* r = options.Get()) r->Place({0, 1}, {62, y}, kSize);
  }

 private:
  static constexpr Vec2 kSize{108, 52};
};

}  // namespace

// The order matters: the confirm box needs the store, the HUD button for the options needs
// `out.options`, and the layout needs both HUD buttons.
StoreInterface CreateStoreInterface(engine::Scene& scene, engine::SceneObject& hudCanvas, const StoreContent& content,
                                    engine::SceneObject* keyHelp) {
  StoreInterface out;
  SceneObject& canvas = scene.CreateObject(store_ui::kCanvas);
  canvas.AddComponent<engine::Canvas>().sortOrder = 2;  // over the HUD and the builders' windows
  PremiumStoreManager& store = CreateStoreWindow(canvas, content);
  CreateConfirmBox(canvas, store);
  CreateOptionsWindow(canvas, content, keyHelp, out);
  out.store = &store;

  // In the sky's top corners, under the level bar.
  const engine::Ref<UIWindow> storeRef(&store);
  // The place and size given here repeat the portrait values of CornerControlsLayout; change them
  // in both.
  engine::Button& storeButton = ButtonBox(hudCanvas, store_ui::kStoreButton, {1, 1}, {-62, -214}, {108, 52}, kHudPanelColour, "<sprite index=1> Store",
            20, [storeRef] {
              if (UIWindow* w = storeRef.Get()) w->Show();
            });
  // The options menu is no window itself, so the UIWindow to show is fetched from the object they
  // share.
  const engine::Ref<UIWindow> optionsRef(out.options->Owner().GetComponent<UIWindow>());
  engine::Button& optionsButton = ButtonBox(hudCanvas, store_ui::kOptionsButton, {0, 1}, {62, -214}, {108, 52}, kHudPanelColour, "Options", 20,
            [optionsRef] {
              if (UIWindow* w = optionsRef.Get()) w->Show();
            });
  auto& layout = hudCanvas.CreateChild("CornerControlsLayout").AddComponent<CornerControlsLayout>();
  // Until these two references are set, Lay has nothing to move.
  layout.store = storeButton.Owner().GetComponent<engine::UiRect>();
  layout.options = optionsButton.Owner().GetComponent<engine::UiRect>();
  return out;
}

}  // namespace cobbleton
