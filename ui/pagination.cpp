/*
 * Measures the items of a sliding panel, moves the panel by drag or animation until one item is
 * centred, and announces the page reached. In ScrollSnap, Rebuild fills the list of centres that
 * the other methods index, and Update either follows the pointer or eases towards the target. The
 * handler lays pages out, passes on jump requests and forwards the settled index, while the index
 * display turns counts and indexes into dots and pointer presses into picked pages. The screen
 * metrics at the end are independent pure calculations.
 */
#include "ui/pagination.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace cobbleton {
namespace Pagination {

namespace {

// Width of a rect inside a parent of `parentWidth` (fixed anchors: its own size).
float WidthIn(const engine::UiRect& r, float parentWidth) {
  // The anchors give a share of the parent and sizeDelta adds to it: anchors 0 and 1 in a parent
  // of 400 with sizeDelta -20 make 380.
  return (r.anchorMax.x - r.anchorMin.x) * parentWidth + r.sizeDelta.x;
}

// Centre of a child rect measured from its parent's left edge.
float CentreIn(const engine::UiRect& r, float parentWidth) {
  const float w = WidthIn(r, parentWidth);
  // The point anchoredPosition counts from: the pivot's place within the anchor span. From there
  // the sum steps back to the left edge and forward half a width. With both anchors at 0, position
  // 300 and width 200, the centre is 300 for pivot 0.5 but 400 for pivot 0.
  const float reference = r.anchorMin.x * parentWidth + (r.anchorMax.x - r.anchorMin.x) * parentWidth * r.pivot.x;
  return reference + r.anchoredPosition.x - w * r.pivot.x + w / 2;
}

bool PointerOver(const engine::Component& c, const engine::Input& input) {
  engine::SceneObject* hit = engine::Ui::HitTest(c.GetScene(), input.PointerPosition(), input.ScreenSize());
  // A hit on a descendant counts too, because the items or dots lie over their owner.
  return hit && (hit == &c.Owner() || hit->IsChildOf(&c.Owner()));
}

}  // namespace

// === ScrollSnap ==============================================================================

float ScrollSnap::Offset() const {
  const engine::UiRect* c = content.Get();
  return c ? c->anchoredPosition.x : 0;
}

void ScrollSnap::SetOffset(float x) {
  if (engine::UiRect* c = content.Get()) c->anchoredPosition.x = x;
}

void ScrollSnap::Rebuild() {
  centres_.clear();
  widths_.clear();
  const engine::UiRect* c = content.Get();
  if (!c) return;
  const float contentWidth = c->sizeDelta.x;
  const engine::SceneObject& panel = c->Owner();
  for (std::size_t i = 0; i < panel.ChildCount(); ++i) {
    const engine::SceneObject& item = *panel.Child(i);
    const auto* r = item.GetComponent<engine::UiRect>();
    // Skipped children take no index, so page numbers count usable items, not child positions:
    // with the second of three children hidden, the third is page 1.
    if (!item.ActiveSelf() || item.DestroyPending() || !r) continue;
    centres_.push_back(CentreIn(*r, contentWidth));
    widths_.push_back(WidthIn(*r, contentWidth));
  }
  moving_ = false;
  dragging_ = false;
  if (centres_.empty()) {
    page_ = 0;
    return;
  }
  // Keeps the current page where it still exists; on page 4 with three items left it becomes 2.
  // The jump below raises no event.
  page_ = std::clamp(page_, 0, ItemCount() - 1);
  target_ = -centres_[static_cast<std::size_t>(page_)];
  SetOffset(target_);
}

void ScrollSnap::GoToScreen(int index, bool instant) {
  // Needed before the clamp, whose upper bound would be -1 without items.
  if (centres_.empty()) return;
  page_ = std::clamp(index, 0, ItemCount() - 1);
  target_ = -centres_[static_cast<std::size_t>(page_)];
  dragging_ = false;
  if (instant) {
    moving_ = false;
    SetOffset(target_);
    // Raised even if this page was already current, which lets a repeated jump bring listeners up
    // to date. An animated scroll raises it later, in Settle.
    OnSelectionChangeEnd.Raise(page_);
    return;
  }
  moving_ = true;
  announce_ = true;
}

int ScrollSnap::NearestItem(float offset) const {
  int best = 0;
  for (int i = 1; i < ItemCount(); ++i) {
    // Item k is centred when the offset is minus its centre, so this sum is its distance from the
    // middle. With centres 100, 300 and 500 and offset -220, the distances are 120, 80 and 280,
    // giving item 1. A tie keeps the lower index.
    const auto at = [&](int k) { return std::fabs(offset + centres_[static_cast<std::size_t>(k)]); };
    if (at(i) < at(best)) best = i;
  }
  return best;
}

float ScrollSnap::PointerX(const engine::Input& input) const {
  // Canvas units, the same as the content's offset, so pointer movement can be added to it
  // directly.
  const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
  return canvas ? canvas->ScreenToCanvas(input.PointerPosition(), input.ScreenSize()).x : 0;
}

bool ScrollSnap::PointerOverMe(const engine::Input& input) const { return PointerOver(*this, input); }

// Needs at least one item, since it indexes the widths and centres. A long drag may pass several
// pages by way of NearestItem; the swipe rule matters only when the nearest item is still the
// current one.
void ScrollSnap::EndDrag(float pointerX) {
  dragging_ = false;
  const float moved = pointerX - dragStartPointer_;
  int next = NearestItem(Offset());
  // A swipe turns at least one page, however short the item it leaves.
  const float swipe = swipeFraction * widths_[static_cast<std::size_t>(page_)];
  // Dragging left moves on to the next page. With width 200 the threshold is 30, so a move of -40
  // from page 1 goes to page 2, while -25 falls back to page 1.
  if (next == page_ && std::fabs(moved) > swipe) next = page_ + (moved < 0 ? 1 : -1);
  next = std::clamp(next, 0, ItemCount() - 1);
  // Compared before page_ is overwritten, so a drag that falls back to its own page ends silently.
  announce_ = next != page_;
  page_ = next;
  target_ = -centres_[static_cast<std::size_t>(page_)];
  moving_ = true;
}

void ScrollSnap::Settle() {
  SetOffset(target_);
  moving_ = false;
  if (announce_) {
    // Cleared before raising, because a listener may start a new scroll and set it again; clearing
    // it afterwards would lose that scroll's announcement.
    announce_ = false;
    OnSelectionChangeEnd.Raise(page_);
  }
}

void ScrollSnap::Update() {
  const engine::Input& input = GetInput();
  if (!dragging_ && input.PointerDown() && ItemCount() > 0 && PointerOverMe(input)) {
    dragging_ = true;
    // A press also catches a scroll in progress, and the drag continues from wherever the content
    // has got to.
    moving_ = false;
    dragStartPointer_ = PointerX(input);
    dragStartOffset_ = Offset();
  }
  if (dragging_) {
    const float x = PointerX(input);
    SetOffset(dragStartOffset_ + x - dragStartPointer_);
    // The held test also ends a drag whose release was never reported.
    if (input.PointerUp() || !input.PointerHeld()) EndDrag(x);
    return;
  }
  if (!moving_) return;
  // Unscaled time keeps the animation going while the game is paused. At rate 12 and 1/60 s the
  // share is 0.2, so a gap of 200 shrinks to 160, then 128. The cap at 1 stops a long frame
  // overshooting.
  const float share = std::min(1.0f, snapRate * GetTime().unscaledDeltaTime);
  const float x = Offset() + (target_ - Offset()) * share;
  // Easing only closes a share of the gap each frame, so this half-unit limit is what brings the
  // scroll to an end.
  if (std::fabs(target_ - x) < 0.5f) {
    Settle();
  } else {
    SetOffset(x);
  }
}

void ScrollSnap::OnDisable() {
  // Leaving mid-way lands on the item it was going to, without telling anyone.
  dragging_ = false;
  // An interrupted drag leaves the content where it is; Rebuild, called from OnEnable, centres it
  // again.
  if (moving_) {
    moving_ = false;
    announce_ = false;
    SetOffset(target_);
  }
}

// === PaginationHandler =======================================================================

ScrollSnap* PaginationHandler::Control() {
  if (!control_) control_ = engine::Ref<ScrollSnap>(Owner().GetComponent<ScrollSnap>());
  return control_.Get();
}

void PaginationHandler::Awake() {
  ScrollSnap* control = Control();
  // listening_ prevents a second subscription, which would raise moveToPageEvent twice for each
  // settled page.
  if (!control || listening_) return;
  listening_ = true;
  const engine::Ref<PaginationHandler> self(this);
  Subscribe(control->OnSelectionChangeEnd, [self](int index) {
    if (PaginationHandler* h = self.Get()) h->moveToPageEvent.Raise(index);
  });
}

void PaginationHandler::Start() {
  if (initialPages.empty()) return;
  std::vector<engine::SceneObject*> pages;
  for (const auto& p : initialPages)
    if (engine::SceneObject* o = p.Get()) pages.push_back(o);
  // Pages come first, since a jump does nothing while the control has no items. References that no
  // longer resolve were dropped above, so later pages move down an index.
  SetPages(pages);
  SnapToPage(initialSnapToPage);
}

void PaginationHandler::Update() {
  if (GetInput().GetKeyDown(engine::Key::A)) Refresh();
}

void PaginationHandler::SetPages(const std::vector<engine::SceneObject*>& pages) {
  ScrollSnap* control = Control();
  engine::UiRect* content = control ? control->content.Get() : nullptr;
  if (!content) return;
  const float oldWidth = content->sizeDelta.x;
  float left = 0;
  for (engine::SceneObject* page : pages) {
    auto* r = page->GetComponent<engine::UiRect>();
    if (!r) r = &page->AddComponent<engine::UiRect>();
    // Measured before the anchors are collapsed below, and against the content's old width: a page
    // stretched over a content of 600 gives 600 here, but would give only its sizeDelta
    // afterwards.
    const float width = WidthIn(*r, oldWidth);
    page->SetParent(&content->Owner(), false);
    r->anchorMin.x = r->anchorMax.x = 0;
    r->sizeDelta.x = width;
    r->pivot.x = 0.5f;
    // Pages 200 and 300 wide get centres 100 and 350, and the content becomes 500 wide.
    r->anchoredPosition.x = left + width * 0.5f;
    left += width;
  }
  content->sizeDelta.x = left;
  // Off and on, as a ready-made control would need to see its new content; and rebuilt here
  // too, for a control whose window is not showing yet.
  control->SetEnabled(false);
  control->SetEnabled(true);
  control->Rebuild();
  currentTotalPages_ = static_cast<int>(pages.size());
  // Raised after the rebuild, so a listener can already jump to one of the new pages.
  pagesSetEvent.Raise(currentTotalPages_);
}

void PaginationHandler::SnapToPage(int pageIndex) {
  // Kept as asked, not clamped: a request for page 7 of three lands on page 2, yet Refresh tries 7
  // again once more pages exist. Drags do not change it, so Refresh returns to the last requested
  // page, not the last one swiped to.
  lastRequestedPageIndex_ = pageIndex;
  if (ScrollSnap* control = Control()) control->GoToScreen(pageIndex, true);
}

void PaginationHandler::ScrollToPage(int pageIndex) {
  lastRequestedPageIndex_ = pageIndex;
  if (ScrollSnap* control = Control()) control->GoToScreen(pageIndex, false);
}

void PaginationHandler::Refresh() {
  if (lastRequestedPageIndex_ == -1) return;
  if (ScrollSnap* control = Control()) control->Rebuild();
  SnapToPage(lastRequestedPageIndex_);
}

// === index display ===========================================================================

void PaginationDot::Highlight(bool highlight) {
  highlighted_ = highlight;
  if (auto* image = Owner().GetComponent<engine::Image>()) image->colour = highlight ? highlightColour : normalColour;
  if (auto* r = Owner().GetComponent<engine::UiRect>()) {
    const float side = highlight ? highlightSize : normalSize;
    r->sizeDelta = {side, side};
  }
}

void PaginationIndexDisplay::OnPagesSet(int totalPages) {
  engine::SceneObject* parent = content.Get();
  if (!parent) return;
  parent->SetActive(true);
  for (auto& element : paginationIndexElements)
    if (PaginationIndexElement* e = element.Get()) GetScene().Destroy(e->Owner());
  paginationIndexElements.clear();
  if (!indexElementTemplate) return;
  const float gaps = static_cast<float>(std::max(0, totalPages - 1));
  // Five pages make four gaps; with spacing 28 and maxRowWidth 80 the step is 20, and the dots
  // stand at -40, -20, 0, 20 and 40. Testing gaps avoids dividing by zero for a single page.
  const float step = maxRowWidth > 0 && gaps > 0 ? std::min(spacing, maxRowWidth / gaps) : spacing;
  const float first = -0.5f * step * gaps;
  for (int i = 0; i < totalPages; ++i) {
    engine::SceneObject& o = GetScene().Instantiate(indexElementTemplate, parent);
    auto* r = o.GetComponent<engine::UiRect>();
    if (!r) r = &o.AddComponent<engine::UiRect>();
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->anchoredPosition = {first + step * static_cast<float>(i), 0};
    auto* element = o.GetComponent<PaginationIndexElement>();
    if (!element) continue;
    // New elements start unlit; one lights up at the next OnSelectedPage.
    element->Highlight(false);
    paginationIndexElements.emplace_back(element);
  }
}

void PaginationIndexDisplay::OnSelectedPage(int pageIndex) {
  for (std::size_t i = 0; i < paginationIndexElements.size(); ++i)
    if (PaginationIndexElement* e = paginationIndexElements[i].Get()) e->Highlight(static_cast<int>(i) == pageIndex);
  // Remembering the page shown keeps PickAt from asking for it again when the player presses its
  // dot.
  lastSelectedIndexElement_ = pageIndex;
}

int PaginationIndexDisplay::NearestElement(engine::Vec2 screenPoint, engine::Vec2 screenSize) const {
  int best = -1;
  float bestDistance = 0;
  for (std::size_t i = 0; i < paginationIndexElements.size(); ++i) {
    const PaginationIndexElement* e = paginationIndexElements[i].Get();
    if (!e) continue;
    const auto rect = engine::Ui::ComputeRect(e->Owner(), screenSize);
    const engine::Canvas* canvas = engine::Ui::CanvasOf(e->Owner());
    if (!rect || !canvas) continue;
    // Brought to pixels to match screenPoint. The squared distance below is enough for comparing.
    const engine::Vec2 at = canvas->CanvasToScreen(rect->Center(), screenSize);
    const float dx = at.x - screenPoint.x, dy = at.y - screenPoint.y;
    const float distance = dx * dx + dy * dy;
    if (best == -1 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

void PaginationIndexDisplay::PickAt(engine::Vec2 screenPoint, engine::Vec2 screenSize) {
  const int picked = NearestElement(screenPoint, screenSize);
  if (picked == lastSelectedIndexElement_) return;
  // Stored before raising, so holding over one dot raises once: passing over 1, 1 and 2 from page
  // 0 raises 1, then 2.
  lastSelectedIndexElement_ = picked;
  selectedIndexElementEvent.Raise(picked);
}

void PaginationIndexDisplay::Update() {
  const engine::Input& input = GetInput();
  // Once begun, the press keeps picking the nearest dot even when the pointer leaves the display,
  // until it is released.
  if (input.PointerDown() && PointerOver(*this, input)) pressed_ = true;
  if (!pressed_) return;
  PickAt(input.PointerPosition(), input.ScreenSize());
  if (input.PointerUp() || !input.PointerHeld()) pressed_ = false;
}

}  // namespace Pagination

// === screen metrics ==========================================================================

namespace Helper {

ScreenInfo ScreenHelper::FromInput(const engine::Input& input) {
  const engine::Vec2 size = input.ScreenSize();
  return {size.x, size.y, 0, size.y};
}

float ScreenHelper::Diagonal(const ScreenInfo& s) { return std::sqrt(s.width * s.width + s.height * s.height); }

float ScreenHelper::ScreenDpi(const ScreenInfo& s) {
  if (s.dpi >= 1) return s.dpi;
  // A 1920 by 1080 screen has a diagonal of about 2203 pixels, giving roughly 400 dots per inch.
  return Diagonal(s) / DefaultScreenSize;
}

float ScreenHelper::PhysicalScreenSizeInInches(const ScreenInfo& s) {
  const float dpi = ScreenDpi(s);
  return dpi > 0 ? Diagonal(s) / dpi : 0;
}

float ScreenHelper::ConvertPixelsToInches(const ScreenInfo& s, float pixels) {
  const float diagonal = Diagonal(s);
  // Equals pixels over dots per inch; the test returns 0 for an empty screen instead of dividing
  // by zero.
  return diagonal > 0 ? pixels / diagonal * PhysicalScreenSizeInInches(s) : 0;
}

engine::Vec2 ScreenHelper::ConvertPixelsToInches(const ScreenInfo& s, engine::Vec2 pixels) {
  return {ConvertPixelsToInches(s, pixels.x), ConvertPixelsToInches(s, pixels.y)};
}

float ScreenHelper::ConvertInchesToPixels(const ScreenInfo& s, float inches) { return ScreenDpi(s) * inches; }

engine::Vec2 ScreenHelper::ConvertInchesToPixels(const ScreenInfo& s, engine::Vec2 inches) {
  return {ConvertInchesToPixels(s, inches.x), ConvertInchesToPixels(s, inches.y)};
}

float ScreenHelper::CurrentAspectRatioFraction(const ScreenInfo& s) {
  const float longSide = std::max(s.width, s.height);
  // Short over long side, so turning the screen does not change the class.
  return longSide > 0 ? std::min(s.width, s.height) / longSide : 0;
}

ScreenHelper::AspectRatio ScreenHelper::CurrentAspectRatio(const ScreenInfo& s) {
  const float f = CurrentAspectRatioFraction(s);
  // The bands lie around 3/4, 9/16, 10/16 and 0.46 and do not overlap, so the order of the tests
  // is free. 1080 by 2340 gives 0.4615, TallNotched; 1080 by 2160 gives 0.5, Unlisted.
  if (f > 0.74f && f < 0.76f) return AspectRatio::FourByThree;
  if (f > 0.5525f && f < 0.5725f) return AspectRatio::SixteenByNine;
  if (f > 0.615f && f < 0.635f) return AspectRatio::SixteenByTen;
  if (f > 0.44f && f < 0.48f) return AspectRatio::TallNotched;
  return AspectRatio::Unlisted;
}

}  // namespace Helper
}  // namespace cobbleton
