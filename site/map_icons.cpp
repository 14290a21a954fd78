/*
 * Reads the map's icon drawings from JSON and hands each building the picture its icon name asks
 * for. AttachMapIcons turns a name into a file under icons/, ParseMapIcon turns that file's rows
 * of characters into pixels through its palette, and the buildings that use the name share the
 * result. Parsing gives up on a file at its first fault, while attaching goes on to the next
 * building, so a bad icon costs only its own picture.
 */
#include "site/map_icons.h"

#include <map>

#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {

namespace {

constexpr int kMaxSide = 256;

// The name becomes part of a path, and with no dot or slash allowed it can only be one file
// directly inside icons/. An empty name fails too, so a building without an icon is reported.
bool SafeName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

std::optional<int> Side(const engine::Json& root, const char* key) {
  if (!root.contains(key) || !root[key].is_number_integer()) return std::nullopt;
  const int v = root[key].get<int>();
  if (v < 1 || v > kMaxSide) return std::nullopt;
  return v;
}

}  // namespace

std::optional<engine::PixelPicture> ParseMapIcon(std::string_view text, const std::string& file,
                                                 std::vector<std::string>& problems) {
  const engine::Json root = engine::Json::parse(text, nullptr, false);
  const auto fail = [&](const std::string& why) -> std::optional<engine::PixelPicture> {
    problems.push_back(file + ": " + why);
    return std::nullopt;
  };
  if (root.is_discarded() || !root.is_object()) return fail("is not a JSON object");
  const auto width = Side(root, "width"), height = Side(root, "height");
  if (!width || !height) return fail("width, height: need whole numbers from 1 to " + std::to_string(kMaxSide));
  if (!root.contains("palette") || !root["palette"].is_array() || root["palette"].size() > kIconPaletteKeys.size())
    return fail("palette: needs a list of at most " + std::to_string(kIconPaletteKeys.size()) + " colours");
  std::vector<engine::Colour> palette;
  for (std::size_t i = 0; i < root["palette"].size(); ++i) {
    const auto& entry = root["palette"][i];
    const auto colour = entry.is_string() ? engine::Colour::ParseHtml(entry.get<std::string>()) : std::nullopt;
    if (!colour) return fail("palette[" + std::to_string(i) + "]: not a colour (RRGGBBAA)");
    palette.push_back(*colour);
  }
  if (!root.contains("rows") || !root["rows"].is_array() || root["rows"].size() != static_cast<std::size_t>(*height))
    return fail("rows: needs " + std::to_string(*height) + " rows");
  engine::PixelPicture picture;
  picture.width = *width;
  picture.height = *height;
  // kMaxSide holds the product to 65536, well inside an int. Rows are appended in order, so with a
  // width of 16 the character at rows[2], column 3 becomes pixel 2 * 16 + 3 = 35.
  picture.pixels.reserve(static_cast<std::size_t>(*width * *height));
  for (std::size_t y = 0; y < root["rows"].size(); ++y) {
    const auto& row = root["rows"][y];
    const std::string where = "rows[" + std::to_string(y) + "]";
    if (!row.is_string() || row.get<std::string>().size() != static_cast<std::size_t>(*width))
      return fail(where + ": needs " + std::to_string(*width) + " characters");
    for (char c : row.get<std::string>()) {
      if (c == '.') {
        picture.pixels.push_back({0, 0, 0, 0});
        continue;
      }
      // A character's place in kIconPaletteKeys is its colour's index. A key past the end of this
      // file's palette is refused as well: with three colours, the fourth key would read beyond
      // the vector.
      const std::size_t key = kIconPaletteKeys.find(c);
      if (key == std::string_view::npos || key >= palette.size())
        return fail(where + ": \"" + std::string(1, c) + "\" names no palette colour");
      picture.pixels.push_back(palette[key]);
    }
  }
  return picture;
}

void AttachMapIcons(std::vector<BuildingProgression*> progressions, std::vector<std::string>& problems) {
  std::map<std::string, std::shared_ptr<const engine::PixelPicture>, std::less<>> read;
  for (BuildingProgression* progression : progressions) {
    // Until SetBuildings runs the progression is without its buildings, so the loop must not
    // return early; a failure moves on to the next building instead.
    std::vector<BuildingInfo> buildings = std::move(progression->buildings);  // given back below
    for (std::size_t i = 0; i < buildings.size(); ++i) {
      BuildingInfo& info = buildings[i];
      const std::string where = "progressions/" + progression->name + ".json: buildings[" + std::to_string(i) + "]: icon";
      if (!SafeName(info.icon)) {
        problems.push_back(where + ": \"" + info.icon + "\" is not a plain name (a-z, 0-9, _ and -)");
        continue;
      }
      auto found = read.find(info.icon);
      if (found == read.end()) {
        const std::string file = "icons/" + info.icon + ".json";
        std::string why;
        std::shared_ptr<const engine::PixelPicture> picture;
        if (const auto text = engine::Files::ReadResource(file, &why)) {
          if (auto parsed = ParseMapIcon(*text, file, problems))
            picture = std::make_shared<const engine::PixelPicture>(std::move(*parsed));
        } else {
          problems.push_back(where + ": " + file + ": " + why);
        }
        // A failed file is stored too, as a null picture, so later buildings naming it get the
        // null without the file being read or reported again.
        found = read.emplace(info.icon, picture).first;
      }
      info.iconPicture = found->second;
    }
    progression->SetBuildings(std::move(buildings));
  }
}

}  // namespace cobbleton
