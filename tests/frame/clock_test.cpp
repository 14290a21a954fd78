#include "engine/time/clock.h"

#include <gtest/gtest.h>

using engine::CivilTime;
using engine::Clock;
using namespace std::chrono;

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Reset();
    Clock::SetSource([this] { return raw; });
  }
  void TearDown() override { Clock::Reset(); }
  Clock::TimePoint raw = *Clock::FromUtc({2021, 3, 7, 14, 5, 9});
};

TEST_F(ClockTest, NeverReportsEarlierThanWhatItTrusted) {
  const auto first = Clock::Now();
  EXPECT_EQ(first, raw);
  raw -= hours(5);
  EXPECT_EQ(Clock::Now(), first);
  raw = first + seconds(30);
  EXPECT_EQ(Clock::Now(), first + seconds(30));
}

TEST_F(ClockTest, TrustRestoredFromASaveHoldsTheClockBack) {
  const auto saved = raw + hours(2);
  Clock::Trust(saved);
  Clock::Trust(raw);  // an earlier mark changes nothing
  EXPECT_EQ(Clock::Now(), saved);
  EXPECT_EQ(Clock::Trusted(), saved);
}

TEST_F(ClockTest, DateTextRoundTripsWithoutLeadingZeros) {
  EXPECT_EQ(Clock::FormatDateText(raw), "2021:3:7:14:5:9");
  EXPECT_EQ(Clock::ParseDateText("2021:3:7:14:5:9"), raw);
}

TEST_F(ClockTest, DateTextMustNameARealDateAndTime) {
  for (const char* bad : {"2021:2:30:1:1:1", "2021:3:7:14:5", "2021:3:7:14:5:9:1", "2021:3:7:x:5:9", "2021:13:1:0:0:0",
                          "2021:3:7:24:0:0", "2021:3:7:-1:0:0", "2021::7:1:1:1", "", "2021:3:7:14:5:9 "}) {
    EXPECT_FALSE(Clock::ParseDateText(bad).has_value()) << bad;
  }
  EXPECT_TRUE(Clock::ParseDateText("2024:2:29:23:59:59").has_value());
}

TEST_F(ClockTest, LocalTimeFollowsTheSetOffset) {
  Clock::SetLocalOffset(hours(-10));
  EXPECT_EQ(Clock::ToLocal(raw), (CivilTime{2021, 3, 7, 4, 5, 9}));
  Clock::SetLocalOffset(hours(11));
  EXPECT_EQ(Clock::ToLocal(raw), (CivilTime{2021, 3, 8, 1, 5, 9}));
}

}  // namespace
