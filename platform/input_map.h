// SDL events into the engine's input queue: mouse and touch to the pointer and touches, the
// wheel, keys, typed text. The mouse events SDL makes from touches are the pointer's; touches
// also arrive as touches.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/input/input.h"

namespace platform {

// The engine key of an SDL key, or nullopt for keys the game does not use. The phone's back
// button is Escape.
std::optional<engine::Key> MapKey(SDL_Keycode key);

class InputMapper {
 public:
  // Queues what the event means for the game; returns true when it was an input event.
  bool Handle(const SDL_Event& event, engine::Input& input, engine::Vec2 windowSize);
  // After the events of a frame: hands the touch list over and ages it as the engine does.
  void EndEvents(engine::Input& input);

 private:
  std::vector<engine::Touch> touches_;
  bool touchesChanged_ = false;
};

}  // namespace platform
