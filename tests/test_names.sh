#!/bin/sh
# Every test case has a readable name that stays the same from build to build, so `ctest -R`
# can pick it. A parameterised suite without a name generator numbers its cases ("Name/3"),
# and ctest used to show the bytes of the parameter instead ("24-byte object <2C-47 ...>").
# This lists the cases of each test program given and fails on any numbered case.
status=0
for program in "$@"; do
  if ! listing=$("$program" --gtest_list_tests); then
    echo "$program: could not list its tests" >&2
    status=1
    continue
  fi
  if numbered=$(printf '%s\n' "$listing" | grep -E '/[0-9]+ +# GetParam\(\) = '); then
    echo "$program: parameterised cases without names (give the suite a name generator):" >&2
    printf '%s\n' "$numbered" >&2
    status=1
  fi
done
exit $status
