#!/bin/sh
# Usage: sim_twice.sh COBBLETON
set -e
run() { "$1" sim --minutes 240 --builders 20 --seed 11 --json | tail -n 1 | sed 's/"wall_seconds":[^,]*,//'; }
first=$(run "$1")
second=$(run "$1")
echo "$first"
if [ "$first" != "$second" ]; then
  echo "the two runs differ:"; echo "$second"; exit 1
fi
done=$(echo "$first" | sed -n 's/.*"buildings_completed":\([0-9]*\).*/\1/p')
if [ -z "$done" ] || [ "$done" -lt 1 ]; then echo "no building completed"; exit 1; fi
