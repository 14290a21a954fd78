// The subcommands of `cobbleton`. Each lives in its own file and adds itself to the command
// line here; main() only parses and dispatches.
#pragma once

#include <cstdint>

#include <CLI/CLI.hpp>

#include <string>

namespace app {

// Builders `play` and `sim` put on the site at most; the frame's cost grows with them.
inline constexpr int kMaxBuilders = 1000;

// Each adds its subcommand to `cli`; the callback runs the command and stores its exit status
// in `status`.
void AddPlayCommand(CLI::App& cli, int& status);
void AddSimCommand(CLI::App& cli, int& status);
void AddEditCommand(CLI::App& cli, int& status);
void AddValidateCommand(CLI::App& cli, int& status);
void AddSaveCommand(CLI::App& cli, int& status);

// Checks of numeric options: plain decimal numbers within bounds (app/plain_number.h), so
// "-1", "0x10", "1e3", "nan" and "inf" get a message that says what is wanted.
CLI::Validator WholeNumber(std::uint64_t min, std::uint64_t max);
CLI::Validator DecimalNumber(double min, double max);

// A window size "WxH", each side a whole number from 64 to 8192, into w and h; else the reason.
std::string ParseSize(const std::string& text, int& w, int& h);

// For commands whose issue has not landed yet.
void AddPendingCommand(CLI::App& cli, const char* name, const char* description, int& status);

}  // namespace app
