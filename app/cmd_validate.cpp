/*
 * Registers a subcommand that checks the named building files against the block tables, loaded
 * only when the command runs, and turns the result into an exit status.
 */
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "site/block_lookup.h"
#include "site/validate_files.h"

namespace app {

void AddValidateCommand(CLI::App& cli, int& status) {
  auto* cmd = cli.add_subcommand("validate", "Check building files and say what is malformed");
  auto files = std::make_shared<std::vector<std::string>>();
  cmd->add_option("files", *files, "Building files (JSON)")->required();
  cmd->callback([files, &status] {
    // Block and reward numbers are checked against the game's own tables.
    std::vector<std::string> problems;
    const auto lookup = cobbleton::LoadBlockLookup(problems);
    for (const auto& p : problems) std::cerr << p << '\n';
    if (!lookup) {
      std::cerr << "validate: the block tables cannot be read; block and reward numbers are not checked.\n";
    }
    const int malformed = cobbleton::ValidateBuildingFiles(*files, lookup.get(), std::cout);
    // Malformed files outrank unreadable tables: two bad files give 1 either way, while no bad
    // files give 0 with the tables and 2 without.
    status = malformed > 0 ? 1 : (lookup ? 0 : 2);
  });
}

}  // namespace app
