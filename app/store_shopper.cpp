/*
 * Buys the wanted offer by pressing the store's buttons in turn, all within one Tick, and believes
 * a purchase only when the gems have gone down.
 */
#include "app/store_shopper.h"

#include "app/autoplayer.h"
#include "economy/premium_store.h"
#include "economy/resource_manager.h"
#include "engine/scene/scene.h"
#include "scene/store_ui.h"
#include "ui/ui_manager.h"

namespace app {
namespace {

using cobbleton::PremiumUpgradeType;

constexpr PremiumUpgradeType kRound[] = {PremiumUpgradeType::EarningsMultiplier, PremiumUpgradeType::XPMultiplier,
                                         PremiumUpgradeType::BuilderBox};

}  // namespace

cobbleton::PremiumStoreManager* StoreShopper::Store() {
  if (!store_) store_ = engine::Ref<cobbleton::PremiumStoreManager>(runtime_.GetScene().FindObjectOfType<cobbleton::PremiumStoreManager>());
  return store_.Get();
}

std::string StoreShopper::WantedOffer(const cobbleton::PremiumStoreManager& store) const {
  // Moves on only with a purchase, so the wanted offer stays the same while gems are short. Counts
  // 0, 1 and 2 take the three in order, and 3 starts again at the income bonus.
  const PremiumUpgradeType wanted = kRound[purchases_ % std::size(kRound)];
  for (const cobbleton::PremiumUpgrade& offer : store.upgrades)
    if (offer.type == wanted) return offer.id;
  return {};
}

bool StoreShopper::Press(const std::string& name) {
  engine::Button* found = nullptr;
  // The walk goes on to the end, so the first button found is kept. An object of that name without
  // a button does not end the search.
  runtime_.GetScene().ForEachObject([&](engine::SceneObject& o) {
    if (!found && o.Name() == name) found = o.GetComponent<engine::Button>();
  });
  return Offered(found) && found->Click();
}

bool StoreShopper::Tick() {
  const auto* ui = cobbleton::UIManager::Instance();
  const auto* resources = cobbleton::ResourceManager::Instance();
  cobbleton::PremiumStoreManager* store = Store();
  if (!ui || !resources || !store || cobbleton::UIWindow::IsWindowActive() || !ui->popups.empty()) return false;
  const std::string id = WantedOffer(*store);
  const cobbleton::PremiumUpgrade* offer = id.empty() ? nullptr : store->GetUpgrade(id);
  if (!offer || offer->cost > resources->GetAmount(cobbleton::Resource::Gems)) return false;
  const double cost = offer->cost;
  const double before = resources->GetAmount(cobbleton::Resource::Gems);
  const bool bought = Press(cobbleton::store_ui::kStoreButton) && Press("Offer" + id) &&
                      Press(cobbleton::store_ui::kPurchaseButton) &&
                      resources->GetAmount(cobbleton::Resource::Gems) < before;
  // Pressed after a failed try too, since a window left open would stop every later Tick at its
  // first check.
  Press(cobbleton::store_ui::kCloseStore);
  if (!bought) return false;
  ++purchases_;
  gemsSpent_ += cost;
  return true;
}

}  // namespace app
