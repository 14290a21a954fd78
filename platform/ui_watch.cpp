/*
 * Turns everything the canvases' vertices depend on into a run of bytes, so that finding a change
 * is a comparison of bytes. Read serves both ends: with a Writer, End stores the run in kept_;
 * with a Comparer, Unchanged holds fresh values against it and gives up at the first difference. A
 * build calls Begin, then Watch for each object it walks, then End; after that Unchanged can be
 * asked each frame.
 */
#include "platform/ui_watch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace platform {
namespace {

// A reading's values as bytes, handed to `Sink::Put` one value at a time (a text as its
// length, then its characters).
template <class Sink>
class Values {
 public:
  // A pointer goes in as its address, so what it points at is not compared. Numbers are compared
  // as bytes: 0.0 and -0.0 differ, at worst a needless build.
  template <class T>
  Sink& operator<<(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Self().Put(&value, sizeof(T));
    return Self();
  }
  // The length in front keeps neighbouring texts apart: "ab", "c" and "a", "bc" hold the same
  // characters but read 2, 1 and 1, 2.
  Sink& operator<<(const std::string& text) {
    *this << text.size();
    Self().Put(text.data(), text.size());
    return Self();
  }

 private:
  Sink& Self() { return static_cast<Sink&>(*this); }
};

// Appends a reading: the run grows by doubling and each value is copied in.
class Writer : public Values<Writer> {
 public:
  // Opens the vector to its whole capacity so Put can copy straight in; the destructor cuts it
  // back, so the length is true only once the Writer is gone.
  explicit Writer(std::vector<unsigned char>& out) : out_(out) { out_.resize(out_.capacity()); }
  ~Writer() { out_.resize(size_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  [[nodiscard]] static bool Going() { return true; }

  void Put(const void* bytes, std::size_t count) {
    // From empty, the first 8 bytes make room for 64; 8 more at byte 60 need 68 and get 128.
    if (size_ + count > out_.size()) out_.resize(std::max<std::size_t>({64, 2 * out_.size(), size_ + count}));
    if (count) std::memcpy(out_.data() + size_, bytes, count);
    size_ += count;
  }

 private:
  std::vector<unsigned char>& out_;
  std::size_t size_ = 0;
};

// Compares values, as they are read, with a kept reading from its start; once one differs the
// rest are not looked at.
class Comparer : public Values<Comparer> {
 public:
  explicit Comparer(const std::vector<unsigned char>& kept) : kept_(kept) {}
  [[nodiscard]] bool Going() const { return same_; }
  // Whether everything read matched the whole kept reading.
  [[nodiscard]] bool Same() const { return same_ && at_ == kept_.size(); }

  void Put(const void* bytes, std::size_t count) {
    if (!same_) return;
    // at_ does not pass the kept size, so the subtraction cannot wrap, and testing the length
    // first keeps memcmp inside the kept bytes.
    if (count > kept_.size() - at_ || (count && std::memcmp(kept_.data() + at_, bytes, count) != 0)) {
      same_ = false;
      return;
    }
    at_ += count;
  }

 private:
  const std::vector<unsigned char>& kept_;
  std::size_t at_ = 0;
  bool same_ = true;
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

std::vector<engine::Canvas*> UiWatch::DrawnCanvases(engine::Scene& scene) {
  std::vector<engine::Canvas*> canvases;
  // Canvases sit on root objects, so the site's blocks are never walked for them.
  for (std::size_t i = 0; i < scene.RootCount(); ++i) {
    engine::SceneObject* root = scene.Root(i);
    if (auto* c = root->GetComponent<engine::Canvas>(); c && c->Enabled() && root->ActiveInHierarchy())
      canvases.push_back(c);
  }
  // Stable, so canvases of equal sortOrder keep the order of their roots and do not swap places
  // between frames.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  return canvases;
}

void UiWatch::Begin() {
  watched_.clear();
  components_.clear();
  taken_ = false;
}

void UiWatch::Watch(const engine::SceneObject& object, const Widgets& widgets) {
  // firstComponent is taken before the loop appends: objects with 3 and 2 components, watched
  // first, start at 0 and 3 in components_.
  Watched w{engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(&object)), widgets, components_.size(),
            object.ComponentCount()};
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) components_.emplace_back(object.ComponentAt(i));
  watched_.push_back(std::move(w));
}

void UiWatch::End(const Frame& frame) {
  kept_.clear();
  Writer r(kept_);
  taken_ = Read(frame, r);
}

bool UiWatch::Unchanged(const Frame& frame) {
  if (!taken_) return false;
  Comparer r(kept_);
  // Both tests are needed: Read also returns true when the Comparer stopped it early, and Same
  // then says no. Same also refuses a reading that ended before the kept one did.
  return Read(frame, r) && r.Same();
}

template <class Sink>
bool UiWatch::Read(const Frame& frame, Sink& r) {
  r << frame.screen << frame.pixelWidth << frame.pixelHeight << engine::Label::textScale << engine::Image::patternedFills
    << frame.canvases.size();
  for (const engine::Canvas* c : frame.canvases) r << c << c->referenceResolution << c->matchWidthOrHeight;
  for (const Watched& w : watched_) {
    if (!r.Going()) return true;
    const engine::SceneObject* o = w.object.Get();
    // These checks come before any widget is touched: the pointers in w.widgets are plain ones,
    // good only while the same components still sit in the same places.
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
    // The blink is read only through a focused field; otherwise each blink would force a build
    // where no cursor shows.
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
      // End may write 5 and the next Unchanged 6, so a part with live particles is found changed
      // at each check.
      if (!x.particles->Particles().empty()) r << ++moving_;
    }
    if (x.model) r << x.model->Enabled();
  }
  return true;
}

}  // namespace platform
