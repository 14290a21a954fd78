// The options panel's "Export save" and "Import save" (frame/save_transfer.h). Both work in the
// user's documents folder. An export writes the save as the store has just written it, under a
// timestamped name. An import takes the newest export there: a file that is no sealed save is
// refused at once; otherwise the running game's save is written and held, and the import is
// checked whole and made by the importer (the command's own import, in a process of its own);
// when it took the file, the game scene starts again as a fresh start loads it, and the options
// reopen saying what was imported. A refused import changes nothing and says why in the panel.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/ui_window.h"

namespace cobbleton {

namespace save_ui {
constexpr const char* kExportButton = "ExportSaveButton";
constexpr const char* kImportButton = "ImportSaveButton";
constexpr const char* kMessage = "SaveTransferMessage";
}  // namespace save_ui

class SaveTransferPanel : public engine::Component {
 public:
  // Imports `file` into the save of the data folder; false with the reason. Set by the command
  // that plays; unset, the panel says to import from the command line.
  using Importer = std::function<bool(const std::filesystem::path& file, std::string& why)>;
  static inline Importer importer;

  SaveTransferPanel() { WantsUpdate(); }

  // --- scene-set ---
  engine::Ref<engine::Label> message;
  engine::Ref<UIWindow> window;  // the options, reopened after an import

  // Each returns what it said in the panel.
  std::string ExportSave();
  std::string ImportSave();

 protected:
  void Update() override;

 private:
  void Say(const std::string& text);
  // What the scene before this one imported, said once this scene is up.
  static inline std::string afterRestart_;
};

// The row of the two buttons and the line of their message under the rows of `panel` that end at
// `y` (from the panel's top); the panel grows to hold them and is scaled down where the screen is
// lower than it. Returns the y under them.
float CreateSaveTransferRows(engine::SceneObject& panel, float y, UIWindow& window);

}  // namespace cobbleton
