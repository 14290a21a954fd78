/*
 * Translates SDL events into engine input. Handle queues pointer, wheel, key and text events at
 * once, but gathers fingers in touches_, which EndEvents hands over once a frame. Handle must
 * therefore see the frame's events before EndEvents runs.
 */
#include "platform/input_map.h"

#include <algorithm>

namespace platform {

using engine::Key;

std::optional<Key> MapKey(SDL_Keycode key) {
  // The range cases add an offset, so the engine's letters, digits and function keys must be
  // numbered consecutively: SDLK_c is 2 past SDLK_a and gives Key::A + 2.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (key - SDLK_KP_1));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Control;
    // SDL numbers keypad 0 after keypad 9, so it cannot join the keypad range above.
    case SDLK_KP_0: return Key::Num0;
    default: return std::nullopt;
  }
}

bool InputMapper::Handle(const SDL_Event& e, engine::Input& input, engine::Vec2 window) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      input.QueuePointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Other buttons are reported as handled but queue nothing.
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      input.QueuePointerButton({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                               e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_MOUSEWHEEL:
      input.QueueWheel(e.wheel.preciseY);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, so a held key queues a single press; repeated characters still
      // arrive as text.
      if (e.key.repeat) return true;
      if (auto k = MapKey(e.key.keysym.sym)) input.QueueKey(*k, e.type == SDL_KEYDOWN);
      return true;
    case SDL_TEXTINPUT:
      input.QueueText(e.text.text);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int id = static_cast<int>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window: x = 0.25 in a window 800 wide
      // becomes 200.
      const engine::Vec2 p{e.tfinger.x * window.x, e.tfinger.y * window.y};
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const engine::Touch& t) { return t.id == id; });
      if (e.type == SDL_FINGERDOWN) {
        if (it == touches_.end()) touches_.push_back({id, p, engine::TouchPhase::Began});
      } else if (it != touches_.end()) {
        // A finger that lands and moves within one frame stays Began but carries its newest
        // position.
        it->position = p;
        // A touch that began and ended between two frames still shows its end.
        it->phase = e.type == SDL_FINGERUP ? engine::TouchPhase::Ended
                    : it->phase == engine::TouchPhase::Began ? engine::TouchPhase::Began
                                                             : engine::TouchPhase::Moved;
      }
      touchesChanged_ = true;
      return true;
    }
    default: return false;
  }
}

// The handover comes before the ageing, so an Ended touch is passed on once and then erased.
void InputMapper::EndEvents(engine::Input& input) {
  // Handed over every frame: a touch that has stopped moving must read stationary again.
  input.SetTouches(touches_);
  touchesChanged_ = false;
  // The engine ages its copy at the latch; keep ours in step so the next change starts from it.
  std::erase_if(touches_, [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Ended; });
  for (auto& t : touches_) t.phase = engine::TouchPhase::Stationary;
}

}  // namespace platform
