// The content of the gem store, the cheat codes and the options panel, read and checked once at
// start; each problem names the file, the record and the key ("store.json: offers[2].cost: must
// be above 0").
//
// store.json: {"offers": [{"id": "box", "title": "Card box", "type": "BuilderBox", "cost": 50,
//   "description": "...", "amount": 0}, ...]}: ids unique and not empty; type BuilderBox (amount:
//   the box kind, a whole number), SpeedBoost or TimeAway (amount: seconds above 0),
//   EarningsMultiplier or XPMultiplier (amount: the bonus as a fraction above 0).
// cheats.json: {"salt": "...", "cheats": [{"hash": "<64 hex>", "action": "GiveGold", "amount":
//   100000, "singleUse": false}, ...]}: the action one of GiveGold, GiveGems (amount above 0),
//   GiveBox (the box kind), SkipBuilding, SetGroup (0 or 1).
// options.json: {"chatInvite": "https://..."}: the players' chat invitation, an https address.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/cheat_menu.h"
#include "economy/premium_store.h"

namespace cobbleton {

struct CheatTable {
  std::string salt;
  std::vector<Cheat> cheats;
};

struct StoreContent {
  std::vector<PremiumUpgrade> offers;
  CheatTable cheats;
  std::string chatInvite;
};

[[nodiscard]] std::optional<std::vector<PremiumUpgrade>> ParseStoreOffers(std::string_view text,
                                                                         std::vector<std::string>& problems);
[[nodiscard]] std::optional<CheatTable> ParseCheats(std::string_view text, std::vector<std::string>& problems);
[[nodiscard]] std::optional<std::string> ParseChatInvite(std::string_view text, std::vector<std::string>& problems);

// The three files from the resource folder; nullopt when any has a problem.
[[nodiscard]] std::optional<StoreContent> LoadStoreContent(std::vector<std::string>& problems);

}  // namespace cobbleton
