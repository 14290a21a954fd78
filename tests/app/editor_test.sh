#!/bin/sh
# The building editor as a content author runs it:
#   editor_test.sh CASE COBBLETON CONTENT HUT OUT WINDOW (WINDOW: "window" when the build has one)
#   made_building_plays: an editor script (HUT) makes a small building and saves it, headless
#     and in a window under a virtual X server (a picture of it in OUT); the file validates,
#     and `cobbleton sim` plays it from a progression that names it.
#   progression_line: a line naming the hut, added to the shipped progressions, is kept by the
#     content tool (tools/make_buildings.py), and the game reads the progression with it.
#   refusals: a file that is not a building, a folder that cannot be written, a script that
#     fails: each exits non-zero and says why.
# Everything happens in a throwaway copy of CONTENT; the repository's content/ is never written.
case_name="$1" cobbleton="$2" content="$3" hut="$4" out="$5" window="$6"
work=$(mktemp -d "${TMPDIR:-/tmp}/cobbleton-editor-XXXXXX") || exit 1
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# A progression of one building, for either test group.
progression() {
  for group in A B; do
    cat >"$work/content/progressions/$group.json" <<JSON
{
  "name": "$group",
  "buildings": [
    {"BuildingName": "Editor's Hut", "Data": "hut", "LayerStrengthScaling": 1.0, "skyId": 0, "RewardXP": 15, "icon": "cottage"}
  ]
}
JSON
  done
}

made_building_plays() {
  cp -r "$content" "$work/content"
  buildings="$work/content/Buildings"
  COBBLETON_CONTENT_DIR="$work/content" "$cobbleton" edit --headless --dir "$buildings" --script "$hut" ||
    fail "the headless editor run exited $?"
  [ -f "$buildings/hut.json" ] || fail "the headless run saved no hut.json"
  cp "$buildings/hut.json" "$work/headless.json"
  if [ "$window" = window ] && command -v xvfb-run >/dev/null 2>&1; then
    rm -f "$buildings/hut.json" "$out"
    COBBLETON_CONTENT_DIR="$work/content" xvfb-run -a "$cobbleton" edit --dir "$buildings" --script "$hut" \
      --frames 60 --screenshot "$out" || fail "the editor's window run exited $?"
    [ -f "$out" ] || fail "the window run wrote no picture"
    cmp -s "$buildings/hut.json" "$work/headless.json" || fail "the window run saved another file than the headless run"
  else
    echo "no window in this build, or xvfb-run is not installed: the window run is skipped"
  fi
  "$cobbleton" validate "$buildings/hut.json" || fail "the saved hut does not validate"
  progression
  summary=$(COBBLETON_CONTENT_DIR="$work/content" "$cobbleton" sim --minutes 20 --seed 5 --json --data-dir "$work/data" | tail -n 1)
  dug=$(grep -o '"blockType":1' "$buildings/hut.json" | wc -l)
  built=$(grep -o '"blockType":2' "$buildings/hut.json" | wc -l)
  printf '%s\n' "$summary" | grep -q '"buildings_completed":1,' || fail "the hut was not completed: $summary"
  printf '%s\n' "$summary" | grep -q "\"blocks_dug\":$dug," || fail "not the hut's $dug mound blocks dug: $summary"
  printf '%s\n' "$summary" | grep -q "\"blocks_built\":$built," || fail "not the hut's $built blocks built: $summary"
}

progression_line() {
  cp -r "$content" "$work/content"
  COBBLETON_CONTENT_DIR="$work/content" "$cobbleton" edit --headless --dir "$work/content/Buildings" --script "$hut" ||
    fail "the headless editor run exited $?"
  line='{"BuildingName": "Editor'"'"'s Hut", "Data": "hut", "LayerStrengthScaling": 1.0, "skyId": 0, "RewardXP": 15, "icon": "cottage"}'
  for group in A B; do
    file="$work/content/progressions/$group.json"
    # The line goes after the last step of the list.
    awk -v line="$line" '/^  \]/ && !done { sub(/}$/, "},", last); print last; print "    " line; last = $0; done = 1; next }
      NR > 1 { print last } { last = $0 } END { print last }' "$file" >"$file.new" && mv "$file.new" "$file"
    grep -q '"Data": "hut"' "$file" || fail "the line was not added to $group.json"
  done
  python3 "$content/../tools/make_buildings.py" --out "$work/content" || fail "the content tool exited $?"
  python3 "$content/../tools/make_buildings.py" --out "$work/content" --check || fail "the content tool's check fails"
  for group in A B; do
    grep -q '"Data": "hut"' "$work/content/progressions/$group.json" || fail "the content tool dropped the hut from $group.json"
  done
  cmp -s "$work/content/Buildings/cottage.json" "$content/Buildings/cottage.json" || fail "the tool changed a shipped building"
  summary=$(COBBLETON_CONTENT_DIR="$work/content" "$cobbleton" sim --minutes 1 --seed 5 --json --data-dir "$work/data" | tail -n 1)
  [ -n "$summary" ] || fail "the game does not play with the hut in its progressions"
}

# expect_refused TEXT ARGS...: `cobbleton edit ARGS` exits non-zero and says TEXT.
expect_refused() {
  text="$1"
  shift
  COBBLETON_CONTENT_DIR="$content" "$cobbleton" edit "$@" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -ne 0 ] || fail "cobbleton edit $*: exit status 0"
  grep -qF -- "$text" "$work/err" || fail "cobbleton edit $*: no \"$text\" in: $(cat "$work/err")"
}

refusals() {
  mkdir -p "$work/dir"
  printf 'start\n' >"$work/start.txt"
  printf '{"DimensionsX":2' >"$work/broken.json"
  expect_refused "is not a building the editor can open" "$work/broken.json" --headless --dir "$work/dir" --script "$work/start.txt"
  expect_refused "not found" "$work/missing.json" --headless --dir "$work/dir" --script "$work/start.txt"
  printf 'x' >"$work/plain"
  expect_refused "the folder $work/plain is not a folder" --headless --dir "$work/plain" --script "$work/start.txt"
  if [ "$(id -u)" -ne 0 ]; then
    mkdir -p "$work/locked" && chmod a-w "$work/locked"
    expect_refused "is not writable" --headless --dir "$work/locked" --script "$work/start.txt"
  fi
  printf 'size 3 3 1\nname ../escape\n' >"$work/path.txt"
  expect_refused "path.txt:2: name: file name: the name holds a folder separator" --headless --dir "$work/dir" --script "$work/path.txt"
  printf 'size 1,5 3 1\n' >"$work/comma.txt"
  expect_refused 'comma.txt:1: size: x: "1,5" is not a whole number' --headless --dir "$work/dir" --script "$work/comma.txt"
  printf 'start\nsave\n' >"$work/noname.txt"
  expect_refused "noname.txt:2: save: the building could not be written" --headless --dir "$work/dir" --script "$work/noname.txt"
  printf 'start\nlayer remove\n' >"$work/remove.txt"
  expect_refused "remove.txt:2: layer: this layer cannot be removed" --headless --dir "$work/dir" --script "$work/remove.txt"
  printf 'paint 0 0\n' >"$work/early.txt"
  expect_refused "early.txt:1: paint:" --headless --dir "$work/dir" --script "$work/early.txt"
  printf 'dance\n' >"$work/unknown.txt"
  expect_refused 'unknown.txt:1: unknown action "dance"' --headless --dir "$work/dir" --script "$work/unknown.txt"
  expect_refused "--headless needs --script FILE" --headless --dir "$work/dir"
  [ -z "$(ls "$work/dir")" ] || fail "a refused run left files: $(ls "$work/dir")"
}

case "$case_name" in
  made_building_plays) made_building_plays ;;
  progression_line) progression_line ;;
  refusals) refusals ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
exit $failed
