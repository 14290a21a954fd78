// The world map's building icons: small isometric pictures of each building, made from its
// building file by tools/make_buildings.py and kept as content/icons/<icon>.json:
//   {"width": 64, "height": 64, "palette": ["RRGGBBAA", ...], "rows": ["..AAB..", ...]}
// Each row has `width` characters, one per pixel: "." is clear, a palette entry is named by its
// place in kIconPaletteKeys ("A" the first).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/widgets.h"
#include "site/building_progression.h"

namespace cobbleton {

inline constexpr std::string_view kIconPaletteKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The picture of an icon file's text; nullopt with "FILE: where: what" lines in `problems`.
[[nodiscard]] std::optional<engine::PixelPicture> ParseMapIcon(std::string_view text, const std::string& file,
                                                               std::vector<std::string>& problems);

// Gives every building of the progressions the picture its "icon" names, each file read once.
// A name that is not lower-case letters, digits, "_" or "-" (it names a file) or a missing file
// adds a problem naming the progression and the building; a malformed file one naming the file
// and the place in it.
void AttachMapIcons(std::vector<BuildingProgression*> progressions, std::vector<std::string>& problems);

}  // namespace cobbleton
