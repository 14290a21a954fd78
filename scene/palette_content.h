// content/palette.json: the colour-blind palette's cues (ui/accessibility.h).
//
//   "rarities": {"Common": {"colour": "#009E73", "badge": "C"}, ...}  every rarity once
//   "rewards": {"GoldAmount": {"badge": "<sprite index=0>"}, ...}     every reward type once
//
// A badge is a short text (rich: `<sprite index=N>` draws an icon), at most 24 characters, and
// no two of a list alike, since they are what tells the rarities and rewards apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/accessibility.h"

namespace cobbleton {

[[nodiscard]] std::optional<PaletteCues> ParsePalette(std::string_view text, std::vector<std::string>& problems);
[[nodiscard]] std::optional<PaletteCues> LoadPaletteContent(std::vector<std::string>& problems);

}  // namespace cobbleton
