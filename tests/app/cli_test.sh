#!/bin/sh
# Checks of the `cobbleton` command as a player runs it: cli_test.sh CASE COBBLETON README.
# Every case works in a throwaway folder of its own and never in the player's data folder.
case_name="$1" cobbleton="$2" readme="$3"
work=$(mktemp -d "${TMPDIR:-/tmp}/cobbleton-cli-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# expect_refused "ARGS" "TEXT": the command exits non-zero and says TEXT on standard error.
expect_refused() {
  # shellcheck disable=SC2086
  "$cobbleton" $1 --data-dir "$work/data" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -ne 0 ] || fail "cobbleton $1: exit status 0"
  grep -qF -- "$2" "$work/err" || fail "cobbleton $1: no \"$2\" in: $(cat "$work/err")"
}

numbers() {
  expect_refused "play --headless --frames -1" '--frames: "-1" is out of range: must be ≥ 1'
  expect_refused "play --headless --frames 0" '--frames: "0" is out of range: must be ≥ 1'
  expect_refused "play --headless --frames 0x10" '--frames: "0x10" is not a whole number'
  expect_refused "play --headless --frames 1 --seed -1" '--seed: "-1" is out of range: must be ≥ 0'
  expect_refused "play --headless --frames 1 --seed 1e3" '--seed: "1e3" is not a whole number'
  expect_refused "play --headless --frames 1 --size 10x960" '--size: width "10" is out of range: must be ≥ 64'
  expect_refused "play --headless --frames 1 --size 540" '--size: "540" is not WxH'
  expect_refused "play --headless --frames 1 --builders 1.5" '--builders: "1.5" is not a whole number'
  expect_refused "sim --minutes nan" '--minutes: "nan" is not a plain decimal number'
  expect_refused "sim --minutes inf" '--minutes: "inf" is not a plain decimal number'
  expect_refused "sim --minutes -1" '--minutes: "-1" is out of range: must be ≥ 0'
  expect_refused "sim --minutes 0x10" '--minutes: "0x10" is not a plain decimal number'
  expect_refused "sim --minutes soon" '--minutes: "soon" is not a plain decimal number'
  expect_refused "sim --minutes 0 --seed 0x10" '--seed: "0x10" is not a whole number'
  expect_refused "sim --minutes 0 --builders -2" '--builders: "-2" is out of range: must be ≥ 0'
}

scripts() {
  mkdir -p "$work/folder"
  expect_refused "play --headless --script $work/folder" "cannot read the script $work/folder: is a folder"
  expect_refused "play --headless --script $work/missing.txt" "cannot read the script $work/missing.txt: not found"
  printf 'wait 1\nwait 1e9\n' >"$work/big.txt"
  expect_refused "play --headless --script $work/big.txt" "$work/big.txt:2: wait: SECONDS \"1e9\" is not a plain decimal number"
}

# Info lines go to the log file in the data folder, not to standard error; --verbose shows them.
log() {
  "$cobbleton" play --headless --frames 2 --data-dir "$work/data" 2>"$work/err" || fail "play exited $?"
  grep -q "Saving!" "$work/err" && fail "an info line on standard error: $(cat "$work/err")"
  grep -qx "Loading ResourceManager as default" "$work/data/cobbleton.log" || fail "no load line in the log"
  grep -qx "Saving!" "$work/data/cobbleton.log" || fail "no \"Saving!\" in the log"
  "$cobbleton" play --headless --frames 2 --data-dir "$work/data" --verbose 2>"$work/err" || fail "play exited $?"
  grep -qx "Saving!" "$work/err" || fail "--verbose shows no info line"
  [ -f "$work/data/cobbleton.log.1" ] || fail "the log of the run before was not kept"
}

# A stop signal ends a sim between frames; its throwaway folder goes with it.
stop_sim() {
  signal="$1" expected="$2"
  mkdir -p "$work/tmp"
  # A background job starts with interrupts ignored; the run is given them back, as from a terminal.
  TMPDIR="$work/tmp" env --default-signal=INT "$cobbleton" sim --minutes 1000000 >"$work/out" 2>"$work/err" &
  pid=$!
  tries=0
  while [ ! -d "$work/tmp/cobbleton-sim-$pid" ] && [ $tries -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  [ -d "$work/tmp/cobbleton-sim-$pid" ] || fail "the sim made no throwaway folder"
  sleep 0.3
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq "$expected" ] || fail "sim stopped by $signal exited $status, not $expected"
  grep -q "stopped by signal" "$work/err" || fail "no word of the stop: $(cat "$work/err")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "left behind after $signal: $(ls "$work/tmp")"
}

# Every scripted-play example of README.md runs as its first line says.
readme() {
  mkdir -p "$work/examples"
  awk -v dir="$work/examples" '
    /^```script$/ { n++; inside = 1; file = sprintf("%s/%d.txt", dir, n); next }
    /^```/ { inside = 0; next }
    inside { print > file }
  ' "$readme"
  count=0
  for example in "$work"/examples/*.txt; do
    [ -f "$example" ] || continue
    count=$((count + 1))
    command=$(head -n 1 "$example" | sed -n 's/^# cobbleton //p')
    name=$(printf '%s\n' "$command" | sed -n 's/.*--script \([^ ]*\).*/\1/p')
    if [ -z "$command" ] || [ -z "$name" ]; then
      fail "README example $count does not start with \"# cobbleton play ... --script FILE\""
      continue
    fi
    run="$work/run$count"
    mkdir -p "$run"
    cp "$example" "$run/$name"
    # shellcheck disable=SC2086
    (cd "$run" && "$cobbleton" $command --data-dir "$run/data") >"$work/out" 2>"$work/err" ||
      fail "README example $count ($command) exited $?: $(cat "$work/err")"
  done
  [ "$count" -gt 0 ] || fail "no \`\`\`script example found in $readme"
}

# A building file that is faulty stops play before it starts, although the files are read
# behind the first frame: the second building of the progressions here.
faulty_building() {
  cp -R "$COBBLETON_CONTENT_DIR" "$work/content" || exit 1
  echo '{"DimensionsX": 4, "Blocks": [' >"$work/content/Buildings/shed.json"
  for args in "sim --minutes 5" "play --headless --frames 5"; do
    # shellcheck disable=SC2086
    COBBLETON_CONTENT_DIR="$work/content" "$cobbleton" $args --data-dir "$work/data" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "cobbleton $args with a faulty building file: exit status $status"
    grep -qF "the game's content cannot be played" "$work/err" || fail "cobbleton $args: no refusal in: $(cat "$work/err")"
    grep -qF "Buildings/shed.json: JSON does not parse" "$work/err" || fail "cobbleton $args: the file is not named in: $(cat "$work/err")"
  done
}

case "$case_name" in
  numbers) numbers ;;
  scripts) scripts ;;
  log) log ;;
  sim_sigterm) stop_sim TERM 143 ;;
  sim_sigint) stop_sim INT 130 ;;
  readme) readme ;;
  faulty_building) faulty_building ;;
  *) fail "no case $case_name" ;;
esac
exit $failed
