// ShapeLayout: a component that lays pieces of the interface out for the shape of the screen,
// once at the start and again whenever the screen turns between portrait and landscape. A
// layout says where its pieces go in Lay.
#pragma once

#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace cobbleton {

class ShapeLayout : public engine::Component {
 public:
  ShapeLayout() { WantsUpdate(); }

 protected:
  virtual void Lay(bool landscape) = 0;

  void Update() override {
    const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
    if (!canvas) return;
    const engine::Vec2 size = canvas->CanvasSize(GetInput().ScreenSize());
    const bool landscape = size.x > size.y;
    if (laidOut_ && landscape == landscape_) return;
    laidOut_ = true;
    landscape_ = landscape;
    Lay(landscape);
  }

 private:
  bool laidOut_ = false, landscape_ = false;
};

}  // namespace cobbleton
