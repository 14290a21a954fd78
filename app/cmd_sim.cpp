// `cobbleton sim`: fast-forward play by the autoplayer, headless. See sim_run.h.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/commands.h"
#include "app/game_setup.h"
#include "app/report_files.h"
#include "app/session_log.h"
#include "app/sim_run.h"
#include "builders/roster_content.h"
#include "engine/files/files.h"

namespace app {

namespace {

// Minutes a run may ask for: about two years of play.
constexpr double kMaxMinutes = 1e6;

struct SimArgs {
  double minutes = 10;
  int builders = -1;  // not given: the roster and the slots decide
  std::vector<std::string> buildersFrom;  // roster names, one slot each
  std::uint64_t seed = 1;
  double away = 0;
  std::string dataDir;
  bool json = false;
  bool verbose = false;
  bool skipIntro = false;
  std::string report;                // --report DIR
  int reportRuns = 1;                // --report-runs N: seeds seed .. seed + N - 1
  std::vector<std::uint64_t> seeds;  // --seeds LIST
};

// Runs the report may ask for at once.
constexpr int kMaxReportRuns = 100;

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// While alive, an interrupt, a termination or a hang-up only asks the run to stop: it then ends
// as a finished run does (saves, removes its throwaway folder). A second signal acts at once.
// A signal the run was started ignoring (nohup, a background job) stays ignored.
class StopSignals {
 public:
  StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
    }
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  [[nodiscard]] static int Received() { return stopSignal; }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[std::size(kSignals)] {};
};

void PrintSummary(const SimArgs& a, const SimSummary& summary) {
  if (a.json) {
    std::cout << summary.ToJson().dump() << "\n";
  } else {
    std::cout << "Played " << summary.gameSeconds / 60 << " minutes in " << summary.wallSeconds << " s: "
              << summary.buildingsCompleted << " buildings completed, " << summary.blocksDug << " blocks dug, "
              << summary.blocksBuilt << " built, gold " << summary.gold << "\n";
  }
}

// Every name of --builders-from is a roster builder; else the reason, naming it.
std::string CheckRosterNames(const std::vector<std::string>& names) {
  if (names.size() > static_cast<std::size_t>(kMaxBuilders))
    return "--builders-from: at most " + std::to_string(kMaxBuilders) + " builders";
  std::vector<std::string> problems;
  const auto roster = cobbleton::LoadRoster(problems);
  if (!roster) return problems.empty() ? "the roster cannot be read" : problems.front();
  for (const std::string& name : names) {
    bool found = false;
    for (const auto& b : roster->builders) found = found || b.name == name;
    if (!found) return "--builders-from: no roster builder is named \"" + name + "\"";
  }
  return {};
}

// The seeds to play: --seeds, else --report-runs of them from --seed.
std::vector<std::uint64_t> Seeds(const SimArgs& a) {
  if (!a.seeds.empty()) return a.seeds;
  std::vector<std::uint64_t> seeds;
  for (int i = 0; i < a.reportRuns; ++i) seeds.push_back(a.seed + static_cast<std::uint64_t>(i));
  return seeds;
}

// One run with `seed`: 0 when it played and saved; else the exit status.
int PlayOneRun(const SimArgs& a, std::uint64_t seed, SimSummary& summary, BalanceRecord* record) {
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
  engine::Files::SetDataDir(folder);
  if (!PrepareDataFolder("sim")) {
    engine::Files::SetDataDir({});
    if (throwaway) fs::remove_all(folder, ec);
    return 1;
  }
  StartSessionLog(a.verbose);

  SimOptions options;
  options.minutes = a.minutes;
  if (a.builders >= 0) options.builders = a.builders;
  options.buildersFrom = a.buildersFrom;
  options.seed = seed;
  options.awaySeconds = a.away;
  // A game continued from a data folder goes on from the real time; a fresh run starts on the
  // fixed date, so its summary is the same on every machine.
  if (!throwaway) options.clockStart = engine::Clock::Now();
  options.skipIntro = a.skipIntro;
  options.stopRequested = [] { return StopSignals::Received() != 0; };
  options.record = record;
  const bool live = ::isatty(STDOUT_FILENO) != 0;
  const bool ok = RunSim(options, std::cout, live, summary);
  EndSessionLog();
  engine::Files::SetDataDir({});
  if (throwaway) fs::remove_all(folder, ec);
  // A run whose game could not be saved prints no summary: what it played is lost.
  if (!ok) return 1;
  if (summary.stopped) {
    const int signal = StopSignals::Received();
    std::cerr << "cobbleton sim: stopped by signal " << signal << " (" << ::strsignal(signal) << ") after "
              << summary.gameSeconds / 60 << " of " << a.minutes << " minutes of play"
              << (a.report.empty() ? "" : "; no report") << "\n";
    return 128 + signal;
  }
  PrintSummary(a, summary);
  return 0;
}

int RunSimCommand(const SimArgs& a) {
  if (const std::string why = a.buildersFrom.empty() ? "" : CheckRosterNames(a.buildersFrom); !why.empty()) {
    std::cerr << "cobbleton sim: " << why << "\n";
    return 1;
  }
  const std::vector<std::uint64_t> seeds = Seeds(a);
  if (seeds.size() > static_cast<std::size_t>(kMaxReportRuns)) {
    std::cerr << "cobbleton sim: --seeds: at most " << kMaxReportRuns << " runs\n";
    return 1;
  }
  if (seeds.size() > 1 && !a.dataDir.empty()) {
    std::cerr << "cobbleton sim: several runs each play a fresh game; --data-dir takes one run\n";
    return 1;
  }
  if (!a.report.empty() && !PrepareReportFolder(a.report, std::cerr)) return 1;
  // Taken before the throwaway folder exists: a stop that comes while the game loads is held
  // and acted on at the first frame, and the folder still goes with the run.
  StopSignals signals;
  std::vector<ReportRun> runs;
  for (const std::uint64_t seed : seeds) {
    ReportRun& run = runs.emplace_back();
    run.seed = seed;
    if (const int status = PlayOneRun(a, seed, run.summary, a.report.empty() ? nullptr : &run.record); status != 0)
      return status;
  }
  if (a.report.empty()) return 0;
  if (!WriteBalanceReport(a.report, runs, a.minutes, std::cerr)) return 1;
  std::cerr << "cobbleton sim: the report is in " << a.report << "/index.html\n";
  return 0;
}

}  // namespace

void AddSimCommand(CLI::App& cli, int& status) {
  auto* cmd = cli.add_subcommand("sim", "Fast-forward play by an autoplayer, headless");
  auto args = std::make_shared<SimArgs>();
  cmd->add_option("--minutes", args->minutes, "Minutes of play (1800 frames of 1/30 s each)")
      ->check(DecimalNumber(0, kMaxMinutes));
  cmd->add_option("--builders", args->builders,
                  "Development override: every building starts with K basic builders in unlocked slots")
      ->check(WholeNumber(0, kMaxBuilders));
  cmd->add_option("--builders-from", args->buildersFrom,
                  "Development override: one unlocked slot per NAME, each with that roster builder, kept all run")
      ->delimiter(',')
      ->excludes("--builders");
  cmd->add_option("--seed", args->seed, "Seed of the game's random numbers")
      ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
  cmd->add_option("--away", args->away,
                  "The player leaves after every SECONDS of play and comes back SECONDS later (0: never)")
      ->check(DecimalNumber(0, kMaxMinutes * 60));
  cmd->add_option("--data-dir", args->dataDir, "Data folder: an existing game there is continued and saved");
  cmd->add_flag("--json", args->json, "End with one JSON summary line");
  cmd->add_flag("--skip-intro", args->skipIntro, "Start playing at once, without the introduction (benchmarks)");
  auto* report = cmd->add_option("--report", args->report,
                                 "Write a balance report to DIR: tables of every minute and building, plots, index.html");
  cmd->add_option("--report-runs", args->reportRuns, "With --report: N runs, with the seeds from --seed on")
      ->check(WholeNumber(1, kMaxReportRuns))
      ->needs(report);
  cmd->add_option("--seeds", args->seeds, "With --report: one run for each seed of the LIST (1,2,3)")
      ->delimiter(',')
      ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()))
      ->needs(report)
      ->excludes("--seed")
      ->excludes("--report-runs");
  cmd->add_flag("--verbose", args->verbose, "Show every log line on standard error, not only warnings and errors");
  cmd->callback([args, &status] { status = RunSimCommand(*args); });
}

}  // namespace app
