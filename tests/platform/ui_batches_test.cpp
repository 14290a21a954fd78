// The interface's drawing order: fewer runs of one program, and never a quad drawn before one
// it lay over.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ui_batches.h"

using platform::UiBatches;

namespace {

// Checks the drawing order and the runs that UiBatches works out for a list of quads given in
// painting order. Each test goes through the Order helper, which builds a fresh UiBatches, so no
// state passes from one case to the next. Small layouts are compared with an exact expected order,
// while 400 random quads are checked only for the rules that an order has to keep.
constexpr float kWidth = 540, kHeight = 960;

struct Ordered {
  // Holds indices into the quads handed in; `runs` then cuts this list into consecutive stretches
  // of one program.
  std::vector<std::size_t> order;
  std::vector<UiBatches::Run> runs;
};

Ordered Order(const std::vector<UiBatches::Quad>& quads, int programs = 3) {
  UiBatches batches(programs, kWidth, kHeight);
  Ordered o;
  batches.Order(quads, o.order, o.runs);
  return o;
}

// Makes a square: At(10, 10, 0) spans 10 to 30 both ways, so At(12, 12, 1) lies over it and
// At(300, 10, 0) does not.
UiBatches::Quad At(float x, float y, int program, float size = 20) { return {x, y, x + size, y + size, program}; }

struct Case {
  // Becomes part of the test's name, so it must be unique in the table and hold no spaces or
  // punctuation.
  const char* name;
  std::vector<UiBatches::Quad> quads;
  std::vector<std::size_t> order;
  std::size_t runs;
};

class UiBatchesTest : public ::testing::TestWithParam<Case> {};

TEST_P(UiBatchesTest, PutsTheQuadsInTheFewestRunsThePictureAllows) {
  const Case& c = GetParam();
  const Ordered o = Order(c.quads);
  EXPECT_EQ(o.order, c.order);
  EXPECT_EQ(o.runs.size(), c.runs);
}

// Two buttons, each a shape with a caption of glyphs over it (program 0 shapes, 1 glyphs).
const Case kCases[] = {
    {"ButtonsApartDrawTheirShapesTogetherThenTheirCaptions",
     {At(10, 10, 0), At(12, 12, 1), At(300, 10, 0), At(302, 12, 1)},
     {0, 2, 1, 3},
     2},
    {"AShapeOverACaptionStaysOverIt", {At(10, 10, 0), At(12, 12, 1), At(14, 14, 0)}, {0, 1, 2}, 3},
    {"OverlappingQuadsOfOneProgramKeepTheirOrder", {At(10, 10, 1), At(15, 15, 1), At(20, 20, 1)}, {0, 1, 2}, 1},
    {"AQuadJoinsTheRunOfTheLastOfItsProgramItLiesOver",
     {At(10, 10, 1), At(300, 300, 0), At(305, 305, 1)},
     {1, 0, 2},
     2},
    {"QuadsOffTheScreenCountAsOnItsEdge", {At(-500, 10, 0), At(-400, 10, 1), At(-300, 10, 0)}, {0, 1, 2}, 3},
};

INSTANTIATE_TEST_SUITE_P(Quads, UiBatchesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The comparisons are strict, so quads that merely share an edge do not overlap and may be drawn
// either way round.
bool Overlap(const UiBatches::Quad& a, const UiBatches::Quad& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Many quads of every size and program strewn over the screen (and past it): every quad drawn
// once, each after all those it lies over, in runs that each change the program.
TEST(UiBatchesOrderTest, EveryQuadIsDrawnOnceAndAfterEveryQuadItLiesOver) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-60, kWidth + 60), y(-60, kHeight + 60), size(1, 200);
  std::uniform_int_distribution<int> program(0, 3);
  std::vector<UiBatches::Quad> quads;
  for (int i = 0; i < 400; ++i) {
    const float x0 = x(random), y0 = y(random);
    quads.push_back({x0, y0, x0 + size(random), y0 + size(random) / 4, program(random)});
  }
  const Ordered o = Order(quads, 4);
  ASSERT_EQ(o.order.size(), quads.size());
  // The quad count stands for "not placed yet", since real places run from 0 to 399; an index met
  // twice is caught by it.
  std::vector<std::size_t> place(quads.size(), quads.size());
  for (std::size_t i = 0; i < o.order.size(); ++i) {
    ASSERT_LT(o.order[i], quads.size());
    ASSERT_EQ(place[o.order[i]], quads.size()) << "quad " << o.order[i] << " twice";
    place[o.order[i]] = i;
  }
  for (std::size_t a = 0; a < quads.size(); ++a)
    for (std::size_t b = a + 1; b < quads.size(); ++b)
      if (Overlap(quads[a], quads[b])) {
        EXPECT_LT(place[a], place[b]) << "quad " << b << " lies over quad " << a;
      }
  std::size_t counted = 0, next = 0;
  for (std::size_t r = 0; r < o.runs.size(); ++r) {
    if (r > 0) {
      // Two neighbouring runs of one program would be a needless split.
      EXPECT_NE(o.runs[r].program, o.runs[r - 1].program);
    }
    // `next` carries on from run to run, so the runs must cover the order from its start without
    // gaps.
    for (std::size_t i = 0; i < o.runs[r].count; ++i) EXPECT_EQ(quads[o.order[next++]].program, o.runs[r].program);
    counted += o.runs[r].count;
  }
  EXPECT_EQ(counted, quads.size());
  // With 400 quads this allows at most 99 runs.
  EXPECT_LT(o.runs.size(), quads.size() / 4) << "far fewer runs than quads";
}

}  // namespace
