#!/bin/sh
# Usage: data_dir_test.sh COBBLETON CASE WORK
# `play` and `sim` on a data folder they cannot use, or whose final save fails: each must say so
# on standard error and exit 1 (sim with no summary). WORK is emptied first and holds the case.
# Read-only and full folders need a mount namespace as root (or, for read-only, a user whom
# file modes stop); without one the case is skipped (exit 77).
cobbleton="$1" case="$2" work="$3"
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
failures=0

# expect STATUS TEXT COMMAND...: runs it, checks the exit status and that stderr holds TEXT.
expect() {
  want="$1" text="$2"
  shift 2
  timeout 120 "$@" >out.txt 2>err.txt
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $* exited $got, not $want"; cat err.txt; failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF "$text" err.txt; then
    echo "FAIL: $* did not say \"$text\":"; cat err.txt; failures=$((failures + 1))
  else
    echo "ok: $* -> $got"
  fi
}
no_summary() {
  if grep -q "Played" out.txt; then echo "FAIL: sim printed its summary"; failures=$((failures + 1)); fi
}
play() { expect "$1" "$2" "$cobbleton" play --headless --frames 30 --data-dir "$3"; }
sim() {
  expect "$1" "$2" "$cobbleton" sim --minutes 0.05 --data-dir "$3"
  [ "$1" = 0 ] || no_summary
}

# Runs this script's case again inside a private mount namespace, where it may mount.
in_namespace() {
  if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then return 1; fi
  unshare -m sh "$0" "$cobbleton" "$case-inside" "$work/inside"
  status=$?
  [ "$status" = 0 ] && cd / && rm -rf "$work"
  exit "$status"
}

case "$case" in
  plain_file)
    echo "not a folder" >data
    play 1 "the data folder data is not a folder" data
    sim 1 "the data folder data is not a folder" data
    mkdir -p under && echo x >under/file
    play 1 "could not be created" under/file/data
    ;;
  read_only)
    if [ "$(id -u)" != 0 ]; then
      mkdir data && chmod 555 data
      play 1 "is not writable (Permission denied)" data
      sim 1 "is not writable (Permission denied)" data
    else
      in_namespace || { echo "no mount namespace: skipped"; exit 77; }
    fi
    ;;
  read_only-inside)
    mkdir data && mount --bind data data && mount -o remount,ro,bind data || exit 77
    play 1 "is not writable (Read-only file system)" data
    sim 1 "is not writable (Read-only file system)" data
    ;;
  full_disk)
    in_namespace || { echo "no mount namespace: skipped"; exit 77; }
    ;;
  full_disk-inside)
    mkdir full && mount -t tmpfs -o size=64k tmpfs full || exit 77
    dd if=/dev/zero of=full/fill bs=4k 2>/dev/null
    play 1 "is not writable (No space left on device)" full
    sim 1 "is not writable (No space left on device)" full
    # Room for the probe but not for the save: the final save fails.
    rm full/fill && dd if=/dev/zero of=full/fill bs=1k count=44 2>/dev/null
    play 1 "the game could not be saved to full/Cobbleton/saveData.txt" full
    sim 1 "the game could not be saved to full/Cobbleton/saveData.txt" full
    ;;
  final_save_fails)
    # The folder takes a write, but the save's own folder is a plain file.
    mkdir data && echo x >data/Cobbleton
    play 1 "the game could not be saved to data/Cobbleton/saveData.txt" data
    sim 1 "the game could not be saved to data/Cobbleton/saveData.txt" data
    ;;
  special_save_files)
    # What stands at the save's path is refused at once, kept aside, and a real save written.
    for kind in zero fifo huge; do
      mkdir -p "$kind/Cobbleton"
      save="$kind/Cobbleton/saveData.txt"
      case "$kind" in
        zero) ln -s /dev/zero "$save"; why="is not a regular file" ;;
        fifo) mkfifo "$save"; why="is not a regular file" ;;
        huge) truncate -s 3G "$save"; why="too large (3221225472 bytes" ;;  # sparse: no room taken
      esac
      play 0 "$why" "$kind"
      if [ ! -f "$kind/Cobbleton/saveData.txt" ] || ! ls "$kind"/Cobbleton/saveData.txt.unreadable-* >/dev/null 2>&1; then
        echo "FAIL: $kind: no save written or nothing kept aside"; ls -l "$kind/Cobbleton"; failures=$((failures + 1))
      fi
    done
    ;;
  created)
    play 0 "" new/play
    sim 0 "" new/sim
    for d in new/play new/sim; do
      [ -f "$d/Cobbleton/saveData.txt" ] || { echo "FAIL: no save in $d"; failures=$((failures + 1)); }
    done
    ;;
  *)
    echo "unknown case $case"; exit 2
    ;;
esac
[ "$failures" = 0 ] || exit 1
# Kept only when a case failed, to look at. Inside a namespace the mount points stay busy until
# it ends; the outer run removes them.
cd / && rm -rf "$work" 2>/dev/null
exit 0
