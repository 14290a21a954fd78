// Keeps every test program off the player's own data folder. Before any test runs, the data
// home is a throwaway folder under the build tree and COBBLETON_DATA_DIR is cleared, so a test
// that forgets to choose its own folder writes there and never to ~/.local/share/cobbleton,
// however the program is started (ctest, by hand, under a debugger). Compiled into each test
// program rather than the shared library, whose unreferenced objects the linker would drop.
#include <cstdlib>

namespace {

const bool guarded = [] {
  ::setenv("XDG_DATA_HOME", COBBLETON_TEST_DATA_HOME, 1);
  ::unsetenv("COBBLETON_DATA_DIR");
  return true;
}();

}  // namespace
