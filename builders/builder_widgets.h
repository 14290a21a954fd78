// Small helpers for building the builders' interface out of UI widgets (cards, slots, the
// selection panel, the collection window), and the paged list other windows share with it.
#pragma once

#include <string>

#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/pagination.h"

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

// A horizontally paged list: a clear viewport filling `parent` less the insets, its content
// panel (anchored at the middle, its pivot on its left edge, as ScrollSnap wants it), the scroll
// view and the snap control; the pages go under the content through the returned handler.
inline Pagination::PaginationHandler& PagedList(engine::SceneObject& parent, const char* name, float left,
                                                float bottom, float right, float top) {
  engine::SceneObject& viewport = parent.CreateChild(name);
  viewport.AddComponent<engine::UiRect>().Stretch(left, bottom, right, top);
  viewport.AddComponent<engine::Image>().colour = {1, 1, 1, 0};
  engine::SceneObject& content = viewport.CreateChild("Content");
  auto& contentRect = content.AddComponent<engine::UiRect>();
  contentRect.anchorMin = {0.5f, 0};
  contentRect.anchorMax = {0.5f, 1};
  contentRect.pivot = {0, 0.5f};
  contentRect.sizeDelta = {0, 0};
  auto& scroll = viewport.AddComponent<engine::ScrollView>();
  scroll.content = engine::Ref<engine::SceneObject>(&content);
  scroll.horizontal = true;
  scroll.vertical = false;
  viewport.AddComponent<Pagination::ScrollSnap>().content = engine::Ref<engine::UiRect>(&contentRect);
  return viewport.AddComponent<Pagination::PaginationHandler>();
}

// The dots under a paged list, in a clear box at `position` of `parent`, one round dot a page
// (closer together when there are many).
inline Pagination::PaginationIndexDisplay& PageDots(engine::SceneObject& parent, const char* name,
                                                    engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject& dots = Box(parent, name, {0.5f, 0}, position, size, {1, 1, 1, 0}, "");
  engine::SceneObject& row = dots.CreateChild("Row");
  row.AddComponent<engine::UiRect>().Stretch();
  auto& display = dots.AddComponent<Pagination::PaginationIndexDisplay>();
  display.indexElementTemplate.name = "Dot";
  display.indexElementTemplate.build = [](engine::SceneObject& o) {
    o.AddComponent<engine::UiRect>().sizeDelta = {12, 12};
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = "round";
    image.raycastTarget = false;
    o.AddComponent<Pagination::PaginationDot>();
  };
  display.content = engine::Ref<engine::SceneObject>(&row);
  display.spacing = 26;
  display.maxRowWidth = size.x - 20;
  return display;
}

}  // namespace cobbleton::widgets
