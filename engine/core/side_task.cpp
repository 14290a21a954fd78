/*
 * Gives a function a thread of its own, which Join or the destructor waits for. ForEachOnCores
 * runs one loop on such helpers and on the calling thread, all drawing indices from a shared
 * atomic counter.
 */
#include "engine/core/side_task.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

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

void ForEachOnCores(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto take = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // Declared after `next` and `take`, so destroyed first: the helpers are joined while the counter
  // they refer to still exists.
  std::vector<std::unique_ptr<SideTask>> helpers;
  for (std::size_t k = 1; k < std::min(cores, count); ++k) helpers.push_back(std::make_unique<SideTask>(take));
  take();
}  // every helper joined

}  // namespace engine
