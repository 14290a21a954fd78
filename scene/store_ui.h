// The gem store and the options panel in the game scene: two small HUD controls in the sky's
// top corners under the level bar ("Store" on the right under the gems, "Options" on the left),
// clear of the building, and on a canvas of their own over the HUD the store window with its
// confirm box and the options window with the cheat code field.
#pragma once

#include "economy/cheat_menu.h"
#include "economy/premium_store.h"
#include "economy/store_content.h"
#include "engine/scene/scene.h"
#include "ui/options_menu.h"

namespace cobbleton {

// Names of the objects that scripts and tests look for. The store's offer buttons are "Offer" +
// the offer's id ("OfferbuilderBox").
namespace store_ui {
constexpr const char* kCanvas = "StoreCanvas";
constexpr const char* kStoreButton = "StoreButton";
constexpr const char* kOptionsButton = "OptionsButton";
constexpr const char* kStoreWindow = "PremiumStore";
constexpr const char* kConfirmBox = "ConfirmBox";
constexpr const char* kPurchaseButton = "PurchaseButton";
constexpr const char* kCancelButton = "CancelButton";
constexpr const char* kCloseStore = "CloseStore";
constexpr const char* kOptionsWindow = "OptionsWindow";
constexpr const char* kCloseOptions = "CloseOptions";
constexpr const char* kMuteButton = "MuteButton";
constexpr const char* kUnmuteButton = "UnmuteButton";
constexpr const char* kCheatInput = "CheatInput";
constexpr const char* kCheatEnter = "CheatEnter";
constexpr const char* kChatButton = "ChatButton";
}  // namespace store_ui

struct StoreInterface {
  PremiumStoreManager* store = nullptr;
  OptionsMenu* options = nullptr;
  CheatMenu* cheats = nullptr;
};

// Builds both windows and their HUD controls; `keyHelp` is the development keys' help panel the
// options show.
StoreInterface CreateStoreInterface(engine::Scene& scene, engine::SceneObject& hudCanvas, const StoreContent& content,
                                    engine::SceneObject* keyHelp);

}  // namespace cobbleton
