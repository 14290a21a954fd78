/*
 * Builds two texts in memory from the finished runs, a gnuplot script and an HTML page; nothing
 * here touches the disk. The script holds column names rather than measurements, so its helpers
 * must agree with the headers of the two spread tables. The runs decide only its titles, whether
 * bands are drawn, how far the building axis reaches and which plots are empty. Its three sections
 * share one gnuplot session, so each resets settings that would spoil the next. The page works out
 * its own table figures from the runs and needs at least one run.
 */
#include "app/report_plots.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace app {

namespace {

constexpr const char* kTimeline = "timeline_spread.csv";
constexpr const char* kBuildings = "buildings_spread.csv";

// "median of 5 runs (seeds 1, 2, 3, 4, 5)" or "seed 7".
std::string RunsText(const std::vector<ReportRun>& runs) {
  // A single run is not called a median, as its curves are simply its own values.
  if (runs.size() == 1) return "seed " + std::to_string(runs.front().seed);
  std::string text = "median of " + std::to_string(runs.size()) + " runs (seeds ";
  for (std::size_t i = 0; i < runs.size(); ++i) text += (i ? ", " : "") + std::to_string(runs[i].seed);
  return text + ")";
}

std::string BandsText(bool bands) { return bands ? "; bands: min-max and quartiles" : ""; }

// The median of `quantity` against `x` in `file` as a line (or steps), and with several runs
// its min-max and quartile bands beneath it.
std::string Curve(const char* file, const char* x, const std::string& quantity, const char* colour, const char* title,
                  bool bands, const char* style = "lines", const char* axes = "x1y1") {
  std::ostringstream out;
  // Ends inside an open quote, so each use below finishes the column name: with quantity "gold"
  // the pieces become 'gold_min', 'gold_q1' and 'gold_median'.
  const std::string from = std::string("'") + file + "' using '" + x + "':'" + quantity;
  // gnuplot draws in the order listed, so the wide pale band comes first, the darker quartile band
  // over it and the median line on top. Each band ends with a comma and a continued line because
  // the median entry follows in the same plot command.
  if (bands) {
    out << from << "_min':'" << quantity << "_max' with filledcurves fc rgb '" << colour
        << "' fs transparent solid 0.15 axes " << axes << " notitle, \\\n  ";
    out << from << "_q1':'" << quantity << "_q3' with filledcurves fc rgb '" << colour
        << "' fs transparent solid 0.35 axes " << axes << " notitle, \\\n  ";
  }
  // No newline at the end: the caller either ends the command or adds a comma and another curve.
  out << from << "_median' with " << style << " lw 2 lc rgb '" << colour << "' axes " << axes << " title '" << title
      << "'";
  return out.str();
}

// A plot with nothing to show says so rather than failing.
std::string Empty(const char* what) {
  // The constant -1 lies below the forced 0 to 1 range, so only the label is seen, yet gnuplot
  // still has something to plot and makes the image. The label is unset afterwards or it would
  // show on the next plot too. `what` sits inside single quotes, so it must not contain one.
  return std::string("set label 1 'no ") + what + "' at graph 0.5, 0.5 center\n"
         "plot [0:1] [0:1] -1 notitle\nunset label 1\n";
}

std::string GoldAndXp(bool bands, bool empty, const std::string& runs) {
  std::ostringstream out;
  out << "set output 'gold_xp.png'\n"
      << "set multiplot layout 2,1 title 'Gold and XP over time (" << runs << BandsText(bands) << ")'\n"
      << "set ylabel 'gold'\nset yrange [0:*]\n";
  // The layout has two panels, so the empty case also has to fill two.
  if (empty) {
    out << Empty("minute played") << Empty("minute played");
  } else {
    out << "plot " << Curve(kTimeline, "minute", "gold", "#b8860b", "gold", bands) << "\n";
    // Level is drawn against the right-hand axis because it shares a panel with XP but not its
    // scale; nomirror keeps the XP ticks from being repeated on that side.
    out << "set ylabel 'XP towards the next level'\nset y2label 'account level'\nset ytics nomirror\n"
        << "set y2tics\nset y2range [0:*]\n"
        << "plot " << Curve(kTimeline, "minute", "xp", "#2e8b57", "XP", bands) << ", \\\n  "
        << Curve(kTimeline, "minute", "level", "#6a3d9a", "level", bands, "steps", "x1y2") << "\n";
  }
  // Without this the right-hand axis would carry over into the building and upgrade plots.
  out << "unset multiplot\nunset y2tics\nunset y2label\nset ytics mirror\n";
  return out.str();
}

// `lastIndex`: the highest build id finished; -1 for none.
std::string BuildingTime(std::size_t runCount, int lastIndex, const std::string& runs) {
  const bool bands = runCount > 1;
  const bool empty = lastIndex < 0;
  std::ostringstream out;
  // Boxes are 0.6 wide and centred on whole ids, so with a highest id of 4 the last box ends at
  // 4.3 and the axis at 4.6. With no building the range is -0.6 to -0.4, which is still valid, and
  // the empty plot brings its own.
  out << "set output 'building_time.png'\n"
      << "set title 'Time per building, game minutes (" << runs << (bands ? "; bars: min-max of the runs that finished it" : "")
      << ")'\n"
      << "set xlabel 'building'\nset ylabel 'minutes'\nset yrange [0:*]\nset xrange [-0.6:" << lastIndex + 0.6
      << "]\n"
      << "set boxwidth 0.6\nset style fill solid 0.5 border\nset xtics rotate by -30 left\n";
  if (empty) {
    out << Empty("building finished");
  } else {
    // Holds the x and y columns for both the boxes and the error bars, turning seconds into
    // minutes.
    const std::string from = std::string("'") + kBuildings + "' using 'index':(column('seconds_median')/60)";
    // A building not every run finished says how many did.
    out << "plot " << from << ":xticlabels(column('runs') < " << runCount << " ? sprintf('%d %s (%d of " << runCount
        << ")', column('index'), stringcolumn('name'), column('runs')) : sprintf('%d %s', column('index'), "
           "stringcolumn('name'))) with boxes"
        << " lc rgb '#4477aa' title '" << (bands ? "median" : "minutes") << "'";
    // These two columns follow the x and y of `from` as the low and high ends of each bar. Point
    // type -1 draws no symbol, leaving just the bar over the box.
    if (bands)
      out << ", \\\n  " << from << ":(column('seconds_min')/60):(column('seconds_max')/60) with yerrorbars"
          << " pt -1 lc rgb '#222222' title 'min-max'";
    out << "\n";
  }
  // The x range must return to automatic, or the upgrade plot, whose x is minutes, would be cut at
  // the last building id.
  out << "unset title\nset xtics norotate\nset xrange [*:*]\n";
  return out.str();
}

std::string Upgrades(bool bands, bool empty, const std::string& runs) {
  std::ostringstream out;
  // The x label is set again because the building plot changed it.
  out << "set output 'upgrades.png'\n"
      << "set title 'Upgrade levels over time (" << runs << BandsText(bands) << ")'\n"
      << "set xlabel 'minute of play'\nset ylabel 'level'\nset yrange [0:*]\n";
  if (empty) {
    out << Empty("minute played");
  } else {
    out << "plot " << Curve(kTimeline, "minute", "dig_power", "#cc3311", "dig power", bands, "steps") << ", \\\n  "
        << Curve(kTimeline, "minute", "earning_multiplier", "#0077bb", "earning multiplier", bands, "steps")
        << ", \\\n  " << Curve(kTimeline, "minute", "slots", "#009988", "slots", bands, "steps") << "\n";
  }
  out << "unset title\n";
  return out.str();
}

// Text for the page: &, <, >, " and ' as entities.
std::string Html(const std::string& text) {
  // One pass over the source text, so the & of an entity just written is not escaped again. Bytes
  // of multi-byte UTF-8 characters never equal these ASCII characters and pass through unchanged.
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The summary's values by flat name ("upgrade_levels.0", "cards_by_rarity.Rare"); lists longer
// than a few values stay one JSON text.
void Flatten(const engine::OrderedJson& j, const std::string& name, std::vector<std::pair<std::string, engine::OrderedJson>>& out) {
  // Names grow with the depth: {"a":{"b":[5,6]}} gives a.b.0 = 5 and a.b.1 = 6. A list of four or
  // more values falls to the last branch and stays whole; an empty object or list adds no row.
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) Flatten(value, name.empty() ? key : name + "." + key, out);
  } else if (j.is_array() && j.size() <= 3) {
    for (std::size_t i = 0; i < j.size(); ++i) Flatten(j[i], name + "." + std::to_string(i), out);
  } else {
    out.emplace_back(name, j);
  }
}

std::string Cell(const engine::OrderedJson& value) {
  // Strings are taken without the JSON quotes that dump() would add; other values appear as their
  // JSON text.
  return "<td>" + Html(value.is_string() ? value.get<std::string>() : value.dump()) + "</td>";
}

std::string SummaryTable(const std::vector<ReportRun>& runs) {
  std::vector<std::vector<std::pair<std::string, engine::OrderedJson>>> flat(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) Flatten(runs[r].summary.ToJson(), "", flat[r]);
  std::ostringstream out;
  out << "<table>\n<tr><th>value</th>";
  for (const ReportRun& run : runs) out << "<th>seed " << run.seed << "</th>";
  if (runs.size() > 1) out << "<th>median</th>";
  out << "</tr>\n";
  // The first run sets the number of rows and their names, and the other runs are read by
  // position, so the summaries must flatten to the same names in the same order.
  for (std::size_t row = 0; row < flat.front().size(); ++row) {
    out << "<tr><th>" << Html(flat.front()[row].first) << "</th>";
    std::vector<double> numbers;
    for (const auto& run : flat) {
      // A run with fewer rows shows null here, which is not a number and so leaves the median cell
      // blank.
      const auto& value = row < run.size() ? run[row].second : engine::OrderedJson();
      out << Cell(value);
      if (value.is_number()) numbers.push_back(value.get<double>());
    }
    // A median is given only when every run has a number in this row; text rows get an empty cell.
    if (runs.size() > 1)
      out << Cell(numbers.size() == runs.size() ? engine::OrderedJson(SpreadOf(numbers).median) : engine::OrderedJson(""));
    out << "</tr>\n";
  }
  out << "</table>\n";
  return out.str();
}

std::string BuildingsTable(const std::vector<ReportRun>& runs) {
  const auto names = BuildingNames(runs);
  // Filled only from finished buildings, so no id has an empty list, and the map keeps the rows in
  // id order. The length of a list is shown as the number of runs, which relies on a run listing a
  // building once.
  std::map<int, std::vector<double>> byId;
  for (const ReportRun& run : runs)
    for (const BuildingRow& b : run.record.buildings) byId[b.index].push_back(b.seconds);
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << "<table>\n<tr><th>building</th><th>name</th><th>runs that finished it</th><th>median minutes</th>"
         "<th>min</th><th>max</th></tr>\n";
  for (const auto& [id, seconds] : byId) {
    // Times of 90, 150 and 300 seconds become a median of 2.5 minutes, with 1.5 and 5.0 as the
    // ends.
    const Spread s = SpreadOf(seconds);
    out << "<tr><td>" << id << "</td><td>" << Html(names.at(id)) << "</td><td>" << seconds.size() << "</td><td>"
        << s.median / 60 << "</td><td>" << s.min / 60 << "</td><td>" << s.max / 60 << "</td></tr>\n";
  }
  out << "</table>\n";
  return out.str();
}

}  // namespace

std::string PlotScript(const std::vector<ReportRun>& runs) {
  const bool bands = runs.size() > 1;
  // Stays true only if every run's timeline is empty; one run with rows is enough to draw the
  // curves.
  bool noMinutes = true;
  int lastIndex = -1;
  for (const ReportRun& run : runs) {
    noMinutes = noMinutes && run.record.timeline.empty();
    for (const BuildingRow& b : run.record.buildings) lastIndex = std::max(lastIndex, b.index);
  }
  const std::string text = RunsText(runs);
  std::ostringstream out;
  // These settings hold for all three plots and must come first: columnheaders lets the plots pick
  // columns by name, and noenhanced prints underscores and carets in building names as they are.
  // The closing "unset output" makes gnuplot finish the last image.
  out << "# The balance report's plots: `gnuplot -d plots.gp` in the report's folder.\n"
      << "set terminal pngcairo size 1100,800 noenhanced font 'DejaVu Sans,10'\n"
      << "set datafile separator comma\nset datafile columnheaders\n"
      << "set grid\nset key top left opaque\nset xlabel 'minute of play'\n"
      << "set offsets graph 0, graph 0, graph 0.05, graph 0\n"
      << GoldAndXp(bands, noMinutes, text) << BuildingTime(runs.size(), lastIndex, text) << Upgrades(bands, noMinutes, text)
      << "unset output\n";
  return out.str();
}

std::string ReportPage(const std::vector<ReportRun>& runs, double minutes) {
  std::ostringstream out;
  // The style is inline and the links are bare file names, so the folder can be moved as a whole.
  // The image names must match those the plot script sets as outputs.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Balance report</title>\n"
      << "<style>body{font-family:sans-serif;margin:2em;max-width:1200px}img{max-width:100%;border:1px solid #ccc}"
         "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}"
         "th:first-child{text-align:left}</style>\n</head>\n<body>\n"
      << "<h1>Balance report</h1>\n<p>" << runs.size() << (runs.size() == 1 ? " run" : " runs") << " of " << minutes
      << " minutes of play by the autoplayer, " << Html(RunsText(runs)) << ". Buildings count by their place in "
         "the progression (the build id); runs in different test groups climb different progressions, so one "
         "place may hold different buildings (their names joined by /).</p>\n"
      << "<p>Tables: <a href=\"timeline.csv\">timeline.csv</a>, <a href=\"buildings.csv\">buildings.csv</a>, "
         "<a href=\"timeline_spread.csv\">timeline_spread.csv</a>, "
         "<a href=\"buildings_spread.csv\">buildings_spread.csv</a>.</p>\n"
      << "<h2>Gold and XP over time</h2>\n<img src=\"gold_xp.png\" alt=\"gold and XP over time\">\n"
      << "<h2>Time per building</h2>\n<img src=\"building_time.png\" alt=\"time per building\">\n"
      << BuildingsTable(runs)
      << "<h2>Upgrade levels over time</h2>\n<img src=\"upgrades.png\" alt=\"upgrade levels over time\">\n"
      << "<h2>Summary</h2>\n" << SummaryTable(runs) << "</body>\n</html>\n";
  return out.str();
}

}  // namespace app
