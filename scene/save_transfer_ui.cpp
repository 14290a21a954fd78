/*
 * Adds a pair of buttons to a panel and runs the export and import behind them. Both actions work
 * as a chain of checks in which the first failure leaves its reason in `why`, and that text is
 * then shown, logged and returned. Both also flush the running game's save to disk before touching
 * files. A successful import restarts the scene, so its message travels in a static string to the
 * next scene's panel, whose first Update shows it.
 */
#include "scene/save_transfer_ui.h"

#include <cstdlib>

#include "builders/builder_widgets.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "frame/game_manager.h"
#include "frame/save_manager.h"
#include "frame/save_transfer.h"
#include "scene/game_scene.h"
#include "ui/audio_manager.h"
#include "ui/fit_to_canvas.h"

namespace cobbleton {
namespace {

namespace fs = std::filesystem;
using engine::Colour;
using engine::SceneObject;
using engine::TextAlign;

const Colour kButton{0.22f, 0.27f, 0.4f, 1};
const Colour kMessageColour{0.85f, 0.87f, 0.92f, 1};

// The store's save written through, or the reason there is none to export or import beside.
bool SaveWritten(std::string& why) {
  // `why` is written only on failure, so callers can pass their message text straight in and show
  // it as it is.
  SaveManager* save = SaveManager::Instance();
  if (!save) {
    why = "the game has no save store";
    return false;
  }
  save->Save();
  // Save alone does not prove the file is on disk; the export copies from that path, so the write
  // has to be finished first.
  if (!save->FinishWriting()) {
    why = "the game could not be saved to " + save->SavePath().string();
    return false;
  }
  return true;
}

engine::Button& SmallButton(SceneObject& row, const char* name, float x, const char* caption,
                            std::function<void()> action) {
  SceneObject& o = widgets::Box(row, name, {1, 0.5f}, {x, 0}, {130, 38}, kButton);
  widgets::Text(o, "Label", caption, 19, TextAlign::Center, 4).bold = true;
  auto& button = o.AddComponent<engine::Button>();
  // The action is moved into the listener, which outlives this call.
  button.onClick.AddSceneListener([action = std::move(action)] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
    action();
  });
  return button;
}

// A name no export in `dir` has yet: two exports in one second both stay.
fs::path FreeExportPath(const fs::path& dir) {
  const std::string name = save_transfer::ExportName(engine::Clock::Now());
  const std::string stem = fs::path(name).stem().string();
  fs::path to = dir / name;
  std::error_code ec;
  // Looks at the entry itself and not at what a link points to, so a dangling link also counts as
  // taken. If "x" exists the next tries are "x-2" and "x-3", each with the export extension. A
  // status that cannot be read ends the search.
  for (int n = 2; fs::exists(fs::symlink_status(to, ec)); ++n)
    to = dir / (stem + "-" + std::to_string(n) + save_transfer::kExportExtension);
  return to;
}

// The path as a player reads it: the home folder as "~".
std::string Shown(const fs::path& path) {
  const char* home = std::getenv("HOME");
  const std::string text = path.string();
  // The slash is part of the match, so with HOME "/home/u" the path "/home/u/a" becomes "~/a"
  // while "/home/user2/a" stays whole.
  if (home && *home && text.rfind(std::string(home) + "/", 0) == 0) return "~" + text.substr(std::string(home).size());
  return text;
}

}  // namespace

void SaveTransferPanel::Say(const std::string& text) {
  if (engine::Label* l = message.Get()) l->text = text;
  engine::Log::Info(text);
}

std::string SaveTransferPanel::ExportSave() {
  std::string why;
  const fs::path dir = save_transfer::DocumentsDir();
  // The folder is checked before the save is written, so a missing or unwritable folder costs no
  // write.
  if (dir.empty()) {
    why = "No documents folder: HOME is not set";
  } else if (std::string reason; !engine::Files::PrepareWritableFolder(dir, &reason)) {
    why = "The documents folder " + dir.string() + " " + reason;
  } else if (SaveWritten(why)) {
    const fs::path to = FreeExportPath(dir);
    if (save_transfer::ExportSave(SaveManager::Instance()->SavePath(), to, why)) why = "Exported to " + Shown(to);
  }
  Say(why);
  return why;
}

std::string SaveTransferPanel::ImportSave() {
  const fs::path dir = save_transfer::DocumentsDir();
  // An empty path stands for both no folder and no export in it; the message below tells the two
  // apart.
  const fs::path file = dir.empty() ? fs::path() : save_transfer::NewestExport(dir);
  std::string why;
  if (file.empty()) {
    why = "No " + std::string(save_transfer::kExportStem) + "*" + save_transfer::kExportExtension + " in " +
          (dir.empty() ? std::string("the documents folder") : dir.string());
  } else if (const auto bytes = engine::Files::ReadAll(file, &why); !bytes) {
    why = file.filename().string() + " " + why;
  } else if (!save_transfer::CheckSealed(*bytes, why)) {
    why = file.filename().string() + " was not imported: " + why;
  } else if (!importer) {
    why = "Import it from the command line: cobbleton save import " + file.string();
  } else if (SaveWritten(why)) {
    // The running game writes nothing more: its scene goes, and the next one loads the file.
    SaveManager* save = SaveManager::Instance();
    // Set before the importer runs, so that this game does not write over the file being replaced.
    // Success leaves the hold on while the scene changes; failure lifts it below, and play goes on
    // saving.
    save->HoldSaves(true);
    if (importer(file, why)) {
      afterRestart_ = "Imported " + file.filename().string() + "; the save before it is kept beside the save";
      if (GameManager* game = GameManager::Instance()) game->ChangeScene(kGameSceneId);
      // Returns without Say, because this panel goes with its scene; the next one speaks the text.
      return afterRestart_;
    }
    save->HoldSaves(false);
    why = "Not imported: " + why;
  }
  Say(why);
  return why;
}

void SaveTransferPanel::Update() {
  // One pass is enough, as the note can only come from an earlier scene. Pausing also keeps this
  // panel from taking a note that its own ImportSave leaves for the next scene.
  PauseUpdates(true);
  if (afterRestart_.empty()) return;
  if (UIWindow* w = window.Get()) w->Show();
  Say(afterRestart_);
  afterRestart_.clear();
}

float CreateSaveTransferRows(SceneObject& panel, float y, UIWindow& window) {
  // The component sits on the topmost ancestor and not on the panel, so the Update that reopens
  // the window does not depend on the panel itself being shown.
  SceneObject* root = &panel;
  while (root->Parent()) root = root->Parent();
  auto& transfer = root->AddComponent<SaveTransferPanel>();
  transfer.window = engine::Ref<UIWindow>(&window);
  const engine::Ref<SaveTransferPanel> ref(&transfer);

  SceneObject& row = panel.CreateChild("SaveRow");
  row.AddComponent<engine::UiRect>().Place({0.5f, 1}, {0, y}, {440, 40});
  widgets::TextAt(row, "Name", "Save file", 22, {0, 0.5f}, {60, 0}, {120, 36}, TextAlign::Left);
  SmallButton(row, save_ui::kExportButton, -213, "Export save", [ref] {
    if (SaveTransferPanel* t = ref.Get()) t->ExportSave();
  });
  SmallButton(row, save_ui::kImportButton, -70, "Import save", [ref] {
    if (SaveTransferPanel* t = ref.Get()) t->ImportSave();
  });
  engine::Label& message =
      widgets::TextAt(panel, save_ui::kMessage, "", 15, {0.5f, 1}, {0, y - 44}, {440, 44}, TextAlign::Center);
  message.colour = kMessageColour;
  transfer.message = engine::Ref<engine::Label>(&message);

  // With y = -400 the message is centred at -444 and its lower edge is at -466. The panel is then
  // made at least 480 high, leaving 14 under the message, and -488 is returned for whatever
  // follows. A panel that is already taller keeps its height.
  const float bottom = y - 44 - 22;
  if (auto* rect = panel.GetComponent<engine::UiRect>()) rect->sizeDelta.y = std::max(rect->sizeDelta.y, 14 - bottom);
  if (!panel.GetComponent<FitToCanvas>()) panel.AddComponent<FitToCanvas>();
  return bottom - 22;
}

}  // namespace cobbleton
