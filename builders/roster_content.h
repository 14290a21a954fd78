// The roster as content/builders.json gives it.
//
// Every builder template with a "rarity" is a roster entry, in the order of the file, and its
// "id" is its place in the roster: the basic builder (id 0, rarity Default) comes first and is
// the only Default one. An entry's own keys, beside the template's:
//   "rarity": "Default" | "Common" | "Rare" | "Epic" | "Legendary"
//   "description": the card's text (required)
//   "exclusive": true for a builder never drawn from boxes, with "exclusiveUnlockInstruction"
//   telling the player how to get it (required then)
// At the top level: "initialThreshold" (cards per level step, a whole number from 1 to 100000)
// and "rarityColours" ({"Default": "#RRGGBB", ...}, one HTML colour per rarity).
//
// Problems read "builders.json: template \"NAME\": KEY: why" for an entry and
// "builders.json: KEY: why" for the top level.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builders/builder_manager.h"

namespace cobbleton {

inline constexpr int kMaxInitialThreshold = 100000;

// nullopt when the text is not a builder list, or the roster has a problem (appended).
[[nodiscard]] std::optional<RosterContent> ParseRoster(std::string_view text, std::string_view file,
                                                       std::vector<std::string>& problems);
// content/builders.json from the resource folder.
[[nodiscard]] std::optional<RosterContent> LoadRoster(std::vector<std::string>& problems);

}  // namespace cobbleton
