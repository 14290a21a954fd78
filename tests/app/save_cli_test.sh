#!/bin/sh
# Usage: save_cli_test.sh COBBLETON WORK
# `save export` and `save import` as a player runs them: each says what it did and exits 0, or
# says why not and exits 1; a refused import leaves the current save byte for byte as it was and
# keeps no backup. WORK is emptied first.
cobbleton="$1" work="$2"
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
failures=0

# expect STATUS TEXT COMMAND...: runs it, checks the exit status and that its output holds TEXT.
expect() {
  want="$1" text="$2"
  shift 2
  timeout 120 "$@" >out.txt 2>&1
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $* exited $got, not $want"; cat out.txt; failures=$((failures + 1))
  elif ! grep -qF "$text" out.txt; then
    echo "FAIL: $* did not say \"$text\":"; cat out.txt; failures=$((failures + 1))
  else
    echo "ok: $* -> $got"
  fi
}
same() {
  if ! cmp -s "$1" "$2"; then echo "FAIL: $1 changed"; failures=$((failures + 1)); fi
}

"$cobbleton" sim --minutes 1 --data-dir mine >/dev/null 2>&1 || { echo "FAIL: sim"; exit 1; }
"$cobbleton" sim --minutes 1 --seed 4 --data-dir theirs >/dev/null 2>&1 || { echo "FAIL: sim"; exit 1; }
save=mine/Cobbleton/saveData.txt
cp "$save" before.txt

expect 0 "Exported the save" "$cobbleton" save export their-save.json --data-dir theirs
same their-save.json theirs/Cobbleton/saveData.txt
expect 1 "no save at" "$cobbleton" save export x.json --data-dir empty
expect 1 "folder that does not exist" "$cobbleton" save export no/such/x.json --data-dir theirs

printf '{"gold": 1000000}\n' > foreign.json
expect 1 "was not imported" "$cobbleton" save import foreign.json --data-dir mine
head -c 100 their-save.json > cut.json
expect 1 "was not imported" "$cobbleton" save import cut.json --data-dir mine
expect 1 "not found" "$cobbleton" save import missing.json --data-dir mine
same "$save" before.txt
if ls mine/Cobbleton | grep -q before-import; then echo "FAIL: a refused import kept a backup"; failures=$((failures + 1)); fi

expect 0 "the save before it is kept as" "$cobbleton" save import their-save.json --data-dir mine
same "$save" their-save.json
same mine/Cobbleton/saveData.txt.before-import-* before.txt

[ "$failures" = 0 ]
