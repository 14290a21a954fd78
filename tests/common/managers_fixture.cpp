/*
 * Sets up a scene with the game's managers added one by one, and gives tests a view of what they
 * did: gold rises, sounds held by the audio system and progression events. SetUp makes all of them
 * but the save manager. A test that needs loading to be complete calls FinishLoading afterwards,
 * which adds the save manager on a data folder of its own. TearDown removes that folder only if it
 * was made.
 */
#include "common/managers_fixture.h"

#include <memory>
#include <mutex>

#include "common/throwaway.h"
#include "economy/progression_manager.h"
#include "economy/time_booster.h"
#include "frame/game_manager.h"
#include "engine/files/files.h"
#include "frame/object_pool.h"
#include "frame/save_manager.h"
#include "services/analytics.h"
#include "ui/audio_manager.h"
#include "ui/effects/pool_templates.h"

namespace testing_support {
namespace {

// An hour of silence at one sample a second: long enough to stay playing, small to hold.
std::shared_ptr<const engine::AudioClip> SilentClip(const std::string& name) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = 1;
  clip->samples.assign(3600, 0.0f);
  return clip;
}

}  // namespace

void ManagersTest::SetUp() {
  // The event list is static and outlives a test, so leftovers would show up in ProgressionEvents.
  cobbleton::Analytics::ClearEvents();

  testGroup = &scene().CreateObject("ABTestManager").AddComponent<cobbleton::ABTestManager>();
  resources = cobbleton::CreateResourceManager(scene()).GetComponent<cobbleton::ResourceManager>();
  resources->LoadDefault();
  MakeProgression();
  lastGold_ = Gold();
  // Only rises are recorded, but every update moves the baseline: 100 to 150 appends 50, a drop to
  // 120 appends nothing, and 130 then appends 10.
  resources->OnResourceUpdate.Add([this] {
    const double now = Gold();
    if (now > lastGold_) goldPaid.push_back(now - lastGold_);
    lastGold_ = now;
  });

  std::string error;
  auto pool = cobbleton::LoadPoolObjects(&error);
  ASSERT_TRUE(pool) << error;
  cobbleton::CreateObjectPool(scene(), std::move(*pool));

  std::vector<cobbleton::SoundEffect> effects;
  for (const char* name : {"GoldEarned", "Explosion", "Click", "Billy", "MapMove", "Hammer", "Saw", "CardCollect", "LevelUp",
                           "Pop", "TapBoost", "Horn", "CashBonus"})
    effects.push_back({name, {SilentClip(name)}});
  cobbleton::CreateAudioManager(scene(), std::move(effects));

  scene().CreateObject("GameManager").AddComponent<cobbleton::GameManager>();
  resetCounter = &scene().CreateObject("Resettable").AddComponent<ResetCounter>();
  timeBooster = &scene().CreateObject("TimeBooster").AddComponent<cobbleton::TimeBooster>();
}

void ManagersTest::TearDown() {
  cobbleton::Analytics::ClearEvents();
  // Empty unless FinishLoading ran. The scene is cleared while the save manager's statics and
  // folder still exist.
  if (!dataDir_.empty()) {
    scene().Clear();
    cobbleton::SaveManager::ResetStatics();
    engine::Files::SetDataDir({});
    std::filesystem::remove_all(dataDir_);
  }
}

void ManagersTest::FinishLoading() {
  dataDir_ = ThrowawayFolder("cobbleton-managers");
  engine::Files::SetDataDir(dataDir_);
  scene().CreateObject("SaveManager").AddComponent<cobbleton::SaveManager>();
  Frames(1);
  // A failed ASSERT leaves only this function, so the calling test carries on.
  ASSERT_TRUE(cobbleton::SaveManager::LoadingComplete());
}

double ManagersTest::Gold() const { return resources->GetAmount(cobbleton::Resource::Gold); }

void ManagersTest::MakeProgression() {
  // One level out of reach, so the XP only adds up.
  std::vector<cobbleton::Level> levels(1);
  levels[0].RequiredXP = 1e12;
  progression = cobbleton::CreateProgressionManager(scene(), std::move(levels)).GetComponent<cobbleton::ProgressionManager>();
  progression->SetXPMultiplier(static_cast<float>(kXpModifier));
}

double ManagersTest::Xp() {
  const auto* p = cobbleton::ProgressionManager::Instance();
  return p ? p->CurrentXP() : 0;
}

// Counts the voices held now, not past plays; SilentClip's length keeps them from running out. The
// lock covers the whole walk over the list.
int ManagersTest::Played(std::string_view name) {
  std::lock_guard lock(runtime.audio.DeviceMutex());
  int n = 0;
  for (const engine::Voice& v : runtime.audio.VoicesLocked())
    if (v.clip && v.clip->name == name) ++n;
  return n;
}

std::vector<std::string> ManagersTest::ProgressionEvents() {
  std::vector<std::string> out;
  for (const auto& e : cobbleton::Analytics::Events())
    if (e.kind == "progression") out.push_back(e.status + ":" + e.id);
  return out;
}

}  // namespace testing_support
