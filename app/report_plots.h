// The balance report's plot script and its page (app/report_files.h). The script is made of
// this file's own text and numbers only (the runs' count, seeds and minutes): it reads the
// report's tables by their names relative to the report folder, where gnuplot runs.
#pragma once

#include <string>
#include <vector>

#include "app/report_files.h"

namespace app {

inline constexpr const char* kPlotFiles[] = {"gold_xp.png", "building_time.png", "upgrades.png"};

[[nodiscard]] std::string PlotScript(const std::vector<ReportRun>& runs);
// index.html: the plots, the summary of every run (and their median) and the buildings.
[[nodiscard]] std::string ReportPage(const std::vector<ReportRun>& runs, double minutes);

}  // namespace app
