// The line chart's model: the top of its axis and where each value stands in the plot.
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"

namespace {

struct ChartCase {
  const char* name;
  std::vector<double> values;
  // Zero lets the chart take its top from the largest value.
  double maxValue;
  double top;
  // Expected places as fractions of the plot: x from 0 at the left to 1 at the right, y from 0 at
  // the bottom to 1 at the top.
  std::vector<engine::Vec2> points;
};

class LineChartTest : public ::testing::TestWithParam<ChartCase> {};

TEST_P(LineChartTest, ValuesStandEvenlyFromLeftToRightUnderTheTop) {
  engine::LineChart chart;
  chart.values = GetParam().values;
  chart.maxValue = GetParam().maxValue;
  EXPECT_EQ(chart.Top(), GetParam().top);
  for (std::size_t i = 0; i < GetParam().points.size(); ++i) {
    EXPECT_FLOAT_EQ(chart.PointAt(i).x, GetParam().points[i].x) << i;
    EXPECT_FLOAT_EQ(chart.PointAt(i).y, GetParam().points[i].y) << i;
  }
}

// With a top of 20, the value 5 stands at 5/20 = 0.25. Values outside the axis are held to its
// ends, 40 at 1 and -3 at 0. When all are zero the top is 1, so there is still an axis to divide
// by.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineChartTest,
    ::testing::Values(ChartCase{"LargestValueIsTheTop", {0, 5, 10}, 0, 10, {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
                      ChartCase{"GivenTop", {0, 5, 10}, 20, 20, {{0, 0}, {0.5f, 0.25f}, {1, 0.5f}}},
                      ChartCase{"AboveTheTopIsDrawnAtIt", {40, -3}, 20, 20, {{0, 1}, {1, 0}}},
                      ChartCase{"OneValueStandsAtTheLeft", {4}, 0, 4, {{0, 1}}},
                      ChartCase{"NothingAboveZero", {0, 0}, 0, 1, {{0, 0}, {1, 0}}}),
    [](const ::testing::TestParamInfo<ChartCase>& info) { return std::string(info.param.name); });

}  // namespace
