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

  // Lives as long as the event; lets a subscriber that outlives it skip its removal. Made when
  // first asked for: most events (one on every block of a site) are never asked.
  [[nodiscard]] std::weak_ptr<void> Guard() const {
    if (!guard_) guard_ = std::make_shared<int>(0);
    return guard_;
  }

  EventToken Add(Handler handler) {
    const EventToken token = ++lastToken_;
    handlers_.push_back(std::make_unique<Entry>(Entry{token, std::move(handler), true}));
    ++liveCount_;
    return token;
  }

  void Remove(EventToken token) {
    // Tokens grow in the order entries are added and the list keeps that order: a binary
    // search finds the entry (a static event may hold thousands of builders).
    const auto it = std::lower_bound(handlers_.begin(), handlers_.end(), token,
                                     [](const std::unique_ptr<Entry>& e, EventToken t) { return e->token < t; });
    if (it == handlers_.end() || (*it)->token != token || !(*it)->live) return;
    (*it)->live = false;
    --liveCount_;
    // An entry may be running right now; it is dropped once the outermost raise ends.
    if (raising_ != 0) return;
    (*it)->handler = nullptr;
    // Dropping each entry at once would shift the whole list every time; removed entries are
    // swept out together once they outnumber the live ones.
    if (handlers_.size() > 2 * liveCount_) {
      std::erase_if(handlers_, [](const std::unique_ptr<Entry>& e) { return !e->live; });
    }
  }

  void Clear() {
    for (auto& e : handlers_) e->live = false;
    liveCount_ = 0;
    if (raising_ == 0) handlers_.clear();
  }

  [[nodiscard]] bool Empty() const { return liveCount_ == 0; }
  [[nodiscard]] std::size_t Count() const { return liveCount_; }

  // Calls the handlers present when the raise began, in the order added, skipping any removed
  // meanwhile. Allocates nothing: the entries stay put while a raise walks them.
  void Raise(Args... args) const {
    if (liveCount_ == 0) return;
    const std::size_t count = handlers_.size();
    ++raising_;
    for (std::size_t i = 0; i < count; ++i) {
      Entry* e = handlers_[i].get();
      if (e->live) e->handler(args...);
    }
    if (--raising_ == 0 && liveCount_ != handlers_.size()) {
      std::erase_if(handlers_, [](const std::unique_ptr<Entry>& e) { return !e->live; });
    }
  }

 private:
  struct Entry {
    EventToken token;
    Handler handler;
    bool live;
  };
  // Raise is const to its callers, but tidies the list once no raise is walking it.
  mutable std::vector<std::unique_ptr<Entry>> handlers_;
  mutable int raising_ = 0;
  std::size_t liveCount_ = 0;
  EventToken lastToken_ = 0;
  mutable std::shared_ptr<int> guard_;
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
