/*
 * Lays out, scrolls and swipes pages, lights and picks dots, and checks the arithmetic on screen
 * sizes. The list is driven through PaginationHandler together with ScrollSnap, and listeners
 * collect the announced page counts and indices so that the tests can compare the exact order of
 * events. The dots are tested apart from the list, by calling the methods that take a page count
 * or a page. Queued input needs a frame to take effect, while a direct snap or pick acts at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "ui/pagination.h"

namespace cobbleton {
namespace {

using Pagination::PaginationDot;
using Pagination::PaginationHandler;
using Pagination::PaginationIndexDisplay;
using Pagination::ScrollSnap;

// A paged list on a canvas of the reference size: a 300-wide viewport in the middle of the
// screen, its content anchored at the viewport's middle, and pages of the given widths.
class PagedList : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    canvas = &scene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    viewport = &canvas->CreateChild("Viewport");
    viewport->AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 0}, {300, 200});
    viewport->AddComponent<engine::Image>();
    engine::SceneObject& content = viewport->CreateChild("Content");
    contentRect = &content.AddComponent<engine::UiRect>();
    contentRect->anchorMin = {0.5f, 0};
    contentRect->anchorMax = {0.5f, 1};
    // With the anchor at the middle and the pivot on the left edge, an offset of 0 puts the
    // content's left edge at the viewport's middle. Centring a page therefore takes an offset of
    // minus its centre: -350 for a page centred at 350.
    contentRect->pivot = {0, 0.5f};
    contentRect->sizeDelta = {0, 0};
    snap = &viewport->AddComponent<ScrollSnap>();
    snap->content = engine::Ref<engine::UiRect>(contentRect);
    handler = &viewport->AddComponent<PaginationHandler>();
    handler->pagesSetEvent.Add([this](int n) { pagesSet.push_back(n); });
    handler->moveToPageEvent.Add([this](int p) { moved.push_back(p); });
  }

  std::vector<engine::SceneObject*> Pages(const std::vector<float>& widths) {
    std::vector<engine::SceneObject*> pages;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      engine::SceneObject& page = canvas->CreateChild("Page" + std::to_string(i));
      page.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 0}, {widths[i], 180});
      page.AddComponent<engine::Image>();
      pages.push_back(&page);
    }
    return pages;
  }

  // Canvas units to screen pixels (the default screen is the canvas's reference size).
  static engine::Vec2 Screen(engine::Vec2 canvasPoint) { return {canvasPoint.x, 960 - canvasPoint.y}; }

  // Presses at one point, moves in equal steps with one frame each, then releases: frames + 2
  // frames in all. From x 300 to 250 the pointer moves 5 units a frame.
  void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 10) {
    runtime.input.QueuePointerMove(Screen(from));
    runtime.input.QueuePointerButton(Screen(from), true);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
      // The cast keeps the fraction; integer division would give 0 until the last step and turn
      // the drag into one jump.
      runtime.input.QueuePointerMove(Screen(from + (to - from) * (static_cast<float>(i) / frames)));
      Frames(1);
    }
    runtime.input.QueuePointerButton(Screen(to), false);
    Frames(1);
  }

  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* viewport = nullptr;
  engine::UiRect* contentRect = nullptr;
  ScrollSnap* snap = nullptr;
  PaginationHandler* handler = nullptr;
  std::vector<int> pagesSet, moved;
};

TEST_F(PagedList, PagesStandSideBySideByTheirOwnWidths) {
  const auto pages = Pages({100, 200, 100});
  handler->SetPages(pages);
  // Each centre is the sum of the widths before it plus half its own: 0 + 50, 100 + 100, 300 + 50.
  const std::vector<float> centres = {50, 200, 350};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i]->Parent(), &contentRect->Owner());
    const auto* r = pages[i]->GetComponent<engine::UiRect>();
    EXPECT_FLOAT_EQ(r->anchoredPosition.x, centres[i]) << i;
    EXPECT_FLOAT_EQ(r->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(r->anchoredPosition.y, 0) << "the vertical place is kept";
  }
  EXPECT_FLOAT_EQ(contentRect->sizeDelta.x, 400);
  EXPECT_EQ(pagesSet, std::vector<int>{3});
  EXPECT_EQ(handler->CurrentTotalPages(), 3);
  EXPECT_EQ(snap->ItemCount(), 3);
}

TEST_F(PagedList, SnappingCentresThePageAtOnceAndRefreshBeforeAnyRequestDoesNothing) {
  handler->SetPages(Pages({100, 200, 100}));
  Frames(1);
  moved.clear();
  handler->Refresh();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(handler->LastRequestedPageIndex(), -1);

  handler->SnapToPage(2);
  EXPECT_EQ(moved, std::vector<int>{2});
  EXPECT_FLOAT_EQ(snap->Offset(), -350);
  const auto rect = engine::Ui::ComputeRect(*contentRect->Owner().Child(2), runtime.input.ScreenSize());
  EXPECT_NEAR(rect->Center().x, 270, 1e-3) << "the page stands in the middle of the viewport";

  contentRect->anchoredPosition.x = 123;  // knocked aside
  // Refresh repeats the last snap in full: it restores the offset and announces page 2 a second
  // time.
  handler->Refresh();
  EXPECT_FLOAT_EQ(snap->Offset(), -350);
  EXPECT_EQ(moved, (std::vector<int>{2, 2}));
}

TEST_F(PagedList, ScrollingAnimatesAndTellsOnceWhenItSettles) {
  handler->SetPages(Pages({150, 150, 150, 150}));
  handler->SnapToPage(0);
  moved.clear();
  handler->ScrollToPage(3);
  Frames(1);
  EXPECT_TRUE(moved.empty());
  // Page 3 is centred at 3 * 150 + 75 = 525. After one frame the content is still on its way
  // there, so nothing has been announced yet; that comes once, on arrival.
  EXPECT_GT(snap->Offset(), -525);
  Frames(120);
  EXPECT_EQ(moved, std::vector<int>{3});
  EXPECT_FLOAT_EQ(snap->Offset(), -525);
  EXPECT_TRUE(snap->Settled());
}

// Pages of 150 are centred at 75, 225 and 375. A drag of 50 units turns the page and one of 10
// does not. The final drag to the right starts on page 0, so it has nowhere to go and announces
// nothing.
TEST_F(PagedList, ASwipeTurnsOnePageAndAShortDragFallsBack) {
  handler->SetPages(Pages({150, 150, 150}));
  handler->SnapToPage(0);
  Frames(1);
  moved.clear();
  Drag({300, 480}, {250, 480});  // 50 units leftwards: a third of the page
  Frames(60);
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_EQ(moved, std::vector<int>{1});

  Drag({300, 480}, {290, 480});  // too short: back to the same page, nothing said
  Frames(60);
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_EQ(moved, std::vector<int>{1});
  EXPECT_FLOAT_EQ(snap->Offset(), -225);

  Drag({200, 480}, {400, 480});  // rightwards: back to the first page
  Frames(60);
  EXPECT_EQ(snap->CurrentPage(), 0);
  Drag({300, 480}, {400, 480});  // no page before the first
  Frames(60);
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_EQ(moved, (std::vector<int>{1, 0}));
}

TEST_F(PagedList, ADragThatBeginsBesideTheListMovesNothing) {
  handler->SetPages(Pages({150, 150, 150}));
  handler->SnapToPage(0);
  Frames(1);
  // The viewport is 300 wide around x 270 and so covers 120 to 420; a press at 20 lies outside it.
  Drag({20, 480}, {0, 480});
  Frames(30);
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(snap->Offset(), -75);
}

TEST_F(PagedList, TheAKeyRefreshesTheList) {
  handler->SetPages(Pages({100, 100}));
  handler->SnapToPage(1);
  contentRect->anchoredPosition.x = 0;
  runtime.input.QueueKey(engine::Key::A, true);
  Frames(1);
  runtime.input.QueueKey(engine::Key::A, false);
  Frames(1);
  EXPECT_FLOAT_EQ(snap->Offset(), -150);
}

TEST_F(PagedList, InitialPagesAreSetWhenTheHandlerFirstRuns) {
  // Filled before the first frame, which is when the handler takes them up. Page 1 is centred at
  // 80 + 60 = 140.
  for (auto* p : Pages({80, 120})) handler->initialPages.emplace_back(p);
  handler->initialSnapToPage = 1;
  Frames(1);
  EXPECT_EQ(pagesSet, std::vector<int>{2});
  EXPECT_EQ(moved, std::vector<int>{1});
  EXPECT_FLOAT_EQ(snap->Offset(), -140);
}

// --- the dots --------------------------------------------------------------------------------

class PageDots : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    engine::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& o = canvas.CreateChild("Dots");
    o.AddComponent<engine::UiRect>().Place({0.5f, 0}, {0, 100}, {300, 40});
    o.AddComponent<engine::Image>();
    engine::SceneObject& row = o.CreateChild("Row");
    row.AddComponent<engine::UiRect>().Stretch();
    dots = &o.AddComponent<PaginationIndexDisplay>();
    dots->content = engine::Ref<engine::SceneObject>(&row);
    dots->spacing = 40;
    dots->indexElementTemplate.name = "Dot";
    dots->indexElementTemplate.build = [](engine::SceneObject& d) {
      d.AddComponent<engine::UiRect>().sizeDelta = {12, 12};
      d.AddComponent<engine::Image>();
      // Highlighted casts every element to this type without a check, so the template has to add
      // it.
      d.AddComponent<PaginationDot>();
    };
    dots->selectedIndexElementEvent.Add([this](int i) { picked.push_back(i); });
  }
  // The screen point of dot i of n (the row's middle is at x 270, y 100 of the canvas).
  [[nodiscard]] engine::Vec2 DotAt(int i, int n) const {
    // Dots are 40 apart and spread evenly about the middle: three of them stand at x 230, 270 and
    // 310. The y is flipped because the screen counts downwards from the top.
    return {270 + 40 * (static_cast<float>(i) - static_cast<float>(n - 1) / 2), 960 - 100};
  }
  // Returns the index of the lit dot, or -1 if none is lit. A second lit dot fails the test, and
  // the last one found is returned.
  int Highlighted() const {
    int found = -1;
    for (std::size_t i = 0; i < dots->paginationIndexElements.size(); ++i)
      if (static_cast<PaginationDot*>(dots->paginationIndexElements[i].Get())->Highlighted()) {
        EXPECT_EQ(found, -1) << "one dot at a time";
        found = static_cast<int>(i);
      }
    return found;
  }

  PaginationIndexDisplay* dots = nullptr;
  std::vector<int> picked;
};

TEST_F(PageDots, ANewPageCountReplacesTheDots) {
  dots->OnPagesSet(5);
  EXPECT_EQ(dots->paginationIndexElements.size(), 5u);
  dots->OnPagesSet(2);
  EXPECT_EQ(dots->paginationIndexElements.size(), 2u);
  // The list of elements shrinks at once, but the replaced objects leave the scene later, so the
  // child count is read after a frame.
  Frames(1);
  EXPECT_EQ(dots->content->ChildCount(), 2u) << "the old dots are gone by the end of the frame";
}

TEST_F(PageDots, TheShownPageAloneIsHighlighted) {
  dots->OnPagesSet(4);
  dots->OnSelectedPage(2);
  EXPECT_EQ(Highlighted(), 2);
  EXPECT_EQ(dots->LastSelectedIndexElement(), 2);
  dots->OnSelectedPage(0);
  EXPECT_EQ(Highlighted(), 0);
}

TEST_F(PageDots, DraggingAcrossTheDotsPicksEachNewlyReachedDotOnce) {
  dots->OnPagesSet(3);
  dots->OnSelectedPage(0);
  const engine::Vec2 screen = runtime.input.ScreenSize();
  // The nearest dot changes halfway between two dots, at x 250 and 290. So 242 is still dot 0,
  // which is already selected, 285 is still dot 1, and 340 lies past the end but nearest to dot 2.
  for (const engine::Vec2 p : {DotAt(0, 3), DotAt(0, 3) + engine::Vec2{12, 0}, DotAt(1, 3), DotAt(1, 3) + engine::Vec2{15, 3},
                               DotAt(2, 3), DotAt(2, 3), DotAt(2, 3) + engine::Vec2{30, 0}})
    dots->PickAt(p, screen);
  EXPECT_EQ(picked, (std::vector<int>{1, 2}));
}

TEST_F(PageDots, APressOverTheDisplayPicksTheNearestDot) {
  dots->OnPagesSet(3);
  dots->OnSelectedPage(0);
  // Off the dot's centre by 4 and 6 pixels, yet within the display, which spans y 840 to 880 on
  // the screen. The later press at y 300 is outside it.
  const engine::Vec2 at = DotAt(2, 3) + engine::Vec2{4, 6};
  runtime.input.QueuePointerMove(at);
  runtime.input.QueuePointerButton(at, true);
  Frames(1);
  runtime.input.QueuePointerButton(at, false);
  Frames(1);
  EXPECT_EQ(picked, std::vector<int>{2});
  // A press elsewhere on the screen picks nothing.
  const engine::Vec2 away{270, 300};
  runtime.input.QueuePointerMove(away);
  runtime.input.QueuePointerButton(away, true);
  Frames(1);
  runtime.input.QueuePointerButton(away, false);
  Frames(1);
  EXPECT_EQ(picked, std::vector<int>{2});
}

// Without elements NearestElement gives -1, and PickAt has to stop there instead of using it as an
// index.
TEST_F(PageDots, WithoutDotsNothingIsPicked) {
  EXPECT_EQ(dots->NearestElement({10, 10}, runtime.input.ScreenSize()), -1);
  dots->PickAt({10, 10}, runtime.input.ScreenSize());
  EXPECT_TRUE(picked.empty());
}

// --- screen metrics --------------------------------------------------------------------------

struct AspectCase {
  const char* name;
  float width, height;
  Helper::ScreenHelper::AspectRatio expected;
};

TEST(ScreenHelper, TheAspectRatioClassFollowsTheShortOverTheLongSide) {
  using Ratio = Helper::ScreenHelper::AspectRatio;
  // The short side is divided by the long one, so 1080 by 1920 and its landscape twin both give
  // 0.5625 and share a class. A ratio without a class, such as 0.5, and a screen of size 0 are
  // Unlisted.
  const std::vector<AspectCase> cases = {
      {"4:3", 1536, 2048, Ratio::FourByThree},      {"16:9", 1080, 1920, Ratio::SixteenByNine},
      {"16:10", 1600, 2560, Ratio::SixteenByTen},   {"tall notched", 1125, 2436, Ratio::TallNotched},
      {"2:1", 1080, 2160, Ratio::Unlisted},         {"landscape 16:9", 1920, 1080, Ratio::SixteenByNine},
      {"nothing", 0, 0, Ratio::Unlisted},
  };
  for (const auto& c : cases) {
    const Helper::ScreenInfo s{c.width, c.height, 0, c.height};
    EXPECT_EQ(Helper::ScreenHelper::CurrentAspectRatio(s), c.expected) << c.name;
  }
  EXPECT_FLOAT_EQ(Helper::ScreenHelper::CurrentAspectRatioFraction({1536, 2048, 0, 2048}), 0.75f);
}

// A dpi of 0, the third value, means unknown. The diagonal of 1080 by 1920 is about 2202.9 pixels,
// and over 5.5 inches that gives 400.5 per inch, so 2 inches are 801 pixels. With a known dpi of
// 480 the same diagonal comes to about 4.59 inches.
TEST(ScreenHelper, AScreenWithoutDpiIsTakenForFiveAndAHalfInches) {
  const Helper::ScreenInfo s{1080, 1920, 0, 1920};
  EXPECT_NEAR(Helper::ScreenHelper::ScreenDpi(s), 400.5f, 0.1f);
  EXPECT_NEAR(Helper::ScreenHelper::PhysicalScreenSizeInInches(s), 5.5f, 1e-4f);
  EXPECT_NEAR(Helper::ScreenHelper::ConvertInchesToPixels(s, 2), 801.0f, 0.2f);
  const engine::Vec2 inches = Helper::ScreenHelper::ConvertPixelsToInches(s, engine::Vec2{1080, 1920});
  EXPECT_NEAR(inches.x, 1080 / 400.5f, 1e-3f);
  EXPECT_NEAR(inches.y, 1920 / 400.5f, 1e-3f);

  const Helper::ScreenInfo known{1080, 1920, 480, 1920};
  EXPECT_FLOAT_EQ(Helper::ScreenHelper::ScreenDpi(known), 480);
  EXPECT_NEAR(Helper::ScreenHelper::PhysicalScreenSizeInInches(known), std::sqrt(1080.f * 1080 + 1920 * 1920) / 480, 1e-4f);
  EXPECT_EQ(Helper::ScreenHelper::ConvertPixelsToInches({0, 0, 0, 0}, 100.0f), 0) << "no screen, no inches (not NaN)";
}

TEST(ScreenHelper, AScreenIsNotchedWhenItsSafeAreaIsShorter) {
  // The fourth value is the safe height: 2346 of 2436 falls 90 pixels short and counts as notched,
  // while equal heights do not.
  EXPECT_TRUE(Helper::IsDeviceNotchedHelper::GetIsNotched({1125, 2436, 458, 2346}));
  EXPECT_FALSE(Helper::IsDeviceNotchedHelper::GetIsNotched({1080, 1920, 0, 1920}));
  engine::Input input;
  input.SetScreenSize({540, 960});
  const Helper::ScreenInfo desktop = Helper::ScreenHelper::FromInput(input);
  EXPECT_FALSE(Helper::IsDeviceNotchedHelper::GetIsNotched(desktop));
  EXPECT_EQ(Helper::ScreenHelper::ScreenResolution(desktop).x, 540);
}

}  // namespace
}  // namespace cobbleton
