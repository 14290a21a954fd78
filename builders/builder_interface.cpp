/*
 * Builds the builders' widgets in code and joins them with events. CreateBuilderInterface adds the
 * slot bar and the collection button to the HUD canvas, makes a second canvas with the selection
 * panel and the collection window, and hands references to the BuilderManager before activating
 * it, because the manager's Awake reads them. Slots and panel entries are returned as templates,
 * whose build function sets up a copy when one is instantiated later. WireCollection links pages,
 * dots and arrows. The event handlers keep Ref handles and test them on use, so they do nothing
 * once their target is gone.
 */
#include "builders/builder_interface.h"

#include <algorithm>

#include "builders/builder_card.h"
#include "builders/builder_widgets.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "ui/pagination.h"
#include "ui/view_dependent.h"

namespace cobbleton {

namespace {

using engine::Colour;
using engine::SceneObject;
using engine::Vec2;
using widgets::Box;
using widgets::Text;
using widgets::TextAt;

const Colour kPanel{0.13f, 0.16f, 0.24f, 0.92f};
const Colour kEntry{0.22f, 0.26f, 0.37f, 1};
const Colour kButton{0.3f, 0.55f, 0.9f, 1};
const Colour kGo{0.3f, 0.74f, 0.36f, 1};
const Colour kMark{0.92f, 0.26f, 0.22f, 1};
const Colour kLock{0.55f, 0.58f, 0.64f, 1};

engine::Button& AddButton(SceneObject& o) {
  return o.AddComponent<engine::Button>();
}

// A padlock of shapes, filling `parent`.
SceneObject& Padlock(SceneObject& parent) {
  // The shape depends on later parts covering earlier ones: the hole turns the shackle into a
  // ring, and the case, which reaches up to 0.54, hides the lower part of that ring, which starts
  // at 0.42.
  SceneObject& lock = parent.CreateChild("Locked");
  lock.AddComponent<engine::UiRect>().Stretch();
  widgets::Part(lock, "Shackle", {0.32f, 0.42f}, {0.68f, 0.78f}, kLock, "round");
  // Same red, green and blue as kPanel, the slot's background, so the ring looks open. Change the
  // two together.
  widgets::Part(lock, "Hole", {0.41f, 0.5f}, {0.59f, 0.7f}, {0.13f, 0.16f, 0.24f, 1}, "round");
  widgets::Part(lock, "Case", {0.24f, 0.16f}, {0.76f, 0.54f}, kLock, "panel");
  return lock;
}

// A red round mark with "!" at the top right of `parent`.
SceneObject& Mark(SceneObject& parent, const char* name, float size) {
  // The offset grows with the mark: 0.3 of its size inward from both edges, 7.2 units for a size
  // of 24.
  SceneObject& mark = Box(parent, name, {1, 1}, {-size * 0.3f, -size * 0.3f}, {size, size}, kMark, "round");
  // Taps must reach the button under the mark, so the mark takes no pointer hits.
  mark.GetComponent<engine::Image>()->raycastTarget = false;
  Text(mark, "Text", "!", size * 0.7f, engine::TextAlign::Center, 0).bold = true;
  // Starts hidden. BuilderManager::Update switches the HUD's mark and
  // BuilderSelectButton::UpdateButton the one on an entry.
  mark.SetActive(false);
  return mark;
}

void Hide(SceneObject& o) { o.SetActive(false); }

// A tap that begins and ends on this object (nothing drawn over it) hides the popup. The press
// must begin while the popup shows: the tap that opened it does not close it.
class TapToHide : public engine::Component {
 public:
  TapToHide() { WantsUpdate(); }
  engine::Ref<UIPopup> popup;

 protected:
  // Forgets a press left over from an earlier showing, so that its release cannot close the popup
  // now.
  void OnEnable() override { pressed_ = false; }
  void Update() override {
    const engine::Input& input = GetInput();
    // Press and release are both checked in one pass, so a tap that begins and ends within a
    // single frame still counts.
    if (input.PointerDown()) pressed_ = Over(input);
    if (!input.PointerUp()) return;
    const bool tapped = pressed_ && Over(input);
    pressed_ = false;
    if (UIPopup* p = popup.Get(); p && tapped) p->Hide();
  }

 private:
  bool Over(const engine::Input& input) const {
    // Compares with the object hit at the pointer, not with this object's rectangle: the backdrop
    // fills the canvas, yet a tap on the panel in front of it hits the panel and leaves the popup
    // open.
    return engine::Ui::HitTest(GetScene(), input.PointerPosition(), input.ScreenSize()) == &Owner();
  }
  bool pressed_ = false;
};

// --- the selection panel ---

BuilderSelectionUI& MakeSelectionPanel(SceneObject& canvas) {
  // The popup component sits on this root, so hiding it takes backdrop and panel along. The
  // backdrop is created before the panel, which therefore lies in front and receives its own taps.
  SceneObject& root = canvas.CreateChild(roster_ui::kSelectionPanel);
  root.AddComponent<engine::UiRect>().Stretch();
  // A tap beside the panel closes it.
  SceneObject& backdrop = root.CreateChild("Backdrop");
  backdrop.AddComponent<engine::UiRect>().Stretch();
  backdrop.AddComponent<engine::Image>().colour = {0, 0, 0, 0.25f};

  SceneObject& box = root.CreateChild("Panel");
  auto& boxRect = box.AddComponent<engine::UiRect>();
  // Anchored by its bottom centre, so the panel grows upward and PlaceOver has only x to move. The
  // size is a starting value: BuilderSelectionUI::Layout sets it again whenever the panel shows.
  boxRect.Place({0.5f, 0}, {0, 100}, {420, 160}, {0.5f, 0});
  auto& image = box.AddComponent<engine::Image>();
  image.sprite = "panel";
  image.colour = kPanel;
  TextAt(box, "Title", "Choose a builder", 20, {0.5f, 1}, {0, -22}, {380, 30}).bold = true;
  // The 40 units left free for the title match kTitle in BuilderSelectionUI::Layout, which adds
  // them to the panel's height; change both together.
  SceneObject& options = box.CreateChild("Options");
  options.AddComponent<engine::UiRect>().Stretch(0, 0, 0, 40);

  auto& ui = root.AddComponent<BuilderSelectionUI>();
  // Needed before the manager's Awake runs: AddOption returns without making an entry while the
  // template is empty.
  ui.buttonTemplate = MakeSelectButtonTemplate();
  ui.buttonParent = engine::Ref<SceneObject>(&options);
  ui.panel = engine::Ref<engine::UiRect>(&boxRect);
  backdrop.AddComponent<TapToHide>().popup = engine::Ref<UIPopup>(&ui);
  Hide(root);
  return ui;
}

// --- the collection window ---

struct CollectionParts {
  // Borrowed pointers to components owned by the scene, used while the window is being built.
  // WireCollection wraps them in Ref handles before any listener keeps them.
  BuilderCollectionDisplay* display = nullptr;
  Pagination::PaginationHandler* handler = nullptr;
  Pagination::PaginationIndexDisplay* dots = nullptr;
  engine::Button* previous = nullptr;
  engine::Button* next = nullptr;
};

engine::Button& Arrow(SceneObject& parent, const char* name, const char* text, Vec2 anchor, float x) {
  SceneObject& o = Box(parent, name, anchor, {x, 0}, {56, 72}, kButton);
  Text(o, "Label", text, 34, engine::TextAlign::Center, 0).bold = true;
  return AddButton(o);
}

CollectionParts MakeCollectionWindow(SceneObject& canvas) {
  CollectionParts parts;
  SceneObject& root = canvas.CreateChild(roster_ui::kCollectionWindow);
  root.AddComponent<engine::UiRect>().Stretch();
  auto& back = root.AddComponent<engine::Image>();
  back.colour = {0.06f, 0.07f, 0.11f, 0.94f};
  TextAt(root, "Title", "Builders", 28, {0.5f, 1}, {0, -28}, {300, 40}).bold = true;
  SceneObject& close = Box(root, roster_ui::kCloseCollection, {1, 1}, {-38, -30}, {48, 48}, kMark);
  Text(close, "Label", "X", 26, engine::TextAlign::Center, 0).bold = true;
  engine::Button& closeButton = AddButton(close);

  // The paged list between the title and the button area.
  parts.handler = &widgets::PagedList(root, "Cards", 0, 116, 0, 56);
  // The arrows become children of the pager's own object, so their side anchors refer to the card
  // area and not to the whole window.
  SceneObject& viewport = parts.handler->Owner();

  parts.previous = &Arrow(viewport, roster_ui::kPreviousPage, "<", {0, 0.5f}, 36);
  parts.next = &Arrow(viewport, roster_ui::kNextPage, ">", {1, 0.5f}, -36);

  // Within its box, however many builders there are.
  parts.dots = &widgets::PageDots(root, roster_ui::kPageDots, {0, 100}, {360, 26});

  // No click action is set here. BuilderCollectionDisplay::UpdateUpgradeButton replaces the
  // listener, both texts and the enabled state for the builder on the page shown.
  SceneObject& upgrade = Box(root, roster_ui::kUpgradeButton, {0.5f, 0}, {0, 48}, {330, 76}, kGo);
  engine::Button& upgradeButton = AddButton(upgrade);
  engine::Label& title = TextAt(upgrade, "TitleLabel", "UPGRADE", 24, {0.5f, 1}, {0, -24}, {310, 30});
  title.bold = true;
  engine::Label& info = TextAt(upgrade, "InfoLabel", "", 15, {0.5f, 0}, {0, 22}, {310, 26});

  auto& display = root.AddComponent<BuilderCollectionDisplay>();
  display.cardTemplate = MakeLootBoxCardTemplate();
  display.pagination = engine::Ref<Pagination::PaginationHandler>(parts.handler);
  display.upgradeButton = engine::Ref<engine::Button>(&upgradeButton);
  display.buttonTitleLabel = engine::Ref<engine::Label>(&title);
  display.buttonInfoLabel = engine::Ref<engine::Label>(&info);
  parts.display = &display;

  const engine::Ref<BuilderCollectionDisplay> window(&display);
  // The X calls Hide, while extraCloseAction runs Close, which switches the view back to gameplay.
  closeButton.onClick.AddSceneListener([window] {
    if (BuilderCollectionDisplay* w = window.Get()) w->Hide();
  });
  display.extraCloseAction.AddSceneListener([window] {
    if (BuilderCollectionDisplay* w = window.Get()) w->Close();
  });
  Hide(root);
  return parts;
}

// The paged list's events: dots follow the pages, the window follows the page shown, the dots
// and the arrows turn pages, and the arrows stop at the ends.
void WireCollection(const CollectionParts& parts) {
  Pagination::PaginationHandler& handler = *parts.handler;
  const engine::Ref<Pagination::PaginationHandler> pages(&handler);
  const engine::Ref<Pagination::PaginationIndexDisplay> dots(parts.dots);
  const engine::Ref<BuilderCollectionDisplay> window(parts.display);
  const engine::Ref<engine::Button> previous(parts.previous), next(parts.next);
  handler.pagesSetEvent.Add([dots](int count) {
    if (auto* d = dots.Get()) d->OnPagesSet(count);
  });
  // Page numbers start at 0. With three pages, page 0 disables "previous" and page 2 disables
  // "next", as 2 < 2 is false; a single page disables both. If the pager is gone the count is 0
  // and "next" is off.
  handler.moveToPageEvent.Add([dots, window, pages, previous, next](int page) {
    if (auto* d = dots.Get()) d->OnSelectedPage(page);
    if (auto* w = window.Get()) w->SetSelected(page);
    const int count = pages ? pages->CurrentTotalPages() : 0;
    if (previous) previous->interactable = page > 0;
    if (next) next->interactable = page < count - 1;
  });
  parts.dots->selectedIndexElementEvent.Add([pages](int page) {
    if (auto* p = pages.Get(); p && page >= 0) p->ScrollToPage(page);
  });
  // Steps from the current page and clamps to the list, so with four pages a step of 1 from page 3
  // stays on 3. The return on an empty list must come first: with a count of 0 the upper bound
  // would be -1, below the lower one, which std::clamp does not allow.
  const auto turn = [pages](int step) {
    Pagination::PaginationHandler* p = pages.Get();
    Pagination::ScrollSnap* control = p ? p->Control() : nullptr;
    if (!control || control->ItemCount() == 0) return;
    p->ScrollToPage(std::clamp(control->CurrentPage() + step, 0, control->ItemCount() - 1));
  };
  parts.previous->onClick.AddSceneListener([turn] { turn(-1); });
  parts.next->onClick.AddSceneListener([turn] { turn(1); });
}

}  // namespace

engine::Template MakeSlotTemplate() {
  // The build function makes a slot in its locked state: padlock visible and button disabled.
  // BuilderSlot::SetUnlocked later changes padlock, button and preview together, so the references
  // set here must all point into the same copy.
  engine::Template t;
  t.name = "Slot";
  t.build = [](SceneObject& o) {
    o.AddComponent<engine::UiRect>().sizeDelta = {76, 76};
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = "panel";
    image.colour = kPanel;
    engine::Button& button = AddButton(o);
    auto& slot = o.AddComponent<BuilderSlot>();
    slot.slotButton = engine::Ref<engine::Button>(&button);
    SceneObject& lock = Padlock(o);
    slot.lockedImage = engine::Ref<SceneObject>(&lock);
    SceneObject& frame = o.CreateChild("Preview");
    frame.AddComponent<engine::UiRect>().Stretch(6, 6, 6, 6);
    slot.preview = engine::Ref<BuilderFigure>(&MakeBuilderFigure(frame, "Figure"));
    button.interactable = false;
    const engine::Ref<BuilderSlot> self(&slot);
    button.onClick.AddSceneListener([self] {
      if (BuilderSlot* s = self.Get()) s->OpenBuilderSelection();
    });
  };
  return t;
}

engine::Template MakeSelectButtonTemplate() {
  // Only shapes and references are made here; BuilderSelectButton::Init adds the click listeners
  // and fills in name and figure. The size is provisional, as the panel's Layout places each
  // listed entry in its grid cell.
  engine::Template t;
  t.name = "Option";
  t.build = [](SceneObject& o) {
    o.AddComponent<engine::UiRect>().sizeDelta = {88, 100};
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = "panel";
    image.colour = kEntry;
    auto& entry = o.AddComponent<BuilderSelectButton>();
    entry.button = engine::Ref<engine::Button>(&AddButton(o));
    SceneObject& iconBox = o.CreateChild("Icon");
    iconBox.AddComponent<engine::UiRect>().Place({0.5f, 1}, {0, -34}, {58, 58});
    entry.icon = engine::Ref<BuilderFigure>(&MakeBuilderFigure(iconBox));
    engine::Label& name = TextAt(o, "Name", "", 14, {0.5f, 0}, {0, 18}, {86, 24});
    name.bold = true;
    entry.nameLabel = engine::Ref<engine::Label>(&name);
    SceneObject& inUse = Box(o, "InUse", {0.5f, 1}, {0, -10}, {62, 18}, {0.1f, 0.1f, 0.14f, 0.9f}, "pill");
    inUse.GetComponent<engine::Image>()->raycastTarget = false;
    Text(inUse, "Text", "IN USE", 11, engine::TextAlign::Center, 0);
    inUse.SetActive(false);
    entry.inUseIndicator = engine::Ref<SceneObject>(&inUse);
    entry.upgradeAvailableIndicator = engine::Ref<SceneObject>(&Mark(o, "LevelUpWaiting", 24));

    // Created last so that it covers the figure, the name and the marks of the entry. It opens
    // only for a selected builder with a level-up waiting; see BuilderSelectButton::UpdateMenu.
    SceneObject& menu = o.CreateChild("Menu");
    menu.AddComponent<engine::UiRect>().Stretch();
    menu.AddComponent<engine::Image>().colour = {0.05f, 0.06f, 0.09f, 0.85f};
    SceneObject& use = Box(menu, roster_ui::kUseButton, {0.5f, 1}, {0, -28}, {76, 40}, kGo);
    Text(use, "Label", "Use", 16, engine::TextAlign::Center, 0).bold = true;
    entry.useButt = engine::Ref<engine::Button>(&AddButton(use));
    SceneObject& view = Box(menu, roster_ui::kViewButton, {0.5f, 0}, {0, 26}, {76, 40}, kButton);
    Text(view, "Label", "View", 16, engine::TextAlign::Center, 0).bold = true;
    entry.viewButt = engine::Ref<engine::Button>(&AddButton(view));
    menu.SetActive(false);
    entry.selectedMenu = engine::Ref<SceneObject>(&menu);
  };
  return t;
}

BuilderInterface CreateBuilderInterface(engine::SceneObject& managerObject, engine::SceneObject& hudCanvas) {
  BuilderInterface out;
  BuilderManager* manager = managerObject.GetComponent<BuilderManager>();
  engine::Scene& scene = managerObject.GetScene();

  // Along the bottom edge, under whatever bars stand above it; hidden in the loot view.
  SceneObject& bar = hudCanvas.CreateChild(roster_ui::kSlotBar);
  // The collection button has the bottom right corner to itself.
  bar.AddComponent<engine::UiRect>().Place({0.5f, 0}, {0, 12}, {500, 76}, {0.5f, 0});
  // Keeps room for the 116 wide collection button and the space around it. SlotBar::Layout takes
  // this off the row's width and moves the row left by half of it, 68 units.
  bar.AddComponent<SlotBar>().reserveRight = 136;
  bar.AddComponent<ViewDependentObject>(View::Gameplay);
  out.slotBar = &bar;

  // In the bottom right corner, at the end of the slot row.
  SceneObject& open = Box(hudCanvas, roster_ui::kCollectionButton, {1, 0}, {-68, 50}, {116, 60}, kButton);
  Text(open, "Label", "Collection", 18, engine::TextAlign::Center, 4).bold = true;
  out.collectionButton = &AddButton(open);
  open.AddComponent<ViewDependentObject>(View::Gameplay);
  SceneObject& waiting = Mark(open, roster_ui::kUpgradeAvailable, 26);

  SceneObject& canvas = scene.CreateObject(roster_ui::kCanvas);
  canvas.AddComponent<engine::Canvas>().sortOrder = 1;
  out.selection = &MakeSelectionPanel(canvas);
  const CollectionParts collection = MakeCollectionWindow(canvas);
  WireCollection(collection);
  out.collection = collection.display;

  // Opens at position 0 of the sorted roster, whereas ShowBuilderInfo opens at the position of a
  // chosen builder.
  const engine::Ref<BuilderCollectionDisplay> window(out.collection);
  out.collectionButton->onClick.AddSceneListener([window] {
    if (BuilderCollectionDisplay* w = window.Get()) w->Open(0);
  });

  // Without a manager component the widgets are still built and returned, but no slots or panel
  // entries are made from the templates.
  if (manager) {
    manager->slotTemplate = MakeSlotTemplate();
    manager->slotHolder = engine::Ref<SceneObject>(&bar);
    manager->builderSelectUI = engine::Ref<BuilderSelectionUI>(out.selection);
    manager->upgradeAvailableIndicator = engine::Ref<SceneObject>(&waiting);
    manager->collectionDisplay = engine::Ref<BuilderCollectionDisplay>(out.collection);
  }
  // Must stay after the assignments above: Awake fills the selection panel through
  // builderSelectUI, and slots are later created from slotTemplate under slotHolder.
  managerObject.SetActive(true);
  return out;
}

}  // namespace cobbleton
