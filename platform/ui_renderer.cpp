/*
 * Draws the interface over the finished picture, every shape and glyph being one quad of six
 * vertices. Render streams the floating texts, has BuildParts record again the canvas parts that
 * changed, replays all parts with DrawParts and ends with the focus ring. The same drawing methods
 * serve both ways: they gather into vertices_, and while building_ is set Flush and SetClip record
 * steps into part_ instead of calling GL. KeepOrder or OrderParts then brings the recorded quads
 * into the kept canvas buffer, sorted into few program changes.
 */
#include "platform/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render.h"
#include "engine/render/world_text.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus.h"
#include "platform/ui_batches.h"

#include "engine/runtime.h"
#include "engine/scene/scene.h"

namespace platform {

using engine::Colour;

namespace {

// Maps points with the origin at the top left and y down to clip space: on a screen 800 wide, x =
// 200 becomes 200 / 800 * 2 - 1 = -0.5. Colour, shape and fill are flat because all six vertices
// of a quad carry the same values.
const char* kVs = R"(
in vec2 aPos; in vec2 aLocal; in vec2 aUv; in vec4 aColour; in vec4 aShape; in vec2 aFill;
uniform vec2 uScreen;
out vec2 vLocal; out vec2 vUv; flat out vec4 vColour; flat out vec4 vShape; flat out vec2 vFill;
void main() {
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
  vLocal = aLocal; vUv = aUv; vColour = aColour; vShape = aShape; vFill = aFill;
})";

// Each shape is drawn by the program that does its own work and no more: a software
// rasteriser works through every branch of a shader for every pixel, so a panel's pixel must
// not pay for a glyph's texture read, nor a glyph's for a panel's rounded corners. One source,
// cut down to each program by its defines (kProgramDefines).
const char* kFs = R"(
in vec2 vLocal; in vec2 vUv; flat in vec4 vColour; flat in vec4 vShape; flat in vec2 vFill;
uniform sampler2D uAtlas; uniform float uPixelRatio;
out vec4 fragColour;
void main() {
  float a = 1.0;
  vec3 rgb = vColour.rgb;
#ifdef GLYPHS
  // Glyphs: the distance field's edge sits at 0.5; vShape.x moves it out for outlines.
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.7, 0.001);
  a = smoothstep(vShape.x - w, vShape.x + w, d);
#else
  float kind = vShape.w;
  if (kind > 0.5 && kind < 1.5) {
    vec2 q = abs(vLocal) - vShape.xy + vec2(vShape.z);
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    a = clamp(0.5 - dist * uPixelRatio, 0.0, 1.0);
  }
#ifdef FILLS
  else if (kind > 2.5) {
    vec2 h = max(vShape.xy, vec2(0.001));
    float dist = (abs(vLocal.x) / h.x + abs(vLocal.y) / h.y - 1.0) * min(h.x, h.y) * 0.7071;
    a = clamp(0.5 - dist * uPixelRatio, 0.0, 1.0);
  }
  // A fill method past 8 is a striped fill (the colour-blind palette's bars).
  bool striped = vFill.x > 7.5;
  float method = striped ? vFill.x - 8.0 : vFill.x;
  if (method > 0.5) {
    float t;
    if (method < 1.5) t = (vLocal.x + vShape.x) / max(2.0 * vShape.x, 0.001);
    else if (method < 2.5) t = (vLocal.y + vShape.y) / max(2.0 * vShape.y, 0.001);
#ifdef SWEEP
    else { t = atan(vLocal.x, vLocal.y) / 6.2831853; if (t < 0.0) t += 1.0; }
#else
    else t = 0.0;
#endif
    if (t > vFill.y) discard;
  }
  if (striped && fract((vLocal.x - vLocal.y) / 12.0) < 0.5) rgb *= 0.55;
#endif
#endif
  if (a <= 0.002) discard;
  fragColour = vec4(rgb, vColour.a * a);
})";

// The defines of each program (UiRenderer::Program), in its order.
constexpr const char* kProgramDefines[] = {"#define GLYPHS\n", "", "#define FILLS\n", "#define FILLS\n#define SWEEP\n"};

Colour Times(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Colour WithAlpha(Colour c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
Colour Darker(Colour c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// The weights add up to 1, so white gives 1 and black 0; DrawLabel compares the result with 0.7.
float Luminance(Colour c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// One UTF-8 code point from `s` at `i`, advancing `i`.
int NextCodepoint(std::string_view s, std::size_t& i) {
  // Read as unsigned, or bytes from 0x80 up could turn negative and fail the comparisons below.
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // The mask drops the length marker of the lead byte. For the bytes E2 96 BE, extra is 2 and E2 &
  // 0x0F is 2; the two following bytes add six bits each and give 0x25BE.
  int cp = c & (0x3F >> extra);
  // A sequence cut short by the end of the string yields the bits read so far rather than reading
  // past it.
  for (; extra > 0 && i < s.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

// HTML notation is tried first and the words after it. Anything else gives nullopt, on which
// LayOutText leaves the text's colour as it is.
std::optional<Colour> NamedColour(std::string_view v) {
  if (auto c = Colour::ParseHtml(v)) return c;
  if (v == "white") return Colour::White;
  if (v == "black") return Colour::Black;
  if (v == "red") return Colour{0.95f, 0.3f, 0.25f, 1};
  if (v == "green") return Colour{0.35f, 0.85f, 0.35f, 1};
  if (v == "yellow") return Colour{1, 0.88f, 0.25f, 1};
  if (v == "orange") return Colour{1, 0.6f, 0.15f, 1};
  if (v == "blue") return Colour{0.35f, 0.6f, 1, 1};
  return std::nullopt;
}

}  // namespace

UiRenderer::~UiRenderer() {
  // Without loaded GL functions there is nothing to delete and no function to call.
  if (!gl::DeleteBuffers) return;
  gl::DeleteBuffers(1, &vbo_);
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteBuffers(1, &canvasVbo_);
  gl::DeleteVertexArrays(1, &canvasVao_);
  gl::DeleteTextures(1, &atlas_);
}

// Loads the font, builds the programs, uploads the atlas and sets up two vertex arrays, in that
// order; needs the GL context current. It stops at the first failure with the reason in `error`.
bool UiRenderer::Init(const std::string& fontCacheDir, std::string& error) {
  if (!font_.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                  fontCacheDir, error))
    return false;
  // The programs share their vertex stage, compiled once.
  const GLuint vs = ShaderProgram::Compile(GL_VERTEX_SHADER, kVs, error);
  if (!vs) return false;
  bool linked = true;
  for (int i = 0; i < kPrograms && linked; ++i) {
    // Compile puts the #version line in front of this string, so the defines land between it and
    // the shared body, where the #ifdefs can see them.
    const std::string source = std::string(kProgramDefines[i]) + kFs;
    const GLuint fs = ShaderProgram::Compile(GL_FRAGMENT_SHADER, source.c_str(), error);
    // A stage that failed to compile skips Link, so `error` keeps the compiler's log.
    linked = fs && programs_[i].Link(vs, fs, {{0, "aPos"}, {1, "aLocal"}, {2, "aUv"}, {3, "aColour"}, {4, "aShape"}, {5, "aFill"}},
                                     error);
    if (fs) gl::DeleteShader(fs);
    // A uniform that a program's defines cut out has location -1, which glUniform ignores;
    // UseState can therefore set all three for every program without asking.
    uniforms_[i] = {programs_[i].Uniform("uScreen"), programs_[i].Uniform("uPixelRatio"), programs_[i].Uniform("uAtlas")};
  }
  gl::DeleteShader(vs);
  if (!linked) return false;
  gl::GenTextures(1, &atlas_);
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  // The atlas has one byte a texel. The default row alignment of 4 would misread it whenever its
  // width is not a multiple of 4.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.AtlasSize(), font_.AtlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.Atlas().data());
  // Only level 0 is uploaded. The default minifying filter expects mipmaps, without which the
  // texture would be incomplete.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // One buffer streams the floating texts of each frame, the other keeps the canvases.
  for (auto [vao, vbo] : {std::pair{&vao_, &vbo_}, std::pair{&canvasVao_, &canvasVbo_}}) {
    gl::GenVertexArrays(1, vao);
    gl::BindVertexArray(*vao);
    gl::GenBuffers(1, vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, *vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // The floats of each attribute in Vertex's order, 16 in all; this must match the initialisers
    // in Shape, Segment and Glyph. aShape, for one, starts after 2 + 2 + 2 + 4 = 10 floats, at
    // byte 40.
    const int sizes[] = {2, 2, 2, 4, 4, 2};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
      gl::EnableVertexAttribArray(i);
      gl::VertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
      offset += sizeof(float) * static_cast<std::size_t>(sizes[i]);
    }
  }
  gl::BindVertexArray(0);
  return true;
}

// Draws one frame of the interface, from back to front: floating texts, canvases, focus ring.
// `screen` is in points and the pixel sizes are those of the framebuffer; a null camera leaves the
// floating texts out.
void UiRenderer::Render(engine::Runtime& runtime, engine::Vec2 screen, int pixelWidth, int pixelHeight,
                        const engine::Camera* camera, const std::vector<engine::WorldText*>& worldTexts) {
  screen_ = screen;
  // Counts half seconds of unscaled time; a caret shows while the whole part is even. At 1.3 s
  // this is 2.6, whole part 2, so it shows.
  blink_ = static_cast<float>(runtime.time.unscaledTime * 2);
  // Pixels to a point: 1600 pixels across 800 points give 2. An empty screen falls back to 1
  // instead of dividing by zero.
  pixelRatio_ = screen.x > 0 ? static_cast<float>(pixelWidth) / screen.x : 1;
  pixelHeight_ = pixelHeight;
  const std::vector<engine::Canvas*> canvases = UiWatch::DrawnCanvases(runtime.GetScene());
  pixelWidth_ = pixelWidth;
  UseState();
  vertices_.clear();
  clips_.clear();
  if (camera) DrawWorldTexts(*camera, worldTexts, screen);
  // Must come before BuildParts. vertices_ is shared, and floating texts left in it would be drawn
  // late or not at all.
  Flush();
  // What the parts are checked against. The caret's phase goes in as a plain on or off, so its
  // passing time alone is no difference within a half second.
  UiWatch::Frame frame{screen, pixelWidth, pixelHeight, {canvases.begin(), canvases.end()}, static_cast<int>(blink_) % 2 == 0};
  BuildParts(canvases, frame);
  DrawParts();
  // The focus ring follows the keyboard, not the widgets: drawn on its own over the parts, from
  // the frame's own buffer.
  gl::BindVertexArray(vao_);
  // DrawParts leaves the canvas buffer bound, and Flush writes to whichever buffer is bound:
  // without this the ring would replace the canvases' kept vertices.
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  DrawFocusRing(screen);
  Flush();
  gl::Disable(GL_SCISSOR_TEST);
  gl::BindVertexArray(0);
}

// Brings the kept canvas buffer up to date with as little work as it can: unchanged parts keep
// their recording, a rebuilt part whose quads stay in their grid cells is patched in place, and
// otherwise everything is ordered and uploaded again.
void UiRenderer::BuildParts(const std::vector<engine::Canvas*>& canvases, const UiWatch::Frame& frame) {
  // The parts as the canvases stand: each canvas's own widgets, then one part a child (a
  // canvas that clips is one part). Parts that stand as before and read the same are kept.
  const auto eachPart = [&canvases](auto each) {
    for (engine::Canvas* canvas : canvases) {
      engine::SceneObject& root = canvas->Owner();
      // A root that scrolls clips its children, and a clip cannot span several parts, so the
      // canvas is recorded as one.
      const bool whole = root.GetComponent<engine::ScrollView>() != nullptr;
      each(canvas, nullptr, whole);
      if (!whole)
        for (std::size_t i = 0; i < root.ChildCount(); ++i) each(canvas, root.Child(i), false);
    }
  };
  std::size_t count = 0;
  bool same = true;
  eachPart([&](engine::Canvas* canvas, engine::SceneObject* child, bool whole) {
    // Once `same` is false, or count passes the old list, the && chain stops before parts_[count]
    // is read.
    same = same && count < parts_.size() && parts_[count].canvas == canvas && parts_[count].child == child &&
           parts_[count].whole == whole;
    ++count;
  });
  // Catches a list that only got shorter, whose remaining parts all matched.
  same = same && count == parts_.size();
  if (!same) {
    std::vector<Part> parts;
    parts.reserve(count);
    eachPart([&](engine::Canvas* canvas, engine::SceneObject* child, bool whole) {
      parts.push_back({.canvas = canvas, .child = child, .whole = whole});
    });
    // Replacing the list drops every part's recorded vertices and watch, those of parts that
    // stayed included.
    parts_ = std::move(parts);
  }
  rebuilt_.clear();
  // From here until it is cleared, Flush and SetClip append to part_, which must point at the part
  // being recorded.
  building_ = true;
  for (Part& part : parts_) {
    if (part.watch.Unchanged(frame)) continue;
    ++canvasBuilds_;
    // Pointers into parts_ hold for the rest of the frame, because the list is not resized after
    // this point.
    rebuilt_.push_back(&part);
    part_ = &part;
    part.watch.Begin();
    part.vertices.clear();
    part.steps.clear();
    clips_.clear();
    engine::SceneObject& root = part.canvas->Owner();
    // The canvas's own part draws the root's widgets, and goes on to the children only when the
    // canvas is a single part.
    if (!part.child) {
      DrawObject(root, *part.canvas, frame.screen, part.whole);
    } else {
      // The canvas's own state places and fades what is under it.
      const UiWatch::Widgets w = UiWatch::Find(root);
      // The root is watched by each child's part too: moving or fading the root changes what every
      // child looks like.
      part.watch.Watch(root, w);
      // When the root is not drawn, neither is the child; the part stays empty, its old recording
      // having been cleared above.
      if (Place(root, w, *part.canvas, frame.screen)) DrawObject(*part.child, *part.canvas, frame.screen, true);
    }
    // The last shapes are still in vertices_; they have to reach this part before the next one
    // begins.
    Flush();
    part.watch.End(frame);
  }
  building_ = false;
  part_ = nullptr;
  // Nothing was recorded and the list is the same, so the buffer and drawn_ still describe the
  // picture.
  if (rebuilt_.empty() && same) return;
  // Only a list with the same parts has places from an earlier ordering to write into.
  if (same && KeepOrder()) return;
  OrderParts();
  // The whole buffer is replaced, since the new order may have moved any quad.
  gl::BindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvasVertices_.size() * sizeof(Vertex)),
                 canvasVertices_.data(), GL_DYNAMIC_DRAW);
}

namespace {

// Calls `each(first vertex)` for every quad of a step of vertices: every shape is a quad of
// two triangles, six vertices.
template <class Vertex, class Step, class Each>
void ForEachQuad(const std::vector<Vertex>& vertices, const Step& step, Each each) {
  // Clip and figure steps have no vertices of their own.
  if (step.kind != Step::kVertices) return;
  for (std::size_t v = step.first; v + 6 <= step.first + step.count; v += 6) each(&vertices[v]);
}

// The quad's bounding box in points. All six corners are compared because a chart's line segment
// is a slanted quad, whose first vertex need not be an extreme.
template <class Vertex>
UiBatches::Quad QuadBox(const Vertex* quad, int program) {
  UiBatches::Quad box{quad->x, quad->y, quad->x, quad->y, program};
  for (int k = 1; k < 6; ++k) {
    box.x0 = std::min(box.x0, quad[k].x);
    box.y0 = std::min(box.y0, quad[k].y);
    box.x1 = std::max(box.x1, quad[k].x);
    box.y1 = std::max(box.y1, quad[k].y);
  }
  return box;
}

}  // namespace

// Writes the rebuilt parts' vertices over their old ones, keeping the drawing order. That holds
// only if the screen, each part's steps and each quad's grid cells are as they were at the last
// ordering, since the order depends on nothing else. Returns false when one differs; some parts
// may then already be copied, which does no harm, as OrderParts starts canvasVertices_ afresh.
bool UiRenderer::KeepOrder() {
  if (screen_ != orderedScreen_) return false;
  // An empty range to begin with: low starts at the end and high at 0, so the first quad written
  // sets both.
  std::size_t low = canvasVertices_.size(), high = 0;  // the quads written, in vertices
  for (Part* part : rebuilt_) {
    // Equal steps also mean equal quad counts, so orderedCells and places can be indexed by q
    // below.
    if (part->steps != part->orderedSteps) return false;
    std::size_t q = 0;
    bool moved = false;
    for (const Step& step : part->steps)
      ForEachQuad(part->vertices, step, [&](const Vertex* quad) {
        moved = moved || batches_.CellsOf(QuadBox(quad, step.program)) != part->orderedCells[q];
        ++q;
      });
    // Cells are checked for the whole part before any of its vertices are copied.
    if (moved) return false;
    q = 0;
    for (const Step& step : part->steps)
      ForEachQuad(part->vertices, step, [&](const Vertex* quad) {
        // places counts in quads: a quad at place 7 fills vertices 42 to 47.
        const std::size_t at = part->places[q++] * 6;
        std::copy(quad, quad + 6, canvasVertices_.begin() + static_cast<std::ptrdiff_t>(at));
        low = std::min(low, at);
        high = std::max(high, at + 6);
      });
  }
  // The rebuilt parts held no quads, so there is nothing to send.
  if (low >= high) return true;
  gl::BindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  // One upload spans everything from the lowest to the highest quad written. With quads 3 and 10
  // changed it sends vertices 18 to 65; those in between go again unchanged.
  gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(low * sizeof(Vertex)),
                    static_cast<GLsizeiptr>((high - low) * sizeof(Vertex)), canvasVertices_.data() + low);
  return true;
}

// Rebuilds canvasVertices_ and drawn_ from all parts, and notes for each part its steps, its
// quads' cells and their places, which is what KeepOrder needs in later frames. The caller uploads
// the result.
void UiRenderer::OrderParts() {
  // The parts' steps one after the other, the quads between two other steps (a clip, a figure),
  // across parts, put in the fewest runs of one program (ui_batches.h).
  canvasVertices_.clear();
  drawn_.clear();
  // The grid's columns and rows come from the screen size, so a new size needs a new grid.
  if (screen_ != orderedScreen_) batches_ = UiBatches(kPrograms, screen_.x, screen_.y);
  orderedScreen_ = screen_;
  struct From {
    const Vertex* first;
    std::size_t* place;  // where the quad's part keeps where it went
  };
  std::vector<From> from;  // each quad's
  std::vector<UiBatches::Quad> quads;
  std::vector<std::size_t> order;
  std::vector<UiBatches::Run> runs;
  // Orders the quads gathered so far, appends them to the buffer as runs and starts a new group.
  // With nothing gathered it adds nothing.
  const auto putQuads = [&] {
    order.clear();
    runs.clear();
    batches_.Order(quads, order, runs);
    std::size_t next = 0;
    for (const UiBatches::Run& run : runs) {
      drawn_.push_back({.kind = Step::kVertices, .first = canvasVertices_.size(), .count = run.count * 6,
                        .program = static_cast<Program>(run.program)});
      for (std::size_t i = 0; i < run.count; ++i) {
        // `order` lists indices into this group, run after run, so one counter walks through it
        // across the runs.
        const From& quad = from[order[next++]];
        *quad.place = canvasVertices_.size() / 6;
        canvasVertices_.insert(canvasVertices_.end(), quad.first, quad.first + 6);
      }
    }
    from.clear();
    quads.clear();
  };
  for (Part& part : parts_) {
    // Kept to compare with the next recording, as are the cells and places below.
    part.orderedSteps = part.steps;
    part.orderedCells.clear();
    std::size_t count = 0;
    for (const Step& step : part.steps)
      if (step.kind == Step::kVertices) count += step.count / 6;
    // Sized before any quad is gathered: `from` holds pointers into this vector, which growing it
    // would leave dangling.
    part.places.assign(count, 0);
    std::size_t q = 0;
    bool clipped = false;
    for (const Step& step : part.steps) {
      if (step.kind != Step::kVertices) {
        // A clip or a figure is a barrier. Quads recorded before it must be drawn before it, so
        // none may be sorted across.
        putQuads();
        drawn_.push_back(step);
        // A figure does not change whether the part is clipped; only clip steps do.
        if (step.kind != Step::kModel) clipped = step.kind == Step::kClip;
        continue;
      }
      ForEachQuad(part.vertices, step, [&](const Vertex* quad) {
        quads.push_back(QuadBox(quad, step.program));
        part.orderedCells.push_back(batches_.CellsOf(quads.back()));
        from.push_back({quad, &part.places[q++]});
      });
    }
    // A part ends unclipped, as it began.
    if (clipped) {
      putQuads();
      drawn_.push_back({.kind = Step::kNoClip});
    }
  }
  // The quads after the last barrier, which may come from several parts, form the final group.
  putQuads();
}

// Replays drawn_ from the kept canvas buffer. building_ is off by now, so SetClip here sets the
// real scissor box.
void UiRenderer::DrawParts() {
  gl::BindVertexArray(canvasVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  for (const Step& step : drawn_) {
    if (step.kind == Step::kVertices) {
      DrawVertices(step.program, step.first, step.count);
      continue;
    }
    if (step.kind == Step::kClip || step.kind == Step::kNoClip) {
      SetClip(step.kind == Step::kClip ? &step.box : nullptr);
      continue;
    }
    const auto pixels = [this](const Box& b, int (&out)[4]) {
      // From points with y down to pixels with y up, measured to the box's lower edge. With ratio
      // 2 and a framebuffer 1200 pixels high, a box at y = 100 and 50 high lands at 1200 - 150 * 2
      // = 900.
      out[0] = static_cast<int>(b.x * pixelRatio_);
      out[1] = static_cast<int>(static_cast<float>(pixelHeight_) - (b.y + b.h) * pixelRatio_);
      out[2] = static_cast<int>(b.w * pixelRatio_);
      out[3] = static_cast<int>(b.h * pixelRatio_);
    };
    int at[4], clip[4];
    pixels(step.box, at);
    pixels(step.clip, clip);
    if (drawModel) drawModel(*step.model, at, clip);
    // The figure's renderer changes the viewport, blending and program, so the interface's state
    // is set again in full.
    UseState();
    // UseState binds the streaming buffer; the steps that follow index the canvas buffer.
    gl::BindVertexArray(canvasVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  }
}

// Sets all the GL state the interface's draws rely on except the scissor box, and leaves the
// streaming buffer bound. Runs at the start of a frame and after each figure.
void UiRenderer::UseState() {
  gl::Viewport(0, 0, pixelWidth_, pixelHeight_);
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  // Alpha has its own factors so that an opaque framebuffer stays opaque: a shape of alpha 0.5
  // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int i = 0; i < kPrograms; ++i) {
    programs_[i].Use();
    // Uniform values belong to the program in use, so each program has to be made current to
    // receive its own.
    gl::Uniform2f(uniforms_[i].screen, screen_.x, screen_.y);
    gl::Uniform1f(uniforms_[i].pixelRatio, pixelRatio_);
    gl::Uniform1i(uniforms_[i].atlas, 0);
  }
  // Matches the program the loop used last; DrawVertices relies on it to skip a needless change.
  inUse_ = kSweeps;
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
}

// Records a figure as a step of the current part, so it needs part_ set. The step keeps a pointer
// to the model, which DrawParts reads when it replays it.
void UiRenderer::DrawModel(const engine::UiModel& model, Box box) {
  if (!drawModel) return;
  // Shapes gathered so far become steps ahead of the figure, and so end up beneath it.
  Flush();
  const Step step{.kind = Step::kModel,
                  .box = box,
                  .clip = clips_.empty() ? Box{0, 0, screen_.x, screen_.y} : clips_.back(),
                  .model = &model};
  part_->steps.push_back(step);
  // What follows the figure is clipped as before it.
  part_->steps.push_back(clips_.empty() ? Step{.kind = Step::kNoClip} : Step{.kind = Step::kClip, .box = clips_.back()});
}

// Lays each floating text out at its projected position. The vertices wait in vertices_ for the
// caller's Flush.
void UiRenderer::DrawWorldTexts(const engine::Camera& camera, const std::vector<engine::WorldText*>& texts,
                                engine::Vec2 screen) {
  // Floating amounts are read as labels, so they are drawn flat over the picture at the point
  // where they float, sized by their distance: they never hide behind the blocks they rise from.
  if (screen.y <= 0) return;
  const float aspect = screen.x / screen.y;
  const engine::Vec3 eye = camera.Owner().WorldPosition();
  const float halfView = std::tan(camera.fieldOfView * engine::kDegToRad * 0.5f);
  for (engine::WorldText* t : texts) {
    const engine::Vec3 at = t->Owner().WorldPosition();
    const engine::Vec3 v = camera.WorldToViewport(at, aspect);
    if (v.z < -1 || v.z > 1) continue;  // behind the camera or beyond its far plane
    // The lower bound keeps the division below finite for a text right at the camera.
    const float distance = std::max(0.01f, engine::Distance(at, eye));
    // Read as labels, so sized by the player's text size too.
    const float worldHeight = t->size * std::abs(t->Owner().LossyScale().y) * engine::Label::textScale;
    // The share of the view's height that the text takes up, times the screen's height. In
    // perspective, a text 1 unit high at distance 10 under a 60 degree field of view takes 1 / (2
    // * 10 * 0.577) = 0.087 of it, about 62 points of 720.
    const float points = camera.orthographic ? worldHeight / (2 * camera.orthographicSize) * screen.y
                                              : worldHeight / (2 * distance * halfView) * screen.y;
    if (points < 2) continue;
    // Centred on the projected point, with y turned to run down. Two screens wide, the box leaves
    // the text room not to wrap, and twice its height keeps DrawText from shrinking a single line.
    const Box box{v.x * screen.x - screen.x, (1 - v.y) * screen.y - points, screen.x * 2, points * 2};
    DrawText(t->text, false, t->bold, points, t->colour, engine::TextAlign::Center, box, t->colour.a, true);
  }
}

// Works out where an object is drawn and how faded, or nullopt if it is not drawn. On nullopt
// DrawObject and BuildParts leave out the children too, so each test here hides a whole branch.
std::optional<UiRenderer::Placed> UiRenderer::Place(const engine::SceneObject& object, const UiWatch::Widgets& w,
                                                    const engine::Canvas& canvas, engine::Vec2 screen) const {
  if (!object.ActiveInHierarchy()) return std::nullopt;
  // An object with a canvas of its own is not drawn as part of the canvas around it.
  if (w.canvas && w.canvas != &canvas) return std::nullopt;
  const float alpha = engine::Ui::GroupAlpha(object);
  if (alpha <= 0.001f) return std::nullopt;
  const auto rect = engine::Ui::ComputeRect(object, screen);
  if (!rect) return std::nullopt;
  const float scale = canvas.ScaleFactor(screen);
  // Text sizes and corners follow a scaled object's scale.
  const float drawn = scale * engine::Ui::ScaleOf(object);
  // The rectangle is in canvas units with y up from the bottom, the box in points with y down from
  // the top. With scale 2 and a screen 600 high, y = 50 and height 30 give a top edge at 600 - 80
  // * 2 = 440.
  return Placed{{rect->x * scale, screen.y - (rect->y + rect->height) * scale, rect->width * scale, rect->height * scale},
                alpha, scale, drawn};
}

// Records an object's widgets from back to front, then its children over them. A scroll view clips
// its children but not its own widgets.
void UiRenderer::DrawObject(engine::SceneObject& object, engine::Canvas& canvas, engine::Vec2 screen, bool children) {
  const UiWatch::Widgets w = UiWatch::Find(object);
  // Watched before the test below, so that an object not drawn now still gets its part rebuilt
  // when it comes to be shown.
  part_->watch.Watch(object, w);
  const std::optional<Placed> placed = Place(object, w, canvas, screen);
  if (!placed) return;
  const auto [box, alpha, scale, drawn] = *placed;

  const engine::Button* button = w.button;
  if (const engine::Image* image = w.image; image && image->Enabled()) DrawImage(*image, button, box, alpha, drawn);
  if (const engine::Slider* slider = w.slider; slider && slider->Enabled()) {
    const float h = std::min(box.h, 14 * scale);
    Box track{box.x, box.y + (box.h - h) / 2, box.w, h};
    Shape(track, WithAlpha({0.15f, 0.13f, 0.2f, 0.6f}, alpha), kRounded, h / 2);
    // The same bar again in green, cut by the shader at the slider's value, so its rounded left
    // end matches the track.
    Shape(track, WithAlpha({0.35f, 0.8f, 0.4f, 1}, alpha), kRounded, h / 2, engine::FillMethod::Horizontal,
          slider->Normalized());
    const float k = std::min(box.h, 34 * scale);
    // The knob's centre sits at the value, so at either end half of it reaches past the track.
    Box knob{box.x + box.w * slider->Normalized() - k / 2, box.y + (box.h - k) / 2, k, k};
    Shape({knob.x, knob.y + 2 * scale, k, k}, WithAlpha({0, 0, 0, 0.25f}, alpha), kRounded, k / 2);
    Shape(knob, WithAlpha(Colour::White, alpha), kRounded, k / 2);
  }
  if (const engine::Toggle* toggle = w.toggle; toggle && toggle->Enabled()) {
    const float s = std::min(box.w, box.h);
    Box b{box.x, box.y + (box.h - s) / 2, s, s};
    Shape(b, WithAlpha(Colour::White, alpha), kRounded, s * 0.2f);
    if (toggle->IsOn()) {
      Shape({b.x + s * 0.2f, b.y + s * 0.2f, s * 0.6f, s * 0.6f}, WithAlpha({0.3f, 0.75f, 0.35f, 1}, alpha), kRounded,
            s * 0.12f);
    }
  }
  if (const engine::InputField* field = w.field; field && field->Enabled()) {
    Shape(box, WithAlpha({1, 1, 1, 0.92f}, alpha), kRounded, 8 * scale);
    const bool empty = field->text.empty();
    std::string shown = empty ? field->placeholder : field->text;
    // The caret is part of the text and follows the placeholder as well. It blinks because the
    // caret's phase is in the frame that the parts are checked against.
    if (field->focused && static_cast<int>(blink_) % 2 == 0) shown += "|";
    // Sized by the box up to a limit: at scale 1, a field 40 high gets 22 points and one 60 high
    // gets 26, both before the player's text size.
    DrawText(shown, false, false, std::min(box.h * 0.55f, 26 * scale) * engine::Label::textScale, empty ? Colour{0.5f, 0.5f, 0.55f, 1} : Colour{0.1f, 0.1f, 0.15f, 1},
             engine::TextAlign::Left, {box.x + 10 * scale, box.y, box.w - 20 * scale, box.h}, alpha, false);
  }
  if (const engine::Dropdown* dropdown = w.dropdown; dropdown && dropdown->Enabled()) {
    // An Image on the same object has already drawn the background.
    if (!w.image) Shape(box, WithAlpha({1, 1, 1, 0.92f}, alpha), kRounded, 8 * scale);
    // A negative value turns into a huge index here, so the one comparison below covers both ends.
    const auto v = static_cast<std::size_t>(dropdown->Value());
    const std::string text = v < dropdown->options.size() ? dropdown->options[v] + "  \u25BE" : "";
    DrawText(text, false, false, std::min(box.h * 0.5f, 24 * scale) * engine::Label::textScale, {0.1f, 0.1f, 0.15f, 1}, engine::TextAlign::Left,
             {box.x + 10 * scale, box.y, box.w - 20 * scale, box.h}, alpha, false);
  }
  if (const engine::Label* label = w.label; label && label->Enabled()) DrawLabel(*label, box, alpha, drawn);
  if (const engine::LineChart* chart = w.chart; chart && chart->Enabled()) DrawChart(*chart, box, alpha, drawn);
  if (const engine::ParticleEffect* fx = w.particles; fx && fx->Enabled() && fx->interfaceSpace)
    DrawParticles(*fx, box, alpha, drawn);
  if (const engine::UiModel* model = w.model; model && model->Enabled()) DrawModel(*model, box);

  if (!children) return;
  const bool clips = w.scroll != nullptr;
  if (clips) {
    // Shapes gathered so far belong outside the clip and must be recorded before it starts.
    Flush();
    Box clip = box;
    if (!clips_.empty()) {
      const Box& outer = clips_.back();
      // GL has one scissor box, so a nested clip is cut down to its overlap with the outer one. If
      // the outer ends at x = 100 and the inner starts at 120, the width would be -20; it becomes
      // 0, as glScissor refuses negative sizes.
      const float x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
      const float x1 = std::min(clip.x + clip.w, outer.x + outer.w), y1 = std::min(clip.y + clip.h, outer.y + outer.h);
      clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(clip);
    SetClip(&clips_.back());
  }
  for (std::size_t i = 0; i < object.ChildCount(); ++i) DrawObject(*object.Child(i), canvas, screen, true);
  if (clips) {
    // The children's last shapes must be recorded while their clip still stands; then the outer
    // clip, or none, comes back.
    Flush();
    clips_.pop_back();
    SetClip(clips_.empty() ? nullptr : &clips_.back());
  }
}

// Outlines the focused object. It is placed straight from its own canvas and drawn after the
// parts, so neither other widgets nor a scroll view's clip cover it.
void UiRenderer::DrawFocusRing(engine::Vec2 screen) {
  engine::SceneObject* focused = engine::KeyboardFocus::Focused();
  if (!focused || !focused->ActiveInHierarchy()) return;
  const engine::Canvas* canvas = engine::Ui::CanvasOf(*focused);
  const auto rect = engine::Ui::ComputeRect(*focused, screen);
  if (!canvas || !rect) return;
  const float scale = canvas->ScaleFactor(screen);
  const float gap = 4 * scale, width = 3 * scale, edge = 2 * scale;
  const Box box{rect->x * scale - gap, screen.y - (rect->y + rect->height) * scale - gap, rect->width * scale + 2 * gap,
                rect->height * scale + 2 * gap};
  // A light ring on a dark edge, readable over the sky, the panels and the buttons alike.
  const auto ring = [this](Box b, float w, Colour c) {
    Shape({b.x, b.y, b.w, w}, c, kSolid, 0);
    Shape({b.x, b.y + b.h - w, b.w, w}, c, kSolid, 0);
    // The sides stop short of the top and bottom strips. Overlapping corners would show darker
    // where the colour is translucent.
    Shape({b.x, b.y + w, w, b.h - 2 * w}, c, kSolid, 0);
    Shape({b.x + b.w - w, b.y + w, w, b.h - 2 * w}, c, kSolid, 0);
  };
  // At scale 1 the dark ring is 3 + 2 * 2 = 7 wide and starts 2 further out, leaving 2 of it
  // visible on either side of the light one.
  ring({box.x - edge, box.y - edge, box.w + 2 * edge, box.h + 2 * edge}, width + 2 * edge, {0.05f, 0.05f, 0.1f, 0.9f});
  ring(box, width, {1, 0.92f, 0.3f, 1});
}

// Tints the image by its button's state and fades it, then draws the first that applies: a pixel
// picture, a coin or gem icon, or a plain shape picked by the sprite's name.
void UiRenderer::DrawImage(const engine::Image& image, const engine::Button* button, Box box, float alpha, float scale) {
  Colour colour = image.colour;
  bool pressed = false, disabled = false;
  if (button) {
    // Being disabled wins over being pressed.
    disabled = !button->IsInteractableInHierarchy();
    pressed = !disabled && button->pressed;
    colour = Times(colour, disabled ? button->disabledColour : pressed ? button->pressedColour : button->normalColour);
  }
  colour = WithAlpha(colour, alpha);
  if (image.picture) {
    DrawPicture(*image.picture, box, colour);
    return;
  }
  const std::string& sprite = image.sprite;
  const auto fill = image.fillMethod;
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // Icons have their own colours; of the image's colour only the alpha is used, and the fill is
  // not.
  if (sprite == "coin" || sprite == "gold") {
    DrawIcon(0, box, colour.a);
    return;
  }
  if (sprite == "gem" || sprite == "gems") {
    DrawIcon(1, box, colour.a);
    return;
  }
  float radius = 0;
  if (sprite == "round" || sprite == "circle") {
    radius = std::min(box.w, box.h) / 2;
  } else if (sprite == "bar" || sprite == "pill") {
    radius = std::min(box.w, box.h) / 2;
  } else if (sprite == "panel") {
    radius = 18 * scale;
  } else if (!sprite.empty() || button) {
    // Any other named sprite, and a button without one, gets modest corners, held to half the
    // shorter side. A plain image without a name keeps its square ones.
    radius = std::min(14 * scale, std::min(box.w, box.h) / 2);
  }
  const Kind kind = radius > 0 ? kRounded : kSolid;
  if (button) {
    // A button stands on a darker base of its own colour; pressed, it sinks onto it.
    const float lift = (pressed ? 1.5f : 5.0f) * scale;
    Shape({box.x, box.y + 5 * scale, box.w, box.h}, WithAlpha(Darker(colour, 0.62f), colour.a), kind, radius);
    // At scale 1 the face rests at the top of the box, and pressed it drops by 5 - 1.5 = 3.5. It
    // is 5 shorter than the base, which shows below it.
    Box face{box.x, box.y + 5 * scale - lift, box.w, box.h - 5 * scale};
    Shape(face, colour, kind, radius, fill, amount, image.Patterned());
    // The gloss on the upper part of the face is left off a disabled button.
    if (!disabled)
      Shape({face.x + 4 * scale, face.y + 3 * scale, face.w - 8 * scale, face.h * 0.42f}, {1, 1, 1, 0.16f * colour.a}, kind,
            std::max(0.0f, radius - 3 * scale));
    return;
  }
  if (sprite == "panel") {
    Shape({box.x, box.y + 4 * scale, box.w, box.h}, {0, 0, 0, 0.22f * colour.a}, kind, radius);
  }
  Shape(box, colour, kind, radius, fill, amount, image.Patterned());
  if (image.Patterned()) DrawFillMarker(fill, amount, box, colour.a, scale);
}

void UiRenderer::DrawFillMarker(engine::FillMethod fill, float amount, Box box, float alpha, float scale) {
  // A dark notch with a light core where the fill ends, readable on any bar colour.
  if (amount <= 0 || amount >= 1) return;
  const float w = 4 * scale, core = 1.5f * scale;
  if (fill == engine::FillMethod::Horizontal) {
    const float x = box.x + box.w * amount;
    Shape({x - w / 2, box.y - scale, w, box.h + 2 * scale}, {0.05f, 0.05f, 0.1f, 0.9f * alpha}, kSolid, 0);
    Shape({x - core / 2, box.y, core, box.h}, {1, 1, 1, alpha}, kSolid, 0);
  } else if (fill == engine::FillMethod::Vertical) {
    // Vertical fills rise from the bottom while y runs down: in a box 100 high, an amount of 0.3
    // ends 70 below the top.
    const float y = box.y + box.h * (1 - amount);
    Shape({box.x - scale, y - w / 2, box.w + 2 * scale, w}, {0.05f, 0.05f, 0.1f, 0.9f * alpha}, kSolid, 0);
    Shape({box.x, y - core / 2, box.w, core}, {1, 1, 1, alpha}, kSolid, 0);
  }
}

// Draws a small bitmap as quads tinted by `tint`, without a texture.
void UiRenderer::DrawPicture(const engine::PixelPicture& picture, Box box, Colour tint) {
  if (picture.width <= 0 || picture.height <= 0) return;
  // Square pixels, the picture fitted and centred in the box; each row's runs of one colour
  // are one quad.
  const float side = std::min(box.w / static_cast<float>(picture.width), box.h / static_cast<float>(picture.height));
  const float x0 = box.x + (box.w - side * static_cast<float>(picture.width)) / 2;
  const float y0 = box.y + (box.h - side * static_cast<float>(picture.height)) / 2;
  for (int y = 0; y < picture.height; ++y) {
    int x = 0;
    while (x < picture.width) {
      const Colour& c = picture.At(x, y);
      int end = x + 1;
      while (end < picture.width && picture.At(end, y) == c) ++end;
      // The same bound below which the shader discards a pixel; clear runs cost no quad.
      if (c.a > 0.002f) {
        // Half a point more to the right and below makes neighbouring quads overlap, so rounding
        // leaves no hairline between them.
        Shape({x0 + side * static_cast<float>(x), y0 + side * static_cast<float>(y), side * static_cast<float>(end - x) + 0.5f,
               side + 0.5f},
              Times(c, tint), kSolid, 0);
      }
      x = end;
    }
  }
}

// Draws particles round the centre of the box. Their positions have y up, hence the minus on y.
void UiRenderer::DrawParticles(const engine::ParticleEffect& fx, Box box, float alpha, float scale) {
  const float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
  for (const auto& p : fx.Particles()) {
    // The share of life left, from 1 down to 0. A particle without a lifetime gets 0, hence no
    // alpha, and Shape drops it.
    const float left = p.life > 0 ? 1 - p.age / p.life : 0;
    // Shrinks to 60 percent of its size over its life.
    const float s = p.size * (0.6f + 0.4f * left) * scale;
    // Fades only over the last 40 percent: with 0.2 of its life left, a particle is at 0.2 * 2.5 =
    // half its alpha.
    Colour c = WithAlpha(fx.colour, alpha * std::min(1.0f, left * 2.5f));
    Shape({cx + p.position.x * scale - s / 2, cy - p.position.y * scale - s / 2, s, s}, c,
          fx.shape == "spark" ? kDiamond : kRounded, s / 2);
  }
}

void UiRenderer::DrawLabel(const engine::Label& label, Box box, float alpha, float scale) {
  // Light text on a busy picture needs an edge to stay readable.
  const bool outline = Luminance(label.colour) > 0.7f;
  DrawText(label.text, label.rich, label.bold, label.DrawnSize() * scale, label.colour, label.align, box, alpha, outline);
}

// Draws grid and labels first, then the axes, the line and its dots over them. The margins are
// taken off the box to leave the plot area.
void UiRenderer::DrawChart(const engine::LineChart& chart, Box box, float alpha, float scale) {
  const float left = chart.leftMargin * scale, bottom = chart.bottomMargin * scale;
  const float top = chart.topMargin * scale, right = chart.rightMargin * scale;
  const Box plot{box.x + left, box.y + top, std::max(0.0f, box.w - left - right), std::max(0.0f, box.h - top - bottom)};
  // Margins that use up the box leave no plot; the labels are then skipped too.
  if (plot.w <= 0 || plot.h <= 0) return;
  const float text = chart.labelSize * engine::Label::textScale * scale;
  const float thin = std::max(1.0f, scale);
  const Colour axis = WithAlpha(chart.axisColour, alpha);
  const Colour grid = WithAlpha(chart.axisColour, alpha * 0.25f);
  // Spaces n labels evenly from 0 to 1: five give 0, 0.25, 0.5, 0.75 and 1. A single one sits at
  // 0, which avoids dividing by zero.
  const auto spread = [](std::size_t i, std::size_t n) { return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f; };
  // Up the left axis, from 0 at the bottom: the labels and a faint line across at each.
  for (std::size_t i = 0; i < chart.yLabels.size(); ++i) {
    const float y = plot.y + plot.h - spread(i, chart.yLabels.size()) * plot.h;
    // The first label lies on the bottom axis, which needs no faint line.
    if (i > 0) Shape({plot.x, y - thin / 2, plot.w, thin}, grid, kSolid, 0);
    DrawText(chart.yLabels[i], false, false, text, chart.textColour, engine::TextAlign::Right,
             {box.x, y - text, left - 6 * scale, text * 2}, alpha, false);
  }
  // Along the bottom.
  for (std::size_t i = 0; i < chart.xLabels.size(); ++i) {
    const float x = plot.x + spread(i, chart.xLabels.size()) * plot.w;
    Shape({x - thin / 2, plot.y + plot.h, thin, 5 * scale}, axis, kSolid, 0);
    const float w = 90 * scale;
    // The outermost labels are aligned inwards so that they do not stick out past the ends of the
    // axis; a single label counts as the first.
    const engine::TextAlign align = i == 0 ? engine::TextAlign::Left
                                    : i + 1 == chart.xLabels.size() ? engine::TextAlign::Right
                                                                    : engine::TextAlign::Center;
    // Places the label's box so that its aligned edge or centre meets the tick, with 4 points of
    // overhang at the ends.
    const float x0 = align == engine::TextAlign::Left ? x - 4 * scale : align == engine::TextAlign::Right ? x - w + 4 * scale : x - w / 2;
    DrawText(chart.xLabels[i], false, false, text, chart.textColour, align, {x0, plot.y + plot.h + 6 * scale, w, text * 1.4f},
             alpha, false);
  }
  if (!chart.xTitle.empty())
    DrawText(chart.xTitle, false, false, text, chart.textColour, engine::TextAlign::Center,
             {plot.x, box.y + box.h - text * 1.4f, plot.w, text * 1.4f}, alpha, false);
  if (!chart.yTitle.empty())
    DrawText(chart.yTitle, false, true, text, chart.textColour, engine::TextAlign::Left, {box.x, box.y, box.w, top}, alpha,
             false);
  Shape({plot.x - thin, plot.y, thin * 2, plot.h}, axis, kSolid, 0);
  Shape({plot.x - thin, plot.y + plot.h - thin, plot.w + thin, thin * 2}, axis, kSolid, 0);
  const Colour line = WithAlpha(chart.lineColour, alpha);
  // Takes the chart's point as fractions of the plot, y up, and turns them into screen points.
  const auto at = [&](std::size_t i) {
    const engine::Vec2 p = chart.PointAt(i);
    return engine::Vec2{plot.x + p.x * plot.w, plot.y + plot.h - p.y * plot.h};
  };
  const float width = chart.lineWidth * scale;
  // Starts at 1, as each segment joins a value to the one before it; none or one value draws no
  // line.
  for (std::size_t i = 1; i < chart.values.size(); ++i) Segment(at(i - 1), at(i), width, line);
  // Every point gets a dot, so a single minute shows too.
  for (std::size_t i = 0; i < chart.values.size(); ++i) {
    const engine::Vec2 p = at(i);
    // Twice as wide as the line, so the dots also cover the corners where segments meet.
    Shape({p.x - width, p.y - width, width * 2, width * 2}, line, kRounded, width);
  }
}

// A straight line as a quad, widened by half its width along the normal to either side. From (0,
// 0) to (10, 0) with width 4 the offset is (0, 2), giving corners at y = 2 and y = -2.
void UiRenderer::Segment(engine::Vec2 a, engine::Vec2 b, float width, Colour colour) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Points that coincide have no direction; the division below would fail.
  if (length <= 0.001f || colour.a <= 0.001f) return;
  const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
  auto v = [&](float x, float y) {
    // A solid shape reads neither its local position nor its size, so those stay 0.
    return Vertex{x, y, 0, 0, 0, 0, colour.r, colour.g, colour.b, colour.a, 1, 1, 0, static_cast<float>(kSolid), 0, 1};
  };
  const Vertex p = v(a.x + nx, a.y + ny), q = v(b.x + nx, b.y + ny), r = v(b.x - nx, b.y - ny), t = v(a.x - nx, a.y - ny);
  vertices_.insert(vertices_.end(), {p, q, r, p, r, t});
}

// The drawn width of a line, and in `last` the index past its last drawn item. The newline and
// spaces at the end are left out, so they do not push centred or right-aligned text sideways; an
// icon counts as ink and stays.
float UiRenderer::LineWidth(std::size_t line, std::size_t& last) const {
  const std::size_t begin = lineStarts_[line];
  last = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : items_.size();
  while (last > begin && (items_[last - 1].newline || (items_[last - 1].codepoint == ' ' && items_[last - 1].sprite < 0)))
    --last;
  float width = 0;
  for (std::size_t i = begin; i < last; ++i) width += items_[i].advance;
  return width;
}

// Splits text into items_ (glyphs, icons, newlines) with their advances and wraps them into
// lineStarts_. Both are scratch shared by all texts: LineWidth and DrawText read them, and the
// next call overwrites them.
void UiRenderer::LayOutText(std::string_view text, bool rich, bool bold, float size, Colour colour, float width) {
  const float s = size / Font::kBakeSize;
  items_.clear();
  bool b = bold;
  // A stack, so that nested colour tags return to the one around them. The text's own colour at
  // the bottom is not popped.
  std::vector<Colour> colours{colour};
  for (std::size_t i = 0; i < text.size();) {
    if (rich && text[i] == '<') {
      const std::size_t close = text.find('>', i);
      // A '<' that is not closed, like an unknown tag, is drawn as ordinary text.
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") {
          b = true;
        } else if (tag == "/b") {
          // Goes back to the text's own weight, so a bold label stays bold after the tag closes.
          b = bold;
        } else if (tag.rfind("color=", 0) == 0) {
          std::string_view v = tag.substr(6);
          // Drops the quotes round the value: for "red" with its quotes, 5 characters, it takes
          // the 3 after the first. A lone quote leaves nothing.
          if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
          if (auto c = NamedColour(v)) colours.push_back(*c);
        } else if (tag == "/color") {
          if (colours.size() > 1) colours.pop_back();
        } else if (tag.rfind("sprite", 0) == 0) {
          const std::size_t eq = tag.find("index=");
          // The number starts 6 characters on, after "index=". A tag without one, or with
          // something that is not a number, means icon 0.
          const int index = eq == std::string_view::npos ? 0 : std::atoi(std::string(tag.substr(eq + 6)).c_str());
          Item it;
          it.sprite = index;
          // A little wider than the icon DrawText draws (0.98 of the size), which leaves a gap on
          // both sides.
          it.advance = size * 1.08f;
          items_.push_back(it);
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // Advances i past the whole character; the loop itself does not.
    const int cp = NextCodepoint(text, i);
    Item it;
    it.codepoint = cp;
    it.bold = b;
    it.colour = colours.back();
    if (cp == '\n') {
      it.newline = true;
    } else if (const Font::Glyph* g = font_.Find(cp, b)) {
      // A character the font lacks keeps no advance and draws nothing.
      it.advance = g->advance * s;
    }
    items_.push_back(it);
  }
  // Kerning needs the character that follows, so it is a second pass. It is added to the left
  // one's advance; pairs with an icon have none.
  for (std::size_t i = 1; i < items_.size(); ++i) {
    if (items_[i].sprite < 0 && items_[i - 1].sprite < 0)
      items_[i - 1].advance += font_.Kerning(items_[i - 1].codepoint, items_[i].codepoint, items_[i].bold) * s;
  }
  // Greedy word wrap within the box.
  lineStarts_.clear();
  // There is at least one line, even without items, so LineWidth and DrawText can rely on the
  // first entry.
  lineStarts_.push_back(0);
  float x = 0;
  std::size_t lastSpace = std::string::npos;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    if (it.newline) {
      // The newline item stays at the end of its line, where LineWidth trims it.
      lineStarts_.push_back(i + 1);
      x = 0;
      lastSpace = std::string::npos;
      continue;
    }
    // Half a point of tolerance absorbs rounding. The first item of a line is kept however wide it
    // is, or the line would be empty, and a space may hang over the edge.
    if (x + it.advance > width + 0.5f && i > lineStarts_.back() && it.codepoint != ' ') {
      if (lastSpace != std::string::npos && lastSpace > lineStarts_.back()) {
        lineStarts_.push_back(lastSpace + 1);
        x = 0;
        // The word's start moves down with this item, so the new line's width is measured again.
        // With 10 a character and a width of 50, "abc defg" overflows at 'e'; the new line starts
        // at 'd' and x becomes 20.
        for (std::size_t j = lastSpace + 1; j <= i; ++j) x += items_[j].advance;
      } else {
        // A single word wider than the box is broken in front of this item.
        lineStarts_.push_back(i);
        x = it.advance;
      }
      // The space found earlier now lies on the previous line and must not be used for the next
      // break.
      lastSpace = std::string::npos;
      continue;
    }
    if (it.codepoint == ' ' && it.sprite < 0) lastSpace = i;
    x += it.advance;
  }
}

// Lays the text out in the box, shrinks it if it does not fit, and draws it centred vertically and
// aligned horizontally. `alpha` fades the colour that each item already has.
void UiRenderer::DrawText(std::string_view text, bool rich, bool bold, float size, Colour colour, engine::TextAlign align,
                          Box box, float alpha, bool outline) {
  if (text.empty() || size <= 0) return;
  LayOutText(text, rich, bold, size, colour, box.w);
  // Shrink to fit: a larger text size must not spill out of its box (a button's caption). A
  // little room is allowed for the space under the last line.
  const float least = size * 0.5f;
  // At most four tries, and not below half the asked size; a text still too large then is drawn
  // overflowing.
  for (int tries = 0; tries < 4 && size > least; ++tries) {
    float widest = 0;
    std::size_t last = 0;
    for (std::size_t line = 0; line < lineStarts_.size(); ++line) widest = std::max(widest, LineWidth(line, last));
    const float tall = size * 1.2f * static_cast<float>(lineStarts_.size());
    const float over = std::max(tall / (box.h * 1.1f + 1), widest / (box.w + 1));
    if (over <= 1) break;
    // Shrinks by the overflow and 2 percent more: size 20 that is 1.3 times too large becomes
    // 15.1. One step divides by 1.5 at most, because a smaller size may also wrap into fewer lines
    // and need less than the ratio suggests.
    size = std::max(least, size / std::min(over, 1.5f) * 0.98f);
    // The advances and line breaks depend on the size, so they are worked out afresh.
    LayOutText(text, rich, bold, size, colour, box.w);
  }
  const float s = size / Font::kBakeSize;
  const float lineHeight = size * 1.2f;
  const float total = lineHeight * static_cast<float>(lineStarts_.size());
  const float ascent = font_.Ascent() * s, descent = font_.Descent() * s;
  // Centres the block of lines in the box, then the font's ascent plus descent within the first
  // line's height. Descent counts as a positive distance below the baseline.
  float baseline = box.y + (box.h - total) / 2 + (lineHeight - (ascent + descent)) / 2 + ascent;
  const Colour outlineColour{0.1f, 0.08f, 0.14f, 0.85f * alpha};
  for (std::size_t line = 0; line < lineStarts_.size(); ++line) {
    const std::size_t begin = lineStarts_[line];
    std::size_t last = begin;
    const float width = LineWidth(line, last);
    float pen = box.x;
    if (align == engine::TextAlign::Center) pen += (box.w - width) / 2;
    if (align == engine::TextAlign::Right) pen += box.w - width;
    // The whole line's outlines go first and its fills after, so no glyph's outline covers the
    // fill of its neighbour. Without an outline only the second pass runs.
    for (int pass = outline ? 0 : 1; pass < 2; ++pass) {
      float px = pen;
      for (std::size_t i = begin; i < last; ++i) {
        const Item& it = items_[i];
        if (it.sprite >= 0) {
          if (pass == 1) {
            const float side = size * 0.98f;
            // Centred in its advance, its foot a little below the baseline, so that it sits level
            // with the text.
            DrawIcon(it.sprite, {px + (it.advance - side) / 2, baseline + descent * 0.55f - side, side, side}, alpha);
          }
        } else if (const Font::Glyph* g = font_.Find(it.codepoint, it.bold); g && g->width > 0) {
          if (pass == 0)
            Glyph(*g, px, baseline, s, outlineColour, 0.5f - 0.22f);
          else
            Glyph(*g, px, baseline, s, WithAlpha(it.colour, alpha), 0.5f);
        }
        // Moves on for spaces and missing glyphs too, by the same steps in both passes, which
        // keeps outline and fill together.
        px += it.advance;
      }
    }
    baseline += lineHeight;
  }
}

// Builds an icon from a few plain shapes laid over each other, in the largest square centred in
// the box: 0 is gold, 1 a gem, any other number a token.
void UiRenderer::DrawIcon(int index, Box box, float alpha) {
  const float side = std::min(box.w, box.h);
  Box b{box.x + (box.w - side) / 2, box.y + (box.h - side) / 2, side, side};
  // A square round the same centre, scaled by f: for a side of 100, f = 0.84 gives 84 with a
  // margin of 8.
  auto inset = [&](float f) {
    const float d = side * (1 - f) / 2;
    return Box{b.x + d, b.y + d, side * f, side * f};
  };
  if (index == 0) {
    // Gold: a coin with a raised rim and a glint.
    Shape(b, {0.78f, 0.5f, 0.08f, alpha}, kRounded, side / 2);
    Box face = inset(0.84f);
    Shape(face, {1.0f, 0.8f, 0.2f, alpha}, kRounded, face.w / 2);
    Box ring = inset(0.56f);
    Shape(ring, {0.9f, 0.62f, 0.1f, alpha}, kRounded, ring.w / 2);
    Box inner = inset(0.46f);
    Shape(inner, {1.0f, 0.86f, 0.3f, alpha}, kRounded, inner.w / 2);
    Shape({b.x + side * 0.24f, b.y + side * 0.2f, side * 0.18f, side * 0.18f}, {1, 1, 1, 0.75f * alpha}, kRounded, side * 0.09f);
  } else if (index == 1) {
    // Gems: a cut stone, dark girdle, light table, one glint.
    Shape({b.x + side * 0.06f, b.y, side * 0.88f, side}, {0.2f, 0.35f, 0.85f, alpha}, kDiamond, 0);
    Shape({b.x + side * 0.2f, b.y + side * 0.12f, side * 0.6f, side * 0.62f}, {0.45f, 0.85f, 1.0f, alpha}, kDiamond, 0);
    Shape({b.x + side * 0.3f, b.y + side * 0.2f, side * 0.2f, side * 0.26f}, {1, 1, 1, 0.8f * alpha}, kDiamond, 0);
  } else {
    // Any other index: a star-ish token so a missing icon is still visible.
    Shape(b, {0.55f, 0.3f, 0.85f, alpha}, kRounded, side / 2);
    Shape(inset(0.5f), {0.9f, 0.8f, 1.0f, alpha}, kDiamond, 0);
  }
}

// Adds one rectangle whose outline, fill and stripes the fragment shader works out from its local
// position. It goes to vertices_ and reaches GL or the current part at the next Flush.
void UiRenderer::Shape(Box box, Colour colour, Kind kind, float radius, engine::FillMethod fill, float amount,
                       bool striped) {
  // Empty or practically invisible shapes add no vertices at all.
  if (box.w <= 0 || box.h <= 0 || colour.a <= 0.001f) return;
  const float hw = box.w / 2, hh = box.h / 2;
  const float cx = box.x + hw, cy = box.y + hh;
  const float method = static_cast<float>(fill) + (striped ? 8.0f : 0.0f);
  auto v = [&](float x, float y) {
    // The local position is measured from the centre with y up, unlike the screen. The shader
    // counts on it: vertical fills grow from the bottom, and radial ones start at the top and go
    // clockwise.
    return Vertex{x, y, x - cx, cy - y, 0, 0, colour.r, colour.g, colour.b, colour.a, hw, hh, radius,
                  static_cast<float>(kind), method, amount};
  };
  const Vertex a = v(box.x, box.y), b = v(box.x + box.w, box.y), c = v(box.x + box.w, box.y + box.h),
               d = v(box.x, box.y + box.h);
  // Two triangles sharing the diagonal from a to c. Every shape must add exactly six vertices, as
  // ForEachQuad and the ordering step through them by six.
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

// Adds one glyph with the pen at penX on the baseline; s is screen points to a bake pixel. The
// lower the threshold, the further out the edge, which is how DrawText gets its outline.
void UiRenderer::Glyph(const Font::Glyph& g, float penX, float baseline, float s, Colour colour, float threshold) {
  // The baked box reaches Font::kPadding bake pixels past the ink. The edge drawn at `threshold`
  // lies (0.5 - threshold) / kFieldStep of them out and its smoothing well within one more
  // screen pixel (1 / s bake pixels) and one more bake pixel: the rest of the box would only
  // be discarded, pixel by pixel, so the quad stops short of it.
  constexpr float kFieldStep = 128.0f / Font::kPadding / 255.0f;  // the field's fall a bake pixel
  // In bake pixels. For a fill (threshold 0.5) at s = 0.5 this is 0 + 2 + 1 = 3, so all but 3
  // pixels of the padding are cut.
  const float reach = (0.5f - threshold) / kFieldStep + 1.0f / s + 1.0f;
  // Held to half the smaller side, so the quad cannot turn inside out.
  const float cut = std::clamp(static_cast<float>(Font::kPadding) - reach, 0.0f, std::min(g.width, g.height) / 2);
  // The same cut in texture coordinates, in proportion, so that the glyph keeps its scale; an
  // empty glyph avoids the division.
  const float du = g.width > 0 ? (g.u1 - g.u0) / g.width * cut : 0, dv = g.height > 0 ? (g.v1 - g.v0) / g.height * cut : 0;
  const float x0 = penX + (g.xOffset + cut) * s, y0 = baseline + (g.yOffset + cut) * s;
  const float x1 = x0 + (g.width - 2 * cut) * s, y1 = y0 + (g.height - 2 * cut) * s;
  const float u0 = g.u0 + du, v0 = g.v0 + dv, u1 = g.u1 - du, v1 = g.v1 - dv;
  auto v = [&](float x, float y, float u, float w) {
    return Vertex{x, y, 0, 0, u, w, colour.r, colour.g, colour.b, colour.a, threshold, 0, 0, static_cast<float>(kGlyph), 0, 1};
  };
  const Vertex a = v(x0, y0, u0, v0), b = v(x1, y0, u1, v0), c = v(x1, y1, u1, v1), d = v(x0, y1, u0, v1);
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

// Picks the cheapest program that can draw a vertex's shape. Any vertex of a quad will do, as all
// six agree. Comparing floats for equality works because these are small whole numbers, held
// exactly.
UiRenderer::Program UiRenderer::ProgramOf(const Vertex& v) {
  if (v.kind == static_cast<float>(kGlyph)) return kGlyphs;
  if (v.fillMethod == static_cast<float>(engine::FillMethod::Radial) ||
      v.fillMethod == static_cast<float>(engine::FillMethod::Radial) + 8)
    return kSweeps;
  // A striped fill has 8 added to its method, so it is not 0 and goes to the program that knows
  // stripes.
  return v.fillMethod == 0 && v.kind != static_cast<float>(kDiamond) ? kShapes : kFilled;
}

// Draws from the vertex array bound at the time, which the caller must have chosen.
void UiRenderer::DrawVertices(Program program, std::size_t first, std::size_t count) {
  if (program != inUse_) programs_[program].Use();
  inUse_ = program;
  gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

// Empties vertices_. While building, the vertices move to the current part as steps; otherwise
// they are uploaded to the bound buffer and drawn at once. Whatever changes the clip or adds a
// figure calls this first, so earlier shapes keep their place.
void UiRenderer::Flush() {
  if (vertices_.empty()) return;
  if (building_) {
    // The canvases' vertices are kept: the run so far becomes steps of their drawing, one a
    // run of shapes of one program (every shape is whole triangles of one kind).
    for (std::size_t i = 0; i < vertices_.size();) {
      const Program program = ProgramOf(vertices_[i]);
      std::size_t end = i + 1;
      while (end < vertices_.size() && ProgramOf(vertices_[end]) == program) ++end;
      // `first` counts from the start of the part's vertices, so it is worked out before the
      // insertion below makes that list longer.
      part_->steps.push_back(
          {.kind = Step::kVertices, .first = part_->vertices.size() + i, .count = end - i, .program = program});
      i = end;
    }
    part_->vertices.insert(part_->vertices.end(), vertices_.begin(), vertices_.end());
    vertices_.clear();
    return;
  }
  // Replaces the streaming buffer's contents, so the runs below index it from 0.
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
  for (std::size_t i = 0; i < vertices_.size();) {
    const Program program = ProgramOf(vertices_[i]);
    std::size_t end = i + 1;
    while (end < vertices_.size() && ProgramOf(vertices_[end]) == program) ++end;
    DrawVertices(program, i, end - i);
    i = end;
  }
  vertices_.clear();
}

// Starts clipping to `box`, or ends it on nullptr. While building it records a copy, so the
// caller's box may go away afterwards.
void UiRenderer::SetClip(const Box* box) {
  if (building_) {
    part_->steps.push_back(box ? Step{.kind = Step::kClip, .box = *box} : Step{.kind = Step::kNoClip});
    return;
  }
  if (!box) {
    gl::Disable(GL_SCISSOR_TEST);
    return;
  }
  gl::Enable(GL_SCISSOR_TEST);
  const auto x = static_cast<GLint>(box->x * pixelRatio_);
  // glScissor measures from the bottom of the framebuffer, hence the flip at the box's lower edge.
  const auto y = static_cast<GLint>(static_cast<float>(pixelHeight_) - (box->y + box->h) * pixelRatio_);
  gl::Scissor(x, y, static_cast<GLsizei>(box->w * pixelRatio_), static_cast<GLsizei>(box->h * pixelRatio_));
}

}  // namespace platform
