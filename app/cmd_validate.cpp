#include "app/commands.h"

namespace app {

void AddValidateCommand(CLI::App& cli, int& status) {
  AddPendingCommand(cli, "validate", "Check building files and say what is malformed", status);
}

}  // namespace app
