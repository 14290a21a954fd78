// Multicast events and scene-wired action lists.
//
// `Event<Args...>` is the game's multicast delegate: Add returns a token, Remove takes it back,
// Clear drops everyone. Raise calls a snapshot of the handlers taken when the raise begins, so a
// handler may add or remove handlers (itself included) while it runs: additions are called from
// the next raise on, and a handler removed during the raise is not called if it has not run yet.
//
// `ActionList` is the list of actions a scene wires up (a building's completion, a timer's end,
// a button's click). It keeps the listeners the scene bound apart from those added by code, so
// that `RemoveCodeListeners()` drops only the second kind.
//
// A component can tie a subscription to its own life with `Component::Subscribe` (see
// component.h): static events then never call into an object of an old scene.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Lives as long as the event; lets a subscriber that outlives it skip its removal.
  [[nodiscard]] std::weak_ptr<void> Guard() const { return guard_; }

  EventToken Add(Handler handler) {
    const EventToken token = ++lastToken_;
    handlers_.push_back(std::make_shared<Entry>(Entry{token, std::move(handler), true}));
    return token;
  }

  void Remove(EventToken token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->live = false;
        handlers_.erase(it);
        return;
      }
    }
  }

  void Clear() {
    for (auto& e : handlers_) e->live = false;
    handlers_.clear();
  }

  [[nodiscard]] bool Empty() const { return handlers_.empty(); }
  [[nodiscard]] std::size_t Count() const { return handlers_.size(); }

  void Raise(Args... args) const {
    if (handlers_.empty()) return;
    const auto snapshot = handlers_;
    for (const auto& e : snapshot) {
      if (e->live) e->handler(args...);
    }
  }

 private:
  struct Entry {
    EventToken token;
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> handlers_;
  EventToken lastToken_ = 0;
  std::shared_ptr<int> guard_ = std::make_shared<int>(0);
};

class ActionList {
 public:
  using Action = std::function<void()>;

  // Listeners the scene binds when it wires itself up. They stay through RemoveCodeListeners.
  void AddSceneListener(Action action) { sceneListeners_.push_back(std::move(action)); }
  // Listeners added by game code at run time.
  void AddListener(Action action) { codeListeners_.push_back(std::move(action)); }
  void RemoveCodeListeners() { codeListeners_.clear(); }
  void RemoveAll() {
    sceneListeners_.clear();
    codeListeners_.clear();
  }

  [[nodiscard]] std::size_t SceneListenerCount() const { return sceneListeners_.size(); }
  [[nodiscard]] std::size_t CodeListenerCount() const { return codeListeners_.size(); }
  [[nodiscard]] bool Empty() const { return sceneListeners_.empty() && codeListeners_.empty(); }

  // Scene-bound listeners first, then code-added ones, each in the order added. Like an event's
  // raise, it calls a snapshot: listeners added while it runs are called next time.
  void Invoke() const {
    if (Empty()) return;
    const auto scene = sceneListeners_;
    const auto code = codeListeners_;
    for (const auto& a : scene) a();
    for (const auto& a : code) a();
  }

 private:
  std::vector<Action> sceneListeners_;
  std::vector<Action> codeListeners_;
};

}  // namespace engine
