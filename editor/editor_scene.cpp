/*
 * Lays out the editor's scene and wires its parts together: sky and sun, the two cameras, then one
 * object that carries both the BuildingEditor and the PreviewSpin. The editor gets references to
 * both cameras, and a listener on its mode event reframes the preview camera whenever preview
 * begins. Editing is the starting mode, so the preview camera starts disabled.
 */
#include "editor/editor_scene.h"

#include <algorithm>

#include "editor/building_editor.h"
#include "editor/preview_spin.h"
#include "engine/render/editor_cameras.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "site/game_camera.h"

namespace cobbleton {

namespace {

// Puts the preview camera where the whole building shows, looking down at it a little.
void FramePreview(engine::Camera& camera, const BuildingEditor& editor) {
  // The extra 1 on the layers counts the base. Before there is a building, BuildableLayerCount()
  // is -1 and the sides are 0, so the last 1 keeps the extent above zero.
  const float extent = static_cast<float>(std::max({editor.DimensionsX(), editor.DimensionsY(),
                                                    editor.BuildableLayerCount() + 1, 1}));
  const float distance = FramingDistance(extent, camera.fieldOfView);
  const float height = static_cast<float>(editor.BuildableLayerCount()) * 0.5f;
  constexpr float kPitch = -25;
  constexpr float kRadians = 3.14159265f / 180;
  camera.Owner().transform.SetLocalEulerAngles({kPitch, 0, 0});
  // Backs off from the point (0, height, 0) along the tilt, so the camera stays exactly the
  // framing distance from it: with height 2 and distance 10 it stands at y = 2 + 4.23 and z =
  // 9.06.
  camera.Owner().transform.SetLocalPosition(
      {0, height - std::sin(kPitch * kRadians) * distance, std::cos(kPitch * kRadians) * distance});
}

}  // namespace

EditorScene BuildEditorScene(engine::Scene& scene, std::shared_ptr<const BlockLookup> lookup,
                             std::filesystem::path folder) {
  EditorScene made;
  auto& sky = scene.CreateObject("Sky").AddComponent<engine::Sky>();
  sky.top = {0.36f, 0.42f, 0.52f, 1};
  sky.bottom = {0.62f, 0.66f, 0.72f, 1};
  auto& sun = scene.CreateObject("Sun");
  sun.transform.SetLocalEulerAngles({-55, 30, 0});
  sun.AddComponent<engine::Light>();

  auto& edit = scene.CreateObject("EditCamera");
  edit.transform.SetLocalPosition({0, 80, 0});
  edit.transform.SetLocalEulerAngles({-90, 0, 0});  // straight down; the grid's y runs down the screen
  made.editCamera = &edit.AddComponent<engine::Camera>();
  made.editCamera->orthographic = true;
  made.editCamera->background = sky.bottom;
  edit.AddComponent<engine::EditorCameraController>();

  auto& preview = scene.CreateObject("PreviewCamera");
  made.previewCamera = &preview.AddComponent<engine::Camera>();
  made.previewCamera->background = sky.bottom;
  preview.AddComponent<engine::PreviewCamera>();
  made.previewCamera->SetEnabled(false);

  auto& root = scene.CreateObject("BuildingEditor");
  BuildingEditor& editor = root.AddComponent<BuildingEditor>();
  editor.blockInfo = std::move(lookup);
  editor.folder = std::move(folder);
  editor.editCamera = engine::Ref<engine::Camera>(made.editCamera);
  editor.previewCamera = engine::Ref<engine::Camera>(made.previewCamera);
  engine::Camera* previewCamera = made.previewCamera;
  // Framed on each entry to preview, since the building may have changed size since the last one.
  // The lambda holds a bare pointer and reference, so the camera must live as long as the event
  // can be raised.
  editor.OnModeUpdated.Add([previewCamera, &editor](BuildingEditor::Mode mode) {
    if (mode == BuildingEditor::Mode::Preview) FramePreview(*previewCamera, editor);
  });
  root.AddComponent<PreviewSpin>();
  made.editor = &editor;
  return made;
}

}  // namespace cobbleton
