#!/bin/sh
# Plays 120 frames (the introduction skipped: the site is what it looks at) in a window under a virtual X server and checks the last frame's picture.
# The game plays in the throwaway data folder DATA, emptied first. Exit 77 (skipped) where there
# is no xvfb-run.
# Usage: window_test.sh COBBLETON CHECKER OUT.png DATA
cobbleton="$1" checker="$2" out="$3" data="$4"
[ -n "$data" ] || { echo "window_test.sh: no data folder given"; exit 2; }
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipping the window test (apt-get install xvfb)"
  exit 77
fi
rm -f "$out"
rm -rf "$data"
xvfb-run -a "$cobbleton" play --skip-intro --frames 120 --screenshot "$out" --data-dir "$data" || exit 1
exec "$checker" "$out"
