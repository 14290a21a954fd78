// Look checks of the builders' powers (`cobbleton play --look NAME`, app/look_aids.h):
//   powers   an aura builder at work with its ring, a frenzy builder in a frenzy, a summoner's minion
//   portal   the portal swallowing the site's builders
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace app {

inline constexpr const char* kPowerLookNames = "powers, portal";

// True when `name` is one of these looks.
[[nodiscard]] bool IsPowerLook(const std::string& name);
// After the game's first frame. False, with the reason, when the game lacks a part to show.
bool ApplyPowerLook(engine::Runtime& runtime, const std::string& name, std::string& why);

}  // namespace app
