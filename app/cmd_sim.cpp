// `cobbleton sim`: fast-forward play by the autoplayer, headless. See sim_run.h.
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "app/commands.h"
#include "app/sim_run.h"
#include "engine/core/log.h"
#include "engine/files/files.h"

namespace app {

namespace {

struct SimArgs {
  double minutes = 10;
  int builders = 2;
  std::uint64_t seed = 1;
  std::string dataDir;
  bool json = false;
};

int RunSimCommand(const SimArgs& a) {
  namespace fs = std::filesystem;
  // Without a data folder the run plays in a fresh folder of its own that goes with it: a
  // simulation never touches the player's save.
  fs::path folder;
  bool throwaway = false;
  if (a.dataDir.empty()) {
    folder = fs::temp_directory_path() / ("cobbleton-sim-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    throwaway = true;
  } else {
    folder = a.dataDir;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  engine::Files::SetDataDir(folder);
  engine::Log::SetMinimumPrinted(engine::LogLevel::Warning);

  SimOptions options;
  options.minutes = a.minutes;
  options.builders = a.builders;
  options.seed = a.seed;
  const bool live = ::isatty(STDOUT_FILENO) != 0;
  SimSummary summary;
  const bool ok = RunSim(options, std::cout, live, summary);
  engine::Files::SetDataDir({});
  if (throwaway) fs::remove_all(folder, ec);
  if (!ok) return 1;
  if (a.json) {
    std::cout << summary.ToJson().dump() << "\n";
  } else {
    std::cout << "Played " << summary.gameSeconds / 60 << " minutes in " << summary.wallSeconds << " s: "
              << summary.buildingsCompleted << " buildings completed, " << summary.blocksDug << " blocks dug, "
              << summary.blocksBuilt << " built, gold " << summary.gold << "\n";
  }
  return 0;
}

}  // namespace

void AddSimCommand(CLI::App& cli, int& status) {
  auto* cmd = cli.add_subcommand("sim", "Fast-forward play by an autoplayer, headless");
  auto args = std::make_shared<SimArgs>();
  cmd->add_option("--minutes", args->minutes, "Minutes of play (1800 frames of 1/30 s each)")
      ->check(CLI::Range(0.0, 1e6));
  cmd->add_option("--builders", args->builders, "Slot builders on the site")->check(BuilderCount());
  cmd->add_option("--seed", args->seed, "Seed of the game's random numbers");
  cmd->add_option("--data-dir", args->dataDir, "Data folder: an existing game there is continued and saved");
  cmd->add_flag("--json", args->json, "End with one JSON summary line");
  cmd->callback([args, &status] { status = RunSimCommand(*args); });
}

}  // namespace app
