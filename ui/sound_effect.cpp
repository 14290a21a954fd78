/*
 * Loads the sound effects in two passes. The first reads the JSON files one after another, checks
 * their shape and queues one recipe per clip; the second turns the recipes into clips in parallel
 * and attaches them to their effects by index. A bad file ends the first pass but not the
 * function, since a clip queued before it may hold an earlier fault. Any fault gives up the whole
 * list.
 */
#include "ui/sound_effect.h"

#include <algorithm>
#include <set>

#include "engine/audio/synth.h"
#include "engine/core/side_task.h"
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
  // Directory iteration has no set order; sorting fixes the order of the effects and which fault
  // counts as first.
  std::sort(files.begin(), files.end());

  // The files are read and checked in order; their clips are synthesised afterwards on the
  // machine's cores. The first fault in file order is the one reported, as read one by one.
  struct Recipe {
    std::size_t effect, clip;
    engine::Json recipe;
    std::optional<engine::AudioClip> made;
    std::string why;
  };
  std::vector<SoundEffect> effects;
  std::vector<std::string> wheres;
  std::vector<Recipe> recipes;
  std::set<std::string> names;
  std::string fault;  // the first file fault, after the clips of the files before it
  for (const auto& path : files) {
    const std::string where = "sounds/" + path.filename().string();
    const auto fileFault = [&](std::string why) { fault = where + ": " + why; };
    std::string why;
    const auto text = engine::Files::ReadAll(path, &why);
    if (!text) {
      fileFault(why);
      break;
    }
    engine::Json json = engine::Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      fileFault("not a JSON object");
      break;
    }
    if (!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty()) {
      fileFault("\"name\" must be a non-empty string");
      break;
    }
    if (!json.contains("clips") || !json["clips"].is_array() || json["clips"].empty()) {
      fileFault("\"clips\" must be a non-empty array");
      break;
    }
    SoundEffect effect;
    effect.Name = json["name"].get<std::string>();
    if (!names.insert(effect.Name).second) {
      fileFault("effect \"" + effect.Name + "\" is named twice");
      break;
    }
    for (std::size_t i = 0; i < json["clips"].size(); ++i) {
      // effects.size() is the index this effect gets from the push_back below, so its recipes must
      // be queued first; wheres grows in step, so the same index finds the file name.
      recipes.push_back({effects.size(), i, std::move(json["clips"][i]), std::nullopt, {}});
    }
    effects.push_back(std::move(effect));
    wheres.push_back(where);
  }
  // Each call writes only to its own recipe and merely reads effects, so the calls share no
  // changing data.
  engine::ForEachOnCores(recipes.size(), [&](std::size_t k) {
    Recipe& r = recipes[k];
    r.made = engine::SynthesiseClip(r.recipe, effects[r.effect].Name + "#" + std::to_string(r.clip), &r.why);
  });
  for (Recipe& r : recipes) {
    // If the first file has a bad clips[1] and the second is not JSON, this return reports the
    // first; the file fault is looked at only after the loop.
    if (!r.made) return fail(wheres[r.effect] + ": clips[" + std::to_string(r.clip) + "]: " + r.why);
    effects[r.effect].Clips.push_back(std::make_shared<const engine::AudioClip>(std::move(*r.made)));
  }
  if (!fault.empty()) return fail(fault);
  return effects;
}

}  // namespace cobbleton
