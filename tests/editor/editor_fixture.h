// The building editor in a scene of its own, with the shipped block table and a throwaway
// folder to save into, for the editor's tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/building_editor.h"
#include "editor/editor_scene.h"
#include "engine/core/log.h"
#include "site/block.h"
#include "site/block_lookup.h"
#include "site/building_manager.h"
#include "site/reward_object.h"
#include "tests/common/scene_fixture.h"
#include "tests/common/throwaway.h"

namespace editor_test {

class EditorTest : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    std::vector<std::string> problems;
    lookup = cobbleton::LoadBlockLookup(problems);
    ASSERT_TRUE(lookup && problems.empty());
    folder = testing_support::ThrowawayFolder("editor");
    made = cobbleton::BuildEditorScene(scene(), lookup, folder);
    editor = made.editor;
  }
  void TearDown() override {
    scene().Clear();
    std::filesystem::remove_all(folder);
  }

  // A new building of x by y cells with d diggable layers, one frame run so its blocks start.
  void Start(int x, int y, int d) {
    ASSERT_EQ(editor->SetXDimensions(std::to_string(x)), "");
    ASSERT_EQ(editor->SetYDimensions(std::to_string(y)), "");
    ASSERT_EQ(editor->SetDiggableLayerCount(std::to_string(d)), "");
    ASSERT_TRUE(editor->StartBuilding());
    Frames(1);
  }

  [[nodiscard]] const cobbleton::BlockTemplate& Named(const std::string& name) const {
    for (const auto& t : lookup->Blocks())
      if (t.name == name) return t;
    ADD_FAILURE() << "no block " << name;
    return lookup->Blocks().front();
  }
  [[nodiscard]] const cobbleton::RewardTemplate& Reward(const std::string& name) const {
    for (const auto& t : lookup->GetAllRewards())
      if (t.name == name) return t;
    ADD_FAILURE() << "no reward " << name;
    return lookup->GetAllRewards().front();
  }

  // One drag with the left button through `cells` of the edited layer, then the button let go.
  void Drag(const std::vector<std::pair<int, int>>& cells, bool right = false) {
    for (auto [x, y] : cells) {
      cobbleton::BuildingEditor::PaintInput in;
      in.cell = cobbleton::GridPos{x, y, editor->EditLayer()};
      (right ? in.right : in.left) = true;
      editor->Paint(in);
    }
    cobbleton::BuildingEditor::PaintInput up;
    editor->Paint(up);
    Frames(1);
  }
  void Paint(const std::string& block, const std::vector<std::pair<int, int>>& cells) {
    editor->SetSelected(&Named(block));
    Drag(cells);
  }

  // Block of layer number `number` at (x, y).
  [[nodiscard]] cobbleton::Block* At(int number, int x, int y) const {
    return editor->BlockAt(number + editor->DiggabbleLayerCount(), x, y);
  }
  [[nodiscard]] std::string NameAt(int number, int x, int y) const {
    const cobbleton::Block* b = At(number, x, y);
    return b ? lookup->Blocks()[static_cast<std::size_t>(b->BlockID)].name : "none";
  }
  [[nodiscard]] std::filesystem::path Saved(const std::string& name) const { return folder / (name + ".json"); }

  std::shared_ptr<cobbleton::BlockLookup> lookup;
  std::filesystem::path folder;
  cobbleton::EditorScene made;
  cobbleton::BuildingEditor* editor = nullptr;
};

}  // namespace editor_test
