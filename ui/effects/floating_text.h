// A world-space amount (gold over the site, a tapped flying reward) that pops up along its
// display curve, drifts, and returns itself to the object pool. It runs on real time, so it
// finishes while the game is paused or sped up. Callers take it from the pool ("GoldText",
// "BigGoldText"), position it and call UpdateText; they never return it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/render/world_text.h"
#include "engine/scene/component.h"

namespace cobbleton {

class FloatingText : public engine::Component {
 public:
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
  void Show(std::string_view newText, float newScale, engine::Vec3 newVelocity);
  // One step of the display: scale, drift, advance; returns the object when the curve is over.
  void Step();

  bool isPlaying = false;
  float t_ = 0;
  std::uint64_t startedFrame_ = 0;
};

}  // namespace cobbleton
