#!/bin/sh
# Usage: builder_count_bound.sh COBBLETON
# More builders than the bound, or no number at all, are refused by `sim` and `play` with a
# message that names the bound; the bound itself plays.
fail=0
# A throwaway data folder, should any run get as far as playing.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"
refused() {
  out=$("$@" 2>&1)
  status=$?
  if [ "$status" -eq 0 ]; then echo "accepted: $*"; fail=1; return; fi
  case "$out" in
    *"--builders: "*) ;;
    *) echo "no clear message for: $*"; echo "$out"; fail=1 ;;
  esac
}
for count in 1001 10000 -1 2.5 many; do
  refused "$1" sim --minutes 0 --data-dir "$data/sim" --builders "$count"
done
refused "$1" play --headless --frames 1 --data-dir "$data/play" --builders 1001
case "$("$1" sim --minutes 0 --data-dir "$data/sim" --builders 1001 2>&1)" in
  *"\"1001\" is out of range: must be ≤ 1000"*) ;;
  *) echo "the message does not name the bound"; fail=1 ;;
esac
out=$("$1" sim --minutes 0.01 --data-dir "$data/sim" --builders 1000 --json 2>&1) || { echo "1000 builders refused: $out"; fail=1; }
case "$out" in *'"builders":1000'*) ;; *) echo "1000 builders not placed: $out"; fail=1 ;; esac
exit $fail
