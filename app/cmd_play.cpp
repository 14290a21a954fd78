#include "app/commands.h"

namespace app {

void AddPlayCommand(CLI::App& cli, int& status) {
  AddPendingCommand(cli, "play", "Play the game in a window", status);
}

}  // namespace app
