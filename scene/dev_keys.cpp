/*
 * Polls the function keys once per update and passes each press to the object that does the work,
 * and builds the panel that lists the keys. Some targets are references the scene builder fills in
 * after adding the component, the others are managers looked up at the moment of the press. A
 * target that is absent makes its key do nothing, so no key depends on another's target.
 */
#include "scene/dev_keys.h"

#include "bonus/bonus_manager.h"
#include "bonus/flying_rewards.h"
#include "builders/builder_manager.h"
#include "builders/loot_box_manager.h"
#include "economy/daily_reward_manager.h"
#include "economy/resource_manager.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "site/dig_manager.h"
#include "site/sky_behaviour.h"

namespace cobbleton {

namespace {
// The help text spells this amount out as "500 gems", so change both together.
constexpr double kDevGems = 500;
}  // namespace

// The tests are separate rather than an else chain, so keys pressed in the same frame all act, in
// the order written.
void DevKeys::Update() {
  const engine::Input& input = GetInput();
  if (input.GetKeyDown(engine::Key::F1))
    if (engine::SceneObject* help = keyHelp.Get()) help->SetActive(!help->ActiveSelf());
  if (input.GetKeyDown(engine::Key::F2))
    if (SkyBehaviour* s = sky.Get()) s->NextPreset();
  if (input.GetKeyDown(engine::Key::F3))
    if (DarkModeBehaviour* d = darkMode.Get()) d->ToggleMode();
  if (input.GetKeyDown(engine::Key::F4))
    if (DigManager* d = site.Get()) d->SkipBuilding();
  if (input.GetKeyDown(engine::Key::F5))
    if (BuilderManager* roster = BuilderManager::Instance()) roster->UnlockAll();
  if (input.GetKeyDown(engine::Key::F6))
    if (LootBoxManager* boxes = LootBoxManager::Instance()) boxes->OpenBox(0);
  if (input.GetKeyDown(engine::Key::F7))
    if (DailyRewardManager* daily = DailyRewardManager::Instance()) daily->AddDay();
  if (input.GetKeyDown(engine::Key::F8))
    if (BonusManager* bonuses = BonusManager::Instance()) {
      // Unlocking comes before the offer so that there is a bonus to offer; with one or more
      // already unlocked, this step leaves the list alone.
      if (bonuses->UnlockedBonuses().empty()) bonuses->UnlockBonus(static_cast<int>(BonusType::GhostBuilders));
      bonuses->OfferNow();
    }
  if (input.GetKeyDown(engine::Key::F9))
    if (FlyingRewardSpawner* spawner = flyingRewards.Get()) spawner->Spawn();
  if (input.GetKeyDown(engine::Key::F10))
    if (ResourceManager* resources = ResourceManager::Instance()) resources->AddResource(Resource::Gems, kDevGems);
}

engine::SceneObject& CreateKeyHelp(engine::SceneObject& canvas) {
  engine::SceneObject& panel = canvas.CreateChild("KeyHelp");
  // In the sky under the balances, the level bar and the options control.
  panel.AddComponent<engine::UiRect>().Place({0, 1}, {185, -413}, {330, 320});
  auto& back = panel.AddComponent<engine::Image>();
  back.sprite = "panel";
  back.colour = {0.08f, 0.09f, 0.14f, 0.88f};
  engine::SceneObject& text = panel.CreateChild("Keys");
  text.AddComponent<engine::UiRect>().Stretch(18, 10, 12, 10);
  auto& label = text.AddComponent<engine::Label>();
  label.fontSize = 17;
  label.align = engine::TextAlign::Left;
  // The heading's bold tags in the text below need rich text.
  label.rich = true;
  // Written by hand, not derived from Update, so a new or changed key needs its line edited here
  // too.
  label.text =
      "<b>Development keys</b>\n"
      "K  faster (one step a press)\n"
      "R  normal speed\n"
      "S  (held) a tap boost every frame\n"
      "F2  next sky\n"
      "F3  dark or light scheme\n"
      "F4  skip this building\n"
      "F5  a card of every builder\n"
      "F6  open a card box\n"
      "F7  the next daily reward now\n"
      "F8  a bonus offer now\n"
      "F9  a flying reward now\n"
      "F10  500 gems\n"
      "F1  hide this help";
  // Starts hidden, so the first F1 press shows it; the text is a child and goes with the panel.
  panel.SetActive(false);
  return panel;
}

}  // namespace cobbleton
