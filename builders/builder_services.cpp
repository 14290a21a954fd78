/*
 * Holds the one shared set of hooks and fills it with defaults that look up their manager at the
 * moment of the call, so a manager that appears later is still found. Services hands out that set
 * for use or replacement, and ResetBuilderServices restores it.
 */
#include "builders/builder_services.h"

#include "economy/experience.h"
#include "economy/resource_manager.h"
#include "frame/object_pool.h"
#include "frame/save_manager.h"
#include "ui/audio_manager.h"
#include "ui/effects/floating_text.h"

namespace cobbleton {
namespace {

BuilderServices& Slot() {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialised.
  static BuilderServices services = BuilderServices::Defaults();
  return services;
}

}  // namespace

BuilderServices BuilderServices::Defaults() {
  BuilderServices s;
  s.addGold = [](double amount) {
    if (auto* r = ResourceManager::Instance()) r->AddResource(Resource::Gold, amount);
  };
  s.incomeMultiplier = [] {
    auto* r = ResourceManager::Instance();
    // Without a manager the multiplier is 1, which leaves income unchanged.
    return r ? static_cast<double>(r->IncomeMultiplier()) : 1.0;
  };
  s.currencyToString = [](double v) { return ResourceManager::CurrencyToString(v); };
  s.addXp = [](float amount, bool useModifier) { Experience::AddXP(amount, useModifier); };
  s.getFromPool = [](std::string_view name) -> engine::SceneObject* {
    auto* pool = ObjectPool::Instance();
    return pool ? pool->GetFromPool(name) : nullptr;
  };
  s.updateFloatingText = [](engine::SceneObject& text, std::string_view value) {
    if (auto* f = text.GetComponent<FloatingText>()) f->UpdateText(value);
  };
  s.playSound = [](std::string_view effect, engine::Vec3 position, float volume) {
    if (auto* a = AudioManager::Instance()) a->Play(effect, position, volume);
  };
  s.playClip = [](const std::shared_ptr<const engine::AudioClip>& clip, engine::Vec3 position, float volume) {
    if (auto* a = AudioManager::Instance()) a->Play(clip, position, volume);
  };
  s.loadingComplete = [] { return SaveManager::LoadingComplete(); };
  return s;
}

BuilderServices& Services() { return Slot(); }

// Assigns into the existing object, so references obtained from Services() stay valid and see the
// defaults.
void ResetBuilderServices() { Slot() = BuilderServices::Defaults(); }

}  // namespace cobbleton
