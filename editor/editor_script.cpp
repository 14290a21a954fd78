/*
 * Turns script text into a list of actions and plays them on a BuildingEditor, one per Step. Parse
 * checks each line's verb and argument count against the table in Verbs(), and Do relies on that
 * when it indexes the arguments. Do answers with a string: empty means done, anything else is the
 * reason, which Step prefixes with the line number and the verb.
 */
#include "editor/editor_script.h"

#include <map>
#include <optional>
#include <sstream>

#include "editor/building_editor.h"
#include "engine/math/colour.h"
#include "engine/text/plain_number.h"
#include "site/block.h"

namespace cobbleton {

namespace {

// Each verb with the counts of arguments it takes (min, max; -1: any even count of cells).
struct Verb {
  int min = 0, max = 0;
};
// A new verb needs an entry here and a branch in Do; without the branch it would parse and then
// fail as an unknown action.
const std::map<std::string, Verb, std::less<>>& Verbs() {
  static const std::map<std::string, Verb, std::less<>> verbs = {
      {"size", {3, 3}},   {"name", {1, 1}},    {"start", {0, 0}},       {"load", {1, 1}},   {"save", {0, 0}},
      {"view", {0, 0}},   {"mode", {0, 0}},    {"layer", {1, 1}},       {"row", {1, 1}},    {"column", {1, 1}},
      {"edit", {1, 1}},   {"block", {1, 8}},   {"reward", {1, 8}},      {"clear", {0, 0}},  {"tint", {1, 1}},
      {"kind", {1, 1}},   {"amount", {1, 1}},  {"paint", {2, -1}},      {"erase", {2, -1}}, {"turn", {0, 0}},
      {"undo", {0, 0}},   {"redo", {0, 0}},    {"wait", {1, 1}},
  };
  return verbs;
}

// Names may have spaces ("roof tile"): the arguments joined again.
std::string Joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
  return out;
}

// Reads every pair before painting anything, so a bad cell late in the list leaves the building
// untouched. The call to back() at the end relies on the minimum of two arguments that Parse
// enforces.
std::string Cells(BuildingEditor& editor, const std::vector<std::string>& args, bool erase) {
  std::vector<GridPos> cells;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    std::string why;
    // Without a building the width is 0, and -1 cast to unsigned would be a huge bound; the clamp
    // makes it 0.
    const auto x = engine::ParseWhole(args[i], 0, static_cast<std::uint64_t>(std::max(editor.DimensionsX() - 1, 0)), why);
    if (!x) return "x " + why;
    const auto y = engine::ParseWhole(args[i + 1], 0, static_cast<std::uint64_t>(std::max(editor.DimensionsY() - 1, 0)), why);
    if (!y) return "y " + why;
    cells.push_back({static_cast<int>(*x), static_cast<int>(*y), editor.EditLayer()});
  }
  if (!editor.HasBuilding()) return "there is no building yet (start or load one)";
  if (!erase && !editor.PreviewBlock() && !editor.PreviewReward()) return "nothing is selected to paint";
  // One drag across the cells, then the button is let go.
  for (const GridPos& c : cells) {
    BuildingEditor::PaintInput in;
    in.cell = c;
    (erase ? in.right : in.left) = true;
    editor.Paint(in);
  }
  BuildingEditor::PaintInput release;
  release.cell = cells.back();
  editor.Paint(release);
  return {};
}

}  // namespace

// On failure the actions before the bad line stay in the list, so a script that did not parse must
// not be stepped.
bool EditorScript::Parse(std::string_view text, std::string& why) {
  actions.clear();
  next = 0;
  std::istringstream in{std::string(text)};
  std::string lineText;
  int line = 0;
  while (std::getline(in, lineText)) {
    ++line;
    if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
    std::istringstream words(lineText);
    Action a;
    a.line = line;
    // Skips blank lines and those whose first word starts with #. A # further along is an
    // argument, as tint #B5452F needs, so a comment cannot follow an action on its line.
    if (!(words >> a.verb) || a.verb[0] == '#') continue;
    for (std::string w; words >> w;) a.args.push_back(w);
    const auto verb = Verbs().find(a.verb);
    if (verb == Verbs().end()) {
      why = std::to_string(line) + ": unknown action \"" + a.verb + "\"";
      return false;
    }
    const int n = static_cast<int>(a.args.size());
    const Verb v = verb->second;
    // "paint 1 2 3 4" fits; "paint 1 2 3" has an odd count and is refused here, where Cells would
    // silently drop the lone 3.
    const bool fits = v.max < 0 ? (n >= v.min && n % 2 == 0) : (n >= v.min && n <= v.max);
    if (!fits) {
      why = std::to_string(line) + ": " + a.verb + " takes " +
            (v.max < 0 ? std::string("pairs of cells X Y") : std::to_string(v.min) + (v.min == v.max ? "" : " to " + std::to_string(v.max))) +
            " argument(s)";
      return false;
    }
    actions.push_back(std::move(a));
  }
  return true;
}

// Moves past the action before running it, so a failed one is not tried again if the caller goes
// on. The wait is cleared first and so lasts only until the next call.
bool EditorScript::Step(BuildingEditor& editor, std::string& why) {
  waitFrames = 0;
  if (Done()) return true;
  const Action& a = actions[next++];
  const std::string problem = Do(editor, a);
  if (problem.empty()) return true;
  why = std::to_string(a.line) + ": " + a.verb + ": " + problem;
  return false;
}

std::string EditorScript::Do(BuildingEditor& editor, const Action& a) {
  const std::string& v = a.verb;
  const auto arg = [&a](std::size_t i) -> const std::string& { return a.args[i]; };
  if (v == "size") {
    // The braces run all three setters in order before the loop looks at a result: when x is
    // refused, y and the layer count are still tried, and the first reason is returned.
    for (const std::string& why : {editor.SetXDimensions(arg(0)), editor.SetYDimensions(arg(1)),
                                   editor.SetDiggableLayerCount(arg(2))})
      if (!why.empty()) return why;
    return {};
  }
  if (v == "name") return editor.SetFilename(arg(0));
  if (v == "start") return editor.StartBuilding() ? "" : "the block table lacks a base, diggable or empty block";
  if (v == "load") {
    for (const TextAsset& file : editor.ListFiles())
      if (file.name == arg(0)) return editor.Load(file) ? "" : "\"" + arg(0) + "\" is not a building the editor can open";
    return "no building file \"" + arg(0) + ".json\" in " + editor.folder.string();
  }
  if (v == "save") return editor.Save() ? "" : "the building could not be written to " + editor.folder.string();
  if (v == "view") return editor.SwapView(), "";
  if (v == "mode") return editor.SwapMode(), "";
  if (v == "layer") {
    if (arg(0) == "add") return editor.AddLayer(), "";
    if (arg(0) == "insert") return editor.CanInsertLayer() ? (editor.InsertLayer(), "") : "no layer can be inserted here";
    if (arg(0) == "remove") return editor.CanRemoveLayer() ? (editor.RemoveLayer(), "") : "this layer cannot be removed";
    return "add, insert or remove";
  }
  if (v == "row" || v == "column") {
    const bool first = arg(0) == (v == "row" ? "top" : "left");
    const bool second = arg(0) == (v == "row" ? "bottom" : "right");
    if (!first && !second) return v == "row" ? "top or bottom" : "left or right";
    if (v == "row") editor.InsertRow(first);
    else editor.InsertColumn(first);
    return {};
  }
  if (v == "edit") {
    std::string why;
    const auto n = engine::ParseWhole(arg(0), 0, kMaxBuildingLayers, why);
    if (!n) return why;
    // The number is the distance from the base, not the layer number: "edit 2" means layer 2 in
    // the building view and layer -2 in the mound view.
    editor.ChangeEditingLayer(static_cast<float>(*n));
    return {};
  }
  if (v == "block" || v == "reward") {
    const std::string name = Joined(a.args);
    if (!editor.blockInfo) return "there is no block table";
    if (v == "block") {
      // Bound by reference because the address is handed to the editor; the address of a loop copy
      // would dangle. The first template with the name wins.
      for (const BlockTemplate& t : editor.blockInfo->Blocks())
        if (t.name == name) return editor.SetSelected(&t), "";
    } else {
      for (const RewardTemplate& t : editor.blockInfo->GetAllRewards())
        if (t.name == name) return editor.SetSelected(&t), "";
    }
    return "no " + v + " template \"" + name + "\"";
  }
  if (v == "clear") return editor.ClearSelected(), "";
  if (v == "tint") {
    const auto colour = engine::Colour::ParseHtml(arg(0));
    if (!colour) return "\"" + arg(0) + "\" is not a colour such as #B5452F";
    editor.SetTint(*colour);
    return {};
  }
  if (v == "kind") {
    const auto kind = RewardTypeFromName(arg(0));
    if (!kind) return "\"" + arg(0) + "\" is not a reward kind (GoldAmount, GemAmount, BuilderBox, Bomb, XP)";
    editor.SetRewardType(static_cast<int>(*kind));
    return {};
  }
  if (v == "amount") return editor.SetRewardAmount(arg(0));
  if (v == "paint" || v == "erase") return Cells(editor, a.args, v == "erase");
  if (v == "turn") {
    BuildingEditor::PaintInput in;
    in.turn = true;
    editor.Paint(in);
    return {};
  }
  if (v == "undo") return editor.Undo() ? "" : "there is nothing to undo";
  if (v == "redo") return editor.Redo() ? "" : "there is nothing to redo";
  if (v == "wait") {
    std::string why;
    const auto n = engine::ParseWhole(arg(0), 1, 100000, why);
    if (!n) return why;
    // Only records the count: after "wait 30", WaitFrames() gives 30 until the next Step, and the
    // caller lets the frames pass.
    waitFrames = static_cast<int>(*n);
    return {};
  }
  return "unknown action";
}

}  // namespace cobbleton
