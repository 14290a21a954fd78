// SkyBehaviour: the sky preset chosen for each building (sky gradient, ambient light, weather
// effects) and the parallax background layers, drifting in real time. DarkModeBehaviour switches
// interface images and camera backgrounds between a light and a dark scheme.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

struct SkyPreset {
  std::string name;
  // The sky's picture: a vertical gradient.
  engine::Colour top, bottom;
  engine::Colour ambientLightingColour;
  std::vector<engine::Ref<engine::SceneObject>> weatherParticles;  // active only with the preset
};

struct SkyParallaxLayer {
  int plane = 0;               // index into the sky's parallax layers
  float offsetScrollRate = 0;  // picture widths per second of real time
};

class SkyBehaviour : public engine::Component {
 public:
  SkyBehaviour() { WantsUpdate(); }

  std::vector<SkyPreset> skyPresets;
  engine::Ref<engine::Sky> skyRenderer;
  std::vector<SkyParallaxLayer> layers;

  // Shows preset `id`; outside the list logs "No skybox exists for this id" and keeps the sky.
  void SetPreset(int id);
  // The following preset, back to 0 after the last.
  void NextPreset();
  [[nodiscard]] int GradientID() const { return gradientID; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Apply();
  void SetWeather(int id, bool active);
  int gradientID = 0;
};

class DarkModeBehaviour : public engine::Component {
 public:
  engine::Colour backgroundColourDark{0.08f, 0.09f, 0.14f, 1}, backgroundColourLight{0.5f, 0.7f, 0.9f, 1};
  engine::Colour uiColourDark{0.18f, 0.19f, 0.24f, 1}, uiColourLight = engine::Colour::White;
  std::vector<engine::Ref<engine::Camera>> affectedCameras;
  std::vector<engine::Ref<engine::Image>> affectedImages;

  void ToggleMode();
  [[nodiscard]] bool IsDarkMode() const { return isDarkMode; }

 protected:
  void Start() override;

 private:
  void ColourImages();
  bool isDarkMode = false;
};

// Sky presets from content/skies.json: {"presets": [{"name", "top", "bottom", "ambient",
// "weather": "none" | "rain" | "snow" | "leaves"}], "parallax": [{"colour", "height", "drift",
// "seed", "offsetScrollRate"}]}.
struct SkyContent {
  struct Preset {
    std::string name;
    engine::Colour top, bottom, ambient;
    std::string weather = "none";
  };
  struct Layer {
    engine::ParallaxLayer look;
    float offsetScrollRate = 0;
  };
  std::vector<Preset> presets;
  std::vector<Layer> parallax;
};
[[nodiscard]] SkyContent LoadSkyContent(std::string_view json, std::vector<std::string>& problems);
[[nodiscard]] SkyContent LoadSkyContent(std::vector<std::string>& problems);

}  // namespace cobbleton
