#!/bin/sh
# Runs a test program under a virtual X server. Exit 77 (skipped) where there is no xvfb-run.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipping (apt-get install xvfb)"
  exit 77
fi
exec xvfb-run -a "$@"
