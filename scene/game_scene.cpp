#include "scene/game_scene.h"

#include <algorithm>
#include <memory>

#include "builders/builder_services.h"
#include "economy/experience.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "engine/core/log.h"
#include "engine/render/render.h"
#include "frame/event_schedule.h"
#include "frame/frame_objects.h"
#include "frame/object_pool.h"
#include "frame/timer.h"
#include "scene/hud.h"
#include "site/site_setup.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"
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
  s.timeScaleChanged = [](float scale) { TimeScaleEvents::OnTimeScaleUpdated.Raise(scale); };
  return s;
}

// The plot of meadow the site stands on, turned with it and a little wider than the building;
// its top is the underside of the base layer.
class SitePlot : public engine::Component {
 public:
  SitePlot() { WantsUpdate(); }

 protected:
  void Awake() override {
    grass_ = &Owner().CreateChild("Grass");
    grass_->transform.localPosition = {0, -1.0f, 0};
    grass_->AddComponent<engine::MeshRenderer>("cube", engine::Colour{0.38f, 0.58f, 0.3f, 1});
    soil_ = &Owner().CreateChild("Soil");
    soil_->AddComponent<engine::MeshRenderer>("box", engine::Colour{0.42f, 0.3f, 0.19f, 1});
  }
  void Update() override {
    const DigManager* site = DigManager::Instance();
    if (!site) return;
    const GridPos d = site->GetDimensions();
    const int size = std::max(d.x, d.y) + 3;
    if (size == size_) return;
    size_ = size;
    const auto s = static_cast<float>(size);
    grass_->transform.localScale = {s, 1, s};
    soil_->transform.localPosition = {0, -2.5f, 0};
    soil_->transform.localScale = {s - 0.4f, 2, s - 0.4f};
  }

 private:
  engine::SceneObject* grass_ = nullptr;
  engine::SceneObject* soil_ = nullptr;
  int size_ = -1;
};

void ShowBalance(engine::Label* label, Resource resource) {
  auto& display = label->Owner().AddComponent<ResourceDisplay>();
  display.toDisplay = resource;
  display.display = engine::Ref<engine::Label>(label);
}

void BuildGameScene(engine::Scene& scene, const GameContent& content, const GameOptions& options) {
  // Scene order is the save store's load order. The test-group manager, when it comes, goes
  // first: the site picks its building list by group when it loads.
  CreateResourceManager(scene);
  CreateObjectPool(scene, content.pool);
  CreateEventSchedule(scene);
  CreateTimerHandler(scene);
  CreateAudioManager(scene, content.sounds);

  engine::SceneObject& siteObject = CreateSite(scene, content.site, SiteHooks());
  DigManager& site = *siteObject.GetComponent<DigManager>();
  CreateSky(scene, content.site.skies, &site);
  siteObject.CreateChild("Plot").AddComponent<SitePlot>();
  CreateSiteCamera(scene, site);

  Hud hud = CreateHud(scene);
  // Views, windows and popups; the back key with nothing open leaves the game.
  hud.canvas->AddComponent<UIManager>();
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
