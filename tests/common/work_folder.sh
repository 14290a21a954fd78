# Sourced by the command-line tests: `enter_work WORK` empties the test's folder WORK, makes it
# and goes into it; `fail MESSAGE` ends the test with the message.
fail() { echo "FAIL: $*"; exit 1; }
enter_work() {
  rm -rf "$1"
  mkdir -p "$1"
  cd "$1" || exit 1
}
