/*
 * Builds the trophy window, the toast and the HUD button out of shapes, and paints them from
 * AchievementManager. The rows are made once, one for each trophy in the manager's list, and get
 * their state only when Refresh runs, which Show does before the window appears. Earned trophies
 * arrive through OnEarned, wait in the toast's queue and are shown in turn by its Update. Opening
 * the window empties that queue first. CreateAchievementsInterface has to run before
 * OpenAchievementsWindow can do anything, because it fills the shared reference to the window.
 * Listeners hold Refs and test them, so a tap or event that outlives its target is ignored.
 */
#include "scene/achievements_window.h"

#include <algorithm>
#include <cmath>

#include "builders/builder_widgets.h"
#include "engine/time/time.h"
#include "economy/resource_manager.h"
#include "scene/hud.h"
#include "ui/audio_manager.h"
#include "ui/shape_layout.h"

namespace cobbleton {
namespace {

using engine::Colour;
using engine::SceneObject;
using engine::TextAlign;
using engine::Vec2;
using widgets::Box;
using widgets::Part;
using widgets::Text;
using widgets::TextAt;

const Colour kEarnedRow{0.22f, 0.27f, 0.4f, 1};
const Colour kLockedRow{0.17f, 0.18f, 0.22f, 1};
const Colour kGreyBadge{0.32f, 0.33f, 0.37f, 1};
const Colour kGreyCup{0.2f, 0.21f, 0.24f, 1};
const Colour kCup{1, 0.97f, 0.86f, 1};
const Colour kGreyText{0.62f, 0.64f, 0.68f, 1};
const Colour kArrow{0.3f, 0.55f, 0.9f, 1};
const Colour kQuiet{0.35f, 0.38f, 0.46f, 1};
const Colour kTitle{0.98f, 0.76f, 0.2f, 1};
const Colour kFill{0.3f, 0.74f, 0.36f, 1};

// Both shapes are 500 wide and differ only in height, so the single page width below serves
// portrait and landscape alike.
constexpr Vec2 kPortraitPanel{500, 640};
constexpr Vec2 kLandscapePanel{500, 510};
constexpr float kPageWidth = 460;

// Returned by reference so that the same function serves to read and to replace the window. It is
// empty until CreateAchievementsInterface sets it, and a second call there replaces the first
// window.
engine::Ref<AchievementsWindow>& TheWindow() {
  static engine::Ref<AchievementsWindow> window;
  return window;
}

// A tappable box with a bold caption; the tap plays the click, then runs `action`.
engine::Button& Control(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Colour colour,
                        const char* caption, float textSize, std::function<void()> action) {
  SceneObject& o = Box(parent, name, anchor, pos, size, colour);
  Text(o, "Label", caption, textSize, TextAlign::Center, 2).bold = true;
  auto& button = o.AddComponent<engine::Button>();
  // The action is moved into the listener, which then owns it, so callers may pass temporaries.
  // Without an AudioManager the click is silent but the action still runs.
  button.onClick.AddSceneListener([action = std::move(action)] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
    action();
  });
  return button;
}

// A trophy cup of shapes on a round badge filling `parent`; returns the badge and the cup.
std::pair<engine::Image*, engine::Image*> Badge(SceneObject& parent, Vec2 anchor, Vec2 pos, float side) {
  SceneObject& badge = Box(parent, "Badge", anchor, pos, {side, side}, kGreyBadge, "round");
  // The badge is kept out of hit testing, so it does not catch a tap meant for the toast's button
  // beneath it.
  badge.GetComponent<engine::Image>()->raycastTarget = false;
  SceneObject& cup = badge.CreateChild("Cup");
  // The cup stretches over the badge and its parts are given as fractions, so the same drawing
  // serves the 58-unit badge of a row and the 64-unit one of the toast.
  cup.AddComponent<engine::UiRect>().Stretch();
  // Two handles, a bowl flat at the top and round below, a stem and a foot.
  Part(cup, "LeftHandle", {0.15f, 0.52f}, {0.35f, 0.76f}, kCup, "round");
  Part(cup, "RightHandle", {0.65f, 0.52f}, {0.85f, 0.76f}, kCup, "round");
  engine::Image& bowl = Part(cup, "Bowl", {0.26f, 0.38f}, {0.74f, 0.8f}, kCup, "round");
  // The rim covers the bowl from its middle, (0.38 + 0.8) / 2 = 0.59, to its top, which squares
  // off the upper half of the round shape. It must come after the bowl to lie over it.
  Part(cup, "Rim", {0.26f, 0.59f}, {0.74f, 0.8f}, kCup);
  // The stem runs from 0.27 to 0.42, overlapping the foot (top 0.28) and the bowl (bottom 0.38),
  // so no gap shows at any size.
  Part(cup, "Stem", {0.45f, 0.27f}, {0.55f, 0.42f}, kCup);
  Part(cup, "Foot", {0.32f, 0.18f}, {0.68f, 0.28f}, kCup);
  // The bowl stands for the whole cup: PaintCup climbs from it to the parent to reach the other
  // parts.
  return {badge.GetComponent<engine::Image>(), &bowl};
}

// Recolours every image directly under the bowl's parent. The badge is one level higher and keeps
// its own colour. A null bowl is ignored, so an expired Ref can be passed straight in.
void PaintCup(engine::Image* bowl, Colour colour) {
  if (!bowl) return;
  SceneObject& cup = *bowl->Owner().Parent();
  for (std::size_t i = 0; i < cup.ChildCount(); ++i)
    if (auto* image = cup.Child(i)->GetComponent<engine::Image>()) image->colour = colour;
}

// Floored before formatting, so unfinished progress never reads as the goal: 99.9 of 100 counts as
// 99.
std::string Amount(double value) { return ResourceManager::CurrencyToString(std::floor(value)); }

// Builds the parts of a row that do not change, and leaves colours, state text and bar to
// PaintRow. The Refs kept in the result are what PaintRow works through later.
TrophyRow MakeRow(SceneObject& page, const AchievementData& a, int slot) {
  const std::string name = "Trophy" + a.id;
  SceneObject& row = page.CreateChild(name.c_str());
  auto& rect = row.AddComponent<engine::UiRect>();
  // Rows are anchored as fractions of the page, counted down from the top. With five to a page the
  // share is 0.2, so slot 0 spans 0.8 to 1 and slot 4 spans 0 to 0.2. They follow the panel's
  // height without being laid out again.
  const float share = 1.0f / static_cast<float>(trophy_ui::kRowsPerPage);
  rect.anchorMin = {0, 1 - share * static_cast<float>(slot + 1)};
  rect.anchorMax = {1, 1 - share * static_cast<float>(slot)};
  // The negative size pulls the row in from its share of the page, leaving a gap of 8 units
  // between neighbours.
  rect.sizeDelta = {-8, -8};
  auto& back = row.AddComponent<engine::Image>();
  back.sprite = "panel";
  back.raycastTarget = false;
  TrophyRow out;
  out.id = a.id;
  out.back = engine::Ref<engine::Image>(&back);
  const auto [badge, cup] = Badge(row, {0, 0.5f}, {40, 0}, 58);
  out.badge = engine::Ref<engine::Image>(badge);
  out.cup = engine::Ref<engine::Image>(cup);
  engine::Label& title = TextAt(row, "Title", a.title, 21, {0, 0.5f}, {210, 14}, {244, 30}, TextAlign::Left);
  title.bold = true;
  out.title = engine::Ref<engine::Label>(&title);
  out.text = engine::Ref<engine::Label>(&TextAt(row, "Text", a.Text(), 15, {0, 0.5f}, {210, -14}, {244, 26}, TextAlign::Left));
  out.state = engine::Ref<engine::Label>(&TextAt(row, "State", "", 16, {1, 0.5f}, {-62, 12}, {112, 26}));
  engine::Image& fill = widgets::Bar(row, "Progress", {1, 0.5f}, {-62, -14}, {104, 14}, {0.08f, 0.09f, 0.14f, 1}, kFill);
  // The fill's parent is the bar itself. Keeping that object lets PaintRow hide the background and
  // the fill together.
  out.bar = engine::Ref<SceneObject>(fill.Owner().Parent());
  out.fill = engine::Ref<engine::Image>(&fill);
  return out;
}

// The earned record decides the whole look: present means coloured and dated, null means grey with
// a count. A row whose id the manager does not know is left as it was.
void PaintRow(const TrophyRow& row, const AchievementManager& manager) {
  const AchievementData* a = manager.Find(row.id);
  if (!a) return;
  const AchievementManager::Earned* earned = manager.EarnedRecord(row.id);
  if (engine::Image* back = row.back.Get()) back->colour = earned ? kEarnedRow : kLockedRow;
  if (engine::Image* badge = row.badge.Get()) badge->colour = earned ? a->colour : kGreyBadge;
  PaintCup(row.cup.Get(), earned ? kCup : kGreyCup);
  if (engine::Label* t = row.title.Get()) t->colour = earned ? Colour::White : kGreyText;
  if (engine::Label* t = row.text.Get()) t->colour = earned ? Colour{0.85f, 0.88f, 0.95f, 1} : kGreyText;
  if (engine::SceneObject* bar = row.bar.Get()) bar->SetActive(!earned);
  const double progress = manager.Progress(*a);
  // Progress is declared to stop at the goal, so the fraction stays at or below 1: 3 of 12 fills a
  // quarter. It is also set for earned rows, whose bar is hidden.
  if (engine::Image* fill = row.fill.Get()) fill->fillAmount = static_cast<float>(progress / a->goal);
  if (engine::Label* state = row.state.Get()) {
    state->text = earned ? TrophyDate(earned->date) : Amount(progress) + " / " + Amount(a->goal);
    state->colour = earned ? kTitle : kGreyText;
  }
}

// The paged list inside the panel, between the heading and the arrows.
void MakeList(SceneObject& panel, AchievementsWindow& window, const AchievementManager& manager) {
  Pagination::PaginationHandler& handler = widgets::PagedList(panel, "List", 20, 78, 20, 104);
  // The pages go under the child that PagedList calls "Content". Renaming it there would break
  // this lookup, whose result is used directly.
  SceneObject& content = *handler.Owner().Find("Content");
  window.pagination = engine::Ref<Pagination::PaginationHandler>(&handler);

  const auto& list = manager.Achievements();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A new page starts whenever the slot wraps to 0. Twelve trophies give pages of 5, 5 and 2,
    // with the last one (index 11) in slot 1 of the third page. An empty list makes no page at
    // all.
    const int slot = static_cast<int>(i) % trophy_ui::kRowsPerPage;
    if (slot == 0) {
      const std::string name = "Page" + std::to_string(window.pages.size());
      SceneObject& page = content.CreateChild(name.c_str());
      auto& r = page.AddComponent<engine::UiRect>();
      // A page is pinned to the left edge with full height and a fixed width. No horizontal offset
      // is set here.
      r.anchorMin = {0, 0};
      r.anchorMax = {0, 1};
      r.sizeDelta = {kPageWidth, 0};
      window.pages.push_back(&page);
    }
    // A page is certain to exist here, since index 0 falls in slot 0 and creates the first one.
    window.rows.push_back(MakeRow(*window.pages.back(), list[i], slot));
  }
  // The pages are set before the dots subscribe to pagesSetEvent, so the dots are given the count
  // by hand at the end of this function.
  handler.SetPages(window.pages);

  Pagination::PaginationIndexDisplay& display = widgets::PageDots(panel, "PageDots", {0, 44}, {240, 26});
  const engine::Ref<Pagination::PaginationIndexDisplay> dotsRef(&display);
  const engine::Ref<AchievementsWindow> self(&window);
  handler.pagesSetEvent.Add([dotsRef](int count) {
    if (auto* d = dotsRef.Get()) d->OnPagesSet(count);
  });
  // Dots and arrows both follow the page the handler reports, so they agree even when the move did
  // not come from an arrow.
  handler.moveToPageEvent.Add([dotsRef, self](int page) {
    if (auto* d = dotsRef.Get()) d->OnSelectedPage(page);
    if (auto* w = self.Get()) w->PageShown(page);
  });
  // A dot names a page while Turn takes a step, hence the difference: dot 0 tapped on page 2 turns
  // by -2. A negative index is ignored.
  display.selectedIndexElementEvent.Add([self](int page) {
    AchievementsWindow* w = self.Get();
    if (w && page >= 0) w->Turn(page - w->Page());
  });
  display.OnPagesSet(static_cast<int>(window.pages.size()));
}

// The HUD control: portrait, in the row of the options and the store, between the map's button and
// the store; landscape, in the top row, right of the statistics.
class TrophyButtonLayout : public ShapeLayout {
 public:
  engine::Ref<engine::UiRect> button;

 protected:
  void Lay(bool landscape) override {
    // The anchor changes with the shape, top left in landscape and top centre in portrait, so the
    // two offsets are measured from different points and cannot be compared.
    if (engine::UiRect* r = button.Get()) r->Place(landscape ? Vec2{0, 1} : Vec2{0.5f, 1}, landscape ? Vec2{457, -45} : Vec2{102, -214},
                                           landscape ? kSize : Vec2{88, 52});
  }

 private:
  static constexpr Vec2 kSize{108, 52};
};

// Swaps only the panel's size. The rows need nothing more, because their anchors are fractions of
// the page height.
class TrophyWindowLayout : public ShapeLayout {
 public:
  engine::Ref<engine::UiRect> panel;

 protected:
  void Lay(bool landscape) override {
    if (engine::UiRect* r = panel.Get()) r->sizeDelta = landscape ? kLandscapePanel : kPortraitPanel;
  }
};

AchievementsWindow& MakeWindow(SceneObject& canvas, const AchievementManager& manager) {
  SceneObject& root = canvas.CreateChild(trophy_ui::kWindow);
  // Hidden from the start; Show is what first brings it up.
  root.SetActive(false);
  root.AddComponent<engine::UiRect>().Stretch();
  SceneObject& dim = root.CreateChild("Dim");
  dim.AddComponent<engine::UiRect>().Stretch();
  dim.AddComponent<engine::Image>().colour = {0, 0, 0, 0.5f};
  auto& window = root.AddComponent<AchievementsWindow>();
  SceneObject& panel = Box(root, "Panel", {0.5f, 0.5f}, {0, 0}, kPortraitPanel, kWindowPanelColour);
  engine::Label& heading = TextAt(panel, "Title", "Trophies", 34, {0.5f, 1}, {0, -34}, {360, 48});
  heading.bold = true;
  heading.colour = kTitle;
  window.countLabel = engine::Ref<engine::Label>(&TextAt(panel, "Count", "", 20, {0.5f, 1}, {0, -76}, {360, 28}));
  const engine::Ref<AchievementsWindow> self(&window);
  Control(panel, trophy_ui::kClose, {1, 1}, {-36, -34}, {52, 48}, kQuiet, "X", 26, [self] {
    if (AchievementsWindow* w = self.Get()) w->Hide();
  });
  // The arrows only ask for a step of one; Turn keeps the result within the pages.
  window.previous = engine::Ref<engine::Button>(&Control(panel, trophy_ui::kPrevious, {0, 0}, {56, 44}, {72, 52}, kArrow, "<", 30, [self] {
    if (AchievementsWindow* w = self.Get()) w->Turn(-1);
  }));
  window.next = engine::Ref<engine::Button>(&Control(panel, trophy_ui::kNext, {1, 0}, {-56, 44}, {72, 52}, kArrow, ">", 30, [self] {
    if (AchievementsWindow* w = self.Get()) w->Turn(1);
  }));
  // Made after the arrows, because the list's page callback leads to PageShown, which switches
  // them.
  MakeList(panel, window, manager);
  root.CreateChild("Layout").AddComponent<TrophyWindowLayout>().panel = engine::Ref<engine::UiRect>(panel.GetComponent<engine::UiRect>());
  return window;
}

// The component sits on the very object it shows and hides. Announce is therefore called from the
// manager's event and does not wait for the toast's own Update.
AchievementToast& MakeToast(SceneObject& canvas) {
  SceneObject& toast = Box(canvas, trophy_ui::kToast, {0.5f, 1}, {0, -58}, {420, 92}, {0.1f, 0.12f, 0.19f, 0.96f});
  auto& part = toast.AddComponent<AchievementToast>();
  part.panel = engine::Ref<SceneObject>(&toast);
  // Only the badge takes the trophy's colour. The cup keeps the cream it was built with, so its
  // pointer is not stored.
  const auto [badge, cup] = Badge(toast, {0, 0.5f}, {50, 0}, 64);
  (void)cup;
  part.badge = engine::Ref<engine::Image>(badge);
  engine::Label& line = TextAt(toast, "Heading", "Trophy earned!", 17, {0, 0.5f}, {240, 18}, {300, 26}, TextAlign::Left);
  line.colour = kTitle;
  engine::Label& title = TextAt(toast, "Title", "", 26, {0, 0.5f}, {240, -12}, {300, 34}, TextAlign::Left);
  title.bold = true;
  part.title = engine::Ref<engine::Label>(&title);
  toast.AddComponent<engine::Button>().onClick.AddSceneListener([] { OpenAchievementsWindow(); });
  return part;
}

}  // namespace

// --- the window ---

void AchievementsWindow::Show() {
  // Painted before it becomes visible, so the window does not open with the state of its last
  // showing.
  Refresh();
  UIWindow::Show();
  // Snapped rather than scrolled, so reopening starts on the first page without running back
  // through the others. The arrows are then set directly, without waiting for the handler's event.
  if (auto* handler = pagination.Get()) handler->SnapToPage(0);
  PageShown(0);
}

void AchievementsWindow::Refresh() {
  const AchievementManager* manager = AchievementManager::Instance();
  if (!manager) return;
  for (const TrophyRow& row : rows) PaintRow(row, *manager);
  if (engine::Label* count = countLabel.Get())
    count->text = std::to_string(manager->EarnedCount()) + " / " + std::to_string(manager->Count()) + " earned";
}

// Uses the page last asked for, not the scroll position, so two quick taps on an arrow move two
// pages even while the first scroll is running. No handler, or a negative index, counts as page 0.
int AchievementsWindow::Page() const {
  const Pagination::PaginationHandler* handler = pagination.Get();
  return handler ? std::max(0, handler->LastRequestedPageIndex()) : 0;
}

void AchievementsWindow::Turn(int step) {
  Pagination::PaginationHandler* handler = pagination.Get();
  // The check for no pages also protects the clamp, whose upper bound would otherwise be -1, below
  // its lower one.
  if (!handler || pages.empty()) return;
  // On the last of three pages, a step of 1 gives clamp(3, 0, 2) = 2, so the page stays.
  const int page = std::clamp(Page() + step, 0, static_cast<int>(pages.size()) - 1);
  handler->ScrollToPage(page);
  PageShown(page);
}

void AchievementsWindow::PageShown(int page) {
  if (engine::Button* b = previous.Get()) b->interactable = page > 0;
  // The size is cast before subtracting, since an unsigned 0 - 1 would wrap to a huge number. With
  // no pages, page 0 is not below -1 and both arrows are off.
  if (engine::Button* b = next.Get()) b->interactable = page < static_cast<int>(pages.size()) - 1;
}

// --- the toast ---

void AchievementToast::Announce(const AchievementData& trophy) {
  // The queue keeps its own copy of the trophy, so it does not depend on the manager's list while
  // it waits.
  queue_.push_back(trophy);
  if (!showing_) ShowNext();
}

// Starts, advances and ends the display, and is the only place that changes showing_. An empty
// queue hides the panel and clears the id on show.
void AchievementToast::ShowNext() {
  showing_ = !queue_.empty();
  if (SceneObject* p = panel.Get()) p->SetActive(showing_);
  if (!showing_) {
    shownId_.clear();
    return;
  }
  // Taken out before the pop, which destroys the queue's front element.
  const AchievementData trophy = std::move(queue_.front());
  queue_.pop_front();
  shownId_ = trophy.id;
  // Each trophy gets the full time from the moment it appears, and its sound plays then rather
  // than when it was queued.
  left_ = kShowSeconds;
  if (engine::Image* b = badge.Get()) b->colour = trophy.colour;
  if (engine::Label* t = title.Get()) t->text = trophy.title;
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(trophy_ui::kSound);
}

// With the queue emptied first, ShowNext takes its hiding branch, so the current toast goes as
// well.
void AchievementToast::Clear() {
  queue_.clear();
  ShowNext();
}

void AchievementToast::Update() {
  if (!showing_) return;
  // Unscaled time keeps the toast moving while game time is slowed or paused. Three trophies
  // earned together take about 10.5 seconds.
  left_ -= GetTime().unscaledDeltaTime;
  if (left_ <= 0) ShowNext();
}

std::string TrophyDate(engine::Clock::TimePoint date) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const engine::CivilTime c = engine::Clock::ToLocal(date);
  // The clamp keeps the index within the twelve names; month 12 reads index 11. The day is not
  // padded, as in "5 Mar 2026".
  return std::to_string(c.day) + " " + kMonths[std::clamp(c.month, 1, 12) - 1] + " " + std::to_string(c.year);
}

void OpenAchievementsWindow() {
  // Empty before the interface is created and after the window is gone; opening then does nothing.
  AchievementsWindow* w = TheWindow().Get();
  if (!w) return;
  // The window shows every trophy: the toasts on their way have nothing more to tell.
  if (AchievementToast* toast = w->toast.Get()) toast->Clear();
  w->Show();
}

void CreateAchievementsInterface(engine::Scene& scene, engine::SceneObject& hudCanvas, AchievementManager& manager) {
  SceneObject& canvas = scene.CreateObject(trophy_ui::kCanvas);
  canvas.AddComponent<engine::Canvas>().sortOrder = 3;  // the toast stands over every window
  AchievementsWindow& window = MakeWindow(canvas, manager);
  TheWindow() = engine::Ref<AchievementsWindow>(&window);
  AchievementToast& toast = MakeToast(canvas);
  toast.Owner().SetActive(false);
  window.toast = engine::Ref<AchievementToast>(&toast);
  const engine::Ref<AchievementToast> toastRef(&toast);
  // The manager's event holds a Ref to the toast, so a trophy earned after the toast is destroyed
  // is simply not announced.
  manager.OnEarned.Add([toastRef](const AchievementData& trophy) {
    if (AchievementToast* t = toastRef.Get()) t->Announce(trophy);
  });
  engine::Button& open = Control(hudCanvas, trophy_ui::kButton, {0.5f, 1}, {0, -274}, {108, 52}, kHudPanelColour, "Trophies", 20,
                                 [] { OpenAchievementsWindow(); });
  // The layout lives on its own child of the HUD and moves the button through a Ref. The position
  // given to the button above is only where it starts.
  hudCanvas.CreateChild("TrophyButtonLayout").AddComponent<TrophyButtonLayout>().button =
      engine::Ref<engine::UiRect>(open.Owner().GetComponent<engine::UiRect>());
}

}  // namespace cobbleton
