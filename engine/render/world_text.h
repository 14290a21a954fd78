// Text drawn in the world rather than on a canvas: floating gold amounts over the site, the
// experience pop-up. The text lies in the object's local x-y plane, centred on the object, and
// reads correctly from the side its forward (-z) points away from; the effects that carry it
// turn the object so that its forward points away from the camera.
#pragma once

#include <string>

#include "engine/math/colour.h"
#include "engine/scene/component.h"

namespace engine {

class WorldText : public Component {
 public:
  std::string text;
  Colour colour = Colour::White;
  float size = 0.5f;  // height of a line in world units, before the object's scale
  bool bold = true;
  bool visible = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
