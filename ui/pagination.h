// Paged lists and screen metrics.
//
// ScrollSnap is our horizontal scroll-snap control: a viewport (which clips, through its
// ScrollView) over a content panel whose children are the items. The player drags the content;
// on release it settles on the item nearest the middle, or on the next one in the drag's
// direction once the drag was long enough to count as a swipe. Code jumps or scrolls to an item.
// Switching the control off and on rebuilds its snap points from the content's children.
//
// PaginationHandler (on the control's object) turns it into a paged list: it lays page panels
// out side by side in the content, says how many pages there are and jumps or scrolls to one.
// PaginationIndexDisplay shows one index element per page (the dots under the list), highlights
// the page shown and lets the player pick a page by tapping or dragging over the dots.
//
// ScreenHelper and IsDeviceNotchedHelper are screen-metric functions for the interface: sizes
// in inches, the aspect-ratio class, the notch test. They read a ScreenInfo (FromInput gives the
// engine's current one) so they hold no state of their own.
//
// All of it runs on the frame thread; animation and drags go by real time.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"

namespace engine {
class Input;
}

namespace cobbleton {
namespace Pagination {

class ScrollSnap : public engine::Component {
 public:
  ScrollSnap() { WantsUpdate(); }

  // The panel that moves; its active children are the items. It is anchored at the viewport's
  // middle with its pivot on its left edge, so its anchored x is how far its left edge stands
  // from the viewport's middle, and item i is centred by an anchored x of -(centre of item i).
  engine::Ref<engine::UiRect> content;
  float snapRate = 12;          // an animated scroll closes this share of the gap per second
  float swipeFraction = 0.15f;  // of the item's width: a shorter drag settles on the nearest item

  // The control has settled on an item (after a jump, an animated scroll or a drag).
  engine::Event<int> OnSelectionChangeEnd;

  // Goes to item `index` (clamped to the items), at once or animated. Nothing without items.
  void GoToScreen(int index, bool instant);
  // Reads the items' places from the content again and stays on the current item.
  void Rebuild();

  [[nodiscard]] int CurrentPage() const { return page_; }
  [[nodiscard]] int ItemCount() const { return static_cast<int>(centres_.size()); }
  [[nodiscard]] bool Dragging() const { return dragging_; }
  // Neither dragged nor on its way to an item.
  [[nodiscard]] bool Settled() const { return !dragging_ && !moving_; }
  // The content's anchored x (canvas units).
  [[nodiscard]] float Offset() const;

 protected:
  void OnEnable() override { Rebuild(); }
  void OnDisable() override;
  void Update() override;

 private:
  void SetOffset(float x);
  void Settle();
  void EndDrag(float pointerX);
  [[nodiscard]] int NearestItem(float offset) const;
  [[nodiscard]] bool PointerOverMe(const engine::Input& input) const;
  [[nodiscard]] float PointerX(const engine::Input& input) const;

  std::vector<float> centres_, widths_;
  int page_ = 0;
  float target_ = 0;
  bool moving_ = false;
  bool dragging_ = false;
  bool announce_ = false;  // the item it is moving to is raised once it settles
  float dragStartPointer_ = 0, dragStartOffset_ = 0;
};

class PaginationHandler : public engine::Component {
 public:
  PaginationHandler() { WantsUpdate(); }

  // Pages to set when the handler first runs, and the page to show then.
  std::vector<engine::Ref<engine::SceneObject>> initialPages;
  int initialSnapToPage = 0;
  // Raised with the page count after SetPages.
  engine::Event<int> pagesSetEvent;
  // Raised with the page index whenever the control settles on a page.
  engine::Event<int> moveToPageEvent;

  // Moves the pages under the control's content, side by side in the given order (each at the
  // sum of the widths before it plus half its own width, pivot x 0.5), sizes the content to the
  // sum of the widths, rebuilds the control and raises pagesSetEvent.
  void SetPages(const std::vector<engine::SceneObject*>& pages);
  // Jumps to the page at once / scrolls to it with the control's animation.
  void SnapToPage(int pageIndex);
  void ScrollToPage(int pageIndex);
  // Rebuilds the control and jumps again to the page last asked for; nothing before any was.
  void Refresh();

  [[nodiscard]] int CurrentTotalPages() const { return currentTotalPages_; }
  [[nodiscard]] int LastRequestedPageIndex() const { return lastRequestedPageIndex_; }
  // The control of this object, or nullptr.
  [[nodiscard]] ScrollSnap* Control();

 protected:
  void Awake() override;
  void Start() override;
  // The A key, pressed while the handler is active, refreshes it.
  void Update() override;

 private:
  engine::Ref<ScrollSnap> control_;
  bool listening_ = false;
  int currentTotalPages_ = 0;
  int lastRequestedPageIndex_ = -1;
};

// One index element (a dot) of a PaginationIndexDisplay; each kind has its own look.
class PaginationIndexElement : public engine::Component {
 public:
  virtual void Highlight(bool highlight) = 0;
};

// A round dot: its image is bright and larger while highlighted.
class PaginationDot : public PaginationIndexElement {
 public:
  engine::Colour normalColour{1, 1, 1, 0.35f};
  engine::Colour highlightColour{1, 1, 1, 1};
  float normalSize = 12, highlightSize = 18;
  void Highlight(bool highlight) override;
  [[nodiscard]] bool Highlighted() const { return highlighted_; }

 private:
  bool highlighted_ = false;
};

class PaginationIndexDisplay : public engine::Component {
 public:
  PaginationIndexDisplay() { WantsUpdate(); }

  // Each element is a copy of this template (its object carries a PaginationIndexElement and
  // a UiRect; the elements are placed in a row, `spacing` apart, centred in `content`).
  engine::Template indexElementTemplate;
  engine::Ref<engine::SceneObject> content;
  float spacing = 28;
  // Above 0: the row's widest span, centre to centre; many pages bring the elements closer.
  float maxRowWidth = 0;
  std::vector<engine::Ref<PaginationIndexElement>> paginationIndexElements;
  // The player picked this page from the dots.
  engine::Event<int> selectedIndexElementEvent;

  // Bound to the handler's pagesSetEvent: the old elements go, `totalPages` new ones come.
  void OnPagesSet(int totalPages);
  // Bound to the handler's moveToPageEvent: element `pageIndex` alone is highlighted.
  void OnSelectedPage(int pageIndex);
  // The pointer at `screenPoint` (pixels) over the dots: the nearest element's index is raised
  // once, unless it is the one picked last. Update calls it while a press that began over the
  // display is held; tests call it directly.
  void PickAt(engine::Vec2 screenPoint, engine::Vec2 screenSize);
  // The element nearest to `screenPoint`, the first on equal distances; -1 without elements.
  [[nodiscard]] int NearestElement(engine::Vec2 screenPoint, engine::Vec2 screenSize) const;
  [[nodiscard]] int LastSelectedIndexElement() const { return lastSelectedIndexElement_; }

 protected:
  void Update() override;

 private:
  int lastSelectedIndexElement_ = -1;
  bool pressed_ = false;
};

}  // namespace Pagination

namespace Helper {

// What the screen metrics are computed from: the screen in pixels, the dots per inch it reports
// (below 1: unknown) and the height of its safe area.
struct ScreenInfo {
  float width = 0, height = 0;
  float dpi = 0;
  float safeAreaHeight = 0;
};

class ScreenHelper {
 public:
  // TallNotched: about 0.46, the tall phones with a notch.
  enum class AspectRatio { Unlisted = 0, FourByThree = 1, SixteenByNine = 2, SixteenByTen = 3, TallNotched = 4 };
  // The diagonal assumed when the screen reports no dots per inch.
  static constexpr float DefaultScreenSize = 5.5f;

  // The engine's screen as its input sees it; the desktop reports no dots per inch and no notch.
  [[nodiscard]] static ScreenInfo FromInput(const engine::Input& input);

  [[nodiscard]] static engine::Vec2 ScreenResolution(const ScreenInfo& s) { return {s.width, s.height}; }
  // The reported dots per inch; below 1, the diagonal in pixels over DefaultScreenSize.
  [[nodiscard]] static float ScreenDpi(const ScreenInfo& s);
  [[nodiscard]] static float PhysicalScreenSizeInInches(const ScreenInfo& s);
  [[nodiscard]] static float ConvertPixelsToInches(const ScreenInfo& s, float pixels);
  [[nodiscard]] static engine::Vec2 ConvertPixelsToInches(const ScreenInfo& s, engine::Vec2 pixels);
  [[nodiscard]] static float ConvertInchesToPixels(const ScreenInfo& s, float inches);
  [[nodiscard]] static engine::Vec2 ConvertInchesToPixels(const ScreenInfo& s, engine::Vec2 inches);
  // The short side over the long side; 0 for an empty screen.
  [[nodiscard]] static float CurrentAspectRatioFraction(const ScreenInfo& s);
  [[nodiscard]] static AspectRatio CurrentAspectRatio(const ScreenInfo& s);

 private:
  [[nodiscard]] static float Diagonal(const ScreenInfo& s);
};

class IsDeviceNotchedHelper {
 public:
  // The safe area is shorter (or taller) than the screen.
  [[nodiscard]] static bool GetIsNotched(const ScreenInfo& s) { return s.safeAreaHeight != s.height; }
};

}  // namespace Helper
}  // namespace cobbleton
