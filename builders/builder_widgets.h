// Small helpers for building the builders' interface out of UI widgets (cards, slots, the
// selection panel, the collection window).
#pragma once

#include <string>

#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"

namespace cobbleton::widgets {

// A child with a fixed-size rect at an anchor point of its parent, and an image.
inline engine::SceneObject& Box(engine::SceneObject& parent, const char* name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size, engine::Colour colour,
                                const char* sprite = "panel") {
  engine::SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Place(anchor, position, size);
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.colour = colour;
  return o;
}

// A child filling the share (min..max) of its parent, with an image.
inline engine::Image& Part(engine::SceneObject& parent, const char* name, engine::Vec2 min, engine::Vec2 max,
                           engine::Colour colour, const char* sprite = "") {
  engine::SceneObject& o = parent.CreateChild(name);
  auto& r = o.AddComponent<engine::UiRect>();
  r.anchorMin = min;
  r.anchorMax = max;
  r.sizeDelta = {0, 0};
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.colour = colour;
  image.raycastTarget = false;
  return image;
}

// A label filling its parent with side insets.
inline engine::Label& Text(engine::SceneObject& parent, const char* name, const std::string& text, float size,
                           engine::TextAlign align = engine::TextAlign::Center, float inset = 8) {
  engine::SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Stretch(inset, 0, inset, 0);
  auto& label = o.AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = size;
  label.align = align;
  return label;
}

// A label at a fixed place of its parent.
inline engine::Label& TextAt(engine::SceneObject& parent, const char* name, const std::string& text, float size,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 box,
                             engine::TextAlign align = engine::TextAlign::Center) {
  engine::SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Place(anchor, position, box);
  auto& label = o.AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = size;
  label.align = align;
  return label;
}

// A bar: a dark back and a horizontally filled image over it (returned).
inline engine::Image& Bar(engine::SceneObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Vec2 size, engine::Colour back, engine::Colour fill) {
  engine::SceneObject& o = Box(parent, name, anchor, position, size, back, "bar");
  o.GetComponent<engine::Image>()->raycastTarget = false;
  engine::SceneObject& f = o.CreateChild("Fill");
  f.AddComponent<engine::UiRect>().Stretch(2, 2, 2, 2);
  auto& image = f.AddComponent<engine::Image>();
  image.sprite = "bar";
  image.colour = fill;
  image.fillMethod = engine::FillMethod::Horizontal;
  image.fillAmount = 0;
  image.raycastTarget = false;
  return image;
}

}  // namespace cobbleton::widgets
