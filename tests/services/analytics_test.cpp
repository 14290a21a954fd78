#include <gtest/gtest.h>

#include "services/analytics.h"

namespace {

TEST(AnalyticsTest, RecordsProgressionEventsInOrder) {
  cobbleton::Analytics::ClearEvents();
  cobbleton::Analytics::ProgressionEvent("complete", "level_0");
  cobbleton::Analytics::ProgressionEvent("complete", "level_1");
  const auto& events = cobbleton::Analytics::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, "progression");
  EXPECT_EQ(events[0].status, "complete");
  EXPECT_EQ(events[1].id, "level_1");
  cobbleton::Analytics::ClearEvents();
  EXPECT_TRUE(cobbleton::Analytics::Events().empty());
}

}  // namespace
