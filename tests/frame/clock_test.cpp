/*
 * Checks a clock that does not run backwards. Clock::Now reads a replaceable source and keeps the
 * latest plausible time as a trusted mark, which later readings cannot fall below; Trust raises
 * the same mark from a saved time. Source and mark are static, so the fixture calls Reset before
 * and after each test. The other tests cover conversions between time points, calendar fields,
 * date text and Unix seconds, which refuse what is out of range instead of wrapping.
 */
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
    // The source reads raw at each call, so a test sets the time by assigning to it. Because the
    // lambda holds this, TearDown must reset the clock, or the source would outlive the fixture it
    // points to.
    Clock::SetSource([this] { return raw; });
  }
  void TearDown() override { Clock::Reset(); }
  Clock::TimePoint raw = *Clock::FromUtc({2021, 3, 7, 14, 5, 9});
};

TEST_F(ClockTest, NeverReportsEarlierThanWhatItTrusted) {
  const auto first = Clock::Now();
  EXPECT_EQ(first, raw);
  // Setting the source back five hours leaves the reading at the mark; once the source is past the
  // mark, the clock follows it again.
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
  // 2024 is a leap year, so 29 February exists, and 23:59:59 is the last second of a day.
  EXPECT_TRUE(Clock::ParseDateText("2024:2:29:23:59:59").has_value());
}

// A time point holds about 1678..2261; outside that a date used to wrap into the other end.
TEST_F(ClockTest, DateTextOutsideTheYears2000To2200IsRefused) {
  struct Case {
    const char* text;
    bool taken;
  };
  for (const Case c : {Case{"1600:1:1:0:0:0", false}, Case{"1999:12:31:23:59:59", false},
                       Case{"2000:1:1:0:0:0", true}, Case{"2200:12:31:23:59:59", true},
                       Case{"2201:1:1:0:0:0", false}, Case{"2262:4:12:0:0:0", false},
                       Case{"3000:1:1:0:0:0", false}, Case{"9999:12:31:23:59:59", false}}) {
    EXPECT_EQ(Clock::ParseDateText(c.text).has_value(), c.taken) << c.text;
  }
}

TEST_F(ClockTest, CalendarDatesATimePointCannotHoldAreRefusedNotWrapped) {
  // FromUtc has wider limits than date text: it takes 2261, while ParseDateText stops at the end
  // of 2200. A signed 64-bit count of nanoseconds from 1970 ends on 11 April 2262, so the 12th is
  // the first day wholly out of reach.
  for (const CivilTime c : {CivilTime{1600, 1, 1}, CivilTime{1677, 1, 1}, CivilTime{2262, 4, 12}, CivilTime{3000, 1, 1}}) {
    const auto t = Clock::FromUtc(c);
    EXPECT_FALSE(t.has_value()) << c.year << " gave " << (t ? Clock::FormatDateText(*t) : "");
  }
  EXPECT_EQ(Clock::ToUtc(Clock::FromUtc({2261, 12, 31, 23, 0, 0}).value()), (CivilTime{2261, 12, 31, 23, 0, 0}));
}

TEST_F(ClockTest, ImplausibleReadingsAndMarksNeverMoveTheTrustedMark) {
  const auto first = Clock::Now();
  // A time point can hold all three dates, so value() succeeds, but they lie outside the plausible
  // window. Trusting 2250 would pin the clock there, because the mark does not move back.
  for (const CivilTime c : {CivilTime{2250, 1, 1}, CivilTime{1990, 6, 1}, CivilTime{2201, 1, 1}}) {
    SCOPED_TRACE(c.year);
    raw = Clock::FromUtc(c).value();
    EXPECT_EQ(Clock::Now(), first);
    Clock::Trust(raw);
    EXPECT_EQ(Clock::Trusted(), first);
  }
  raw = first + hours(1);
  EXPECT_EQ(Clock::Now(), first + hours(1));
}

TEST_F(ClockTest, AnImplausibleFirstReadingIsHeldInsideTheWindowAndTrustsNothing) {
  raw = Clock::FromUtc({2250, 1, 1}).value();
  EXPECT_TRUE(Clock::Plausible(Clock::Now()));
  // Now has no mark to fall back on here but must still return a time. Recording that time as
  // trusted would hold back later, correct readings that are earlier.
  EXPECT_FALSE(Clock::HasTrusted());
}

// The system clock is read in whole seconds before it becomes a time point: set to 1600 it
// used to come out as 2184 and hold the game's clock there for good.
TEST_F(ClockTest, SystemReadingsOutsideTheWindowAreRefusedBeforeTheyCanWrap) {
  const std::int64_t year1600 = -11'676'096'000;  // 1600-01-01 in seconds since 1970
  const std::int64_t year3000 = 32'503'680'000;
  EXPECT_FALSE(Clock::FromUnixTime(year1600, 0).has_value());
  EXPECT_FALSE(Clock::FromUnixTime(year3000, 0).has_value());
  // The second argument is nanoseconds within the second, so it must stay below 1'000'000'000. The
  // seconds are valid: they are the fixture's own 2021-03-07 14:05:09 UTC, as the next check
  // shows.
  EXPECT_FALSE(Clock::FromUnixTime(1'615'125'909, 1'000'000'000).has_value());
  EXPECT_EQ(Clock::FromUnixTime(1'615'125'909, 0), raw);
}

TEST_F(ClockTest, TimeAwayIsNeverNegative) {
  // The time of leaving comes first and the time of return second. A return two hours too early
  // gives 0, not -7200.
  EXPECT_EQ(Clock::SecondsAway(raw, raw - hours(2)), 0.0);
  EXPECT_EQ(Clock::SecondsAway(raw, raw + seconds(90)), 90.0);
}

TEST_F(ClockTest, LocalTimeFollowsTheSetOffset) {
  Clock::SetLocalOffset(hours(-10));
  EXPECT_EQ(Clock::ToLocal(raw), (CivilTime{2021, 3, 7, 4, 5, 9}));
  Clock::SetLocalOffset(hours(11));
  // 14:05:09 plus eleven hours passes midnight, so the day must carry over to the 8th as well.
  EXPECT_EQ(Clock::ToLocal(raw), (CivilTime{2021, 3, 8, 1, 5, 9}));
}

}  // namespace
