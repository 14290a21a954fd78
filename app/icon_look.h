// `cobbleton play --look icon` (app/look_aids.h): the building on the site finished and nothing
// of the interface over it, framed for the game's icon (scripts/make_icon renders it).
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace app {

// After the game's first frame. False, with the reason, when the game has no site or interface.
bool ApplyIconLook(engine::Runtime& runtime, std::string& why);

}  // namespace app
