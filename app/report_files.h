// The files of the balance report (`cobbleton sim --report DIR`), all in DIR:
//   timeline.csv, buildings.csv   one run: its rows (app/balance_report.h); several runs: the
//                                 median of the runs at each minute and for each building, and
//                                 every run's own in seed-S/timeline.csv, seed-S/buildings.csv
//   timeline_spread.csv           each minute: min, q1, median, q3, max of every column
//   buildings_spread.csv          each building: the runs that finished it and the spread of
//                                 its seconds, gold earned and upgrades bought
//   plots.gp, gnuplot.log         the plot script and what gnuplot said
//   gold_xp.png, building_time.png, upgrades.png   the plots
//   index.html                    the plots and the summary of every run
//
// gnuplot runs as a child process with a fixed argument list (no shell) in DIR itself, and the
// script names only the report's own files, relative to DIR: nothing of DIR's path, and no text
// from content or the command line, is ever part of the script. Building names reach the plots
// as data (a column of the CSV), which gnuplot never runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/balance_report.h"
#include "app/sim_run.h"

namespace app {

struct ReportRun {
  std::uint64_t seed = 0;
  SimSummary summary;
  BalanceRecord record;
};

// The name of each build id in the runs. Runs in different test groups climb different
// progressions, so one place may hold different buildings: their names are joined by " / ".
[[nodiscard]] std::map<int, std::string> BuildingNames(const std::vector<ReportRun>& runs);

// Makes `dir` ready before any run plays; false with the reason on `err` when it cannot be
// made or written.
bool PrepareReportFolder(const std::filesystem::path& dir, std::ostream& err);

// Writes every file and runs gnuplot. False, with the reason on `err`, when a file cannot be
// written or the plots cannot be made (gnuplot missing or failing): the tables and index.html
// are written all the same.
bool WriteBalanceReport(const std::filesystem::path& dir, const std::vector<ReportRun>& runs, double minutes,
                        std::ostream& err);

}  // namespace app
