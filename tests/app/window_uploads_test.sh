#!/bin/sh
# The renderer's upload counter in a window: with no builders nothing on the site changes, so
# after the first frame (when every block arrives) no instance goes to the GPU; with builders at
# work, some do. Exit 77 (skipped) where there is no xvfb-run.
cobbleton="$1"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipping the window test (apt-get install xvfb)"
  exit 77
fi
data=$(mktemp -d) || exit 1
trap 'rm -rf "$data"' EXIT
# "uploads: FIRST instances in the first frame, LATER in the N after it"
later() { sed -n 's/^uploads: \([0-9]*\) instances in the first frame, \([0-9]*\) in the .*/\1 \2/p'; }
still=$(xvfb-run -a "$cobbleton" play --skip-intro --data-dir "$data/still" --builders 0 --frames 60 --stats | later) || exit 1
busy=$(xvfb-run -a "$cobbleton" play --skip-intro --data-dir "$data/busy" --builders 2 --frames 60 --stats | later) || exit 1
set -- $still
[ -n "$2" ] || { echo "no uploads line in the --stats output"; exit 1; }
[ "$1" -gt 0 ] || { echo "the first frame uploaded nothing ($still)"; exit 1; }
[ "$2" -eq 0 ] || { echo "blocks that wait were uploaded again: $2 instances after the first frame"; exit 1; }
set -- $busy
[ "$2" -gt 0 ] || { echo "builders at work uploaded nothing ($busy): the counter does not count"; exit 1; }
echo "waiting site: $still; site at work: $busy"
