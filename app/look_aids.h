// Look checks: `cobbleton play --look NAME` puts the game in a state worth a screenshot at once,
// so a counted run (`--frames N --screenshot F.png`) shows it without playing up to it. A
// measuring and reviewing aid, not a way to play:
//   reward       a reward on the top layer uncovered, its prompt coming up
//   finished     every block of the site dug and built (with --site-file, any building)
//   bonus-break  the desktop's advert stand-in showing
//   offer        a bonus offered and its popup open
//   ghosts       the big ghost-builder bonus running
//   flying       a flying reward on its way
//   powers, portal  the builders' powers (app/power_looks.h)
//   icon         the building finished, no interface (app/icon_look.h)
//   achievements, trophy-toast  the trophy window, the toast of a trophy (app/trophy_looks.h)
//   stats        the statistics window open
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace app {

inline constexpr const char* kLookNames =
    "reward, finished, bonus-break, offer, ghosts, flying, powers, portal, icon, achievements, trophy-toast, stats";

// After the game's first frame of starts. False, with the reason, for a name it does not know or
// a game without the part to show.
bool ApplyLook(engine::Runtime& runtime, const std::string& name, std::string& why);

}  // namespace app
