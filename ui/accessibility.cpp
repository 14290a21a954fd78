/*
 * Keeps the palette's switch and cue lists as static state, looks colours and badges up by number,
 * and lets badge objects follow the switch. Badges ask for the state at each update, so they need
 * no notice of a change.
 */
#include "ui/accessibility.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {
namespace {

template <typename T>
const T* At(const std::vector<T>& list, int i) {
  // The sign is tested before the cast, which would turn -1 into a huge index. With three entries,
  // 2 gives the last and 3 gives null.
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

void ColourBlindPalette::SetOn(bool on) {
  on_ = on;
  engine::Image::patternedFills = on;
}

std::optional<engine::Colour> ColourBlindPalette::RarityColour(int rarity) {
  const engine::Colour* c = At(cues_.rarityColours, rarity);
  if (!on_ || !c) return std::nullopt;
  return *c;
}

std::string ColourBlindPalette::RarityBadge(int rarity) {
  const std::string* b = At(cues_.rarityBadges, rarity);
  return b ? *b : std::string();
}

std::string ColourBlindPalette::RewardBadge(int rewardType) {
  const std::string* b = At(cues_.rewardBadges, rewardType);
  return b ? *b : std::string();
}

bool PaletteBadge::Shown() const {
  const engine::Label* label = text.Get();
  // Without a label the switch alone decides; an empty label hides the picture too.
  return ColourBlindPalette::On() && (!label || !label->text.empty());
}

void PaletteBadge::Update() {
  const bool shown = Shown();
  if (auto* image = Owner().GetComponent<engine::Image>()) image->SetEnabled(shown);
  if (engine::Label* label = text.Get()) label->SetEnabled(shown);
}

}  // namespace cobbleton
