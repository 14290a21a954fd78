// Save and load cost of a whole game: the table a real save holds (the site as a building file
// of the largest shipped building, balances, the trusted time), sealed and written as the store
// does, then opened and read back. Also the whole save store round trip through the data folder
// with every participant of the game scene, on the shipped first building and on a large site.
//
//   SealAndWrite, OpenAndRead   the sealed file of the largest shipped building, in memory
//   GameSave                    a whole save in the game scene (first shipped building); the
//                               time is both parts, counters as for LargeSiteSave
//   LargeSite*                  the game scene with a generated 30 x 30 x 60 site (54,000 blocks)
//                               laid out on it:
//     LargeSiteSave             a whole save: the time is both parts; counter frame_ms is the
//                               store's Save on the frame (the table, handed to the writer),
//                               writer_ms the wait after it for the writer to seal and write
//                               the file and keep the backup
//     LargeSiteTable            the participants' Save alone (the site's text conversion)
//     LargeSiteParticipants     finding the participants in the scene (GetAllSaveable)
//     LargeSiteSeal             sealing the table of that save into the file's bytes
//     LargeSiteWrite            the atomic write of those bytes into the data folder
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime.h"
#include "frame/save_file.h"
#include "frame/save_manager.h"
#include "scene/game_scene.h"
#include "site/building_data.h"
#include "site/dig_manager.h"
#include "large_site.h"

namespace {

using namespace cobbleton;
using bench_support::GameInFolder;
using bench_support::LargeSiteGame;
namespace fs = std::filesystem;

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

// Whole saves of the store, each waited for: frame_ms is the part on the frame (Save, which
// builds the table and hands it over), writer_ms the wait for the writer after it.
void TimedSaves(benchmark::State& state) {
  SaveManager& store = *SaveManager::Instance();
  using Clock = std::chrono::steady_clock;
  double frameSeconds = 0, writerSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    store.Save();
    const auto handedOver = Clock::now();
    if (!store.FinishWriting()) state.SkipWithError("the save could not be written");
    frameSeconds += std::chrono::duration<double>(handedOver - start).count();
    writerSeconds += std::chrono::duration<double>(Clock::now() - handedOver).count();
  }
  state.counters["frame_ms"] = benchmark::Counter(frameSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["writer_ms"] = benchmark::Counter(writerSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(store.SavePath()));
}

// The store's Save with every participant of the game scene (the site writes its building
// file), including the atomic write and the backup.
void GameSave(benchmark::State& state) {
  GameInFolder game("cobbleton-save-bench");
  if (!game.Ok()) {
    state.SkipWithError("content cannot be played");
    return;
  }
  TimedSaves(state);
}
BENCHMARK(GameSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the large site ---

void LargeSiteSave(benchmark::State& state) {
  LargeSiteGame game;
  if (!game.LaidOut()) {
    state.SkipWithError("the large site could not be laid out");
    return;
  }
  TimedSaves(state);
}
BENCHMARK(LargeSiteSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first save after the large site was laid out (the participants are looked for again
// after components came): iteration time is the store's Save on the frame alone.
void LargeSiteFirstSave(benchmark::State& state) {
  LargeSiteGame game;
  DigManager* site = DigManager::Instance();
  if (!game.LaidOut() || site == nullptr) {
    state.SkipWithError("the large site could not be laid out");
    return;
  }
  SaveManager& store = *SaveManager::Instance();
  const BuildingData large = bench_support::LargeSite();
  for (auto _ : state) {
    site->Reset();
    game.GetRuntime().Step(1.0 / 30.0);  // the old blocks go
    if (!site->Load(large)) state.SkipWithError("the large site could not be laid out");
    const auto start = std::chrono::steady_clock::now();
    store.Save();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!store.FinishWriting()) state.SkipWithError("the save could not be written");
  }
}
BENCHMARK(LargeSiteFirstSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void LargeSiteTable(benchmark::State& state) {
  LargeSiteGame game;
  if (!game.LaidOut()) {
    state.SkipWithError("the large site could not be laid out");
    return;
  }
  for (auto _ : state) {
    SaveTable table;
    for (ISaveLoad* p : SaveManager::Instance()->GetAllSaveable()) p->Save(SaveDataWrapper(table));
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(LargeSiteTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargeSiteParticipants(benchmark::State& state) {
  LargeSiteGame game;
  if (!game.LaidOut()) {
    state.SkipWithError("the large site could not be laid out");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SaveManager::Instance()->GetAllSaveable());
}
BENCHMARK(LargeSiteParticipants)->Unit(benchmark::kMillisecond)->UseRealTime();

SaveTable LargeSiteTableOnce() {
  LargeSiteGame game;
  SaveTable table;
  if (!game.LaidOut()) return table;
  for (ISaveLoad* p : SaveManager::Instance()->GetAllSaveable()) p->Save(SaveDataWrapper(table));
  return table;
}

void LargeSiteSeal(benchmark::State& state) {
  const SaveTable table = LargeSiteTableOnce();
  if (table.Size() == 0) {
    state.SkipWithError("the large site could not be laid out");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string file = SealSaveFile(table);
    bytes = file.size();
    benchmark::DoNotOptimize(file);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(LargeSiteSeal)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargeSiteWrite(benchmark::State& state) {
  const SaveTable table = LargeSiteTableOnce();
  if (table.Size() == 0) {
    state.SkipWithError("the large site could not be laid out");
    return;
  }
  const std::string file = SealSaveFile(table);
  const fs::path dir = fs::temp_directory_path() / "cobbleton-save-bench-write";
  fs::remove_all(dir);
  for (auto _ : state) {
    if (!engine::Files::WriteAtomic(dir / "saveData.txt", file)) state.SkipWithError("cannot write");
  }
  fs::remove_all(dir);
}
BENCHMARK(LargeSiteWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
