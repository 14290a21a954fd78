// cobbleton: the game's one command.
#include <iostream>

#include "app/commands.h"

int main(int argc, char** argv) {
  CLI::App cli{"Cobbleton: an idle construction game. Dig a mound away, raise a building, "
               "and let your builders earn gold."};
  cli.set_version_flag("--version", std::string("cobbleton ") + COBBLETON_VERSION);
  cli.require_subcommand(0, 1);
  int status = 0;
  app::AddPlayCommand(cli, status);
  app::AddSimCommand(cli, status);
  app::AddEditCommand(cli, status);
  app::AddValidateCommand(cli, status);
  app::AddSaveCommand(cli, status);
  // The macro returns from main itself on a parse error, --help or --version. Past it, parsing
  // succeeded and a callback registered for the chosen command has already run, so status is
  // final.
  CLI11_PARSE(cli, argc, argv);
  if (cli.get_subcommands().empty()) std::cout << cli.help();
  return status;
}
