/*
 * Turns raw key, pointer, wheel, text and touch input into the state that queries read during one
 * frame, and converts keys to and from their names. Latch replays the queued events in arrival
 * order against the held state, which lasts from frame to frame, while edges, wheel and text start
 * afresh. Key names and the state arrays are indexed by the numeric value of Key, so both depend
 * on the order of that enum.
 */
#include "engine/input/input.h"

#include <cctype>

namespace engine {
namespace {
constexpr std::string_view kNames[] = {
    "None", "Escape", "Space", "Enter", "Backspace", "Tab", "Up", "Down", "Left", "Right",
    "Shift", "Control", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Num0", "Num1", "Num2",
    "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9", "F1", "F2", "F3", "F4", "F5",
    "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
// Checks only the count: a name out of the enum's order would still compile and give the wrong
// key.
static_assert(std::size(kNames) == static_cast<std::size_t>(Key::Count));

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  if (SameIgnoringCase(name, "Esc")) return Key::Escape;
  if (SameIgnoringCase(name, "Return")) return Key::Enter;
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
    return static_cast<Key>(static_cast<int>(Key::Num0) + (name[0] - '0'));
  // Starts at 1 so that "None" is not accepted as a key.
  for (std::size_t i = 1; i < std::size(kNames); ++i) {
    if (SameIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < std::size(kNames) ? kNames[i] : "None";
}

void Input::Latch() {
  down_.fill(false);
  up_.fill(false);
  pointerDown_ = pointerUp_ = false;
  wheel_ = 0;
  text_.clear();
  for (auto& e : queue_) {
    switch (e.kind) {
      case EventKind::Key: {
        const auto i = Index(e.key);
        // A repeated press of a held key makes no new edge. A press and release in one queue set
        // both edges and leave the key up.
        if (e.pressed && !held_[i]) down_[i] = true;
        if (!e.pressed && held_[i]) up_[i] = true;
        held_[i] = e.pressed;
        break;
      }
      case EventKind::Move: pointer_ = e.position; break;
      case EventKind::Button:
        pointer_ = e.position;
        if (e.pressed && !pointerHeld_) pointerDown_ = true;
        if (!e.pressed && pointerHeld_) pointerUp_ = true;
        pointerHeld_ = e.pressed;
        break;
      case EventKind::Wheel: wheel_ += e.wheel; break;
      case EventKind::Text: text_ += e.text; break;
    }
  }
  queue_.clear();
  touches_ = pendingTouches_;
  // The pending touches outlive the frame, so a finger with no new report stays down; Began and
  // Ended are each shown for one frame only.
  for (auto& t : pendingTouches_) {
    if (t.phase == TouchPhase::Began) t.phase = TouchPhase::Stationary;
  }
  std::erase_if(pendingTouches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
}

}  // namespace engine
