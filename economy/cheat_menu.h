// Typed cheat codes. Each code of content/cheats.json runs an action list the scene binds (gold,
// gems, a card box, skipping the building, the test group); a single-use code works once per
// player. The shipped file holds no code in clear: a cheat keeps the SHA-256 of the file's salt
// followed by its code (lower-case hex), and a typed text is compared by that hash, exactly and
// case-sensitively. README.md lists the development codes for testers.
//
// Saved: "cheatData", the indices of the used cheats in increasing order joined by "," ("0,3";
// empty when none). A piece that is not the index of a cheat (negative, too large, not a whole
// number) is ignored and logged.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"
#include "frame/save_data.h"

namespace cobbleton {

struct Cheat {
  std::string CodeHash;
  // What the scene binds to CheatAction: "GiveGold", "GiveGems", "GiveBox", "SkipBuilding" or
  // "SetGroup", with its amount (gold, gems, the box kind, the group number).
  std::string action;
  double amount = 0;
  bool SingleUse = false;
  bool Claimed = false;
  engine::ActionList CheatAction;
};

class CheatMenu : public engine::Component, public ISaveLoad {
 public:
  engine::Ref<engine::InputField> cheatInput;  // may be absent
  std::vector<Cheat> cheats;
  std::string salt;

  // The lower-case hex SHA-256 of salt + code.
  [[nodiscard]] static std::string HashCode(const std::string& salt, const std::string& code);

  // Clears the input field, then runs the first cheat whose code is `input` and which is not a
  // used single-use cheat, and marks it claimed. True when one ran; a wrong code does nothing.
  bool ApplyCheatCode(const std::string& input);
  void GiveGold(float amount);
  void GiveGems(float amount);

  void Save(SaveDataWrapper saveData) override;
  void Load(LoadDataWrapper loadedData) override;
  void LoadDefault() override {}
};

}  // namespace cobbleton
