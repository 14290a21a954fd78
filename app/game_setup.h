// The one place `cobbleton play` gets its game from. The front ends (window and headless
// script) create the Runtime, call this once, and then only step and draw it.
#pragma once

#include <optional>

namespace engine {
class Runtime;
}

namespace app {

// Registers the game's scenes with the runtime and loads the first one; `builders` is the
// development override and `skipIntro` the start without the introduction (see
// cobbleton::GameOptions). False (with every content problem printed) when the content cannot
// be played.
// The building files are read behind the first frame, so this waits for those reads: a faulty
// file stops play here as it did when every file was read first.
bool BuildGameScene(engine::Runtime& runtime, std::optional<int> builders, bool skipIntro = false);
// Waits for the building files read behind; false (with each fault printed) when one is faulty.
bool BuildingFilesPlayable();

// The game's process-wide counters and events as a fresh process has them, before a game is
// built again in the same process (a simulation, the check of an imported save).
void ResetGameStatics();

// Before play: the data folder exists (or is created), is a folder and takes a write. False,
// with "cobbleton COMMAND: the data folder ... <why>" on standard error, when it does not.
bool PrepareDataFolder(const char* command);

// After the runtime's Quit: whether the save store wrote the game. False, with a message on
// standard error, when its last save failed; true when there was nothing to write.
bool FinalSaveWritten(const char* command);

}  // namespace app
