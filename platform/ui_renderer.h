// Draws the interface of a scene over the 3D picture: every active canvas (by sort order),
// its objects in scene order (a parent under its children), each laid out by
// engine::Ui::ComputeRect. Images by sprite name, buttons in their normal, pressed and disabled
// looks, labels and rich labels in DejaVu Sans, fills, sliders, toggles, input fields, and the
// opacity of display groups. Scroll views clip their content. The keyboard's focused control
// is ringed over everything, drawn anew each frame.
//
// The canvases' vertices are built only when something they show has changed: the renderer
// keeps what it read of every object it walked (its children, components, widget values) and,
// while all of that reads the same, draws the kept vertices again (ui_watch.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/colour.h"
#include "engine/math/vec.h"
#include "engine/ui/widgets.h"
#include "platform/font.h"
#include "platform/gl.h"
#include "platform/shader.h"
#include "platform/ui_batches.h"
#include "platform/ui_watch.h"

namespace engine {
class ParticleEffect;
class Runtime;
class SceneObject;
class Camera;
class WorldText;
}  // namespace engine

namespace platform {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();

  // Needs the GL context current. The glyph atlas is kept in `fontCacheDir` (empty: baked
  // every time).
  bool Init(const std::string& fontCacheDir, std::string& error);
  [[nodiscard]] bool FontFromCache() const { return font_.FromCache(); }
  // `screen` is the window in points (the input's screen space), `pixels` its drawable size.
  // `camera` and `worldTexts` are what the scene pass found this frame (world texts are lettered
  // over the picture where they float).
  void Render(engine::Runtime& runtime, engine::Vec2 screen, int pixelWidth, int pixelHeight,
              const engine::Camera* camera, const std::vector<engine::WorldText*>& worldTexts);

  // Draws an interface figure into a pixel box (origin bottom left), nothing of it outside the
  // clip box: x, y, w, h of each. Unset: figures are not drawn.
  std::function<void(const engine::UiModel&, const int (&box)[4], const int (&clip)[4])> drawModel;

  // Screen rectangle in points, origin top left, y down.
  struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
  };

  // How many times a part of the canvases had its vertices built since Init (a canvas's own
  // widgets are one part, and each of its children with everything under it another).
  [[nodiscard]] long long CanvasBuilds() const { return canvasBuilds_; }

 private:
  struct Vertex {
    float x, y, lx, ly, u, v, r, g, b, a, hw, hh, radius, kind, fillMethod, fill;
  };
  enum Kind { kSolid = 0, kRounded = 1, kGlyph = 2, kDiamond = 3 };
  // The fragment programs: glyphs; solid and rounded shapes; those and diamonds, filled along
  // x or y or striped; and filled round a sweep too.
  enum Program { kGlyphs, kShapes, kFilled, kSweeps, kPrograms };
  static Program ProgramOf(const Vertex& v);
  // Draws vertices `first` on of the bound buffer with `program`.
  void DrawVertices(Program program, std::size_t first, std::size_t count);

  // The interface's drawing state: its program, atlas, buffers and blending, the whole viewport.
  void UseState();
  void DrawModel(const engine::UiModel& model, Box box);
  void DrawWorldTexts(const engine::Camera& camera, const std::vector<engine::WorldText*>& texts, engine::Vec2 screen);
  // Where an object shows, how opaque, at what scale of the canvas and of its text.
  struct Placed {
    Box box;
    float alpha, scale, drawn;
  };
  // Builds the vertices of every part that changed, and puts the kept parts together.
  void BuildParts(const std::vector<engine::Canvas*>& canvases, const UiWatch::Frame& frame);
  // Puts the parts' vertices together in canvasVertices_ in the order drawn_ draws them.
  void OrderParts();
  // Where the rebuilt parts drew what they drew before (the same steps, each quad of the same
  // program in the same cells), the order drawn_ holds still: their vertices are written over
  // their old places in canvasVertices_ and uploaded. False (nothing uploaded) when one moved.
  bool KeepOrder();
  void DrawParts();
  // None when the object does not show (inactive, under another canvas, faded out, no rect).
  [[nodiscard]] std::optional<Placed> Place(const engine::SceneObject& object, const UiWatch::Widgets& w,
                                            const engine::Canvas& canvas, engine::Vec2 screen) const;
  // The object's widgets and, with `children`, everything under it, into the part being built.
  void DrawObject(engine::SceneObject& object, engine::Canvas& canvas, engine::Vec2 screen, bool children);
  // The ring round the keyboard's focused control (engine::KeyboardFocus), over everything.
  void DrawFocusRing(engine::Vec2 screen);
  void DrawImage(const engine::Image& image, const engine::Button* button, Box box, float alpha, float scale);
  void DrawLabel(const engine::Label& label, Box box, float alpha, float scale);
  void DrawChart(const engine::LineChart& chart, Box box, float alpha, float scale);
  // A straight line of `width` points from a to b (screen points).
  void Segment(engine::Vec2 a, engine::Vec2 b, float width, engine::Colour colour);
  void DrawPicture(const engine::PixelPicture& picture, Box box, engine::Colour tint);
  void DrawParticles(const engine::ParticleEffect& fx, Box box, float alpha, float scale);
  void DrawText(std::string_view text, bool rich, bool bold, float size, engine::Colour colour, engine::TextAlign align,
                Box box, float alpha, bool outline);
  // Lays `text` out in items_ and lineStarts_, wrapped at `width` points.
  void LayOutText(std::string_view text, bool rich, bool bold, float size, engine::Colour colour, float width);
  // The drawn width of a laid-out line; `last` is set past its last drawn item.
  [[nodiscard]] float LineWidth(std::size_t line, std::size_t& last) const;
  void DrawIcon(int index, Box box, float alpha);
  void Shape(Box box, engine::Colour colour, Kind kind, float radius, engine::FillMethod fill = engine::FillMethod::None,
             float amount = 1, bool striped = false);
  void DrawFillMarker(engine::FillMethod fill, float amount, Box box, float alpha, float scale);
  void Glyph(const Font::Glyph& g, float penX, float baseline, float scale, engine::Colour colour, float threshold);
  void Flush();
  void SetClip(const Box* box);

  // One step of drawing the kept canvases: a run of kept vertices, a clip (or none), a figure.
  struct Step {
    enum Kind { kVertices, kClip, kNoClip, kModel } kind = kVertices;
    std::size_t first = 0, count = 0;
    Program program = kShapes;  // the vertices'
    Box box{};   // the clip, or the figure's box
    Box clip{};  // the figure's clip
    const engine::UiModel* model = nullptr;
    bool operator==(const Step&) const = default;
  };

  Font font_;
  ShaderProgram programs_[kPrograms];
  struct Uniforms {
    GLint screen = -1, pixelRatio = -1, atlas = -1;
  };
  Uniforms uniforms_[kPrograms];
  Program inUse_ = kShapes;
  GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
  // One part of a canvas, kept with what it was built from.
  struct Part {
    engine::Canvas* canvas = nullptr;
    engine::SceneObject* child = nullptr;  // none: the canvas's own widgets
    bool whole = false;                    // the whole canvas (it clips what is under it)
    UiWatch watch{};
    std::vector<Vertex> vertices{};
    std::vector<Step> steps{};
    // As it was last ordered: its steps, the cells each of its quads covered and the quad of
    // canvasVertices_ each went to.
    std::vector<Step> orderedSteps{};
    std::vector<UiBatches::Cells> orderedCells{};
    std::vector<std::size_t> places{};
  };
  // The kept parts, their vertices together in their own buffer.
  GLuint canvasVao_ = 0, canvasVbo_ = 0;
  bool building_ = false;  // vertices go to the part being built, not straight to the screen
  Part* part_ = nullptr;
  std::vector<Part> parts_;
  std::vector<Vertex> canvasVertices_;
  std::vector<Step> drawn_;  // the kept parts' drawing, its vertices in canvasVertices_
  UiBatches batches_{kPrograms, 0, 0};  // for the screen the parts were last ordered on
  engine::Vec2 orderedScreen_;
  std::vector<Part*> rebuilt_;  // the parts built again this frame
  long long canvasBuilds_ = 0;
  std::vector<Vertex> vertices_;
  engine::Vec2 screen_;
  float pixelRatio_ = 1;
  float blink_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  std::vector<Box> clips_;

  // Laid-out text, reused between labels.
  struct Item {
    int codepoint = 0;
    int sprite = -1;  // inline icon index, or -1
    bool bold = false;
    bool newline = false;
    engine::Colour colour;
    float advance = 0;
  };
  std::vector<Item> items_;
  std::vector<std::size_t> lineStarts_;
};

}  // namespace platform
