/*
 * Builds the game for the front ends and turns each failure into a message on standard error and a
 * false result. BuildGameScene registers the scenes, then waits for the building files through
 * BuildingFilesPlayable; both print through Unplayable. PrepareDataFolder belongs before play,
 * FinalSaveWritten after the runtime has quit, and ResetGameStatics between two games in one
 * process.
 */
#include "app/game_setup.h"

#include <iostream>

#include "builders/builder_controller.h"
#include "builders/power_builders.h"
#include "engine/files/files.h"
#include "frame/save_manager.h"
#include "scene/game_scene.h"
#include "site/building_progression.h"

namespace app {

namespace {

// Always false, so a caller can print the problems and fail in one return statement.
bool Unplayable(const std::vector<std::string>& problems) {
  std::cerr << "cobbleton: the game's content cannot be played:\n";
  for (const auto& p : problems) std::cerr << "  " << p << "\n";
  return false;
}

}  // namespace

bool BuildGameScene(engine::Runtime& runtime, std::optional<int> builders, bool skipIntro) {
  cobbleton::GameOptions options;
  options.builders = builders;
  options.skipIntro = skipIntro;
  std::vector<std::string> problems;
  if (!cobbleton::RegisterGameScenes(runtime, options, problems)) return Unplayable(problems);
  // Reached only once registration succeeded, so content problems are reported without waiting for
  // the files.
  return BuildingFilesPlayable();
}

bool BuildingFilesPlayable() {
  const std::vector<std::string> faults = cobbleton::BuildingFileCache::FaultsReadBehind();
  return faults.empty() || Unplayable(faults);
}

void ResetGameStatics() {
  cobbleton::BuilderTally::Reset();
  cobbleton::SpecialTally::Reset();
  cobbleton::BuilderController::ResetStatics();
  cobbleton::SaveManager::ResetStatics();
}

bool PrepareDataFolder(const char* command) {
  std::string why;
  if (engine::Files::PrepareWritableFolder(engine::Files::DataDir(), &why)) return true;
  std::cerr << "cobbleton " << command << ": the data folder " << engine::Files::DataDir().string() << " " << why
            << "; choose another with --data-dir\n";
  return false;
}

bool FinalSaveWritten(const char* command) {
  const cobbleton::SaveManager* save = cobbleton::SaveManager::Instance();
  // No save manager means that no save was attempted, which counts as success.
  if (save == nullptr || !save->LastSaveFailed()) return true;
  std::cerr << "cobbleton " << command << ": the game could not be saved to " << save->SavePath().string() << "\n";
  return false;
}

}  // namespace app
