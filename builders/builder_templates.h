// Builder templates: the kinds of builder the game can place, read from content/builders.json,
// and the factory that builds a builder's figure from one.
//
// {"builders": [{"name": "Builder", "id": 0, "icon": "...", "voice": "...",
//   "powerMultiplier": 1, "temporaryBuilder": false, "randomBlockOrder": false,
//   "statBonuses": [{"type": "DigSpeed", "baseAmount": 1, "amountPerLevel": 0.1}, ...],
//   "spawnCurve": {"keys": [[t, v, in, out], ...]},
//   "colour": "#RRGGBB", "hatColour": ..., "hammerColour": ..., "shovelColour": ..., "boostColour": ...,
//   "scale": 0.7}]}
// (`colour` is the shirt; "special" gives a builder a power, builders/power_data.h. Roster entries add their own keys: see builders/roster_content.h.)
//
// A template is refused when it could stall the work loop: the speed stats divide the work and
// step times and powerMultiplier scales every stroke, so each speed must be above 0 at every
// level (baseAmount > 0, amountPerLevel >= 0) and powerMultiplier above 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builders/builder_controller.h"
#include "builders/power_data.h"
#include "engine/math/colour.h"
#include "engine/math/curve.h"
#include "engine/scene/scene.h"

namespace cobbleton {

struct BuilderTemplateData {
  std::string name = "Builder";
  int id = 0;
  std::string icon;
  std::string voice;  // clip name; empty: silent
  float powerMultiplier = 1;
  bool temporaryBuilder = false;
  bool randomBlockOrder = false;
  std::vector<StatBonus> statBonuses;
  engine::Curve spawnCurve = engine::Curve::Linear(0, 0, 0.5f, 1);
  engine::Colour colour{0.95f, 0.7f, 0.2f, 1};  // the shirt
  engine::Colour hatColour{1.0f, 0.78f, 0.1f, 1};
  engine::Colour hammerColour{0.55f, 0.4f, 0.3f, 1};
  engine::Colour shovelColour{0.6f, 0.62f, 0.66f, 1};
  engine::Colour boostColour{1.0f, 0.55f, 0.1f, 1};
  float scale = 0.45f;  // the figure's full size in block units
  SpecialData special;  // its power, if any ("special", builders/power_data.h)
};

struct BuilderTemplate {
  BuilderTemplateData data;
  engine::Template tmpl;
};

// The figure: MeshRenderer "builder", Animator, BuilderController, and the children "hat",
// "hammer", "shovel" (MeshRenderers; the renderer draws them on the figure) and "Boost"
// (ParticleEffect). Its dust is the site's.
[[nodiscard]] engine::Template MakeBuilderTemplate(const BuilderTemplateData& data);

// Parses the file's text. Problems are appended as "FILE: template NAME: KEY: why"; a template
// with a problem is left out. nullopt when the text is not a builder list at all.
[[nodiscard]] std::optional<std::vector<BuilderTemplate>> ParseBuilderTemplates(std::string_view text,
                                                                               std::string_view file,
                                                                               std::vector<std::string>& problems);
// content/builders.json from the resource folder.
[[nodiscard]] std::optional<std::vector<BuilderTemplate>> LoadBuilderTemplates(std::vector<std::string>& problems);

// The basic builder (id 0) of a list, or nullptr.
[[nodiscard]] const BuilderTemplate* BasicTemplate(const std::vector<BuilderTemplate>& list);

[[nodiscard]] std::optional<StatType> StatTypeFromName(std::string_view name);

}  // namespace cobbleton
