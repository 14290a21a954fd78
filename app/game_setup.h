// The one place `cobbleton play` gets its game from. The front ends (window and headless
// script) create the Runtime, call this once, and then only step and draw it.
#pragma once

namespace engine {
class Runtime;
}

namespace app {

// Registers the game's scenes with the runtime and loads the first one. False (with every
// content problem printed) when the content cannot be played.
bool BuildGameScene(engine::Runtime& runtime, int builders);

}  // namespace app
