/*
 * Keeps a wall clock that does not go back while its mark stands, and converts instants to and
 * from calendar fields and date text. Now() takes a reading from Raw(), which asks the installed
 * source or else the system clock, and folds a plausible one into the high-water mark `trusted`.
 * Trust() raises the same mark from outside, and Reset() returns the source, the mark and the
 * local offset to their starting state. ParseDateText() goes through FromUtc() and then the window
 * check, so text is held to a narrower range than FromUtc() accepts by itself.
 */
#include "engine/time/clock.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <vector>

#include <time.h>

namespace engine {
namespace {

using namespace std::chrono;

Clock::Source source;
// The minimum lies below the window, so it doubles as "nothing trusted yet": HasTrusted() fails on
// it, and a plausible reading compares greater.
Clock::TimePoint trusted = Clock::TimePoint::min();
std::optional<seconds> localOffset;

const sys_seconds kEarliest = sys_days{year{2000} / 1 / 1};
const sys_seconds kLatest = sys_days{year{2201} / 1 / 1} - seconds{1};

// The source's time, or the system clock read in whole seconds first, so that a date the time
// point cannot hold is seen as the date it is rather than as its wrapped value. `plausible`
// false means the reading lies outside the window; it is then returned moved into it.
Clock::TimePoint Raw(bool& plausible) {
  if (source) {
    const Clock::TimePoint t = source();
    plausible = Clock::Plausible(t);
    return std::clamp(t, Clock::Earliest(), Clock::Latest());
  }
  // Zeroed first: if the call fails and leaves it alone, the reading is 1970, which the window
  // refuses.
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  const std::optional<Clock::TimePoint> t = Clock::FromUnixTime(ts.tv_sec, ts.tv_nsec);
  plausible = t.has_value();
  if (t) return *t;
  return ts.tv_sec < kEarliest.time_since_epoch().count() ? Clock::Earliest() : Clock::Latest();
}

}  // namespace

Clock::TimePoint Clock::Earliest() { return time_point_cast<system_clock::duration>(kEarliest); }

Clock::TimePoint Clock::Latest() { return time_point_cast<system_clock::duration>(kLatest); }

Clock::TimePoint Clock::Now() {
  bool plausible = false;
  const TimePoint raw = Raw(plausible);
  if (!plausible) return HasTrusted() ? trusted : raw;
  // With the mark at 12:00, a reading of 11:00 returns 12:00, while 12:05 moves the mark and is
  // returned.
  if (raw > trusted) trusted = raw;
  return trusted;
}

Clock::TimePoint Clock::Trusted() { return trusted; }

void Clock::Trust(TimePoint t) {
  if (Plausible(t) && t > trusted) trusted = t;
}

std::optional<Clock::TimePoint> Clock::FromUnixTime(std::int64_t secs, std::int64_t nanos) {
  if (nanos < 0 || nanos >= 1'000'000'000) return std::nullopt;
  // Compared as whole seconds before the conversion below, because far-off seconds multiplied into
  // nanoseconds would overflow.
  if (secs < kEarliest.time_since_epoch().count() || secs > kLatest.time_since_epoch().count()) return std::nullopt;
  return time_point_cast<system_clock::duration>(sys_seconds{seconds{secs}} + nanoseconds{nanos});
}

// The mark stays as it is, so a source that runs behind it does not show in Now() until it catches
// up or Reset() is called.
void Clock::SetSource(Source s) { source = std::move(s); }

Clock::Source Clock::GetSource() { return source; }

void Clock::Reset() {
  source = nullptr;
  trusted = TimePoint::min();
  localOffset.reset();
}

double Clock::SecondsBetween(TimePoint from, TimePoint to) {
  return duration<double>(to - from).count();
}

double Clock::SecondsAway(TimePoint from, TimePoint to) { return std::max(0.0, SecondsBetween(from, to)); }

CivilTime Clock::ToUtc(TimePoint t) {
  // Floor, not truncation: half a second before 1970 becomes -1 s, which is 23:59:59 on 31
  // December 1969.
  const auto secs = floor<seconds>(t);
  const auto days = floor<std::chrono::days>(secs);
  const year_month_day ymd{days};
  const hh_mm_ss hms{secs - days};
  return CivilTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                   static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
                   static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

std::optional<Clock::TimePoint> Clock::FromUtc(const CivilTime& c) {
  // Checked before the chrono types are built, since month and day cannot hold large values
  // faithfully.
  if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31) return std::nullopt;
  if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59) return std::nullopt;
  const year_month_day ymd{year{c.year}, month{static_cast<unsigned>(c.month)}, day{static_cast<unsigned>(c.day)}};
  // Refuses days past the month's end, such as 29 February 2023.
  if (!ymd.ok()) return std::nullopt;
  const sys_seconds s = sys_days{ymd} + hours{c.hour} + minutes{c.minute} + seconds{c.second};
  // Years 1..9999 fit in seconds; in the time point's nanoseconds only about 1678..2261 do.
  if (s < ceil<seconds>(TimePoint::min()) || s > floor<seconds>(TimePoint::max())) return std::nullopt;
  return time_point_cast<system_clock::duration>(s);
}

CivilTime Clock::ToLocal(TimePoint t) {
  // The shifted instant is read as if it were UTC: 23:30 with an offset of 3600 s gives 00:30 on
  // the next day.
  if (localOffset) return ToUtc(t + *localOffset);
  const std::time_t tt = system_clock::to_time_t(t);
  std::tm tm{};
  if (localtime_r(&tt, &tm) == nullptr) return ToUtc(t);
  return CivilTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Clock::SetLocalOffset(std::optional<seconds> offsetFromUtc) { localOffset = offsetFromUtc; }

std::string Clock::FormatDateText(TimePoint t) {
  const CivilTime c = ToUtc(t);
  return std::to_string(c.year) + ":" + std::to_string(c.month) + ":" + std::to_string(c.day) + ":" +
         std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second);
}

std::optional<Clock::TimePoint> Clock::ParseDateText(std::string_view text) {
  int parts[6];
  int count = 0;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = text.find(':', begin);
    const std::string_view part = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    // The count is tested before the write below, so a seventh part is refused instead of landing
    // past the array. Nine digits reach at most 999999999, which fits an int, so the conversion
    // cannot overflow.
    if (count == 6 || part.empty() || part.size() > 9) return std::nullopt;
    for (char ch : part) {
      // Signs and spaces are refused; leading zeros pass, so "03" reads as 3.
      if (ch < '0' || ch > '9') return std::nullopt;
    }
    std::from_chars(part.data(), part.data() + part.size(), parts[count]);
    ++count;
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  if (count != 6) return std::nullopt;
  const std::optional<TimePoint> t = FromUtc(CivilTime{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]});
  if (!t || !Plausible(*t)) return std::nullopt;
  return t;
}

}  // namespace engine
