#!/bin/sh
# Usage: sim_twice.sh COBBLETON
set -e
# A run that fails (its save included) fails the test: the status is not lost in a pipe.
run() {
  out=$("$1" sim --minutes 240 --builders 20 --seed 11 --json) || { echo "sim exited $?" >&2; return 1; }
  echo "$out" | tail -n 1 | sed 's/"wall_seconds":[^,]*,//'
}
first=$(run "$1") || exit 1
second=$(run "$1") || exit 1
echo "$first"
if [ "$first" != "$second" ]; then
  echo "the two runs differ:"; echo "$second"; exit 1
fi
done=$(echo "$first" | sed -n 's/.*"buildings_completed":\([0-9]*\).*/\1/p')
if [ -z "$done" ] || [ "$done" -lt 1 ]; then echo "no building completed"; exit 1; fi
