// A text that scales in and bobs above its resting point (the experience gain, the world map's
// position marker), optionally switching itself off after a time. Every activation restarts it.
#pragma once

#include <string_view>

#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/render/world_text.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class PopupText : public engine::Component {
 public:
  PopupText() { WantsUpdate(); }

  engine::Curve scaleAnimation;   // scale factor by elapsed seconds
  engine::Curve bounceAnimation;  // height in local units by elapsed seconds
  bool showForTime = false;
  float showTime = 0;
  engine::Ref<engine::WorldText> tMesh;  // optional; found on the object when not set
  engine::Ref<engine::Label> text;       // optional; found on the object when not set

  // Sets the message on whichever of the two texts exist; the caller then activates the object.
  void UpdateText(std::string_view newMessage);
  // The current local position becomes the resting point.
  void UpdateRootPosition();

  [[nodiscard]] float Elapsed() const { return time; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float time = 0;
  engine::Vec3 rootPosition;
  engine::Vec3 startScale{1, 1, 1};
  bool ready = false;
  bool worldText = false;
};

}  // namespace cobbleton
