// BuildingEditorUI: the building editor's panels in Dear ImGui over the game's own 3D view of
// the building. The setup screen (the new building's fields and the folder's files), then the
// tools (file name and save, mode and view, the layer slider, layer, row and column buttons,
// undo and redo) and the palettes (building or diggable blocks with the colour picker, or the
// rewards with their kind and amount). It turns the pointer into a cell for painting each frame
// and keeps the keys: Ctrl+Z undo, Ctrl+Shift+Z redo, R turns the painter.
//
// In a portrait window the tools stand along the top and the palettes along the bottom; in a
// landscape one they stand left and right; the building keeps the middle.
#pragma once

#include <string>
#include <vector>

#include "editor/building_editor.h"
#include "editor/editor_script.h"
#include "engine/core/ref.h"

struct ImVec2;
namespace engine {
class Runtime;
}

namespace app {

class BuildingEditorUI {
 public:
  // Subscribes to the editor's three events. `script` (may be empty) is played an action a
  // frame, after `wait`s.
  BuildingEditorUI(cobbleton::BuildingEditor& editor, cobbleton::EditorScript script);

  // One frame of panels and painting; call inside an ImGui frame, before the game's step.
  void Frame(engine::Runtime& runtime);

  // Where a played script failed ("LINE: message"), empty while it has not.
  [[nodiscard]] const std::string& ScriptFailure() const { return scriptFailure; }

  // The colour picker's change: every building-block palette entry shows it, then the editor.
  void SetBlockTint(const engine::Colour& updatedColor);
  // Painting rewards rather than blocks.
  void SetRewardView(bool status);

 private:
  void OnLayerUpdate(int current, cobbleton::BuildingEditor::View viewState);
  void OnModeUpdate(cobbleton::BuildingEditor::Mode mode);
  void OnViewUpdate(cobbleton::BuildingEditor::View view);

  void PlayScript(engine::Runtime& runtime);
  void SetupScreen(float width, float height);
  void ToolsPanel(ImVec2 at, ImVec2 pivot, float width, float maxHeight);
  void PalettePanel(ImVec2 at, ImVec2 pivot, float width, float maxHeight);
  void BlockPalette(const std::vector<const cobbleton::BlockTemplate*>& blocks, bool tinted);
  void RewardPalette();
  void Keys(engine::Runtime& runtime);
  void PaintUnderPointer(engine::Runtime& runtime);
  void RefreshFiles();

  engine::Ref<cobbleton::BuildingEditor> buildingEditor;
  cobbleton::EditorScript script;
  int scriptWait = 0;
  std::string scriptFailure;

  // The setup screen's fields, their refusals, and the folder's files.
  std::string xText = "5", yText = "5", layersText = "2", nameText;
  std::string xWhy, yWhy, layersWhy, nameWhy, setupWhy;
  std::vector<cobbleton::TextAsset> loadedFiles;
  bool setupDisplay = true;

  // The tools.
  int layerSlider = 1, layerSliderMax = 1;
  std::string saveNameText, saveWhy, saveDone;
  std::string amountText = "0", amountWhy;
  int rewardTypeDropdown = 0;
  float colorPicker[3] = {1, 1, 1};
  bool tintPicked = false;
  bool rewardView = false;
  bool editMode = true;
  bool buildingView = true;
};

}  // namespace app
