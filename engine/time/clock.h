// Clock: the wall clock of the game, for everything that outlives a session (save stamps,
// offline time, daily rewards, reminder fire dates). Frame timing never reads it; it uses Time.
//
// Tamper resistance: the clock never reports a time earlier than the latest time it has
// trusted. Every reading is trusted, and the save store keeps the high-water mark with the save
// and hands it back on load (Trust), so turning the device clock back cannot replay offline
// earnings or daily rewards. Turning it forward cannot be told apart from time passing.
//
// Plausible dates: the clock works only with dates from 2000 to 2200. A time point counts in
// nanoseconds and cannot hold a date before 1677 or after 2262 (it would wrap into the other
// end of the range), and a date outside the window is a broken system clock or a changed save,
// never the player's time. Readings outside it are never trusted, and date texts naming one are
// refused.
//
// Instants are UTC; the date text ("2021:3:7:14:5:9") is UTC too, so a change of summer time
// never adds or removes an hour of time away. Calendar days (daily rewards) are local dates,
// from ToLocal.
//
// Tests and the simulator set the source; Reset() restores the system clock and forgets trust.
// Frame thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date and time of day, whole seconds, month and day from 1.
struct CivilTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Source = std::function<TimePoint()>;

  // The first and the last instant the clock takes for real: 2000-01-01 00:00:00 and
  // 2200-12-31 23:59:59 UTC.
  [[nodiscard]] static TimePoint Earliest();
  [[nodiscard]] static TimePoint Latest();
  [[nodiscard]] static bool Plausible(TimePoint t) { return t >= Earliest() && t <= Latest(); }

  // The later of the source's time and the trusted mark; raises the mark to it. A reading
  // outside the plausible window moves nothing: the mark is returned, or, while nothing is
  // trusted yet, the reading moved into the window.
  [[nodiscard]] static TimePoint Now();
  // The latest time trusted so far (the minimum time point before anything is trusted; never
  // an implausible date).
  [[nodiscard]] static TimePoint Trusted();
  // Whether a plausible time has been trusted (a reading or a mark from a save).
  [[nodiscard]] static bool HasTrusted() { return Plausible(Trusted()); }
  // Raises the trusted mark to `t`; an earlier or implausible `t` changes nothing.
  static void Trust(TimePoint t);
  // The instant of a system clock reading in seconds and nanoseconds since 1970, or nullopt
  // outside the plausible window (a clock set to 1600 must not wrap into 2184).
  [[nodiscard]] static std::optional<TimePoint> FromUnixTime(std::int64_t seconds, std::int64_t nanoseconds);

  // Where raw time comes from; an empty source means the system clock.
  static void SetSource(Source source);
  // The source set now (empty: the system clock), so a caller can put it back.
  [[nodiscard]] static Source GetSource();
  // System clock, nothing trusted, system time zone.
  static void Reset();

  // Seconds from `from` to `to`, fractional, negative when `to` is earlier.
  [[nodiscard]] static double SecondsBetween(TimePoint from, TimePoint to);
  // Seconds from `from` to `to`, never negative: time away from the game.
  [[nodiscard]] static double SecondsAway(TimePoint from, TimePoint to);

  // --- calendar ---
  [[nodiscard]] static CivilTime ToUtc(TimePoint t);
  // nullopt unless every field names a real date and time (30 February, hour 24 are refused)
  // that a time point can hold (no wrap).
  [[nodiscard]] static std::optional<TimePoint> FromUtc(const CivilTime& c);
  // Local calendar time: the system zone, or the fixed offset from SetLocalOffset.
  [[nodiscard]] static CivilTime ToLocal(TimePoint t);
  static void SetLocalOffset(std::optional<std::chrono::seconds> offsetFromUtc);

  // Date text: year:month:day:hour:minute:second of the UTC time, no leading zeros.
  [[nodiscard]] static std::string FormatDateText(TimePoint t);
  // The instant of a date text, or nullopt unless it has exactly six decimal parts that name a
  // valid, plausible date and time.
  [[nodiscard]] static std::optional<TimePoint> ParseDateText(std::string_view text);
};

}  // namespace engine
