// UiWatch: what the interface renderer read from the canvases when it last built their
// vertices, and whether all of it still reads the same. Widgets are plain data that the game
// writes at will, so rather than a signal from every writer the renderer keeps a reading: for
// each object it walked, its place in the tree (children, components, active), its layout and
// the values of the widgets it draws from, in one run of bytes. While a new reading matches the
// kept one, the kept vertices are still the picture. The new reading follows kept pointers,
// never the tree, and takes none of the lookups, layout or lettering a build takes.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/ui/widgets.h"

namespace engine {
class ParticleEffect;
class Scene;
}  // namespace engine

namespace platform {

class UiWatch {
 public:
  // The components of one object that the renderer draws from (the first of each kind).
  struct Widgets {
    const engine::Canvas* canvas = nullptr;
    const engine::UiRect* rect = nullptr;
    const engine::DisplayGroup* group = nullptr;
    const engine::Image* image = nullptr;
    const engine::Button* button = nullptr;
    const engine::Slider* slider = nullptr;
    const engine::Toggle* toggle = nullptr;
    const engine::InputField* field = nullptr;
    const engine::Dropdown* dropdown = nullptr;
    const engine::Label* label = nullptr;
    const engine::LineChart* chart = nullptr;
    const engine::ParticleEffect* particles = nullptr;
    const engine::UiModel* model = nullptr;
    const engine::ScrollView* scroll = nullptr;
  };
  [[nodiscard]] static Widgets Find(const engine::SceneObject& object);

  // The canvases a scene shows, in drawing order (by sort order): enabled, on active roots.
  [[nodiscard]] static std::vector<engine::Canvas*> DrawnCanvases(engine::Scene& scene);

  // What a whole frame of canvases depends on besides their objects.
  struct Frame {
    engine::Vec2 screen;
    int pixelWidth = 0, pixelHeight = 0;
    std::vector<const engine::Canvas*> canvases;  // in drawing order
    bool blinkOn = false;                         // a focused field's cursor shows
  };

  // Forgets the last reading; the objects walked next are watched.
  void Begin();
  void Watch(const engine::SceneObject& object, const Widgets& widgets);
  // Takes the reading of everything watched since Begin.
  void End(const Frame& frame);
  // Whether a reading now matches the one End took (false before any).
  [[nodiscard]] bool Unchanged(const Frame& frame);

 private:
  struct Watched {
    engine::Ref<engine::SceneObject> object;
    Widgets widgets;
    std::size_t firstComponent = 0, componentCount = 0;
  };
  // Puts the reading into `sink` (which writes it, or compares it with the kept one and may stop
  // it early); false when a watched object or component has gone, or an object's components are
  // others than they were.
  template <class Sink>
  bool Read(const Frame& frame, Sink& sink);

  std::vector<Watched> watched_;
  std::vector<engine::Ref<engine::Component>> components_;
  std::vector<unsigned char> kept_;
  bool taken_ = false;
  unsigned moving_ = 0;  // counts readings of moving particles, which never read the same
};

}  // namespace platform
