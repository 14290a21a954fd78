// The subcommands of `cobbleton`. Each lives in its own file and adds itself to the command
// line here; main() only parses and dispatches.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace app {

// Builders `play` and `sim` put on the site at most; the frame's cost grows with them.
inline constexpr int kMaxBuilders = 1000;

// Takes a whole number of builders from 0 to kMaxBuilders and says the bound otherwise.
inline CLI::Validator BuilderCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        int n = 0;
        if (!CLI::detail::lexical_cast(text, n)) return "takes a whole number of builders, not \"" + text + "\"";
        if (n < 0 || n > kMaxBuilders)
          return "takes 0 to " + std::to_string(kMaxBuilders) + " builders, not " + text;
        return {};
      },
      "0.." + std::to_string(kMaxBuilders));
}

// Each adds its subcommand to `cli`; the callback runs the command and stores its exit status
// in `status`.
void AddPlayCommand(CLI::App& cli, int& status);
void AddSimCommand(CLI::App& cli, int& status);
void AddEditCommand(CLI::App& cli, int& status);
void AddValidateCommand(CLI::App& cli, int& status);

// For commands whose issue has not landed yet.
void AddPendingCommand(CLI::App& cli, const char* name, const char* description, int& status);

}  // namespace app
