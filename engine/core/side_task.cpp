#include "engine/core/side_task.h"

#include <system_error>
#include <utility>

namespace engine {

SideTask::SideTask(std::function<void()> work) : work_(std::move(work)) {
  try {
    thread_ = std::thread(std::move(work_));
    work_ = nullptr;
  } catch (const std::system_error&) {
    // No thread to be had: Join runs it.
  }
}

void SideTask::Join() {
  if (thread_.joinable()) thread_.join();
  if (work_) std::exchange(work_, nullptr)();
}

}  // namespace engine
