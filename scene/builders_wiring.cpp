#include "scene/game_scene.h"

namespace cobbleton {

// Until the builder agent lands, the scene has no builders to place.
void AddBuilderContent(GameContent& content, std::vector<std::string>& problems) {}

}  // namespace cobbleton
