// Editor scripts: a sequence of editor actions, one per line, that drives a BuildingEditor the
// way its interface would (the fields, the buttons, a drag of the mouse over cells). `cobbleton
// edit --script S` plays one, headless or in the window (an action a frame there), so a
// building can be made and saved without a hand on the mouse. The format is in README.md
// ("Making a building in the editor").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cobbleton {

class BuildingEditor;

class EditorScript {
 public:
  struct Action {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
  };

  // Reads the whole script first, so a typo fails before anything is done: false with `why`
  // ("LINE: message").
  bool Parse(std::string_view text, std::string& why);

  // Runs the next action on `editor`; false with `why` ("LINE: message") when it could not be
  // done. A `wait N` action asks for N frames before the next (WaitFrames).
  bool Step(BuildingEditor& editor, std::string& why);
  [[nodiscard]] bool Done() const { return next >= actions.size(); }
  // Frames the last `wait` asked for; the caller counts them down.
  [[nodiscard]] int WaitFrames() const { return waitFrames; }

  [[nodiscard]] const std::vector<Action>& Actions() const { return actions; }

 private:
  std::string Do(BuildingEditor& editor, const Action& a);

  std::vector<Action> actions;
  std::size_t next = 0;
  int waitFrames = 0;
};

}  // namespace cobbleton
