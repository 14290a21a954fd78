/*
 * Turns three JSON texts into the store's offers, the cheat table and the chat invite address,
 * checking values on the way. The readers of single entries add a worded problem and carry on, so
 * one run can list many mistakes in the content. The parsers of the two lists then compare the
 * number of problems before and after, and give a result only if none was added. LoadStoreContent
 * joins the three results, all or nothing.
 */
#include "economy/store_content.h"

#include <set>

#include "economy/content_record.h"
#include "services/url_opener.h"

namespace cobbleton {
namespace {

// A text that is not JSON gives a discarded value instead of an exception, so the callers have to
// deal with that case.
engine::Json Parse(std::string_view text) { return engine::Json::parse(text.begin(), text.end(), nullptr, false); }

void CheckOfferAmount(ContentRecord& r, PremiumUpgradeType type, double amount) {
  switch (type) {
    case PremiumUpgradeType::BuilderBox:
      // What an amount means depends on the type, and so does its range. Here the range is tested
      // before the cast, so only values from 0 to 99 are converted to int; 2.5 becomes 2, differs
      // and is refused.
      if (amount < 0 || amount > 99 || amount != static_cast<int>(amount))
        r.Problem("amount", "the kind of box: must be a whole number from 0 to 99");
      break;
    case PremiumUpgradeType::SpeedBoost:
    case PremiumUpgradeType::TimeAway:
      // The upper limit comes to 2592000 seconds.
      if (amount <= 0 || amount > 30 * 24 * 3600) r.Problem("amount", "seconds: must be above 0 and at most 30 days");
      break;
    case PremiumUpgradeType::EarningsMultiplier:
    case PremiumUpgradeType::XPMultiplier:
      if (amount <= 0 || amount > 100) r.Problem("amount", "a bonus as a fraction: must be above 0 and at most 100");
      break;
  }
}

// Appends the offer even when parts of it are wrong. That is harmless because ParseStoreOffers
// drops the whole list once a problem was added, and it lets the remaining fields be checked too.
void ReadOffer(ContentRecord& r, std::set<std::string>& ids, std::vector<PremiumUpgrade>& out) {
  PremiumUpgrade offer;
  // The set is shared by all entries of the list, so a repeated id is noticed at its second use.
  // An empty id is reported as empty and does not enter the set.
  if (auto id = r.Text("id", true)) {
    if (id->empty()) r.Problem("id", "must not be empty");
    else if (!ids.insert(*id).second) r.Problem("id", "\"" + *id + "\" is used by an earlier offer");
    offer.id = *id;
  }
  if (auto title = r.Text("title", true)) offer.title = *title;
  if (auto text = r.Text("description", true)) offer.decription = *text;
  const auto type = r.Text("type", true);
  const auto parsed = type ? PremiumUpgradeTypeFromName(*type) : std::nullopt;
  // Only a name that was read but is not known is reported here.
  if (type && !parsed)
    r.Problem("type", "\"" + *type + "\" is not BuilderBox, SpeedBoost, EarningsMultiplier, XPMultiplier or TimeAway");
  if (parsed) offer.type = *parsed;
  if (auto cost = r.Number("cost", true)) {
    offer.cost = *cost;
    if (*cost <= 0) r.Problem("cost", "must be above 0");
  }
  const auto amount = r.Number("amount", true);
  if (amount) offer.amount = static_cast<float>(*amount);
  // The check uses the double as read, before rounding to float, and needs a known type: with an
  // unknown one, offer.type still holds its default and the wrong range would apply.
  if (amount && parsed) CheckOfferAmount(r, offer.type, *amount);
  out.push_back(std::move(offer));
}

bool IsHexDigest(const std::string& s) {
  // A SHA-256 has 32 bytes, each written as two digits. Capital letters are refused, so a digest
  // has just one spelling.
  if (s.size() != 64) return false;
  for (const char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void ReadCheat(ContentRecord& r, std::vector<Cheat>& out) {
  Cheat cheat;
  if (auto hash = r.Text("hash", true)) {
    if (!IsHexDigest(*hash)) r.Problem("hash", "must be a SHA-256 in 64 lower-case hex digits");
    cheat.CodeHash = *hash;
  }
  if (auto action = r.Text("action", true)) {
    cheat.action = *action;
    // Decides whether the amount is asked for as required. The other actions read it as optional
    // and judge it in their own branches below.
    const bool needsAmount = *action == "GiveGold" || *action == "GiveGems";
    const auto amount = r.Number("amount", needsAmount);
    if (amount) cheat.amount = *amount;
    if (needsAmount) {
      if (amount && *amount <= 0) r.Problem("amount", "must be above 0");
    } else if (*action == "GiveBox") {
      // A box cheat may leave the amount out and then keeps the default of Cheat. If given, it
      // follows the same rule as a BuilderBox offer.
      if (amount && (*amount < 0 || *amount > 99 || *amount != static_cast<int>(*amount)))
        r.Problem("amount", "the kind of box: must be a whole number from 0 to 99");
    } else if (*action == "SetGroup") {
      // Read as optional, yet a missing amount is a problem here, so the message can name the two
      // groups.
      if (!amount || (*amount != 0 && *amount != 1)) r.Problem("amount", "the group: must be 0 (A) or 1 (B)");
    } else if (*action != "SkipBuilding") {
      r.Problem("action", "\"" + *action + "\" is not GiveGold, GiveGems, GiveBox, SkipBuilding or SetGroup");
    }
  }
  // A missing singleUse keeps the default of Cheat; a value such as 1 or "true" is refused, not
  // converted.
  const auto single = r.e.find("singleUse");
  if (single != r.e.end()) {
    if (single->is_boolean()) cheat.SingleUse = single->get<bool>();
    else r.Problem("singleUse", "is not true or false");
  }
  out.push_back(std::move(cheat));
}

}  // namespace

std::optional<std::vector<PremiumUpgrade>> ParseStoreOffers(std::string_view text, std::vector<std::string>& problems) {
  // The list may already hold problems from other files, so its growth decides, not whether it is
  // empty.
  const std::size_t before = problems.size();
  const std::string file = "store.json";
  const engine::Json root = Parse(text);
  std::vector<PremiumUpgrade> out;
  std::set<std::string> ids;
  if (const engine::Json* list = engine::ContentList(root, "offers", file, problems)) {
    engine::ForEachObjectEntry(*list, file + ": offers", problems, [&](const engine::Json& e, const std::string& where) {
      ContentRecord r{e, where, problems};
      ReadOffer(r, ids, out);
    });
  }
  if (problems.size() != before) return std::nullopt;
  return out;
}

std::optional<CheatTable> ParseCheats(std::string_view text, std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  const std::string file = "cheats.json";
  const engine::Json root = Parse(text);
  CheatTable table;
  if (const engine::Json* list = engine::ContentList(root, "cheats", file, problems)) {
    // The salt belongs to the whole table, so it is read from the root and not from an entry.
    ContentRecord top{root, file + ": root", problems};
    if (auto salt = top.Text("salt", true)) {
      if (salt->size() < 8) top.Problem("salt", "must be at least 8 characters");
      table.salt = *salt;
    }
    engine::ForEachObjectEntry(*list, file + ": cheats", problems, [&](const engine::Json& e, const std::string& where) {
      ContentRecord r{e, where, problems};
      ReadCheat(r, table.cheats);
    });
  }
  if (problems.size() != before) return std::nullopt;
  return table;
}

std::optional<std::string> ParseChatInvite(std::string_view text, std::vector<std::string>& problems) {
  const std::string file = "options.json";
  const engine::Json root = Parse(text);
  // There is no list to fetch here, so the root is checked directly before its keys are looked up.
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back(file + ": is not a JSON object");
    return std::nullopt;
  }
  ContentRecord r{root, file + ": root", problems};
  const auto address = r.Text("chatInvite", true);
  if (!address) return std::nullopt;
  // An address that fails the check is reported and withheld, so callers receive only one that
  // passed.
  if (!UrlOpener::IsSafeHttpsAddress(*address)) {
    r.Problem("chatInvite", "must be a plain https address (\"https://host/...\")");
    return std::nullopt;
  }
  return address;
}

std::optional<StoreContent> LoadStoreContent(std::vector<std::string>& problems) {
  // All three files are read before the first test, so that one run reports trouble with each of
  // them. The parsers below follow the same pattern.
  const auto store = ReadContent("store.json", problems);
  const auto cheats = ReadContent("cheats.json", problems);
  const auto options = ReadContent("options.json", problems);
  if (!store || !cheats || !options) return std::nullopt;
  auto offers = ParseStoreOffers(*store, problems);
  auto table = ParseCheats(*cheats, problems);
  auto invite = ParseChatInvite(*options, problems);
  // Tested before anything is moved out: the game gets the complete content or none.
  if (!offers || !table || !invite) return std::nullopt;
  return StoreContent{std::move(*offers), std::move(*table), std::move(*invite)};
}

}  // namespace cobbleton
