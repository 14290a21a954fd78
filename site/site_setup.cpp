/*
 * Loads the site's content, then builds the scene objects that use it. LoadSiteContent collects
 * the problems of as many files as it can read and hands back everything or nothing. The three
 * Create functions join their objects by reference: the camera and the sky each write themselves
 * into the DigManager, so the site has to be made before them.
 */
#include "site/site_setup.h"

#include "engine/files/files.h"
#include "engine/render/render.h"
#include "engine/ui/widgets.h"
#include "site/building_manager.h"

namespace cobbleton {

std::optional<SiteContent> LoadSiteContent(std::vector<std::string>& problems) {
  // The caller's list may already hold lines, so success is judged by whether it grew, not by
  // whether it is empty.
  const std::size_t before = problems.size();
  SiteContent content;
  content.blocks = LoadBlockLookup(problems);
  // The progressions need the block lookup and are skipped without it. The skies are read either
  // way, so their problems show up in the same run.
  if (content.blocks) {
    // A building both lists name is read once.
    BuildingFileCache buildings(*content.blocks);
    for (const char* group : {"A", "B"}) {
      const std::string file = std::string("progressions/") + group + ".json";
      std::string why;
      const auto text = engine::Files::ReadResource(file, &why);
      if (!text) {
        problems.push_back(file + ": " + why);
        continue;
      }
      // Kept apart from `problems` so that each line can be given the progression's file name.
      std::vector<std::string> found;
      auto progression = LoadProgression(*text, buildings, found);
      for (auto& p : found) problems.push_back(file + ": " + p);
      if (progression) (group[0] == 'A' ? content.progressionA : content.progressionB) = std::move(*progression);
    }
  }
  content.skies = LoadSkyContent(problems);
  // One new problem is enough to drop the lot, even what loaded well.
  if (problems.size() != before) return std::nullopt;
  return content;
}

engine::SceneObject& CreateSite(engine::Scene& scene, const SiteContent& content) {
  engine::SceneObject& site = scene.CreateObject("Site");
  site.AddComponent<BuildingManager>();
  auto& dig = site.AddComponent<DigManager>();
  dig.progressionA = content.progressionA;
  dig.progressionB = content.progressionB;
  dig.blockInfo = content.blocks;
  site.transform.SetLocalEulerAngles(dig.defaultRotation);

  engine::SceneObject& blast = site.CreateChild("Explosion");
  auto& fx = blast.AddComponent<engine::ParticleEffect>();
  fx.burstCount = 60;
  fx.lifetime = 0.7f;
  fx.speed = 6;
  fx.gravity = -4;
  fx.size = 0.35f;
  fx.colour = {1, 0.55f, 0.15f, 1};
  fx.shape = "spark";
  // The DigManager keeps the reference, so it can set off the blast without searching for it.
  dig.explosion = engine::Ref<engine::ParticleEffect>(&fx);
  return site;
}

GameCamera& CreateSiteCamera(engine::Scene& scene, DigManager& site) {
  engine::SceneObject& object = scene.CreateObject("Site Camera");
  // Looking down at the site's corner: with the site turned -135 degrees, cell (0, 0) is the
  // nearest, which is where GetBlockClosestToCamera starts.
  object.transform.SetLocalEulerAngles({-30, 90, 0});
  auto& camera = object.AddComponent<engine::Camera>();
  camera.fieldOfView = 60;
  auto& game = object.AddComponent<GameCamera>();
  game.site = engine::Ref<DigManager>(&site);

  engine::SceneObject& canvasObject = scene.CreateObject("Fade Canvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.sortOrder = 100;  // over every other interface
  canvasObject.AddComponent<engine::UiRect>();
  engine::SceneObject& fade = canvasObject.CreateChild("Fade");
  fade.AddComponent<engine::UiRect>().Stretch();
  auto& image = fade.AddComponent<engine::Image>();
  // Clear and switched off at first, so the full-screen image hides nothing until a fade needs it.
  image.colour = {0, 0, 0, 0};
  fade.SetActive(false);
  game.transitionImage = engine::Ref<engine::Image>(&image);

  site.cam = engine::Ref<GameCamera>(&game);
  // Kept last, when the site and the fade image are both in place.
  game.Setup();
  return game;
}

namespace {
void AddWeather(engine::SceneObject& parent, const std::string& kind, const std::string& name) {
  engine::SceneObject& o = parent.CreateChild("Weather " + name);
  o.transform.SetLocalPosition({0, 14, 0});
  auto& fx = o.AddComponent<engine::ParticleEffect>();
  fx.loop = true;
  fx.playOnEnable = true;
  // No bursts: the weather is a steady stream from 14 units up. Rate times lifetime gives the
  // particles alive at once: 72 for rain (80 x 0.9), 180 for snow (30 x 6) and 40 for leaves (8 x
  // 5).
  fx.burstCount = 0;
  fx.duration = 1;
  // The sky does not move: its weather can fall in the sky's own space, which spares working
  // out where the sky is for every drop.
  fx.localSpace = true;
  if (kind == "rain") {
    fx.ratePerSecond = 80, fx.speed = 2, fx.gravity = -25, fx.lifetime = 0.9f, fx.size = 0.06f;
    fx.colour = {0.65f, 0.75f, 0.95f, 0.8f};
  } else if (kind == "snow") {
    fx.ratePerSecond = 30, fx.speed = 1, fx.gravity = -1.2f, fx.lifetime = 6, fx.size = 0.12f;
    fx.colour = {1, 1, 1, 0.9f};
  } else {
    // Leaves, and whatever else gets this far; LoadSkyContent reports other names as problems.
    fx.ratePerSecond = 8, fx.speed = 1.5f, fx.gravity = -1.5f, fx.lifetime = 5, fx.size = 0.18f;
    fx.colour = {0.9f, 0.5f, 0.15f, 1};
  }
  // Starts switched off. SkyBehaviour::SetWeather turns the object on, and playOnEnable then
  // starts the effect.
  o.SetActive(false);
}
}  // namespace

SkyBehaviour& CreateSky(engine::Scene& scene, const SkyContent& skies, DigManager* site) {
  engine::SceneObject& object = scene.CreateObject("Sky");
  auto& sky = object.AddComponent<engine::Sky>();
  auto& behaviour = object.AddComponent<SkyBehaviour>();
  behaviour.skyRenderer = engine::Ref<engine::Sky>(&sky);
  for (const auto& p : skies.presets) {
    SkyPreset preset{p.name, p.top, p.bottom, p.ambient, {}};
    if (p.weather != "none") {
      AddWeather(object, p.weather, p.name);
      // Takes the child AddWeather has just added, so nothing else may be added under the sky
      // between the two calls.
      preset.weatherParticles.emplace_back(object.Child(object.ChildCount() - 1));
    }
    // The place in this list is the id SetPreset takes, so the file's order matters.
    behaviour.skyPresets.push_back(std::move(preset));
  }
  for (std::size_t i = 0; i < skies.parallax.size(); ++i) {
    sky.layers.push_back(skies.parallax[i].look);
    // `i` is also the layer's place in sky.layers, which SkyBehaviour::Update uses to find the
    // plane to scroll. The two lists must grow together.
    behaviour.layers.push_back({static_cast<int>(i), skies.parallax[i].offsetScrollRate});
  }
  engine::SceneObject& sun = scene.CreateObject("Sun");
  sun.transform.SetLocalEulerAngles({-50, 30, 0});
  sun.AddComponent<engine::Light>();
  // Without a site the sky still works; it just isn't linked to one.
  if (site) site->skyController = engine::Ref<SkyBehaviour>(&behaviour);
  return behaviour;
}

}  // namespace cobbleton
