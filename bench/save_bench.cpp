// Save and load cost of a whole game: the table a real save holds (the site as a building file
// of the largest shipped building, balances, the trusted time), sealed and written as the store
// does, then opened and read back. Also the whole save store round trip through the data folder
// with every participant of the game scene.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"
#include "scene/game_scene.h"

namespace {

using namespace cobbleton;

SaveTable GameTable() {
  SaveTable table;
  table.Set("timeLeft", std::string("2026:12:22:21:0:0"));
  table.Set("trustedTime", std::string("2026:12:22:21:0:0"));
  table.Set("buildProgress", engine::Files::ReadResource("Buildings/greathall.json").value_or(""));
  table.Set("currentBuildID", 7);
  table.Set("buildingCompleted", false);
  table.Set("resources", std::string("123456.5,20"));
  return table;
}

void SealAndWrite(benchmark::State& state) {
  const SaveTable table = GameTable();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string file = SealSaveFile(table);
    bytes = file.size();
    benchmark::DoNotOptimize(file);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(SealAndWrite);

void OpenAndRead(benchmark::State& state) {
  const std::string file = SealSaveFile(GameTable());
  for (auto _ : state) {
    auto result = OpenSaveFile(file);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(OpenAndRead);

// The store's Save with every participant of the game scene (the site writes its building
// file), including the atomic write and the backup copy.
void GameSave(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "cobbleton-save-bench";
  std::filesystem::remove_all(dir);
  engine::Files::SetDataDir(dir);
  engine::Log::SetQuiet(true);  // "Saving!" on every iteration
  engine::Runtime runtime(7);
  std::vector<std::string> problems;
  if (!RegisterGameScenes(runtime, GameOptions{}, problems)) {
    state.SkipWithError("content cannot be played");
    return;
  }
  runtime.RunFrames(30, 1.0 / 30.0);
  for (auto _ : state) benchmark::DoNotOptimize(SaveManager::Instance()->Save());
  engine::Log::SetQuiet(false);
  engine::Files::SetDataDir({});
  std::filesystem::remove_all(dir);
}
BENCHMARK(GameSave)->Unit(benchmark::kMillisecond);

}  // namespace
