// Interface pieces that follow the balances: a label showing one balance in the short number
// notation, and a button with a fixed price that can be pressed only while the balance covers it.
// Both subscribe to ResourceManager::OnResourceUpdate for as long as they exist. ShowGoldText
// pops the pooled "GoldText" up over whatever just earned gold.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "economy/resource_manager.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class ResourceDisplay : public engine::Component {
 public:
  Resource toDisplay = Resource::Gold;
  engine::Ref<engine::Label> display;

  void UpdateDisplay();

 protected:
  void Start() override;
};

class ResourceDependentButton : public engine::Component {
 public:
  std::int32_t price = 0;
  Resource resourceType = Resource::Gold;
  engine::Ref<engine::Label> priceText;  // rich text: the currency's icon, a blank, the price

  // Marks it initialised, writes the price label ("<sprite index=0> 500") and finds the Button
  // on the same object.
  void Initialize();
  // A new price; `clickAction` joins the button's click listeners (it does not replace them).
  void Setup(std::int32_t newPrice, std::function<void()> clickAction);
  // Interactable exactly while the balance covers the price.
  void UpdateActivity();

  [[nodiscard]] engine::Button* GetButton() const { return button.Get(); }

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Button> button;
  bool isInitialized = false;
};

// Takes "GoldText" (or the text `poolName`) from the pool (nothing when the scene has no pool or
// no free text), puts it under `parent` at `localPosition` and shows `gold` in the short notation.
void ShowGoldText(engine::SceneObject& parent, engine::Vec3 localPosition, double gold,
                  std::string_view poolName = "GoldText");
// The same in the world, under no object: it rises where `worldPosition` is now, whatever moves
// afterwards, drawn at `scale` (the scale of what earned it, so that it shows as large as a text
// under that would).
void ShowGoldTextAt(engine::Vec3 worldPosition, float scale, double gold);

}  // namespace cobbleton
