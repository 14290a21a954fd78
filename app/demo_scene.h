// A small scene made only of engine parts and the view/window/popup layer, for showing and
// testing the front ends before the game scene exists: a few blocks, builders at work, rewards,
// a coin fountain, a sky with hills, and a HUD with a popup behind the "Shop" button.
#pragma once

namespace engine {
class Scene;
}

namespace app {

// `extraCubes` more blocks in rows behind the little building (for measuring frame cost).
void BuildDemoScene(engine::Scene& scene, int extraCubes = 0);

}  // namespace app
