// SideTask: a long computation that touches nothing else handed to a thread of its own while
// the caller goes on (a save's seal hashed while its entries are read, parts of a large
// building file read at once). Join waits for it; so does the destructor. Where the system has
// no thread to give, the work runs at Join on the caller's thread, so the outcome is the same
// either way. What the work writes is the caller's to read only after Join.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace engine {

class SideTask {
 public:
  // Starts `work` at once on a thread of its own, where one can be had.
  explicit SideTask(std::function<void()> work);
  ~SideTask() { Join(); }
  SideTask(const SideTask&) = delete;
  SideTask& operator=(const SideTask&) = delete;

  // Returns once the work has run (running it here if no thread took it).
  void Join();

 private:
  std::function<void()> work_;  // still to run here: no thread took it
  std::thread thread_;
};

// Runs work(0) .. work(count - 1), each once, on this thread and as many side tasks as the
// machine has further cores, each taking the next index left; returns when all have run. The
// works must touch nothing the others write.
void ForEachOnCores(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace engine
