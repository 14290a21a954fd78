// Opens a web address with the desktop's URL handler: `xdg-open ADDRESS`, started directly
// (no shell, so nothing in the address is ever read as a command) and not waited for.
// Only an https address of plain printable characters is opened; anything else is refused and
// logged. The launch itself can be replaced (tests, headless runs): see SetLauncher.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cobbleton {

class UrlOpener {
 public:
  // Starts the program with its arguments (argv[0] is the program); false when it could not.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  UrlOpener() = delete;

  // An "https://" address with a host, of printable ASCII without blanks, quotes, angle
  // brackets or backslashes (it never starts with "-", so xdg-open cannot take it for an option).
  [[nodiscard]] static bool IsSafeHttpsAddress(std::string_view address);
  // Refused (false, logged) unless IsSafeHttpsAddress; else the launcher's answer.
  static bool Open(const std::string& address);
  // Replaces the launch; an empty function puts the real one back.
  static void SetLauncher(Launcher launcher);
};

}  // namespace cobbleton
