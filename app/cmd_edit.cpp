#include "app/commands.h"

namespace app {

void AddEditCommand(CLI::App& cli, int& status) {
  AddPendingCommand(cli, "edit", "The building editor", status);
}

}  // namespace app
