// The headless player: a script of player actions, one per line, run against a Runtime at a
// fixed 1/60 s step. The format is in README.md ("Scripted play").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/math/vec.h"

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

  [[nodiscard]] const std::vector<Action>& Actions() const { return actions_; }

 private:
  bool Execute(engine::Runtime& runtime, const Action& action, ScriptFailure& failure);
  void Frames(engine::Runtime& runtime, int frames);
  void Seconds(engine::Runtime& runtime, double seconds);
  [[nodiscard]] static engine::Vec2 ToScreen(engine::Runtime& runtime, double x, double y);

  std::vector<Action> actions_;
  bool stopped_ = false;
};

// The interface of a scene as JSON: every object holding a widget, in scene order, with its
// path, whether it is active in the hierarchy, its widgets, and (where they apply) text,
// interactable and fill.
[[nodiscard]] engine::Json DumpUi(engine::Scene& scene);

}  // namespace app
