#include "services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace cobbleton {
namespace {

// posix_spawnp: the program is found on PATH and started with these words as its arguments;
// no shell reads them.
bool Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The handler hands the address on and ends; its exit is collected aside so it leaves no
  // zombie behind while the game runs.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

UrlOpener::Launcher& CurrentLauncher() {
  static UrlOpener::Launcher launcher;
  return launcher;
}

}  // namespace

bool UrlOpener::IsSafeHttpsAddress(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.substr(0, kScheme.size()) != kScheme) return false;
  const std::string_view rest = address.substr(kScheme.size());
  // A host comes first: not empty, and not a path, query or user part.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#' || rest.front() == '@')
    return false;
  for (const char ch : address) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7f) return false;  // blanks, control characters, non-ASCII
    if (ch == '"' || ch == '\'' || ch == '\\' || ch == '`' || ch == '<' || ch == '>') return false;
  }
  return true;
}

bool UrlOpener::Open(const std::string& address) {
  if (!IsSafeHttpsAddress(address)) {
    engine::Log::Warning("Refused to open \"" + address + "\": only an https address is opened");
    return false;
  }
  const Launcher& launcher = CurrentLauncher();
  const std::vector<std::string> argv{"xdg-open", address};
  const bool started = launcher ? launcher(argv) : Spawn(argv);
  if (!started) engine::Log::Warning("Could not start xdg-open for " + address);
  return started;
}

void UrlOpener::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

}  // namespace cobbleton
