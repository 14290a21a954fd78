/*
 * Runs coroutines that wait for a frame, a time or a condition, and reuses their memory. Start
 * runs a routine at once up to its first wait, where Suspend writes the innermost frame and the
 * wake condition into the routine's shared state. ResumeDue resumes that frame when Due agrees. A
 * finished child passes control back to its parent; the outermost routine sets done. Collect
 * recycles finished records after the resume pass.
 */
#include "engine/scene/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {
// Clock sums of fixed steps land a hair below round numbers; a wait of 1 s at 1/60 s steps must
// end on the 60th frame, not the 61st.
constexpr double kClockTolerance = 1e-9;
}  // namespace

namespace {
// Frames by size class of 64 bytes up to 4 KiB; larger ones go to the heap directly. Frame
// thread only, like every routine.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;

struct FramePool {
  std::vector<void*> lists[kFrameClasses];
  ~FramePool() {
    for (auto& list : lists)
      for (void* frame : list) ::operator delete(frame);
  }
};

std::vector<void*>& FreeFrames(std::size_t sizeClass) {
  static FramePool pool;
  return pool.lists[sizeClass];
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  // Rounds up to a class: 100 bytes give (100 + 63) / 64 = 2, a block of 128 bytes. The largest
  // class kept is 63, or 4032 bytes. operator delete must work out the same class, or a block
  // could later be handed to a frame it cannot hold.
  const std::size_t c = (size + kFrameClass - 1) / kFrameClass;
  if (c >= kFrameClasses) return ::operator new(size);
  auto& free = FreeFrames(c);
  if (free.empty()) return ::operator new(c * kFrameClass);
  void* frame = free.back();
  free.pop_back();
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = (size + kFrameClass - 1) / kFrameClass;
  if (c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  // push_back may need memory and throw, which must not leave a noexcept function.
  try {
    FreeFrames(c).push_back(frame);
  } catch (...) {
    ::operator delete(frame);  // no room to keep it: give it back
  }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // An exception in a child sets cancelled before this runs, so its parent is not resumed and the
  // whole chain ends. noop_coroutine then returns control to whoever called resume().
  if (p.continuation && !(p.state && p.state->cancelled)) return p.continuation;
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
  if (state) state->cancelled = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = handle_.promise();
  // Child and parent share one state, so a wait inside the child makes the child the leaf, and the
  // scheduler resumes it directly. Returning its handle starts it at once, in the same frame.
  child.state = parent.promise().state;
  child.continuation = parent;
  return handle_;
}

namespace {
void Suspend(Routine::Handle h, WaitKind kind, double wakeAt) {
  RoutineState* s = h.promise().state;
  s->leaf = h;
  s->wait = kind;
  s->wakeAt = wakeAt;
  // Due refuses a resume in this same frame, so even a wait of 0 seconds lasts until the next one.
  s->frameSuspended = s->time->frameCount;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, WaitKind::NextFrame, 0); }
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Suspend(h, WaitKind::GameSeconds, h.promise().state->time->time + seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
  Suspend(h, WaitKind::RealSeconds, h.promise().state->time->unscaledTime + seconds);
}
void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  Suspend(h, WaitKind::Until, 0);
  h.promise().state->until = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : states_) {
    if (s->top) s->top.destroy();
  }
}

std::uint64_t RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle top = routine.Release();
  if (!top) return 0;
  // Records are reused: a builder starts routines all the time.
  std::unique_ptr<RoutineState> state;
  if (spare_.empty()) {
    state = std::make_unique<RoutineState>();
  } else {
    state = std::move(spare_.back());
    spare_.pop_back();
    *state = RoutineState{};
  }
  state->id = ++nextId_;
  state->owner = owner;
  state->time = &time_;
  state->top = top;
  state->top.promise().state = state.get();
  state->leaf = state->top;
  RoutineState* s = state.get();
  // Listed before the first resume, so that a StopAll from inside the body finds it. The body may
  // also start routines and make states_ grow; s stays valid because the record itself does not
  // move.
  states_.push_back(std::move(state));
  byOwner_[owner].push_back(s);
  s->running = true;
  s->leaf.resume();
  s->running = false;
  if (s->done || s->cancelled) {
    s->top.destroy();
    s->top = {};
    s->done = true;
    return 0;
  }
  return s->id;
}

bool RoutineScheduler::Due(const RoutineState& s) const {
  if (time_.frameCount <= s.frameSuspended) return false;
  switch (s.wait) {
    case WaitKind::Running: return false;
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return time_.time + kClockTolerance >= s.wakeAt;
    case WaitKind::RealSeconds: return time_.unscaledTime + kClockTolerance >= s.wakeAt;
    case WaitKind::Until: return !s.until || s.until();
  }
  return false;
}

void RoutineScheduler::ResumeDue() {
  // Routines started during this pass lie past count and are left for a later frame.
  const std::size_t count = states_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState* s = states_[i].get();
    if (s->done || s->cancelled || !Due(*s)) continue;
    s->wait = WaitKind::Running;
    s->until = nullptr;
    s->running = true;
    s->leaf.resume();
    s->running = false;
    if (s->cancelled || s->done) Cancel(*s);
  }
  Collect();
}

void RoutineScheduler::Cancel(RoutineState& s) {
  s.cancelled = true;
  // A frame must not be destroyed while its code runs, so a routine that stops itself goes on to
  // its next suspension or its end; Start or ResumeDue then destroys it.
  if (!s.running && s.top) {
    s.top.destroy();
    s.top = {};
    s.done = true;
  }
}

void RoutineScheduler::Stop(std::uint64_t id) {
  for (auto& s : states_) {
    if (s->id == id) Cancel(*s);
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  const auto found = byOwner_.find(owner);
  if (found == byOwner_.end()) return;
  std::vector<RoutineState*>& list = found->second;
  // A stopped frame's destructors may start another routine of the same owner: that one is
  // stopped too. The list keeps its room for the owner's next routines.
  while (!list.empty()) {
    std::vector<RoutineState*> batch;
    batch.swap(list);
    for (RoutineState* s : batch) Cancel(*s);
    if (list.empty()) {
      batch.clear();
      list.swap(batch);
    }
  }
}

void RoutineScheduler::Forget(const Component* owner) {
  StopAll(owner);
  // A later component at the same address must not find the old list. Records still waiting for
  // Collect then have no list, which Unlist accepts.
  byOwner_.erase(owner);
}

void RoutineScheduler::Collect() {
  auto keep = states_.begin();
  for (auto& s : states_) {
    // Closes the gaps in place and keeps the order: A, B, C with B done becomes A, C, and B's
    // record goes to spare_.
    if (s->done && !s->running) {
      s->until = nullptr;
      Unlist(*s);
      spare_.push_back(std::move(s));
    } else {
      *keep++ = std::move(s);
    }
  }
  states_.erase(keep, states_.end());
}

void RoutineScheduler::Unlist(const RoutineState& s) {
  const auto found = byOwner_.find(s.owner);
  if (found == byOwner_.end()) return;  // its owner is gone
  auto& list = found->second;
  if (const auto it = std::find(list.begin(), list.end(), &s); it != list.end()) list.erase(it);
}

std::size_t RoutineScheduler::ActiveCount() const {
  std::size_t n = 0;
  for (const auto& s : states_) n += (!s->done && !s->cancelled) ? 1 : 0;
  return n;
}

std::size_t RoutineScheduler::ActiveCount(const Component* owner) const {
  std::size_t n = 0;
  for (const auto& s : states_) n += (s->owner == owner && !s->done && !s->cancelled) ? 1 : 0;
  return n;
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  for (const auto& s : states_) {
    // A routine that is waiting counts as running here; the id of a collected one is no longer
    // found and gives false.
    if (s->id == id) return !s->done && !s->cancelled;
  }
  return false;
}

}  // namespace engine
