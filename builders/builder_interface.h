// The builders' interface, built from UI widgets: the slot bar along the bottom edge of the HUD,
// the HUD button that opens the collection (with the mark shown while a builder can level up),
// and, on a canvas of their own drawn above the HUD, the selection panel and the collection
// window (paged cards, index dots, swipe, arrow buttons and the upgrade button).
#pragma once

#include "builders/builder_manager.h"
#include "engine/scene/scene.h"

namespace cobbleton {

// Names of the objects that scripts and tests look for. Slots are "Slot1", "Slot2", ...; the
// selection panel's entries "Option" + the builder's name without spaces ("OptionOldOak").
namespace roster_ui {
constexpr const char* kSlotBar = "SlotBar";
constexpr const char* kCollectionButton = "CollectionButton";
constexpr const char* kUpgradeAvailable = "UpgradeAvailable";
constexpr const char* kCanvas = "BuilderCanvas";
constexpr const char* kSelectionPanel = "BuilderSelection";
constexpr const char* kCollectionWindow = "BuilderCollection";
constexpr const char* kUseButton = "UseButton";
constexpr const char* kViewButton = "ViewButton";
constexpr const char* kPreviousPage = "PreviousPage";
constexpr const char* kNextPage = "NextPage";
constexpr const char* kUpgradeButton = "UpgradeButton";
constexpr const char* kCloseCollection = "CloseCollection";
constexpr const char* kPageDots = "PageDots";
}  // namespace roster_ui

// A slot: its button opens the selection panel; a padlock while locked, the builder's figure
// while unlocked.
[[nodiscard]] engine::Template MakeSlotTemplate();
// An entry of the selection panel: the builder's figure and name, the in-use and level-up marks,
// and the use / view menu.
[[nodiscard]] engine::Template MakeSelectButtonTemplate();

struct BuilderInterface {
  engine::SceneObject* slotBar = nullptr;
  engine::Button* collectionButton = nullptr;
  BuilderSelectionUI* selection = nullptr;
  BuilderCollectionDisplay* collection = nullptr;
};

// Builds the interface (the bar and the button under `hudCanvas`, the rest on a new canvas),
// hands it to the manager on `managerObject` and activates the manager.
BuilderInterface CreateBuilderInterface(engine::SceneObject& managerObject, engine::SceneObject& hudCanvas);

}  // namespace cobbleton
