/*
 * Runs the sky's presets and drifting background, switches the interface between light and dark,
 * and reads skies.json. LoadSkyContent turns the file into presets and layers, reporting problems
 * as it goes. SkyBehaviour holds the current preset in `gradientID`; changing it means switching
 * the old weather off, moving the id, then switching the new weather on and copying the colours to
 * the sky. DarkModeBehaviour stands apart, with `isDarkMode` as its one state.
 */
#include "site/sky_behaviour.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/json.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace cobbleton {

// --- SkyBehaviour ------------------------------------------------------------------------------

void SkyBehaviour::Start() {
  // Goes through every preset, so whatever the scene had switched on, just the current one's
  // weather is left running.
  for (int i = 0; i < static_cast<int>(skyPresets.size()); ++i) SetWeather(i, i == gradientID);
  if (gradientID >= 0 && gradientID < static_cast<int>(skyPresets.size())) Apply();
}

void SkyBehaviour::SetWeather(int id, bool active) {
  // An id out of range is ignored, which lets SetPreset and NextPreset pass the old `gradientID`
  // unchecked.
  if (id < 0 || id >= static_cast<int>(skyPresets.size())) return;
  for (auto& fx : skyPresets[static_cast<std::size_t>(id)].weatherParticles)
    if (engine::SceneObject* o = fx.Get()) o->SetActive(active);
}

void SkyBehaviour::Apply() {
  // Indexes without a check: callers make sure `gradientID` is in range first.
  const SkyPreset& p = skyPresets[static_cast<std::size_t>(gradientID)];
  if (engine::Sky* sky = skyRenderer.Get()) {
    sky->top = p.top;
    sky->bottom = p.bottom;
    sky->ambient = p.ambientLightingColour;
  }
}

void SkyBehaviour::SetPreset(int id) {
  // A bad id is logged and leaves the current sky and weather as they were.
  if (id < 0 || id >= static_cast<int>(skyPresets.size())) {
    engine::Log::Error("No skybox exists for this id");
    return;
  }
  SetWeather(gradientID, false);
  gradientID = id;
  SetWeather(gradientID, true);
  Apply();
}

void SkyBehaviour::NextPreset() {
  if (skyPresets.empty()) return;
  SetWeather(gradientID, false);
  gradientID += 1;
  // Wraps round: with 3 presets the ids run 0, 1, 2, 0.
  if (gradientID >= static_cast<int>(skyPresets.size())) gradientID = 0;
  Apply();
  SetWeather(gradientID, true);
}

void SkyBehaviour::Update() {
  engine::Sky* sky = skyRenderer.Get();
  if (!sky) return;
  // Real time: the background drifts at the same speed whatever the game speed.
  const float dt = GetTime().unscaledDeltaTime;
  for (const auto& layer : layers) {
    if (layer.plane < 0 || layer.plane >= static_cast<int>(sky->layers.size())) continue;
    float& offset = sky->layers[static_cast<std::size_t>(layer.plane)].offset;
    // Keeps just the fraction, so the offset doesn't grow and lose precision: 0.95 plus 0.1
    // becomes 0.05.
    offset = std::fmod(offset + layer.offsetScrollRate * dt, 1.0f);
    // fmod keeps the sign, so a layer scrolling backwards needs lifting: 0.02 less 0.05 is -0.03,
    // which becomes 0.97.
    if (offset < 0) offset += 1.0f;
  }
}

// --- DarkModeBehaviour -------------------------------------------------------------------------

void DarkModeBehaviour::ColourImages() {
  for (auto& ref : affectedImages)
    if (engine::Image* image = ref.Get()) image->colour = isDarkMode ? uiColourDark : uiColourLight;
}

void DarkModeBehaviour::Start() {
  isDarkMode = false;
  ColourImages();
  // The first listed camera that still exists gets the light background; if none does, one found
  // in the scene.
  engine::Camera* main = nullptr;
  for (auto& ref : affectedCameras)
    if ((main = ref.Get())) break;
  if (!main) main = GetScene().FindObjectOfType<engine::Camera>();
  if (main) main->background = backgroundColourLight;
}

void DarkModeBehaviour::ToggleMode() {
  isDarkMode = !isDarkMode;
  // Reads `isDarkMode`, so the flip has to come first.
  ColourImages();
  for (auto& ref : affectedCameras)
    if (engine::Camera* camera = ref.Get()) camera->background = isDarkMode ? backgroundColourDark : backgroundColourLight;
}

// --- content -----------------------------------------------------------------------------------

namespace {
engine::Colour ColourOf(const engine::Json& e, const char* key, const std::string& where,
                        std::vector<std::string>& problems) {
  const auto it = e.find(key);
  if (it != e.end() && it->is_string())
    if (auto c = engine::Colour::ParseHtml(it->get<std::string>())) return *c;
  problems.push_back(where + "." + key + ": needs an HTML colour");
  // White lets reading go on, so one pass reports every bad colour. The line added above makes
  // LoadSiteContent reject the content anyway.
  return engine::Colour::White;
}
}  // namespace

SkyContent LoadSkyContent(std::string_view json, std::vector<std::string>& problems) {
  SkyContent out;
  // Exceptions are off for the parse: broken text comes back as a discarded value, tested next.
  const auto root = engine::Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back("skies.json: is not a JSON object");
    return out;
  }
  const auto presets = root.find("presets");
  if (presets == root.end() || !presets->is_array() || presets->empty()) {
    problems.push_back("skies.json: presets: needs a non-empty array");
    return out;
  }
  engine::ForEachObjectEntry(*presets, "skies.json: presets", problems, [&](const engine::Json& e, const std::string& where) {
    SkyContent::Preset p;
    p.name = e.value("name", std::string());
    p.top = ColourOf(e, "top", where, problems);
    p.bottom = ColourOf(e, "bottom", where, problems);
    p.ambient = ColourOf(e, "ambient", where, problems);
    if (const auto w = e.find("weather"); w != e.end() && w->is_string()) p.weather = w->get<std::string>();
    // Checked here because AddWeather would show any name it doesn't know as leaves.
    if (p.weather != "none" && p.weather != "rain" && p.weather != "snow" && p.weather != "leaves")
      problems.push_back(where + ".weather: \"" + p.weather + "\" is not none, rain, snow or leaves");
    out.presets.push_back(std::move(p));
  });
  // The layers are optional: without the key the sky has no drifting background, and no problem is
  // added.
  if (const auto layers = root.find("parallax"); layers != root.end() && layers->is_array()) {
    engine::ForEachObjectEntry(*layers, "skies.json: parallax", problems, [&](const engine::Json& e, const std::string& where) {
      SkyContent::Layer l;
      l.look.colour = ColourOf(e, "colour", where, problems);
      // A missing key takes the default given, but a value of the wrong kind throws. The catch
      // turns that into one line for the layer, and the values after it keep their initial state.
      try {
        l.look.height = e.value("height", 0.2f);
        l.look.drift = e.value("drift", 0.0f);
        l.look.seed = e.value("seed", 0);
        l.offsetScrollRate = e.value("offsetScrollRate", 0.0f);
      } catch (const engine::Json::exception&) {
        problems.push_back(where + ": a value has the wrong kind");
      }
      out.parallax.push_back(l);
    });
  }
  return out;
}

SkyContent LoadSkyContent(std::vector<std::string>& problems) {
  std::string why;
  const auto text = engine::Files::ReadResource("skies.json", &why);
  if (!text) {
    problems.push_back("skies.json: " + why);
    // The empty content goes with a problem line, so check the list, not the result.
    return {};
  }
  return LoadSkyContent(*text, problems);
}

}  // namespace cobbleton
