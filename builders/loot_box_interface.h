// The loot view's interface, built from UI widgets on a canvas of its own above the builders'
// canvas: a dark backdrop, the box (its body, trim, lid and lock in the box kind's colours and
// its name under it), the card on show, "Tap to open...", the "shown / total" count and the
// next button. In portrait the card stands above the box; in landscape beside it.
#pragma once

#include "builders/loot_box_content.h"
#include "builders/loot_box_display.h"
#include "builders/loot_box_manager.h"
#include "engine/scene/scene.h"

namespace cobbleton {

// Names of the objects that scripts and tests look for.
namespace loot_ui {
constexpr const char* kCanvas = "LootCanvas";
constexpr const char* kView = "LootView";
constexpr const char* kBox = "LootBox";
constexpr const char* kNextButton = "NextCard";
constexpr const char* kInstruction = "Instruction";
constexpr const char* kCount = "CardCount";
}  // namespace loot_ui

// The box of a kind: a LootBoxObject with a Button (its tap) in the kind's colours.
[[nodiscard]] engine::Template MakeLootBoxTemplate(const LootBoxData& look);

// The manager with the boxes of `content` and the display on its canvas; `collection` (the
// collection window, may be null) is hidden whenever a box is set up.
LootBoxManager& CreateLootBoxes(engine::Scene& scene, const LootBoxContent& content, engine::SceneObject* collection);

}  // namespace cobbleton
