// What the building editor's operations cost on a large building (40 x 40 cells, 6 mound
// layers, the base and 23 building layers: 48,000 blocks):
//
//   Editor/StrokeAndUndo   a drag over three cells, then its undo (a stroke keeps only its cells)
//   Editor/LayerAndUndo    a building layer added, then its undo (the whole building laid out again)
//   Editor/Open            the building's file opened (checked and laid out)
//
// Wall time per iteration; each iteration ends with a frame, so destroyed blocks go.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/building_editor.h"
#include "editor/editor_scene.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "site/block_lookup.h"

namespace {

using cobbleton::BuildingEditor;

struct LargeBuilding {
  engine::Runtime runtime{1};
  BuildingEditor* editor = nullptr;
  std::shared_ptr<cobbleton::BlockLookup> lookup;

  LargeBuilding() {
    engine::Log::SetQuiet(true);
    std::vector<std::string> problems;
    lookup = cobbleton::LoadBlockLookup(problems);
    editor = cobbleton::BuildEditorScene(runtime.GetScene(), lookup, "/nonexistent-editor-bench").editor;
    (void)editor->SetXDimensions("40");
    (void)editor->SetYDimensions("40");
    (void)editor->SetDiggableLayerCount("6");
    editor->StartBuilding();
    for (int i = 0; i < 22; ++i) editor->AddLayer();
    runtime.RunFrames(1, 1.0 / 60);
  }
  void Drag() {
    for (int x = 0; x < 3; ++x) {
      BuildingEditor::PaintInput in;
      in.cell = cobbleton::GridPos{x, 0, editor->EditLayer()};
      in.left = true;
      editor->Paint(in);
    }
    editor->Paint({});
  }
};

void StrokeAndUndo(benchmark::State& state) {
  LargeBuilding b;
  for (const auto& t : b.lookup->Blocks())
    if (t.name == "brick") b.editor->SetSelected(&t);
  for (auto _ : state) {
    b.Drag();
    b.editor->Undo();
    b.runtime.RunFrames(1, 1.0 / 60);
  }
}
BENCHMARK(StrokeAndUndo)->Name("Editor/StrokeAndUndo")->Unit(benchmark::kMillisecond);

void LayerAndUndo(benchmark::State& state) {
  LargeBuilding b;
  for (auto _ : state) {
    b.editor->AddLayer();
    b.editor->Undo();
    b.runtime.RunFrames(1, 1.0 / 60);
  }
}
BENCHMARK(LayerAndUndo)->Name("Editor/LayerAndUndo")->Unit(benchmark::kMillisecond);

void Open(benchmark::State& state) {
  LargeBuilding b;
  const cobbleton::TextAsset file{"large", cobbleton::WriteBuilding(b.editor->GetData())};
  for (auto _ : state) {
    b.editor->Load(file);
    b.runtime.RunFrames(1, 1.0 / 60);
  }
}
BENCHMARK(Open)->Name("Editor/Open")->Unit(benchmark::kMillisecond);

}  // namespace
