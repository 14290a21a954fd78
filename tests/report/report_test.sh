#!/bin/sh
# Usage: report_test.sh CASE COBBLETON WORK
# `cobbleton sim --report DIR` as a tuner runs it:
#   quoted_dir    a folder whose name holds quotes, a backquote and $( ): the report is made
#                 there and nothing in the name runs
#   uncreatable   a folder that cannot be made: a message and a failure, before any play
#   no_gnuplot    without gnuplot: the tables and index.html are written, the command fails
#                 and says the plots were skipped
#   same_seed     the same seed twice gives the same tables
#   runs          several runs: each run's tables (the same as that seed alone), the spread
#                 tables and the plots
set -u
case_name=$1
cobbleton=$2
work=$3
. "$(dirname "$0")/../common/work_folder.sh"
enter_work "$work"
has() { [ -s "$1" ] || fail "$1 is missing or empty"; }

case "$case_name" in
quoted_dir)
  dir="$work/it's a \"report\" \`touch injected\` \$(touch injected2); system('touch injected3')"
  "$cobbleton" sim --minutes 2 --report "$dir" > out.txt 2> err.txt || { cat err.txt; fail "sim exited $?"; }
  for f in timeline.csv buildings.csv timeline_spread.csv buildings_spread.csv index.html gold_xp.png \
           building_time.png upgrades.png; do has "$dir/$f"; done
  found=$(find "$work" -name 'injected*')
  [ -z "$found" ] || fail "something in the folder's name ran: $found"
  grep -q "report is in" err.txt || fail "no word of where the report is"
  ;;
uncreatable)
  echo plain > file
  if "$cobbleton" sim --minutes 1 --report "$work/file/report" > out.txt 2> err.txt; then fail "sim succeeded"; fi
  grep -q "the report folder $work/file/report could not be created" err.txt || { cat err.txt; fail "no reason given"; }
  [ ! -s out.txt ] || fail "it played before it looked at the folder"
  ;;
no_gnuplot)
  mkdir empty-path
  if PATH="$work/empty-path" "$cobbleton" sim --minutes 1 --report "$work/r" > out.txt 2> err.txt; then
    fail "sim succeeded without gnuplot"
  fi
  grep -q "gnuplot is not installed.*the plots were skipped" err.txt || { cat err.txt; fail "no reason given"; }
  for f in timeline.csv buildings.csv index.html; do has "r/$f"; done
  [ ! -e r/gold_xp.png ] || fail "a plot without gnuplot"
  ;;
same_seed)
  for d in a b; do
    "$cobbleton" sim --minutes 3 --seed 5 --json --report "$work/$d" > "$d.json" 2> err.txt || { cat err.txt; fail "sim exited"; }
  done
  for f in timeline.csv buildings.csv timeline_spread.csv buildings_spread.csv plots.gp; do
    cmp "a/$f" "b/$f" || fail "$f differs"
  done
  [ "$(sed 's/"wall_seconds":[^,]*,//' a.json)" = "$(sed 's/"wall_seconds":[^,]*,//' b.json)" ] || fail "summaries differ"
  grep -q '"building_seconds":\[' a.json || fail "no building_seconds in the summary"
  ;;
runs)
  "$cobbleton" sim --minutes 2 --seed 2 --report-runs 3 --json --report "$work/three" > three.json 2> err.txt ||
    { cat err.txt; fail "sim exited"; }
  [ "$(wc -l < three.json)" -eq 3 ] || fail "not one summary line a run"
  for s in 2 3 4; do has "three/seed-$s/timeline.csv"; has "three/seed-$s/buildings.csv"; done
  for f in timeline.csv buildings.csv timeline_spread.csv buildings_spread.csv gold_xp.png building_time.png \
           upgrades.png index.html; do has "three/$f"; done
  grep -q "median of 3 runs" three/plots.gp || fail "the plots do not say they are medians"
  "$cobbleton" sim --minutes 2 --seed 3 --report "$work/alone" > /dev/null 2> err.txt || { cat err.txt; fail "sim exited"; }
  cmp three/seed-3/timeline.csv alone/timeline.csv || fail "a run among others differs from the same seed alone"
  "$cobbleton" sim --minutes 1 --seeds 4,9 --report "$work/listed" > /dev/null 2> err.txt || { cat err.txt; fail "--seeds"; }
  has listed/seed-9/timeline.csv
  if "$cobbleton" sim --minutes 1 --report-runs 2 > /dev/null 2>&1; then fail "--report-runs without --report"; fi
  ;;
*)
  fail "no case $case_name"
  ;;
esac
echo "ok: $case_name"
