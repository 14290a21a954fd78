// Input state of one frame: keys, the pointer (mouse or first touch), touches, the wheel and
// typed text. Backends and scripts queue events between frames; the runner latches them at the
// start of a frame, so a press and a release that land between the same two frames still give
// one "down" and one "up" frame edge.
//
// Screen coordinates are pixels of the window, origin at the top left, y down.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

enum class Key {
  None, Escape, Space, Enter, Backspace, Tab, Up, Down, Left, Right, Shift, Control,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// "Escape", "K", "Num1", ...; also accepts lower case and "Esc".
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // --- queries, valid during a frame ---
  [[nodiscard]] bool GetKey(Key k) const { return held_[Index(k)]; }
  [[nodiscard]] bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  [[nodiscard]] bool GetKeyUp(Key k) const { return up_[Index(k)]; }

  [[nodiscard]] Vec2 PointerPosition() const { return pointer_; }
  [[nodiscard]] bool PointerHeld() const { return pointerHeld_; }
  [[nodiscard]] bool PointerDown() const { return pointerDown_; }
  [[nodiscard]] bool PointerUp() const { return pointerUp_; }
  [[nodiscard]] float Wheel() const { return wheel_; }
  [[nodiscard]] const std::vector<Touch>& Touches() const { return touches_; }
  [[nodiscard]] const std::string& TextTyped() const { return text_; }
  [[nodiscard]] Vec2 ScreenSize() const { return screen_; }

  // --- feeding, between frames (backends and scripts) ---
  void QueueKey(Key k, bool pressed) { queue_.push_back({EventKind::Key, k, {}, pressed, 0, {}}); }
  void QueuePointerMove(Vec2 p) { queue_.push_back({EventKind::Move, Key::None, p, false, 0, {}}); }
  void QueuePointerButton(Vec2 p, bool pressed) {
    queue_.push_back({EventKind::Button, Key::None, p, pressed, 0, {}});
  }
  void QueueWheel(float amount) { queue_.push_back({EventKind::Wheel, Key::None, {}, false, amount, {}}); }
  void QueueText(std::string text) {
    queue_.push_back({EventKind::Text, Key::None, {}, false, 0, std::move(text)});
  }
  void SetTouches(std::vector<Touch> touches) { pendingTouches_ = std::move(touches); }
  void SetScreenSize(Vec2 size) { screen_ = size; }

  // Start of frame: clears last frame's edges and applies the queued events.
  void Latch();

 private:
  enum class EventKind { Key, Move, Button, Wheel, Text };
  struct QueuedEvent {
    EventKind kind;
    Key key;
    Vec2 position;
    bool pressed;
    float wheel;
    std::string text;
  };
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }

  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  Vec2 pointer_;
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  float wheel_ = 0;
  std::string text_;
  std::vector<Touch> touches_, pendingTouches_;
  std::vector<QueuedEvent> queue_;
  Vec2 screen_{540, 960};
};

}  // namespace engine
