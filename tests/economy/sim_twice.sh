#!/bin/sh
# Four hours of play as a new player plays it (the starting builders, the autoplayer buying
# upgrades and claiming levels), twice: the same summary both times (wall time aside), upgrades
# bought, levels gained and gold spent.
# Usage: sim_twice.sh COBBLETON
set -e
run() {
  out=$("$1" sim --minutes 240 --seed 11 --json) || { echo "sim exited $?" >&2; return 1; }
  echo "$out" | tail -n 1 | sed 's/"wall_seconds":[^,]*,//'
}
first=$(run "$1") || exit 1
second=$(run "$1") || exit 1
echo "$first"
if [ "$first" != "$second" ]; then
  echo "the two runs differ:"; echo "$second"; exit 1
fi
level=$(echo "$first" | sed -n 's/.*"account_level":\([0-9]*\).*/\1/p')
upgrades=$(echo "$first" | sed -n 's/.*"upgrade_levels":\[\([0-9,]*\)\].*/\1/p')
spent=$(echo "$first" | sed -n 's/.*"gold_spent":\([0-9.e+]*\).*/\1/p')
if [ -z "$level" ] || [ "$level" -le 1 ]; then echo "no account level gained: $level"; exit 1; fi
for u in $(echo "$upgrades" | tr ',' ' '); do
  if [ "$u" -le 0 ]; then echo "an upgrade was never bought: [$upgrades]"; exit 1; fi
done
[ -n "$upgrades" ] || { echo "no upgrade_levels in the summary"; exit 1; }
case "$spent" in ""|0|0.0) echo "no gold spent: $spent"; exit 1 ;; esac
