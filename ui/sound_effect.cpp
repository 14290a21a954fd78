#include "ui/sound_effect.h"

#include <algorithm>
#include <set>

#include "engine/audio/synth.h"
#include "engine/files/files.h"
#include "engine/json.h"

namespace cobbleton {

std::optional<std::vector<SoundEffect>> LoadSoundEffects(std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<SoundEffect>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const engine::fs::path dir = engine::Files::ContentDir() / "sounds";
  std::error_code ec;
  if (!engine::fs::is_directory(dir, ec)) return fail(dir.string() + ": no sounds folder");
  std::vector<engine::fs::path> files;
  for (const auto& entry : engine::fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  std::vector<SoundEffect> effects;
  std::set<std::string> names;
  for (const auto& path : files) {
    const std::string where = "sounds/" + path.filename().string();
    std::string why;
    const auto text = engine::Files::ReadAll(path, &why);
    if (!text) return fail(where + ": " + why);
    const engine::Json json = engine::Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail(where + ": not a JSON object");
    if (!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty()) {
      return fail(where + ": \"name\" must be a non-empty string");
    }
    if (!json.contains("clips") || !json["clips"].is_array() || json["clips"].empty()) {
      return fail(where + ": \"clips\" must be a non-empty array");
    }
    SoundEffect effect;
    effect.Name = json["name"].get<std::string>();
    if (!names.insert(effect.Name).second) return fail(where + ": effect \"" + effect.Name + "\" is named twice");
    for (std::size_t i = 0; i < json["clips"].size(); ++i) {
      std::string why;
      auto clip = engine::SynthesiseClip(json["clips"][i], effect.Name + "#" + std::to_string(i), &why);
      if (!clip) return fail(where + ": clips[" + std::to_string(i) + "]: " + why);
      effect.Clips.push_back(std::make_shared<const engine::AudioClip>(std::move(*clip)));
    }
    effects.push_back(std::move(effect));
  }
  return effects;
}

}  // namespace cobbleton
