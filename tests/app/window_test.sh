#!/bin/sh
# Plays 120 frames in a window under a virtual X server and checks the last frame's picture.
# Exit 77 (skipped) where there is no xvfb-run.
cobbleton="$1" checker="$2" out="$3"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipping the window test (apt-get install xvfb)"
  exit 77
fi
rm -f "$out"
data=$(mktemp -d) || exit 1
trap 'rm -rf "$data"' EXIT
xvfb-run -a "$cobbleton" play --data-dir "$data" --frames 120 --screenshot "$out" || exit 1
exec "$checker" "$out"
