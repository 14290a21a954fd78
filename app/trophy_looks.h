// Look checks of the trophies (`cobbleton play --look NAME`, app/look_aids.h):
//   achievements  the trophy window open, a few trophies earned and the rest on their way
//   trophy-toast  the toast of a trophy just earned, another one waiting behind it
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace app {

// True when `name` is one of these looks.
[[nodiscard]] bool IsTrophyLook(const std::string& name);
// After the game's first frame. False, with the reason, when the game has no trophies.
bool ApplyTrophyLook(engine::Runtime& runtime, const std::string& name, std::string& why);

}  // namespace app
