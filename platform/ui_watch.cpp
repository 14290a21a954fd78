#include "platform/ui_watch.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "engine/render/render.h"
#include "engine/scene/scene_object.h"

namespace platform {
namespace {

// Appends values to a reading as bytes.
class Reading {
 public:
  explicit Reading(std::vector<unsigned char>& out) : out_(out) {}
  template <class T>
  Reading& operator<<(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out_.insert(out_.end(), bytes, bytes + sizeof(T));
    return *this;
  }
  Reading& operator<<(const std::string& text) {
    *this << text.size();
    out_.insert(out_.end(), text.begin(), text.end());
    return *this;
  }

 private:
  std::vector<unsigned char>& out_;
};

template <class T>
void Take(const T*& slot, const engine::Component* c) {
  if (!slot) slot = dynamic_cast<const T*>(c);
}

}  // namespace

UiWatch::Widgets UiWatch::Find(const engine::SceneObject& object) {
  Widgets w;
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    const engine::Component* c = object.ComponentAt(i);
    Take(w.canvas, c);
    Take(w.rect, c);
    Take(w.group, c);
    Take(w.image, c);
    Take(w.button, c);
    Take(w.slider, c);
    Take(w.toggle, c);
    Take(w.field, c);
    Take(w.dropdown, c);
    Take(w.label, c);
    Take(w.chart, c);
    Take(w.particles, c);
    Take(w.model, c);
    Take(w.scroll, c);
  }
  return w;
}

void UiWatch::Begin() {
  watched_.clear();
  components_.clear();
  taken_ = false;
}

void UiWatch::Watch(const engine::SceneObject& object, const Widgets& widgets) {
  Watched w{engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(&object)), widgets, components_.size(),
            object.ComponentCount()};
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) components_.emplace_back(object.ComponentAt(i));
  watched_.push_back(std::move(w));
}

void UiWatch::End(const Frame& frame) {
  kept_.clear();
  taken_ = Read(frame, kept_);
}

bool UiWatch::Unchanged(const Frame& frame) {
  if (!taken_) return false;
  now_.clear();
  return Read(frame, now_) && now_ == kept_;
}

bool UiWatch::Read(const Frame& frame, std::vector<unsigned char>& out) {
  Reading r(out);
  r << frame.screen << frame.pixelWidth << frame.pixelHeight << engine::Label::textScale << engine::Image::patternedFills
    << frame.canvases.size();
  for (const engine::Canvas* c : frame.canvases) r << c << c->referenceResolution << c->matchWidthOrHeight;
  for (const Watched& w : watched_) {
    const engine::SceneObject* o = w.object.Get();
    if (!o || o->ComponentCount() != w.componentCount) return false;
    for (std::size_t i = 0; i < w.componentCount; ++i)
      if (components_[w.firstComponent + i].Get() != o->ComponentAt(i)) return false;
    r << o->ActiveInHierarchy() << o->ChildCount();
    for (std::size_t i = 0; i < o->ChildCount(); ++i) r << o->Child(i);
    const Widgets& x = w.widgets;
    if (x.rect)
      r << x.rect->anchorMin << x.rect->anchorMax << x.rect->pivot << x.rect->anchoredPosition << x.rect->sizeDelta
        << x.rect->scale;
    if (x.group) r << x.group->alpha << x.group->interactable;
    if (x.image)
      r << x.image->Enabled() << x.image->sprite << x.image->colour << x.image->fillMethod << x.image->fillAmount
        << x.image->picture.get();
    if (x.button)
      r << x.button->interactable << x.button->pressed << x.button->normalColour << x.button->pressedColour
        << x.button->disabledColour;
    if (x.slider) r << x.slider->Enabled() << x.slider->Normalized();
    if (x.toggle) r << x.toggle->Enabled() << x.toggle->IsOn();
    if (x.field)
      r << x.field->Enabled() << x.field->text << x.field->placeholder << (x.field->focused && frame.blinkOn);
    if (x.dropdown) {
      r << x.dropdown->Enabled() << x.dropdown->Value() << x.dropdown->options.size();
      for (const std::string& option : x.dropdown->options) r << option;
    }
    if (x.label)
      r << x.label->Enabled() << x.label->text << x.label->fontSize << x.label->colour << x.label->align
        << x.label->bold << x.label->rich;
    if (x.chart) {
      r << x.chart->Enabled() << x.chart->maxValue << x.chart->xTitle << x.chart->yTitle << x.chart->lineColour
        << x.chart->axisColour << x.chart->textColour << x.chart->labelSize << x.chart->lineWidth << x.chart->leftMargin
        << x.chart->bottomMargin << x.chart->topMargin << x.chart->rightMargin << x.chart->values.size();
      for (double v : x.chart->values) r << v;
      for (const auto* labels : {&x.chart->xLabels, &x.chart->yLabels}) {
        r << labels->size();
        for (const std::string& label : *labels) r << label;
      }
    }
    if (x.particles) {
      r << x.particles->Enabled() << x.particles->interfaceSpace;
      if (!x.particles->Particles().empty()) r << ++moving_;
    }
    if (x.model) r << x.model->Enabled();
  }
  return true;
}

}  // namespace platform
