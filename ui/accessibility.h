// The colour-blind palette. While it is on, what the interface tells apart by colour is told
// apart without hue too: each rarity has a badge letter on its cards and a colour from a palette
// safe for red-green colour blindness, every filled bar is striped with a marker at its fill's
// edge (engine::Image::patternedFills), and each reward prompt carries its reward's badge. The
// cues come from content/palette.json (scene/palette_content.cpp), by rarity and by reward type
// value; this room knows neither, so they are plain lists here.
//
// PaletteBadge shows a badge's picture and text only while the palette is on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/colour.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

struct PaletteCues {
  std::vector<engine::Colour> rarityColours;  // by rarity value
  std::vector<std::string> rarityBadges;      // by rarity value
  std::vector<std::string> rewardBadges;      // by reward type value
};

class ColourBlindPalette {
 public:
  [[nodiscard]] static bool On() { return on_; }
  static void SetOn(bool on);
  [[nodiscard]] static const PaletteCues& Cues() { return cues_; }
  static void SetCues(PaletteCues cues) { cues_ = std::move(cues); }
  // The palette's colour of a rarity while it is on; nullopt (the roster's own colour) when off.
  [[nodiscard]] static std::optional<engine::Colour> RarityColour(int rarity);
  // The badges, whether or not the palette is on ("" for a value the palette does not name).
  [[nodiscard]] static std::string RarityBadge(int rarity);
  [[nodiscard]] static std::string RewardBadge(int rewardType);

 private:
  static inline bool on_ = false;
  static inline PaletteCues cues_;
};

// On a badge object: its Image and its text are drawn only while the palette is on (and the
// text names something).
class PaletteBadge : public engine::Component {
 public:
  PaletteBadge() { WantsUpdate(); }
  engine::Ref<engine::Label> text;
  [[nodiscard]] bool Shown() const;

 protected:
  void Start() override { Update(); }
  void Update() override;
};


}  // namespace cobbleton
