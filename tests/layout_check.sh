#!/bin/sh
# Every include of a game room names its own room or one listed before it in scene/README.md.
# Usage: layout_check.sh SOURCE_DIR
set -eu
root=$1
order=$(sed -n 's/^    \(engine .* app\)$/\1/p' "$root/scene/README.md")
[ -n "$order" ] || { echo "scene/README.md: the order line is missing"; exit 1; }
rank() { i=0; for r in $order; do [ "$r" = "$1" ] && { echo $i; return; }; i=$((i + 1)); done; echo -1; }
bad=0
for room in $order; do
  mine=$(rank "$room")
  for f in $(find "$root/$room" -name '*.h' -o -name '*.cpp' 2>/dev/null | sort); do
    for target in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$f" | sort -u); do
      [ "$target" = platform ] && { [ "$room" = app ] && continue; echo "${f#$root/}: includes platform/"; bad=1; continue; }
      theirs=$(rank "$target")
      [ "$theirs" -lt 0 ] && continue
      if [ "$theirs" -gt "$mine" ]; then echo "${f#$root/}: includes $target/, which stands above $room/"; bad=1; fi
    done
  done
done
exit $bad
