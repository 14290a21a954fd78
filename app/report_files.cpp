/*
 * Writes a balance report into a folder: CSV tables, an HTML page, a gnuplot script and the images
 * gnuplot draws. WriteBalanceReport writes the tables, page and script first and starts gnuplot
 * only when all of them succeeded. With several runs the main tables hold medians, the spread
 * tables hold quartiles and extremes, and each run's own tables go into a folder named after its
 * seed. Shared column lists produce the headers, the rows and the spreads, which keeps them in
 * step. Failures are told on the caller's stream and returned as false.
 */
#include "app/report_files.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/report_plots.h"
#include "engine/files/files.h"

// POSIX leaves this declaration to the program. It is handed to gnuplot so that it inherits the
// environment.
extern char** environ;

namespace app {

namespace fs = std::filesystem;

namespace {

// The shortest text that reads back as the same number, so a row holds what the run held.
std::string Num(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  // to_chars ignores the locale, so the decimal mark is never a comma that would split the CSV
  // field.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A text field: quoted, inner quotes doubled, control characters made spaces.
std::string Field(const std::string& text) {
  // The text a "b" becomes "a ""b""" in the file. The cast to unsigned matters for UTF-8: where
  // char is signed, bytes from 0x80 up are negative and would be replaced as control characters.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += "\"\"";
    else out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return out + "\"";
}

// One quantity of the timeline, by column name.
struct Column {
  const char* name;
  std::function<double(const TimelineRow&)> of;
};

// The order here is the order of the columns in the header, the rows and the spreads. The building
// column must stay last, because TimelineSpreadCsv reads the building's id from columns.back().
const std::vector<Column>& TimelineColumns() {
  static const std::vector<Column> columns = {
      {"gold", [](const TimelineRow& r) { return r.gold; }},
      {"gems", [](const TimelineRow& r) { return r.gems; }},
      {"xp", [](const TimelineRow& r) { return r.xp; }},
      {"level", [](const TimelineRow& r) { return r.level; }},
      {"builders", [](const TimelineRow& r) { return r.builders; }},
      {"dig_power", [](const TimelineRow& r) { return r.upgrades[0]; }},
      {"earning_multiplier", [](const TimelineRow& r) { return r.upgrades[1]; }},
      {"slots", [](const TimelineRow& r) { return r.upgrades[2]; }},
      {"building", [](const TimelineRow& r) { return r.building; }},
  };
  return columns;
}

struct BuildingColumn {
  const char* name;
  std::function<double(const BuildingRow&)> of;
};

const std::vector<BuildingColumn>& BuildingColumns() {
  static const std::vector<BuildingColumn> columns = {
      {"seconds", [](const BuildingRow& b) { return b.seconds; }},
      {"gold_earned", [](const BuildingRow& b) { return b.goldEarned; }},
      {"upgrades_bought", [](const BuildingRow& b) { return b.upgradesBought; }},
  };
  return columns;
}

std::string TimelineHeader() {
  std::string header = "minute,game_seconds";
  for (const Column& c : TimelineColumns()) header += std::string(",") + c.name;
  return header + ",building_name\n";
}

std::string BuildingsHeader() {
  std::string header = "index,name";
  for (const BuildingColumn& c : BuildingColumns()) header += std::string(",") + c.name;
  return header + "\n";
}

std::string TimelineCsv(const BalanceRecord& record) {
  std::string csv = TimelineHeader();
  for (const TimelineRow& r : record.timeline) {
    csv += Num(r.minute) + "," + Num(r.gameSeconds);
    for (const Column& c : TimelineColumns()) csv += "," + Num(c.of(r));
    csv += "," + Field(r.buildingName) + "\n";
  }
  return csv;
}

std::string BuildingsCsv(const BalanceRecord& record) {
  std::string csv = BuildingsHeader();
  for (const BuildingRow& b : record.buildings) {
    csv += std::to_string(b.index) + "," + Field(b.name);
    for (const BuildingColumn& c : BuildingColumns()) csv += "," + Num(c.of(b));
    csv += "\n";
  }
  return csv;
}

std::string SpreadFields(const Spread& s) {
  return "," + Num(s.min) + "," + Num(s.q1) + "," + Num(s.median) + "," + Num(s.q3) + "," + Num(s.max);
}

std::string SpreadHeader(const std::string& name) {
  std::string header;
  for (const char* part : {"min", "q1", "median", "q3", "max"}) header += "," + name + "_" + part;
  return header;
}

// Rows every run has (runs stopped early have fewer).
std::size_t CommonMinutes(const std::vector<ReportRun>& runs) {
  // Runs of 60, 60 and 45 rows give 45, and no runs give 0. SpreadAt indexes every run by row, so
  // this limit keeps it within the shortest one.
  std::size_t rows = runs.empty() ? 0 : runs.front().record.timeline.size();
  for (const ReportRun& run : runs) rows = std::min(rows, run.record.timeline.size());
  return rows;
}

// One timeline row across the runs: its minute, the median game seconds and the spread of
// every column.
struct MinuteSpread {
  double minute = 0, gameSeconds = 0;
  std::vector<Spread> columns;
};

// Needs at least one run and a row below CommonMinutes. The minute is read from the first run and
// stands for all of them.
MinuteSpread SpreadAt(const std::vector<ReportRun>& runs, std::size_t row) {
  MinuteSpread out;
  out.minute = runs.front().record.timeline[row].minute;
  std::vector<double> seconds;
  for (const ReportRun& run : runs) seconds.push_back(run.record.timeline[row].gameSeconds);
  out.gameSeconds = SpreadOf(seconds).median;
  for (const Column& c : TimelineColumns()) {
    std::vector<double> values;
    for (const ReportRun& run : runs) values.push_back(c.of(run.record.timeline[row]));
    out.columns.push_back(SpreadOf(values));
  }
  return out;
}

// Fills two tables in one pass over the rows: the spreads are returned, and the medians replace
// whatever medianCsv held.
std::string TimelineSpreadCsv(const std::vector<ReportRun>& runs, std::string& medianCsv) {
  std::string csv = "minute";
  for (const Column& c : TimelineColumns()) csv += SpreadHeader(c.name);
  csv += "\n";
  medianCsv = TimelineHeader();
  const auto names = BuildingNames(runs);
  for (std::size_t row = 0; row < CommonMinutes(runs); ++row) {
    const MinuteSpread s = SpreadAt(runs, row);
    csv += Num(s.minute);
    medianCsv += Num(s.minute) + "," + Num(s.gameSeconds);
    for (const Spread& spread : s.columns) {
      csv += SpreadFields(spread);
      medianCsv += "," + Num(spread.median);
    }
    // A median of ids need not be a whole number: 3.5 is looked up as building 3. If no run has a
    // building with the resulting id, the name is left empty.
    const auto name = names.find(static_cast<int>(std::floor(s.columns.back().median)));
    medianCsv += "," + Field(name == names.end() ? "" : name->second) + "\n";
    csv += "\n";
  }
  return csv;
}

std::string BuildingsSpreadCsv(const std::vector<ReportRun>& runs, std::string& medianCsv) {
  const auto names = BuildingNames(runs);
  // Grouped by id because runs may hold different buildings; the runs column then tells how many
  // rows each spread rests on. The map keeps ids ascending, and the pointers are into runs, which
  // outlives them.
  std::map<int, std::vector<const BuildingRow*>> byId;
  for (const ReportRun& run : runs)
    for (const BuildingRow& b : run.record.buildings) byId[b.index].push_back(&b);
  std::string csv = "index,name,runs";
  for (const BuildingColumn& c : BuildingColumns()) csv += SpreadHeader(c.name);
  csv += "\n";
  medianCsv = BuildingsHeader();
  for (const auto& [id, rows] : byId) {
    // at() finds every id, since BuildingNames enters each building row of these same runs.
    const std::string head = std::to_string(id) + "," + Field(names.at(id));
    csv += head + "," + std::to_string(rows.size());
    medianCsv += head;
    for (const BuildingColumn& c : BuildingColumns()) {
      std::vector<double> values;
      for (const BuildingRow* b : rows) values.push_back(c.of(*b));
      const Spread s = SpreadOf(values);
      csv += SpreadFields(s);
      medianCsv += "," + Num(s.median);
    }
    csv += "\n";
    medianCsv += "\n";
  }
  return csv;
}

bool Write(const fs::path& path, const std::string& text, std::ostream& err) {
  std::string why;
  if (engine::Files::WriteAtomic(path, text, &why)) return true;
  err << "cobbleton sim: the report file " << path.string() << " " << why << "\n";
  return false;
}

bool WriteTables(const fs::path& dir, const std::vector<ReportRun>& runs, std::ostream& err) {
  std::string timelineMedian, buildingsMedian;
  bool ok = Write(dir / "timeline_spread.csv", TimelineSpreadCsv(runs, timelineMedian), err);
  // Write stands before "&& ok" so that it is called even after an earlier failure; every file is
  // tried and each failure gets its message.
  ok = Write(dir / "buildings_spread.csv", BuildingsSpreadCsv(runs, buildingsMedian), err) && ok;
  // A single run's own tables go straight into the main files, in place of the medians, and no
  // seed folder is needed.
  if (runs.size() == 1) {
    timelineMedian = TimelineCsv(runs.front().record);
    buildingsMedian = BuildingsCsv(runs.front().record);
  } else {
    for (const ReportRun& run : runs) {
      const fs::path own = dir / ("seed-" + std::to_string(run.seed));
      ok = Write(own / "timeline.csv", TimelineCsv(run.record), err) && ok;
      ok = Write(own / "buildings.csv", BuildingsCsv(run.record), err) && ok;
    }
  }
  ok = Write(dir / "timeline.csv", timelineMedian, err) && ok;
  return Write(dir / "buildings.csv", buildingsMedian, err) && ok;
}

// Runs `gnuplot -d plots.gp` in `dir`, its output to gnuplot.log there. The exit status, or -1
// with `why` set when it could not be started.
int RunGnuplot(const fs::path& dir, std::string& why) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these out in the order added. The folder change comes first so that
  // gnuplot.log and plots.gp are found in dir, and stderr is duplicated after stdout is opened so
  // that both reach the log.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "gnuplot.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // -d: no initialisation files, so the player's own settings change nothing.
  char* argv[] = {const_cast<char*>("gnuplot"), const_cast<char*>("-d"), const_cast<char*>("plots.gp"), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns the error number itself, so errno is not consulted
  // here.
  const int started = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    why = std::strerror(started);
    return -1;
  }
  int status = 0;
  // A signal can interrupt the wait without the child having ended, so EINTR waits again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      why = std::strerror(errno);
      return -1;
    }
  }
  // An exit status lies between 0 and 255, so it cannot be mistaken for the -1 of a failure to
  // run.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  why = "ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

bool MakePlots(const fs::path& dir, std::ostream& err) {
  std::string why;
  const int status = RunGnuplot(dir, why);
  // RunGnuplot passes on only text, so a missing program is recognised by comparing it with the
  // message for ENOENT.
  if (status == -1 && why == std::strerror(ENOENT)) {
    err << "cobbleton sim: gnuplot is not installed (Debian package gnuplot-nox): the plots were skipped; the "
           "tables and index.html are in "
        << dir.string() << "\n";
    return false;
  }
  if (status != 0) {
    err << "cobbleton sim: gnuplot failed (" << (status == -1 ? why : "exit status " + std::to_string(status))
        << "); see " << (dir / "gnuplot.log").string() << "\n";
    return false;
  }
  // Exit status 0 is not enough: each expected image must also exist.
  for (const char* png : kPlotFiles) {
    if (!fs::exists(dir / png)) {
      err << "cobbleton sim: gnuplot made no " << (dir / png).string() << "; see " << (dir / "gnuplot.log").string()
          << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

std::map<int, std::string> BuildingNames(const std::vector<ReportRun>& runs) {
  std::map<int, std::string> names;
  // Different names under one id are joined: "Hut" and then "Barn" give "Hut / Barn", and another
  // "Hut" adds nothing. The separators put round both texts make only whole names match, so "Barn"
  // is not found in "Big Barn". An empty name is replaced by the first real one.
  const auto add = [&names](int id, const std::string& name) {
    std::string& known = names[id];
    if (known.empty()) known = name;
    else if (!name.empty() && (" / " + known + " / ").find(" / " + name + " / ") == std::string::npos) known += " / " + name;
  };
  for (const ReportRun& run : runs) {
    for (const BuildingRow& b : run.record.buildings) add(b.index, b.name);
    for (const TimelineRow& r : run.record.timeline) add(r.building, r.buildingName);
  }
  return names;
}

bool PrepareReportFolder(const fs::path& dir, std::ostream& err) {
  std::string why;
  if (engine::Files::PrepareWritableFolder(dir, &why)) return true;
  err << "cobbleton sim: the report folder " << dir.string() << " " << why << "\n";
  return false;
}

bool WriteBalanceReport(const fs::path& dir, const std::vector<ReportRun>& runs, double minutes, std::ostream& err) {
  if (runs.empty()) {
    err << "cobbleton sim: the report has no runs\n";
    return false;
  }
  bool ok = WriteTables(dir, runs, err);
  ok = Write(dir / "index.html", ReportPage(runs, minutes), err) && ok;
  ok = Write(dir / "plots.gp", PlotScript(runs), err) && ok;
  if (!ok) return false;
  // gnuplot reads plots.gp from the folder, so this comes last. If it fails the result is false,
  // but the files already written stay.
  return MakePlots(dir, err);
}

}  // namespace app
