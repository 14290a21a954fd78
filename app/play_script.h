// The headless player: a script of player actions, one per line, run against a Runtime at a
// fixed 1/60 s step. The format is in README.md ("Scripted play").
//
// While a script plays, the wall clock (engine::Clock, which the save store reads) is the
// script's own: it starts at the clock's time when the script starts and moves only with the
// script, 1/60 s a frame. After `pause` the game is not stepped, as on a phone in the
// background: a `wait` moves the clock alone, and `resume` goes through the application's
// resume, so the save store counts the time away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/math/vec.h"
#include "engine/time/clock.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace app {

struct ScriptFailure {
  int line = 0;  // 1-based line of the script; 0 when no line is at fault
  std::string message;
};

class PlayScript {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr engine::Vec2 kReference{540, 960};
  // The largest numbers a script takes (README.md lists them).
  static constexpr double kMaxWait = 24 * 3600.0;        // a day of play
  static constexpr double kMaxAway = 30 * 24 * 3600.0;   // a wait while paused: a month away
  static constexpr double kMaxGesture = 60;              // a held key or a drag
  // Scripts are a few lines; a larger file is a mistake.
  static constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;

  PlayScript() = default;
  ~PlayScript();  // gives the wall clock back its own source
  PlayScript(const PlayScript&) = delete;
  PlayScript& operator=(const PlayScript&) = delete;

  struct Action {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::vector<double> numbers;  // the numeric arguments, parsed
  };

  // Reads the whole script first, so a typo fails before anything is played.
  bool Parse(std::string_view text, ScriptFailure& failure);
  // Plays the actions in order. Stops at the first failing action, or when the game asks to
  // quit. Returns true when it ran to its end (or to `quit`).
  bool Run(engine::Runtime& runtime, ScriptFailure& failure);
  // Plays `frames` more frames on the script's clock (`play --frames N` after a script).
  void PlayFrames(engine::Runtime& runtime, long long frames);

  [[nodiscard]] const std::vector<Action>& Actions() const { return actions_; }

 private:
  bool Execute(engine::Runtime& runtime, const Action& action, ScriptFailure& failure);
  bool Click(engine::Runtime& runtime, const Action& action, ScriptFailure& failure);
  void Frames(engine::Runtime& runtime, long long frames);
  void Seconds(engine::Runtime& runtime, double seconds);
  [[nodiscard]] static engine::Vec2 ToScreen(engine::Runtime& runtime, double x, double y);
  void StartClock();
  void AdvanceClock(double seconds);

  std::vector<Action> actions_;
  bool stopped_ = false;
  // The clock's source before the script took it over; unset while the script's clock is off.
  std::optional<engine::Clock::Source> outerSource_;
  engine::Clock::TimePoint clockStart_{};
  double clockSeconds_ = 0;
};

// The interface of a scene as JSON: every object holding a widget, in scene order, with its
// path, whether it is active in the hierarchy, its widgets, and (where they apply) text,
// interactable and fill.
[[nodiscard]] engine::Json DumpUi(engine::Scene& scene);

}  // namespace app
