// The builders' part of the game scene: the templates of content/builders.json, and slot
// builders of the basic template placed on the site.
#include "builders/builder_templates.h"
#include "builders/slot_builders.h"
#include "scene/game_scene.h"

namespace cobbleton {

void AddBuilderContent(GameContent& content, std::vector<std::string>& problems) {
  auto templates = LoadBuilderTemplates(problems);
  if (!templates) return;
  const BuilderTemplate* basic = BasicTemplate(*templates);
  if (!basic) {
    problems.push_back("builders.json: no template with id 0 (the basic builder)");
    return;
  }
  engine::Template tmpl = basic->tmpl;
  content.placeBuilders = [tmpl](engine::Scene&, DigManager& site, int count) { PlaceSlotBuilders(site, tmpl, count); };
}

}  // namespace cobbleton
