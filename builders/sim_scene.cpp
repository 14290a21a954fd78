/*
 * Assembles a scene from the site and builder content and wires its parts together. Content is
 * loaded first, so a missing site or basic builder ends the work before anything is created. The
 * managers and the HUD follow, then the site, which reaches them through a set of callbacks, and
 * lastly the camera, the sky and the slot builders. Pool objects and sounds are optional: a failed
 * load is logged and an empty list takes its place.
 */
#include "builders/sim_scene.h"

#include "builders/builder_templates.h"
#include "builders/slot_builders.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "frame/frame_objects.h"
#include "frame/object_pool.h"
#include "scene/hud.h"
#include "site/site_setup.h"
#include "ui/audio_manager.h"
#include "ui/effects/floating_text.h"
#include "ui/effects/pool_templates.h"
#include "ui/sound_effect.h"

namespace cobbleton {

bool BuildSimScene(engine::Scene& scene, const GameOptions& options) {
  std::vector<std::string> problems;
  auto siteContent = LoadSiteContent(problems);
  auto templates = LoadBuilderTemplates(problems);
  // Null both when the templates could not be loaded and when none has id 0; only the second case
  // adds its own message below.
  const BuilderTemplate* basic = templates ? BasicTemplate(*templates) : nullptr;
  if (templates && !basic) problems.push_back("builders.json: no template with id 0 (the basic builder)");
  for (const auto& p : problems) engine::Log::Error(p);
  // Decided by what was loaded, not by whether problems were logged: a problem that still leaves a
  // site and a basic builder does not stop the scene.
  if (!siteContent || !basic) return false;

  FrameObjects frame = CreateFrameObjects(scene);
  std::string error;
  auto pooled = LoadPoolObjects(&error);
  if (!pooled) engine::Log::Error(error);
  CreateObjectPool(scene, pooled ? std::move(*pooled) : std::vector<PoolableObject>{});
  CreateResourceManager(scene);
  auto sounds = LoadSoundEffects(&error);
  if (!sounds) engine::Log::Error(error);
  CreateAudioManager(scene, sounds ? std::move(*sounds) : std::vector<SoundEffect>{});
  Hud hud = CreateHud(scene);

  // Each callback looks up its manager when called and falls back to something neutral if there is
  // none: a multiplier of 1, no gold added, no pooled object, no sound.
  SiteServices services;
  GameManager* game = &frame.gameManager;
  // The callback holds a Ref and tests it on each call, so a reset with no game manager left does
  // nothing.
  const engine::Ref<GameManager> gameRef(game);
  services.gameReset = [gameRef] {
    if (GameManager* g = gameRef.Get()) g->Reset();
  };
  services.incomeMultiplier = [] {
    auto* r = ResourceManager::Instance();
    return r ? static_cast<double>(r->IncomeMultiplier()) : 1.0;
  };
  services.addGold = [](double amount) {
    if (auto* r = ResourceManager::Instance()) r->AddResource(Resource::Gold, amount);
  };
  services.currencyToString = [](double v) { return ResourceManager::CurrencyToString(v); };
  services.getFromPool = [](const std::string& name) -> engine::SceneObject* {
    auto* pool = ObjectPool::Instance();
    return pool ? pool->GetFromPool(name) : nullptr;
  };
  services.updateFloatingText = [](engine::SceneObject& text, const std::string& value) {
    if (auto* f = text.GetComponent<FloatingText>()) f->UpdateText(value);
  };
  services.playSound = [](const std::string& name, engine::Vec3 position, float volume) {
    if (auto* a = AudioManager::Instance()) a->Play(name, position, volume);
  };

  // The services are moved into the site here, so every callback must be set before this call.
  engine::SceneObject& siteObject = CreateSite(scene, *siteContent, std::move(services));
  auto* site = siteObject.GetComponent<DigManager>();
  site->nextLevelButton = engine::Ref<engine::SceneObject>(hud.nextBuildingButton);
  site->demoCompleteObject = engine::Ref<engine::SceneObject>(hud.demoComplete);
  site->progressBar = engine::Ref<engine::Image>(hud.progressBar);
  const engine::Ref<DigManager> siteRef(site);
  if (auto* button = hud.nextBuildingButton->GetComponent<engine::Button>()) {
    button->onClick.AddSceneListener([siteRef] {
      if (DigManager* s = siteRef.Get()) s->StartNextBuilding();
    });
  }
  // The control goes once the move begins.
  site->OnReset.AddSceneListener([siteRef] {
    if (DigManager* s = siteRef.Get())
      if (engine::SceneObject* next = s->nextLevelButton.Get()) next->SetActive(false);
  });
  CreateSiteCamera(scene, *site);
  CreateSky(scene, siteContent->skies, site);
  PlaceSlotBuilders(*site, basic->tmpl, options.builders);
  return true;
}

}  // namespace cobbleton
