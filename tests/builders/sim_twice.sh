#!/bin/sh
# Usage: sim_twice.sh COBBLETON
# Four hours of play, twice each: as the roster and the slots decide, and with the development
# override of 20 builders. Each pair gives the same summary (wall time aside), and each run
# finishes at least one building.
set -e
# A run that fails (its save included) fails the test: the status is not lost in a pipe.
run() {
  out=$("$@" --json) || { echo "sim exited $?" >&2; return 1; }
  echo "$out" | tail -n 1 | sed 's/"wall_seconds":[^,]*,//'
}
twice() {
  first=$(run "$@") || exit 1
  second=$(run "$@") || exit 1
  echo "$first"
  if [ "$first" != "$second" ]; then
    echo "the two runs differ:"; echo "$second"; exit 1
  fi
  done=$(echo "$first" | sed -n 's/.*"buildings_completed":\([0-9]*\).*/\1/p')
  if [ -z "$done" ] || [ "$done" -lt 1 ]; then echo "no building completed"; exit 1; fi
}
twice "$1" sim --minutes 240 --seed 11
twice "$1" sim --minutes 240 --builders 20 --seed 11
twice "$1" sim --minutes 240 --seed 11 --away 1800
