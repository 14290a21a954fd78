#include "site/building_reads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

#include "site/building_data.h"

namespace cobbleton {

BuildingRead::BuildingRead(std::function<BuildingParse()> make) : make_(std::move(make)) {}

BuildingRead::BuildingRead(BuildingParse made) : parse_(std::make_shared<const BuildingParse>(std::move(made))) {
  std::call_once(once_, [] {});
}

std::shared_ptr<const BuildingParse> BuildingRead::Get() const {
  std::call_once(once_, [this] {
    parse_ = std::make_shared<const BuildingParse>(make_());
    make_ = nullptr;
  });
  return parse_;
}

namespace {

// The threads that make the reads handed to ReadBehind, started at the first hand-over and
// kept (asleep when there is nothing to read) until the program ends, when they finish the read
// in hand and stop.
class ReadWorkers {
 public:
  ~ReadWorkers() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Add(const std::vector<std::shared_ptr<const BuildingRead>>& reads) {
    {
      const std::lock_guard lock(mutex_);
      if (!Started()) return;  // each is made where it is first needed
      for (const auto& read : reads) queue_.emplace_back(read);
    }
    wake_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
  }

 private:
  // At most a few threads: the files are read while the game plays, on a machine it shares.
  static constexpr unsigned kMostThreads = 8;

  // Starts the threads on the first call; false when none could be had. Under the lock.
  bool Started() {
    if (!triedStart_) {
      triedStart_ = true;
      const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 2u, kMostThreads + 1) - 1;
      try {
        while (threads_.size() < wanted) threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // As many as could be had; none at all leaves every read to its first reader.
      }
    }
    return !threads_.empty();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      std::shared_ptr<const BuildingRead> read = queue_.front().lock();
      queue_.pop_front();
      ++busy_;
      lock.unlock();
      if (read) (void)read->Get();
      read.reset();  // the last holder may be this thread: the read goes here
      lock.lock();
      --busy_;
      if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::weak_ptr<const BuildingRead>> queue_;
  int busy_ = 0;
  bool stop_ = false;
  bool triedStart_ = false;
  std::vector<std::thread> threads_;
};

ReadWorkers& Workers() {
  static ReadWorkers workers;
  return workers;
}

}  // namespace

void ReadBehind(const std::vector<std::shared_ptr<const BuildingRead>>& reads) { Workers().Add(reads); }

void WaitForReadsBehind() { Workers().Wait(); }

}  // namespace cobbleton
