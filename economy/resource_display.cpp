/*
 * Keeps labels and price buttons in step with the balances and puts pooled texts up for earned
 * gold. Neither component stores a balance: OnResourceUpdate carries no arguments, so each one
 * reads its own currency afresh from ResourceManager whenever it fires.
 */
#include "economy/resource_display.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "frame/object_pool.h"
#include "ui/effects/floating_text.h"

namespace cobbleton {

void ResourceDisplay::Start() {
  ResourceManager* manager = ResourceManager::Instance();
  if (!manager) {
    engine::Log::Warning("ResourceDisplay: no ResourceManager in the scene");
    return;
  }
  Subscribe(manager->OnResourceUpdate, [this] { UpdateDisplay(); });
  // The event tells only of later changes, so the present balance is written once by hand.
  UpdateDisplay();
}

void ResourceDisplay::UpdateDisplay() {
  ResourceManager* manager = ResourceManager::Instance();
  engine::Label* label = display.Get();
  if (!manager || !label) return;
  label->text = ResourceManager::CurrencyToString(manager->GetAmount(toDisplay));
}

void ResourceDependentButton::Awake() {
  if (!isInitialized) Initialize();
  UpdateActivity();
  if (ResourceManager* manager = ResourceManager::Instance()) {
    Subscribe(manager->OnResourceUpdate, [this] { UpdateActivity(); });
  } else {
    engine::Log::Warning("ResourceDependentButton: no ResourceManager in the scene");
  }
}

void ResourceDependentButton::Initialize() {
  // Set before the rest, because UpdateActivity at the end calls Initialize while the flag is
  // false and the two would recurse without end.
  isInitialized = true;
  if (engine::Label* label = priceText.Get()) {
    label->text = "<sprite index=" + std::to_string(static_cast<int>(resourceType)) + "> " + std::to_string(price);
  }
  button = Owner().GetComponent<engine::Button>();
  UpdateActivity();
}

void ResourceDependentButton::Setup(std::int32_t newPrice, std::function<void()> clickAction) {
  price = newPrice;
  // Runs even when already initialised, so that the label and the activity follow the new price.
  Initialize();
  if (engine::Button* b = button.Get(); b && clickAction) b->onClick.AddListener(std::move(clickAction));
}

void ResourceDependentButton::UpdateActivity() {
  if (!isInitialized) Initialize();
  ResourceManager* manager = ResourceManager::Instance();
  engine::Button* b = button.Get();
  if (!manager || !b) return;
  // The exact balance decides, not its shortened text: at a price of 500, 500 is enough and 499.9
  // is not.
  b->interactable = manager->GetAmount(resourceType) >= price;
}

namespace {
engine::SceneObject* PooledGoldText(std::string_view poolName) {
  ObjectPool* pool = ObjectPool::Instance();
  return pool ? pool->GetFromPool(poolName) : nullptr;
}
}  // namespace

void ShowGoldText(engine::SceneObject& parent, engine::Vec3 localPosition, double gold, std::string_view poolName) {
  engine::SceneObject* text = PooledGoldText(poolName);
  if (!text) return;
  text->SetParent(&parent, false);
  text->transform.SetLocalPosition(localPosition);
  // A pooled object without a FloatingText is still placed, but its text is left unchanged.
  if (auto* floating = text->GetComponent<FloatingText>()) floating->UpdateText(ResourceManager::CurrencyToString(gold));
}

void ShowGoldTextAt(engine::Vec3 worldPosition, float scale, double gold) {
  engine::SceneObject* text = PooledGoldText("GoldText");
  if (!text) return;
  text->SetParent(nullptr, false);
  // With no parent, the local position is the world position.
  text->transform.SetLocalPosition(worldPosition);
  if (auto* floating = text->GetComponent<FloatingText>()) {
    floating->UpdateText(ResourceManager::CurrencyToString(gold), scale, engine::Vec3{});
  }
}

}  // namespace cobbleton
