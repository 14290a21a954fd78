// What moving on to the next building costs on the frame: the game scene with a finished
// 30 x 30 x 60 site (54,000 blocks) in place of the first building, the site moved on, then
// three seconds of 1/30 s steps (the fade to covered, the old site cleared and the next
// building laid out under cover, the fade back), each step timed; the large site has had its
// first frame before the move. Per run:
//
//   LargeSiteNextBuilding   max_ms, the longest step; over_4ms, the steps longer than 4 ms;
//                           the iteration time is the sum of the steps
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "large_site.h"

namespace {

using namespace cobbleton;

void LargeSiteNextBuilding(benchmark::State& state) {
  double longest = 0, over = 0;
  for (auto _ : state) {
    bench_support::LargeSiteGame game(true, "cobbleton-next-building-bench");
    DigManager* site = DigManager::Instance();
    if (!game.LaidOut() || site == nullptr || !site->Completed()) {
      state.SkipWithError("the finished large site could not be laid out");
      return;
    }
    // The large site's first frame (its blocks' first Start) is its own lay-out's, not the move's.
    game.GetRuntime().Step(1.0 / 30.0);
    const int before = site->BuildID();
    site->StartNextBuilding();
    double total = 0;
    for (int i = 0; i < 90; ++i) {
      const auto start = std::chrono::steady_clock::now();
      game.GetRuntime().Step(1.0 / 30.0);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      total += ms;
      longest = std::max(longest, ms);
      over += ms > 4 ? 1 : 0;
    }
    if (site->BuildID() != before + 1) state.SkipWithError("the site did not move on");
    state.SetIterationTime(total / 1e3);
  }
  state.counters["max_ms"] = longest;
  state.counters["over_4ms"] = benchmark::Counter(over, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LargeSiteNextBuilding)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
