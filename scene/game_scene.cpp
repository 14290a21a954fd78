#include "scene/game_scene.h"

#include <algorithm>
#include <memory>

#include "bonus/bonus_manager.h"
#include "bonus/flying_rewards.h"
#include "builders/builder_portal.h"
#include "economy/progression_manager.h"
#include "economy/resource_display.h"
#include "economy/resource_manager.h"
#include "economy/time_booster.h"
#include "economy/upgrade_manager.h"
#include "engine/core/log.h"
#include "engine/render/render.h"
#include "frame/event_schedule.h"
#include "frame/frame_objects.h"
#include "frame/object_pool.h"
#include "frame/timer.h"
#include "scene/achievements_window.h"
#include "scene/away_interface.h"
#include "scene/bonus_hud.h"
#include "scene/dev_keys.h"
#include "scene/economy_hud.h"
#include "scene/guide_scene.h"
#include "scene/hud.h"
#include "scene/statistics_ui.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "site/island.h"
#include "site/map_icons.h"
#include "scene/store_wiring.h"
#include "site/site_setup.h"
#include "ui/accessibility.h"
#include "ui/audio_manager.h"
#include "ui/introduction.h"
#include "ui/ui_manager.h"
#include "ui/effects/pool_templates.h"

namespace cobbleton {
namespace {

// The plot of meadow the site stands on, turned with it and a little wider than the building;
// its top is the underside of the base layer. The island's meadow hides what is under it.
class SitePlot : public engine::Component {
 public:
  SitePlot() { WantsUpdate(); }

 protected:
  void Awake() override {
    grass_ = &Owner().CreateChild("Grass");
    grass_->transform.SetLocalPosition({0, -1.0f, 0});
    // It lies under the building and mostly out of sight: drawn after what stands on it, its
    // hidden pixels fail the depth test instead of being shaded and covered.
    grass_->AddComponent<engine::MeshRenderer>("cube", engine::Colour{0.38f, 0.58f, 0.3f, 1}).renderLayer = 1;
  }
  void Update() override {
    const DigManager* site = DigManager::Instance();
    if (!site) return;
    const GridPos d = site->GetDimensions();
    const int size = std::max(d.x, d.y) + 3;
    if (size == size_) return;
    size_ = size;
    const auto s = static_cast<float>(size);
    grass_->transform.SetLocalScale({s, 1, s});
  }

 private:
  engine::SceneObject* grass_ = nullptr;
  int size_ = -1;
};

void ShowBalance(engine::Label* label, Resource resource) {
  auto& display = label->Owner().AddComponent<ResourceDisplay>();
  display.toDisplay = resource;
  display.display = engine::Ref<engine::Label>(label);
}

namespace {

// At the end of a building the portal opens over its top and swallows the builders on the site.
// The roster locked its slots at the completion, and the next building's slots take new builders.
void CreateSitePortal(DigManager& site) {
  engine::SceneObject& portal = CreateBuilderPortal(site.Owner());
  const engine::Ref<engine::SceneObject> portalRef(&portal);
  const engine::Ref<DigManager> siteRef(&site);
  site.OnComplete.AddSceneListener([portalRef, siteRef] {
    engine::SceneObject* p = portalRef.Get();
    const DigManager* s = siteRef.Get();
    if (!p || !s || s->LayerCount() == 0) return;
    engine::Vec3 sum;
    int n = 0;
    for (const auto& column : s->GetBlocksForLayer(s->LayerCount() - 1))
      for (const Block* b : column)
        if (b) sum = sum + b->Owner().transform.LocalPosition(), ++n;
    if (n > 0) p->transform.SetLocalPosition(sum * (1.0f / static_cast<float>(n)) + engine::Vec3{0, 2.5f, 0});
    p->SetActive(true);
  });
  portal.GetComponent<BuilderPortal>()->OnAnimationFinish.AddSceneListener([portalRef] {
    if (engine::SceneObject* p = portalRef.Get()) p->SetActive(false);
  });
}

}  // namespace

void BuildGameScene(engine::Scene& scene, const GameContent& content, const GameOptions& options) {
  // Scene order is the save store's load order. The test-group manager goes first: the site
  // picks its building list by group when it loads. The roster comes before the
  // upgrades (the slot upgrade's maximum needs its slot count) and both before the site.
  CreateABTestManager(scene);
  TutorialManager& tutorial = CreateTutorialManager(scene, content.guide);
  CreateResourceManager(scene);
  engine::SceneObject& roster = CreateRoster(scene, content, options);
  auto& upgrades = *CreateUpgradeManager(scene, content.economy.upgrades).GetComponent<UpgradeManager>();
  auto& progression = *CreateProgressionManager(scene, content.economy.levels.levels,
                                                content.economy.levels.postmaxScaling)
                           .GetComponent<ProgressionManager>();
  BonusManager& bonuses = CreateBonusManagers(scene, content.bonus);
  CreateObjectPool(scene, content.pool);
  CreateEventSchedule(scene);
  CreateTimerHandler(scene);
  CreateAudioManager(scene, content.sounds);

  engine::SceneObject& siteObject = CreateSite(scene, content.site);
  DigManager& site = *siteObject.GetComponent<DigManager>();
  SkyBehaviour& sky = CreateSky(scene, content.site.skies, &site);
  siteObject.CreateChild("Plot").AddComponent<SitePlot>();
  CreateIsland(site, content.island);
  GameCamera& camera = CreateSiteCamera(scene, site);

  Hud hud = CreateHud(scene);
  // Views, windows and popups; the back key with nothing open leaves the game.
  hud.canvas->AddComponent<UIManager>();
  site.progressBar = engine::Ref<engine::Image>(hud.progressBar);
  site.nextLevelButton = engine::Ref<engine::SceneObject>(hud.nextBuildingButton);
  site.demoCompleteObject = engine::Ref<engine::SceneObject>(hud.demoComplete);
  ShowBalance(hud.goldLabel, Resource::Gold);
  ShowBalance(hud.gemLabel, Resource::Gems);
  // The bonuses' controls before the economy's: the level-up screen stands over them.
  CreateBonusInterface(scene, content.bonus, bonuses, hud, site, camera, progression);
  CreateEconomyInterface(scene, hud, site, upgrades, progression);
  // Time away and every day. The grants of other rooms are seams bound here: boxes go where the
  // level-up's boxes go, exclusive cards to the roster, speed-boost seconds to the booster; the
  // return screen's doubling goes through the rewarded advert, and the advert-free players get
  // its single "Claim".
  AwayInterface away = CreateAwayInterface(scene, hud, content.away);
  away.handler->introductionCompleted = [] { return IntroductionBehaviour::IntroCompleted(); };
  away.handler->showAdvert = [](std::function<void(AdvertResult)> done) {
    AdManager* ads = AdManager::Instance();
    if (!ads) return done(AdvertResult::Failed);
    ads->ShowRewardedVideo([done = std::move(done)](ShowResult result) {
      done(result == ShowResult::Finished  ? AdvertResult::Finished
           : result == ShowResult::Skipped ? AdvertResult::Skipped
                                           : AdvertResult::Failed);
    });
  };
  away.handler->adsDisabled = [] {
    const BonusManager* bonuses = BonusManager::Instance();
    return bonuses && bonuses->AdsDisabled();
  };
  away.handler->OnAdvertWatched.Add([](const std::string& placement) { Analytics::AdRewardReceived(placement); });
  engine::Ref<ProgressionManager> progressionRef(&progression);
  away.daily->OnGrantChest.Add([progressionRef](int kind) {
    if (ProgressionManager* p = progressionRef.Get()) p->OnBuilderBox.Raise(kind);
  });
  away.daily->OnGrantExclusiveCard.Add([](int id) {
    if (BuilderManager* roster = BuilderManager::Instance()) roster->AddBuilderXP(id, 1);
  });
  away.daily->OnGrantSpeedBoostSeconds.Add([](int seconds) {
    if (TimeBooster* booster = TimeBooster::Instance()) {
      booster->AddPremiumBoostTime(static_cast<float>(seconds));
      booster->SpeedBoost();
    }
  });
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
  // Each building is a new run: clearing the site for the next one (or a skip) takes gold back.
  site.OnReset.AddSceneListener([] {
    if (auto* resources = ResourceManager::Instance()) resources->Reset();
  });
  // ... takes every builder out of use (the builders of locked slots leave the site) ...
  site.OnReset.AddSceneListener([] {
    if (auto* builders = BuilderManager::Instance()) builders->Reset();
  });
  // ... and every upgrade back to level 0, which opens the starting slots again with the basic
  // builder. The account level, the roster's levels and cards and the gems stay.
  site.OnReset.AddSceneListener([] {
    if (auto* upgrades = UpgradeManager::Instance()) upgrades->Reset();
  });

  // The light and dark schemes of the HUD's panels and the site camera's background.
  auto& dark = hud.canvas->AddComponent<DarkModeBehaviour>();
  dark.uiColourLight = hud.panelColour;
  dark.uiColourDark = {0.05f, 0.05f, 0.08f, 0.9f};
  for (engine::Image* panel : hud.panels) dark.affectedImages.emplace_back(panel);
  if (auto* lens = camera.Owner().GetComponent<engine::Camera>()) dark.affectedCameras.emplace_back(lens);
  auto& keys = hud.canvas->AddComponent<DevKeys>();
  keys.site = engine::Ref<DigManager>(&site);
  keys.sky = engine::Ref<SkyBehaviour>(&sky);
  keys.darkMode = engine::Ref<DarkModeBehaviour>(&dark);
  keys.keyHelp = engine::Ref<engine::SceneObject>(&CreateKeyHelp(*hud.canvas));
  if (const auto spawners = scene.FindAllObjectsOfType<FlyingRewardSpawner>(); !spawners.empty())
    keys.flyingRewards = engine::Ref<FlyingRewardSpawner>(spawners.front());
  // The gem store and the options with the cheat codes.
  WireStoreInterface(CreateStoreInterface(scene, *hud.canvas, content.store, keys.keyHelp.Get()), site);
  ColourBlindPalette::SetCues(content.palette);

  // The slot bar, the selection panel and the collection; the roster wakes with them.
  CreateRosterInterface(roster, *hud.canvas);
  CreateCardBoxes(scene, content, progression);
  CreateSitePortal(site);
  // The lifetime statistics, their window and its HUD control.
  StatisticsWindow& statistics = CreateStatisticsInterface(scene, hud, site);
  // The world map, the introduction and the tutorial's panel.
  const auto mapSteps = std::max(content.site.progressionA.buildings.size(), content.site.progressionB.buildings.size());
  CreateGuides(scene, content.guide, static_cast<int>(mapSteps), hud, site, tutorial, options.skipIntro);
  // The trophies, their window and their toast.
  AchievementManager& trophies = CreateAchievementManager(scene, content.achievements);
  CreateAchievementsInterface(scene, *hud.canvas, trophies);
  const engine::Ref<AchievementManager> trophiesRef(&trophies);
  statistics.AddRow(
      "Trophies",
      [trophiesRef] {
        const AchievementManager* t = trophiesRef.Get();
        return t ? std::to_string(t->EarnedCount()) + " / " + std::to_string(t->Count()) : std::string();
      },
      [] { OpenAchievementsWindow(); });

  CreateFrameObjects(scene);
}

}  // namespace

std::shared_ptr<const GameContent> LoadGameContent(std::vector<std::string>& problems) {
  auto content = std::make_shared<GameContent>();
  {
    // The first frame needs only the building in play: the building files are read, parsed
    // and checked behind it, each by its first reader at the latest.
    const BuildingFileCache::ReadingBehind behind;
    if (auto site = LoadSiteContent(problems)) content->site = std::move(*site);
  }
  if (auto economy = LoadEconomyContent(problems)) content->economy = std::move(*economy);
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
  if (auto away = LoadAwayContent(problems)) {
    content->away = std::move(*away);
    ResolveExclusiveCards(content->away, content->roster, problems);
  }
  content->guide = LoadGuideContent(problems);
  AttachMapIcons({&content->site.progressionA, &content->site.progressionB}, problems);
  if (auto bonus = LoadBonusContent(problems)) content->bonus = std::move(*bonus);
  if (auto store = LoadStoreContent(problems)) content->store = std::move(*store);
  if (auto palette = LoadPaletteContent(problems)) content->palette = std::move(*palette);
  if (auto achievements = LoadAchievementContent(problems)) content->achievements = std::move(*achievements);
  content->island = LoadIslandContent(problems);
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
