/*
 * Registers a placeholder subcommand that accepts extra arguments, says on stderr that it is not
 * built, and sets exit status 3.
 */
#include <iostream>

#include "app/commands.h"

namespace app {

void AddPendingCommand(CLI::App& cli, const char* name, const char* description, int& status) {
  auto* cmd = cli.add_subcommand(name, description);
  cmd->allow_extras();
  cmd->callback([name, &status] {
    std::cerr << "cobbleton " << name << " is not built yet.\n";
    status = 3;
  });
}

}  // namespace app
