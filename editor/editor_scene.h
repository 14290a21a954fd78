// The building editor's scene: a sky and a light, the orthographic edit camera looking straight
// down (panned with W, A, S, D, zoomed with the wheel), the preview camera looking at the
// building from the side (off until preview mode), and the editor's object with the
// BuildingEditor and the PreviewSpin that turns it in preview mode.
#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class Scene;
class Camera;
}  // namespace engine

namespace cobbleton {

class BlockLookup;
class BuildingEditor;

struct EditorScene {
  BuildingEditor* editor = nullptr;
  engine::Camera* editCamera = nullptr;
  engine::Camera* previewCamera = nullptr;
};

// Builds the editor into `scene`; the editor saves to and lists `folder`.
EditorScene BuildEditorScene(engine::Scene& scene, std::shared_ptr<const BlockLookup> lookup,
                             std::filesystem::path folder);

}  // namespace cobbleton
