// Only in a build with the window (COBBLETON_WINDOW): ImGui comes with the platform.
#ifdef COBBLETON_HAS_WINDOW
#include "app/editor_ui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/runtime.h"
#include "engine/text/number_format.h"
#include "site/block_lookup.h"

namespace app {

namespace {

using cobbleton::BuildingEditor;

// Unit of the setup screen's margins: one gap at least on each side, four above and four below.
constexpr float kPanelGap = 6;
const ImVec4 kRefusal{1.0f, 0.45f, 0.4f, 1};
const ImVec4 kDone{0.55f, 0.9f, 0.55f, 1};
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

// Added for the panels beside the building: auto-resizing fits the height to the content, within
// the limits PlacePanel sets just before Begin.
constexpr ImGuiWindowFlags kFitted = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize;

// The next panel: its corner `pivot` (0 or 1 on each axis) at `at`, `width` wide, as tall as
// its content up to `maxHeight`.
void PlacePanel(ImVec2 at, ImVec2 pivot, float width, float maxHeight) {
  // Set again on every frame, so a panel keeps its edge when the window is resized. With pivot {1,
  // 0}, `at` is the panel's top right corner.
  ImGui::SetNextWindowPos(at, ImGuiCond_Always, pivot);
  // Equal minimum and maximum widths pin the width, so auto-resizing changes only the height;
  // content taller than `maxHeight` scrolls.
  ImGui::SetNextWindowSizeConstraints({width, 0}, {width, maxHeight});
}

// The colour's own alpha is dropped, so swatches are always opaque.
ImVec4 ToImGui(const engine::Colour& c) { return {c.r, c.g, c.b, 1}; }

// A field's refusal under it, in red.
void Refusal(const std::string& why) {
  // The message goes through "%s" because it may quote typed text or a file name, where a percent
  // sign would otherwise be read as a format.
  if (!why.empty()) ImGui::TextColored(kRefusal, "%s", why.c_str());
}

// A button that does nothing (greyed) while `enabled` is false; true when pressed.
bool ToolButton(const char* label, bool enabled = true) {
  ImGui::BeginDisabled(!enabled);
  const bool pressed = ImGui::Button(label);
  ImGui::EndDisabled();
  return pressed;
}

// A palette entry: a swatch of the entry's colour with its name; framed when selected.
bool Swatch(const std::string& name, const engine::Colour& colour, bool selected, float width) {
  // Perceived brightness, with green weighing most, picks the text colour: pure green gives 0.59,
  // above 0.55, and gets black text; pure red gives 0.3 and gets white.
  const float light = 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b;
  ImGui::PushStyleColor(ImGuiCol_Button, ToImGui(colour));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ToImGui(engine::Colour::Lerp(colour, engine::Colour::White, 0.25f)));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ToImGui(engine::Colour::Lerp(colour, engine::Colour::White, 0.4f)));
  ImGui::PushStyleColor(ImGuiCol_Text, light > 0.55f ? ImVec4{0, 0, 0, 1} : ImVec4{1, 1, 1, 1});
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, selected ? 3.0f : 0.0f);
  ImGui::PushStyleColor(ImGuiCol_Border, ImVec4{1, 0.85f, 0.2f, 1});
  const bool pressed = ImGui::Button(name.c_str(), {width, 30});
  // Must match the pushes above, five colours and one style variable, or the style leaks into
  // later widgets or the stack underflows.
  ImGui::PopStyleColor(5);
  ImGui::PopStyleVar();
  return pressed;
}

// Lays out entries of `width` in rows: SameLine while the next one still fits.
void NextInRow(int index, float width) {
  // Measured from the window's left edge, while the item rectangle is in screen coordinates; hence
  // the window position is subtracted below.
  const float available = ImGui::GetWindowContentRegionMax().x;
  const float used = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
  // Must run before the entry is drawn, as it measures the previous item. Callers pass -1 for the
  // first entry, which therefore starts its own row. With 200 used, spacing 8 and width 96, the
  // entry needs 304 of the available width to stay in the row.
  if (index >= 0 && used + ImGui::GetStyle().ItemSpacing.x + width <= available) ImGui::SameLine();
}

}  // namespace

BuildingEditorUI::BuildingEditorUI(BuildingEditor& editor, cobbleton::EditorScript s)
    : buildingEditor(&editor), script(std::move(s)) {
  // The three handlers capture `this`, so this object must stay at its address for as long as the
  // editor can raise these events.
  editor.OnLayersUpdated.Add([this](int current, BuildingEditor::View view) { OnLayerUpdate(current, view); });
  editor.OnModeUpdated.Add([this](BuildingEditor::Mode mode) { OnModeUpdate(mode); });
  editor.OnViewUpdated.Add([this](BuildingEditor::View view) { OnViewUpdate(view); });
  nameText = editor.Filename();
  RefreshFiles();
  setupDisplay = !editor.HasBuilding();
}

void BuildingEditorUI::RefreshFiles() {
  // Without an editor the previous list stays as it is.
  if (BuildingEditor* editor = buildingEditor.Get()) loadedFiles = editor->ListFiles();
}

// === the editor's events ======================================================================

void BuildingEditorUI::OnLayerUpdate(int current, BuildingEditor::View viewState) {
  BuildingEditor* editor = buildingEditor.Get();
  if (!editor) return;
  // The slider shows the distance from the base, always positive, and clamps it to its range.
  const cobbleton::LayerSliderState slider = cobbleton::LayerSlider(*editor);
  layerSliderMax = slider.max;
  layerSlider = slider.value;
  // When the slider had to clamp the layer, the clamped value goes back to the editor so that both
  // agree. A current layer of -3 with a slider value of 3 needs nothing; with a slider value of 2
  // the editor is moved to 2.
  if (slider.value != std::abs(current)) editor->ChangeEditingLayer(static_cast<float>(slider.value));
  editor->ClearSelected();
}

// The buttons only ask the editor to swap; this flag and `buildingView` change through the events,
// so a swap made by a script reaches the panels the same way.
void BuildingEditorUI::OnModeUpdate(BuildingEditor::Mode mode) { editMode = mode == BuildingEditor::Mode::Edit; }

void BuildingEditorUI::OnViewUpdate(BuildingEditor::View view) { buildingView = view == BuildingEditor::View::Buildable; }

void BuildingEditorUI::SetBlockTint(const engine::Colour& updatedColor) {
  // From now on BlockPalette draws the buildable swatches in the picker's colour instead of their
  // own.
  tintPicked = true;
  colorPicker[0] = updatedColor.r;
  colorPicker[1] = updatedColor.g;
  colorPicker[2] = updatedColor.b;
  if (BuildingEditor* editor = buildingEditor.Get()) editor->SetTint(updatedColor);
}

void BuildingEditorUI::SetRewardView(bool status) {
  rewardView = status;
  // Needed for the switch to last: Frame sets `rewardView` from the current selection, so a block
  // still selected would turn the reward palette off again on the next frame.
  if (BuildingEditor* editor = buildingEditor.Get()) editor->ClearSelected();
}

// === a frame ==================================================================================

void BuildingEditorUI::Frame(engine::Runtime& runtime) {
  BuildingEditor* editor = buildingEditor.Get();
  if (!editor) return;
  // Taken before the script runs, so that only a step that creates the first building closes the
  // setup screen. When a building already existed, a screen opened with "New / open" stays open.
  const bool hadBuilding = editor->HasBuilding();
  PlayScript(runtime);
  if (!hadBuilding && editor->HasBuilding()) setupDisplay = false;
  // A reward chosen elsewhere (a script) shows its palette.
  if (editor->SelectedReward()) rewardView = true;
  // Tested last, so a selected block wins over a selected reward. With neither selected, the
  // checkbox's choice stands.
  if (editor->SelectedBlock()) rewardView = false;

  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // The setup screen takes the whole frame: the early return also keeps undo keys and painting off
  // while it is open.
  if (setupDisplay || !editor->HasBuilding()) {
    SetupScreen(size.x, size.y);
    return;
  }
  // The slider follows the edited layer however it changed (the slider, a script, an undo).
  const cobbleton::LayerSliderState slider = cobbleton::LayerSlider(*editor);
  layerSliderMax = slider.max;
  layerSlider = slider.value;
  // Each panel is as tall as what it holds, at most a third of a portrait window.
  const bool landscape = size.x > size.y;
  // A square window counts as portrait. In landscape a window 1000 wide gives side panels of 280,
  // and one 1280 wide reaches the cap of 320.
  if (landscape) {
    const float side = std::min(320.0f, size.x * 0.28f);
    ToolsPanel({0, 0}, {0, 0}, side, size.y);
    if (editMode) PalettePanel({size.x, 0}, {1, 0}, side, size.y);
  } else {
    ToolsPanel({0, 0}, {0, 0}, size.x, size.y / 3);
    // The pivot {0, 1} holds the panel's bottom edge to the window's, so it grows upwards as its
    // content does.
    if (editMode) PalettePanel({0, size.y}, {0, 1}, size.x, size.y / 3);
  }
  Keys(runtime);
  PaintUnderPointer(runtime);
}

void BuildingEditorUI::PlayScript(engine::Runtime& runtime) {
  BuildingEditor* editor = buildingEditor.Get();
  if (!editor || script.Done() || !scriptFailure.empty()) return;
  // A wait of 2 set by a step skips the next two frames, and the action after it runs on the
  // third.
  if (scriptWait > 0) {
    --scriptWait;
    return;
  }
  std::string why;
  if (!script.Step(*editor, why)) {
    // Besides keeping the message for ScriptFailure, a non-empty text stops every later step, so
    // nothing more is played while the runtime is quitting.
    scriptFailure = why;
    runtime.RequestQuit();
    return;
  }
  scriptWait = script.WaitFrames();
  // The fields show what the script set.
  nameText = saveNameText = editor->Filename();
  xText = std::to_string(editor->SetupX());
  yText = std::to_string(editor->SetupY());
  layersText = std::to_string(editor->SetupLayers());
  amountText = engine::FormatFloat(editor->RewardAmount());
}

void BuildingEditorUI::SetupScreen(float width, float height) {
  BuildingEditor* editor = buildingEditor.Get();
  // A window 400 wide gives 388; from 472 upwards the screen stays at 460 and is centred.
  const float w = std::min(width - 2 * kPanelGap, 460.0f);
  ImGui::SetNextWindowPos({(width - w) / 2, kPanelGap * 4});
  ImGui::SetNextWindowSize({w, height - kPanelGap * 8});
  // Without `kFitted` the size set above holds, so a long file list scrolls inside the window.
  ImGui::Begin("Building editor", nullptr, kPanelFlags);
  ImGui::TextUnformatted("A new building");
  ImGui::Separator();
  ImGui::PushItemWidth(120);
  // The setter runs only on a frame where the text changed, so its refusal is kept in a member and
  // drawn again each frame until the next edit.
  if (ImGui::InputText("cells along x (1-64)", &xText)) xWhy = editor->SetXDimensions(xText);
  Refusal(xWhy);
  if (ImGui::InputText("cells along y (1-64)", &yText)) yWhy = editor->SetYDimensions(yText);
  Refusal(yWhy);
  if (ImGui::InputText("diggable layers (0-32)", &layersText)) layersWhy = editor->SetDiggableLayerCount(layersText);
  Refusal(layersWhy);
  ImGui::PopItemWidth();
  ImGui::PushItemWidth(200);
  if (ImGui::InputText("file name", &nameText)) nameWhy = editor->SetFilename(nameText);
  ImGui::PopItemWidth();
  Refusal(nameWhy);
  // A refused file name does not hold back the start: only the dimensions and the layer count
  // decide here, and Save asks for a name later.
  const bool ready = xWhy.empty() && yWhy.empty() && layersWhy.empty();
  if (ToolButton("Start building", ready)) {
    if (editor->StartBuilding()) {
      setupDisplay = false;
      saveNameText = editor->Filename();
    } else {
      setupWhy = "The block table lacks a base, diggable or empty block.";
    }
  }
  // Offered only with a building to return to; without one, Frame would show this screen again
  // whatever `setupDisplay` says.
  if (editor->HasBuilding()) {
    ImGui::SameLine();
    if (ImGui::Button("Back to the building")) setupDisplay = false;
  }
  Refusal(setupWhy);
  ImGui::Spacing();
  ImGui::TextUnformatted("Open a building file");
  ImGui::Separator();
  // The folder shown is the one Save writes to: one folder for both.
  ImGui::TextWrapped("Saved to and listed from %s", editor->folder.string().c_str());
  if (loadedFiles.empty()) ImGui::TextDisabled("No building files here yet.");
  for (const cobbleton::TextAsset& file : loadedFiles) {
    if (ImGui::Button(file.name.c_str(), {w - 30, 0})) {
      if (editor->Load(file)) {
        setupDisplay = false;
        setupWhy.clear();
        nameText = saveNameText = editor->Filename();
      } else {
        // The refusal line was already drawn above the list, so this text appears on the next
        // frame.
        setupWhy = "\"" + file.name + "\" is not a building the editor can open (the log says why).";
      }
    }
  }
  ImGui::End();
}

void BuildingEditorUI::ToolsPanel(ImVec2 at, ImVec2 pivot, float width, float maxHeight) {
  BuildingEditor* editor = buildingEditor.Get();
  PlacePanel(at, pivot, width, maxHeight);
  ImGui::Begin("Tools", nullptr, kPanelFlags | kFitted);
  ImGui::PushItemWidth(std::min(180.0f, width * 0.45f));
  // The "##" prefix hides the label and leaves it as the widget's ID only.
  if (ImGui::InputText("##file", &saveNameText)) saveWhy = editor->SetFilename(saveNameText);
  ImGui::PopItemWidth();
  ImGui::SameLine();
  if (ImGui::Button("Save")) {
    saveDone.clear();
    if (!saveWhy.empty()) {
    } else if (editor->Filename().empty()) {
      saveWhy = "Give the file a name first.";
    } else if (editor->Save()) {
      saveDone = "Saved " + (editor->folder / (editor->Filename() + ".json")).string();
      // Makes the new file appear in the setup screen's list, which is otherwise read only at
      // construction and on "New / open".
      RefreshFiles();
    } else {
      saveWhy = "Not saved: the folder cannot be written (the log says why).";
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("New / open")) {
    RefreshFiles();
    setupDisplay = true;
  }
  Refusal(saveWhy);
  if (!saveDone.empty()) ImGui::TextColored(kDone, "%s", saveDone.c_str());

  if (ImGui::Button(editMode ? "Preview" : "Back to editing")) editor->SwapMode();
  if (!editMode) {
    ImGui::TextWrapped("Drag to turn the building; the wheel moves closer.");
    // Each Begin needs its End, on this early return too.
    ImGui::End();
    return;
  }
  ImGui::SameLine();
  if (ImGui::Button(buildingView ? "Show the mound" : "Show the building")) editor->SwapView();
  ImGui::SameLine();
  ImGui::TextDisabled("%s view", buildingView ? "building" : "mound");

  ImGui::PushItemWidth(std::min(220.0f, width * 0.55f));
  // The slider runs from 1 to the maximum, so a maximum of 0 would leave it no valid range.
  if (layerSliderMax >= 1) {
    if (ImGui::SliderInt("layer", &layerSlider, 1, layerSliderMax)) editor->ChangeEditingLayer(static_cast<float>(layerSlider));
  } else {
    ImGui::TextDisabled("No diggable layers: add one.");
  }
  ImGui::PopItemWidth();
  if (ImGui::Button("Add layer")) editor->AddLayer();
  ImGui::SameLine();
  if (ToolButton("Insert layer", editor->CanInsertLayer())) editor->InsertLayer();
  ImGui::SameLine();
  if (ToolButton("Remove layer", editor->CanRemoveLayer())) editor->RemoveLayer();
  ImGui::TextUnformatted("Row:");
  ImGui::SameLine();
  if (ImGui::Button("top")) editor->InsertRow(true);
  ImGui::SameLine();
  if (ImGui::Button("bottom")) editor->InsertRow(false);
  ImGui::SameLine();
  ImGui::TextUnformatted("  Column:");
  ImGui::SameLine();
  if (ImGui::Button("left")) editor->InsertColumn(true);
  ImGui::SameLine();
  if (ImGui::Button("right")) editor->InsertColumn(false);
  if (ToolButton("Undo", editor->CanUndo())) editor->Undo();
  ImGui::SameLine();
  if (ToolButton("Redo", editor->CanRedo())) editor->Redo();
  ImGui::SameLine();
  ImGui::TextDisabled("%d x %d, %d + %d layers", editor->DimensionsX(), editor->DimensionsY(),
                      editor->DiggabbleLayerCount(), editor->BuildableLayerCount());
  ImGui::TextWrapped("Left button paints, right erases, R turns; W A S D move, the wheel zooms.");
  ImGui::End();
}

void BuildingEditorUI::PalettePanel(ImVec2 at, ImVec2 pivot, float width, float maxHeight) {
  BuildingEditor* editor = buildingEditor.Get();
  PlacePanel(at, pivot, width, maxHeight);
  ImGui::Begin("Palette", nullptr, kPanelFlags | kFitted);
  // The checkbox edits a copy, so the change goes through SetRewardView and its clearing of the
  // selection.
  bool rewards = rewardView;
  if (ImGui::Checkbox("Paint rewards", &rewards)) SetRewardView(rewards);
  if (rewardView) {
    RewardPalette();
  } else if (buildingView) {
    BlockPalette(editor->blockInfo->GetAllBuildable(), true);
    // A copy again: SetBlockTint stores the colour and passes it to the editor together.
    float picked[3] = {colorPicker[0], colorPicker[1], colorPicker[2]};
    if (ImGui::ColorEdit3("colour", picked, ImGuiColorEditFlags_PickerHueWheel | ImGuiColorEditFlags_NoInputs))
      SetBlockTint({picked[0], picked[1], picked[2], 1});
    if (tintPicked) {
      ImGui::SameLine();
      if (ImGui::Button("Own colours")) {
        tintPicked = false;
        editor->SetTint({colorPicker[0], colorPicker[1], colorPicker[2], 1});
      }
    }
  } else {
    BlockPalette(editor->blockInfo->GetAllDiggable(), false);
  }
  ImGui::End();
}

void BuildingEditorUI::BlockPalette(const std::vector<const cobbleton::BlockTemplate*>& blocks, bool tinted) {
  BuildingEditor* editor = buildingEditor.Get();
  constexpr float kWidth = 96;
  // Starts at -1 so that the first call tells NextInRow that no entry precedes it.
  int i = -1;
  for (const cobbleton::BlockTemplate* t : blocks) {
    NextInRow(i++, kWidth);
    const engine::Colour shown = tinted && tintPicked ? engine::Colour{colorPicker[0], colorPicker[1], colorPicker[2], 1} : t->colour;
    // Selection is compared by address, so these templates must be the same objects the editor was
    // given, not copies.
    if (Swatch(t->name, shown, editor->SelectedBlock() == t, kWidth)) editor->SetSelected(t);
  }
}

void BuildingEditorUI::RewardPalette() {
  BuildingEditor* editor = buildingEditor.Get();
  constexpr float kWidth = 96;
  int i = -1;
  // Bound by reference because the address of `r` is compared and handed to the editor; the
  // address of a loop copy would match nothing and dangle after the iteration.
  for (const cobbleton::RewardTemplate& r : editor->blockInfo->GetAllRewards()) {
    NextInRow(i++, kWidth);
    if (Swatch(r.name, r.colour, editor->SelectedReward() == &r, kWidth)) {
      editor->SetSelected(&r);
      // The kind follows the template chosen; the dropdown may change it.
      rewardTypeDropdown = static_cast<int>(r.type);
      editor->SetRewardType(rewardTypeDropdown);
    }
  }
  // Indexed by the reward type's numeric value: the order must follow that enum, and there must be
  // at least `kRewardTypeCount` names.
  static const char* const kKinds[] = {"GoldAmount", "GemAmount", "BuilderBox", "Bomb", "XP"};
  ImGui::PushItemWidth(140);
  // Read back from the editor each frame, so a kind set by a script shows here too.
  rewardTypeDropdown = static_cast<int>(editor->CurrentRewardType());
  if (ImGui::Combo("kind", &rewardTypeDropdown, kKinds, cobbleton::kRewardTypeCount)) editor->SetRewardType(rewardTypeDropdown);
  ImGui::SameLine();
  if (ImGui::InputText("amount", &amountText)) amountWhy = editor->SetRewardAmount(amountText);
  ImGui::PopItemWidth();
  Refusal(amountWhy);
}

// === keys and the pointer =====================================================================

void BuildingEditorUI::Keys(engine::Runtime& runtime) {
  BuildingEditor* editor = buildingEditor.Get();
  const ImGuiIO& io = ImGui::GetIO();
  // While a text field has the keyboard, Ctrl+Z belongs to that field and must not also undo a
  // change to the building.
  if (io.WantTextInput) return;
  // The false turns key repeat off: holding the keys undoes or redoes one step only.
  if (io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Z), false)) {
    if (io.KeyShift)
      editor->Redo();
    else
      editor->Undo();
  }
  (void)runtime;
}

void BuildingEditorUI::PaintUnderPointer(engine::Runtime& runtime) {
  BuildingEditor* editor = buildingEditor.Get();
  const engine::Camera* camera = editor->editCamera.Get();
  if (!editMode || !camera) return;
  const ImGuiIO& io = ImGui::GetIO();
  BuildingEditor::PaintInput in;
  const ImVec2 size = io.DisplaySize;
  // Without a valid pointer position or with an empty window, `in.cell` keeps its default; the
  // size test also prevents a division by zero.
  if (ImGui::IsMousePosValid() && size.x > 0 && size.y > 0) {
    engine::Vec3 origin, direction;
    // ImGui counts y from the top and the viewport from the bottom, hence the flip: in a 1280 x
    // 720 window the pointer at (320, 180) becomes (0.25, 0.75).
    camera->ViewportRay({io.MousePos.x / size.x, 1 - io.MousePos.y / size.y}, size.x / size.y, origin, direction);
    in.cell = editor->CellUnderRay(origin, direction);
  }
  // Held state rather than a click, so a drag reports the button on every frame and in each cell
  // it crosses.
  in.left = ImGui::IsMouseDown(ImGuiMouseButton_Left);
  in.right = ImGui::IsMouseDown(ImGuiMouseButton_Right);
  // Passed on rather than tested here, so Paint still receives the frame's input while the pointer
  // is over a panel.
  in.overInterface = io.WantCaptureMouse;
  // R is the game's key: it reaches the game's input unless a field has the keyboard.
  in.turn = runtime.input.GetKeyDown(engine::Key::R);
  // Called even with no button down, so the editor also sees the frame on which a button is
  // released.
  editor->Paint(in);
}

}  // namespace app

#endif  // COBBLETON_HAS_WINDOW
