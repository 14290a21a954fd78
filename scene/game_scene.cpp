#include "scene/game_scene.h"

#include <memory>

#include "economy/experience.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "frame/event_schedule.h"
#include "frame/frame_objects.h"
#include "frame/object_pool.h"
#include "frame/timer.h"
#include "scene/hud.h"
#include "site/site_setup.h"
#include "ui/audio_manager.h"
#include "ui/effects/floating_text.h"
#include "ui/effects/pool_templates.h"

namespace cobbleton {
namespace {

// What the site asks of the rest of the game, answered by the managers of this scene.
SiteServices SiteHooks() {
  SiteServices s;
  s.gameReset = [] {
    if (auto* gm = GameManager::Instance()) gm->Reset();
  };
  s.addXP = [](double amount, bool useModifier) { Experience::AddXP(amount, useModifier); };
  s.incomeMultiplier = [] {
    auto* rm = ResourceManager::Instance();
    return rm ? static_cast<double>(rm->IncomeMultiplier()) : 1.0;
  };
  s.addGold = [](double amount) {
    if (auto* rm = ResourceManager::Instance()) rm->AddResource(Resource::Gold, amount);
  };
  s.currencyToString = [](double v) { return ResourceManager::CurrencyToString(v); };
  s.getFromPool = [](const std::string& name) -> engine::SceneObject* {
    auto* pool = ObjectPool::Instance();
    return pool ? pool->GetFromPool(name) : nullptr;
  };
  s.updateFloatingText = [](engine::SceneObject& obj, const std::string& text) {
    if (auto* ft = obj.GetComponent<FloatingText>()) ft->UpdateText(text);
  };
  s.playSound = [](const std::string& name, engine::Vec3 position, float volume) {
    if (auto* audio = AudioManager::Instance()) audio->Play(name, position, volume);
  };
  return s;
}

void ShowBalance(engine::Label* label, Resource resource) {
  auto& display = label->Owner().AddComponent<ResourceDisplay>();
  display.toDisplay = resource;
  display.display = engine::Ref<engine::Label>(label);
}

void BuildGameScene(engine::Scene& scene, const GameContent& content, const GameOptions& options) {
  // Scene order is the save store's load order: the site loads before the balances so that a
  // restored building exists when anything asks about it.
  CreateResourceManager(scene);
  CreateObjectPool(scene, content.pool);
  CreateEventSchedule(scene);
  CreateTimerHandler(scene);
  CreateAudioManager(scene, content.sounds);

  engine::SceneObject& siteObject = CreateSite(scene, content.site, SiteHooks());
  DigManager& site = *siteObject.GetComponent<DigManager>();
  CreateSky(scene, content.site.skies, &site);
  CreateSiteCamera(scene, site);

  Hud hud = CreateHud(scene);
  site.progressBar = engine::Ref<engine::Image>(hud.progressBar);
  site.nextLevelButton = engine::Ref<engine::SceneObject>(hud.nextBuildingButton);
  site.demoCompleteObject = engine::Ref<engine::SceneObject>(hud.demoComplete);
  ShowBalance(hud.goldLabel, Resource::Gold);
  ShowBalance(hud.gemLabel, Resource::Gems);
  engine::Ref<DigManager> siteRef(&site);
  engine::Ref<engine::SceneObject> nextRef(hud.nextBuildingButton);
  hud.nextBuildingButton->GetComponent<engine::Button>()->onClick.AddSceneListener([siteRef, nextRef] {
    if (!siteRef) return;
    if (nextRef) nextRef->SetActive(false);
    siteRef->StartNextBuilding();
  });
  // A finished building is worth keeping at once: the player may close the game on its screen.
  site.OnComplete.AddSceneListener([] {
    if (auto* save = SaveManager::Instance()) save->Save();
  });

  if (content.placeBuilders) content.placeBuilders(scene, site, options.builders);

  CreateFrameObjects(scene);
}

}  // namespace

std::shared_ptr<const GameContent> LoadGameContent(std::vector<std::string>& problems) {
  auto content = std::make_shared<GameContent>();
  if (auto site = LoadSiteContent(problems)) content->site = std::move(*site);
  std::string error;
  if (auto pool = LoadPoolObjects(&error)) {
    content->pool = std::move(*pool);
  } else {
    problems.push_back(error);
  }
  error.clear();
  if (auto sounds = LoadSoundEffects(&error)) {
    content->sounds = std::move(*sounds);
  } else {
    problems.push_back(error);
  }
  AddBuilderContent(*content, problems);
  if (!problems.empty()) return nullptr;
  return content;
}

bool RegisterGameScenes(engine::Runtime& runtime, const GameOptions& options, std::vector<std::string>& problems) {
  auto content = LoadGameContent(problems);
  if (!content) {
    for (const auto& p : problems) engine::Log::Error(p);
    return false;
  }
  runtime.RegisterScene(kGameSceneId, [content, options](engine::Scene& scene) {
    BuildGameScene(scene, *content, options);
  });
  runtime.LoadScene(kGameSceneId);
  return true;
}

}  // namespace cobbleton
