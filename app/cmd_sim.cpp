#include "app/commands.h"

namespace app {

void AddSimCommand(CLI::App& cli, int& status) {
  AddPendingCommand(cli, "sim", "Fast-forward play by an autoplayer, headless", status);
}

}  // namespace app
