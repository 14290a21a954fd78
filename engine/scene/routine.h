// Timed routines: C++20 coroutines that belong to a component.
//
//   Routine Component::Blink() {
//     while (true) {
//       Toggle();
//       co_await WaitSeconds(0.5);      // game time: follows the time scale
//       co_await WaitRealSeconds(1);    // real time: ignores it
//       co_await NextFrame();
//       co_await OtherRoutine();        // runs another routine as a step of this one
//     }
//   }
//   StartRoutine(Blink());
//
// StartRoutine runs the routine at once up to its first wait, in the caller's frame. The frame
// loop resumes waiting routines after the frame updates. A wait never ends in the frame it began
// (a wait of 0 seconds ends next frame). Routines stop when their component's object is
// deactivated or destroyed, or on StopAllRoutines(); a stopped routine's frame is destroyed
// at its current wait, so code after that wait never runs.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
struct Time;
struct RoutineState;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Routine frames come from a recycling pool: a builder starts two routines per block, and
    // the frame loop should not call the heap for them once play is under way.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine from another routine runs it to its end as one step.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind { Running, NextFrame, GameSeconds, RealSeconds, Until };

// Scheduler record of one started routine (internal to the scene).
struct RoutineState {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  const Time* time = nullptr;
  Routine::Handle top;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::Running;
  double wakeAt = 0;
  std::uint64_t frameSuspended = 0;
  std::function<bool()> until;
  bool running = false;
  bool cancelled = false;
  bool done = false;
};

// Awaitables. Use them only inside a Routine.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitRealSeconds {
  explicit WaitRealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
// Resumes in the first frame (after this one) in which the predicate holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Owns the routines of one scene. The scene resumes them once per frame.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait. Returns an id for Stop (0 when it already finished).
  std::uint64_t Start(Component* owner, Routine routine);
  void Stop(std::uint64_t id);
  void StopAll(const Component* owner);
  // StopAll for an owner that is going away, which then drops its list.
  void Forget(const Component* owner);
  // Resumes every routine whose wait has ended; routines started meanwhile wait for next frame.
  void ResumeDue();
  [[nodiscard]] std::size_t ActiveCount() const;
  // Routines still running that belong to `owner`.
  [[nodiscard]] std::size_t ActiveCount(const Component* owner) const;
  [[nodiscard]] bool IsRunning(std::uint64_t id) const;

 private:
  void Cancel(RoutineState& s);
  void Collect();
  // Takes a record off its owner's list.
  void Unlist(const RoutineState& s);
  [[nodiscard]] bool Due(const RoutineState& s) const;

  const Time& time_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  std::vector<std::unique_ptr<RoutineState>> spare_;
  // The live records of each owner in start order, so that stopping one component's routines
  // does not walk every routine of the scene (a site of thousands of builders stops them all
  // when a building is done). An owner's entry goes with the owner (Forget).
  std::unordered_map<const Component*, std::vector<RoutineState*>> byOwner_;
  std::uint64_t nextId_ = 0;
};

}  // namespace engine
