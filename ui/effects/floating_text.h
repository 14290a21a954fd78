// A world-space amount (gold over the site, a tapped flying reward) that pops up along its
// display curve, drifts, and returns itself to the object pool. It runs on real time, so it
// finishes while the game is paused or sped up. Callers take it from the pool ("GoldText",
// "BigGoldText"), position it and call UpdateText; they never return it.
//
// Texts shown at nearly the same moment and place (two blocks finished together) would cover
// each other: a text that would overlap, as the camera sees them, one shown less than
// kStaggerSeconds before (while that one is at full size) moves to the nearest free place a
// line up, a width aside or a line down.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/render/world_text.h"
#include "engine/scene/component.h"

namespace cobbleton {

class FloatingText : public engine::Component {
 public:
  static constexpr double kStaggerSeconds = 1.2;

  FloatingText() { WantsUpdate(); }

  engine::Ref<engine::WorldText> text;  // found on the same object when not set
  engine::Curve displayAnim;            // scale by elapsed seconds; its last key ends the show
  float finalScale = 1;
  engine::Vec3 velocity;  // local units per second

  // Shows `newText` from scale zero, full size 1, no drift; activates the object. Restarts a
  // text that is still showing.
  void UpdateText(std::string_view newText);
  // The same with a final scale and a drift; the object must be active already.
  void UpdateText(std::string_view newText, float newScale, engine::Vec3 newVelocity);

  [[nodiscard]] bool IsPlaying() const { return isPlaying; }
  [[nodiscard]] float Elapsed() const { return t_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  // A text lately shown: where it stands and half its size across and up, as the camera sees it.
  struct Shown {
    engine::Ref<FloatingText> text;
    double at = 0;  // real time
    engine::Vec3 position;
    float halfWidth = 0, halfHeight = 0;
  };

  void Show(std::string_view newText, float newScale, engine::Vec3 newVelocity);
  // One step of the display: scale, drift, advance; returns the object when the curve is over.
  void Step();
  // Raises a text just shown above the recent ones it would cover, and files it among them.
  void Stagger();

  bool isPlaying = false;
  float t_ = 0;
  std::uint64_t startedFrame_ = 0;
  static inline std::vector<Shown> recent_;
};

}  // namespace cobbleton
