/*
 * Checks typed codes against stored hashes and remembers which cheats were used. ApplyCheatCode
 * hashes the input with the salt, marks the first usable match as claimed and runs its actions;
 * GiveGold and GiveGems pass amounts on to the ResourceManager and do nothing without one. Save
 * and Load carry the claimed flags as positions in `cheats`, so reordering that list would move
 * old claims to other cheats.
 */
#include "economy/cheat_menu.h"

#include <openssl/evp.h>

#include <charconv>
#include <sstream>

#include "economy/resource_manager.h"
#include "engine/core/log.h"

namespace cobbleton {

std::string CheatMenu::HashCode(const std::string& salt, const std::string& code) {
  const std::string text = salt + code;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest returns 1 on success; the empty string returned otherwise makes ApplyCheatCode give
  // up.
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

bool CheatMenu::ApplyCheatCode(const std::string& input) {
  // Hashed before the field is cleared: the text may be the field's own.
  const std::string hash = HashCode(salt, input);
  if (engine::InputField* field = cheatInput.Get()) field->text.clear();
  if (hash.empty()) return false;
  for (Cheat& cheat : cheats) {
    if (cheat.CodeHash != hash || (cheat.Claimed && cheat.SingleUse)) continue;
    // Set before the actions run, so a save made from within them already counts the cheat as
    // used.
    cheat.Claimed = true;
    cheat.CheatAction.Invoke();
    return true;
  }
  return false;
}

void CheatMenu::GiveGold(float amount) {
  if (ResourceManager* resources = ResourceManager::Instance()) resources->AddResource(Resource::Gold, amount);
}

void CheatMenu::GiveGems(float amount) {
  if (ResourceManager* resources = ResourceManager::Instance()) resources->AddResource(Resource::Gems, amount);
}

void CheatMenu::Save(SaveDataWrapper saveData) {
  std::string text;
  for (std::size_t i = 0; i < cheats.size(); ++i) {
    if (!cheats[i].Claimed) continue;
    if (!text.empty()) text.push_back(',');
    text += std::to_string(i);
  }
  saveData.Add("cheatData", text);
}

void CheatMenu::Load(LoadDataWrapper loadedData) {
  const auto text = loadedData.TryLoadData<std::string>("cheatData");
  if (!text || text->empty()) return;
  std::istringstream pieces(*text);
  for (std::string piece; std::getline(pieces, piece, ',');) {
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), index);
    // from_chars stops at the first character it cannot use, so "3x" yields 3 and is refused by
    // the end test.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() || index >= cheats.size()) {
      engine::Log::Warning("Ignored \"" + piece + "\" in the saved \"cheatData\": not the number of a cheat");
      continue;
    }
    cheats[index].Claimed = true;
  }
}

}  // namespace cobbleton
