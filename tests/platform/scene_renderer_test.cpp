// The scene renderer against a real GL context: a hidden window, drawing into a small
// framebuffer of its own that the tests read back. Skipped where there is no display (the
// ctest entry platform.renderer_under_xvfb runs them under a virtual X server).
#ifdef COBBLETON_HAS_WINDOW

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/runtime.h"
#include "engine/ui/widgets.h"
#include "platform/gl.h"
#include "platform/scene_renderer.h"
#include "platform/ui_renderer.h"

using engine::Colour;
using engine::MeshRenderer;
using engine::SceneObject;

namespace {

constexpr int kSize = 64;

class SceneRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("renderer test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
    const char* missing = nullptr;
    if (!context_ || !platform::gl::Load(&SDL_GL_GetProcAddress, missing)) context_ = nullptr;
  }
  static void TearDownTestSuite() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no display to open a GL context on";
    namespace gl = platform::gl;
    gl::GenFramebuffers(1, &framebuffer_);
    gl::GenRenderbuffers(2, buffers_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, kSize, kSize);
    gl::BindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, kSize, kSize);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
    ASSERT_EQ(gl::CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    std::string error;
    ASSERT_TRUE(renderer_.Init(error)) << error;
    // A camera five units back on +z, looking down -z at the origin, on a black background.
    SceneObject& eye = scene().CreateObject("Camera");
    eye.transform.SetLocalPosition({0, 0, 5});
    eye.AddComponent<engine::Camera>().background = Colour::Black;
  }
  void TearDown() override {
    if (!context_) return;
    platform::gl::DeleteFramebuffers(1, &framebuffer_);
    platform::gl::DeleteRenderbuffers(2, buffers_);
  }

  engine::Scene& scene() { return runtime_.GetScene(); }
  MeshRenderer& Cube(engine::Vec3 at, Colour colour, bool still = false) {
    SceneObject& o = scene().CreateObject("cube");
    o.transform.SetLocalPosition(at);
    auto& r = o.AddComponent<MeshRenderer>("cube", colour);
    r.SetStill(still);
    return r;
  }
  void Render() {
    platform::gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    renderer_.Render(runtime_, kSize, kSize);
  }
  // An interface canvas over the whole framebuffer, a canvas unit a pixel.
  SceneObject& UiCanvas() {
    SceneObject& root = scene().CreateObject("Canvas");
    root.AddComponent<engine::Canvas>().referenceResolution = {kSize, kSize};
    root.AddComponent<engine::UiRect>().Stretch();
    return root;
  }
  std::array<int, 3> Centre() { return PixelAt(kSize / 2, kSize / 2); }
  // Pixels of the picture that read as red.
  int RedPixels() {
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    platform::gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    platform::gl::ReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int red = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) red += rgba[i] > 40 && rgba[i] > 2 * rgba[i + 1] + 20;
    return red;
  }
  std::array<int, 3> PixelAt(int x, int y) {
    unsigned char rgba[4] = {};
    platform::gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    platform::gl::ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  static inline SDL_Window* window_ = nullptr;
  static inline SDL_GLContext context_ = nullptr;
  engine::Runtime runtime_{1};
  platform::SceneRenderer renderer_;
  GLuint framebuffer_ = 0, buffers_[2] = {};
};

TEST_F(SceneRendererTest, AStillBlockIsUploadedOnceAndThenOnlyWhenItChanges) {
  // A gap between each two: a block beside another hides a face of it, and a change of the one
  // then bares or hides that face, which is a change of the other too.
  std::vector<MeshRenderer*> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(&Cube({static_cast<float>(2 * i) - 9, -2, -20}, Colour::White, true));
  MeshRenderer& figure = Cube({0, 1, 0}, Colour::White);
  Render();
  EXPECT_EQ(renderer_.InstanceUploads(), 11);
  Render();
  EXPECT_EQ(renderer_.InstanceUploads(), 0) << "nothing changed, nothing goes up";
  blocks[3]->MarkChanged();
  Render();
  EXPECT_EQ(renderer_.InstanceUploads(), 0) << "marked, but the same as before";
  blocks[3]->Owner().transform.SetLocalScale({1, 0.5f, 1});
  blocks[3]->MarkChanged();
  blocks[5]->Owner().transform.SetLocalScale({1, 0.5f, 1});  // not marked: a still block is not looked at
  Render();
  EXPECT_EQ(renderer_.InstanceUploads(), 1);
  figure.Owner().transform.SetLocalPosition(figure.Owner().transform.LocalPosition() + engine::Vec3{1, 0, 0});
  Render();
  EXPECT_EQ(renderer_.InstanceUploads(), 1) << "a moving renderer goes up when it moved";
  blocks[7]->Owner().transform.SetLocalScale({0, 0, 0});  // dug out
  blocks[7]->MarkChanged();
  Render();
  EXPECT_EQ(renderer_.InstanceUploads(), 1) << "the last instance fills the gap";
  EXPECT_EQ(renderer_.InstancesDrawn(), 10);
}

TEST_F(SceneRendererTest, ACubeClosedInOnEverySideIsNotDrawnUntilANeighbourGoes) {
  // A 3 x 3 x 3 heap, turned like the site, in the camera's view: only the middle one is hidden.
  SceneObject& heap = scene().CreateObject("heap");
  heap.transform.SetLocalEulerAngles({0, 45, 0});
  heap.transform.SetLocalPosition({0, -2, -12});
  MeshRenderer* above = nullptr;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) {
        SceneObject& o = heap.CreateChild("block");
        o.transform.SetLocalPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        o.transform.SetLocalEulerAngles({0, 90.0f * static_cast<float>(x + z + 1), 0});
        auto& r = o.AddComponent<MeshRenderer>("cube", Colour::White);
        r.SetStill(true);
        if (x == 0 && y == 1 && z == 0) above = &r;
      }
  Render();
  EXPECT_EQ(renderer_.InstancesDrawn(), 26);
  above->Owner().transform.SetLocalScale({1, 0.5f, 1});  // being dug: the middle one shows through
  above->MarkChanged();
  Render();
  EXPECT_EQ(renderer_.InstancesDrawn(), 27);
  above->colour.a = 0.5f;  // glass lets it be seen too
  above->Owner().transform.SetLocalScale({1, 1, 1});
  above->MarkChanged();
  Render();
  EXPECT_EQ(renderer_.InstancesDrawn(), 27);
  above->colour.a = 1;
  above->MarkChanged();
  Render();
  EXPECT_EQ(renderer_.InstancesDrawn(), 26);
  // All of it goes at once, as a site does between buildings: none of the leaving cubes is read
  // while its neighbours leave.
  scene().Destroy(heap);
  runtime_.RunFrames(1, 1.0 / 60);
  Render();
  EXPECT_EQ(renderer_.InstancesDrawn(), 0);
}

TEST_F(SceneRendererTest, AFaceAgainstASolidNeighbourIsBaredWhenTheNeighbourIsDug) {
  // A red block with a green one between it and the camera and a blue one behind it: while the
  // green one is whole, it covers the red block's near face, which is not drawn. Dug down to
  // half, the green one leaves the red face round it in view, whichever of the red block's own
  // faces that is (and the blue block still hides only the red block's far face).
  for (float turn : {0.0f, 90.0f, 180.0f, 270.0f}) {
    MeshRenderer& green = Cube({0, 0, 1}, {0, 1, 0, 1}, true);
    MeshRenderer& blue = Cube({0, 0, -1}, {0, 0, 1, 1}, true);
    MeshRenderer& red = Cube({0, 0, 0}, {1, 0, 0, 1}, true);
    red.Owner().transform.SetLocalEulerAngles({0, turn, 0});
    Render();
    EXPECT_EQ(RedPixels(), 0) << "turned " << turn << ": behind the whole green block";
    green.Owner().transform.SetLocalScale({0.5f, 0.5f, 0.5f});
    green.MarkChanged();
    Render();
    EXPECT_GT(RedPixels(), 40) << "turned " << turn << ": the red face round the dug green block";
    green.Owner().transform.SetLocalScale({1, 1, 1});
    green.MarkChanged();
    Render();
    EXPECT_EQ(RedPixels(), 0) << "turned " << turn << ": the green block whole again";
    for (MeshRenderer* r : {&red, &green, &blue}) scene().Destroy(r->Owner());
    runtime_.RunFrames(1, 1.0 / 60);
  }
}

TEST_F(SceneRendererTest, WhatIsWhollyOutOfSightIsNotDrawn) {
  // The camera looks down -z from z = 5 with a view 60 degrees high, as wide as high: at z = 0
  // its view ends 2.9 units either side.
  struct Case {
    const char* what;
    const char* mesh;
    engine::Vec3 at;
    bool drawn;
  };
  const Case cases[] = {
      {"in the middle of the view", "cube", {0, 0, 0}, true},
      {"behind the camera", "cube", {0, 0, 10}, false},
      {"beside the view", "cube", {20, 0, 0}, false},
      {"across the edge of the view", "cube", {3.2f, 0, 0}, true},
      {"a cloud its drift can bring into view", "cloud", {7, 0, 0}, true},
      {"a cloud farther out than it drifts", "cloud", {20, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SceneObject& o = scene().CreateObject("thing");
    o.transform.SetLocalPosition(c.at);
    o.AddComponent<MeshRenderer>(c.mesh, Colour::White).SetStill(true);
    Render();
    EXPECT_EQ(renderer_.InstancesDrawn(), c.drawn ? 1 : 0) << c.what;
    EXPECT_EQ(renderer_.InstancesOutOfSight(), c.drawn ? 0 : 1) << c.what;
    scene().Destroy(o);
    runtime_.RunFrames(1, 1.0 / 60);
  }
}

TEST_F(SceneRendererTest, AFewUnseenInstancesBetweenSeenOnesAreDrawnThroughInOneDraw) {
  // Three of a kind in one batch: in view, behind the camera, in view. A small mesh out of
  // sight costs less than a second draw would, a large one more.
  struct Case {
    const char* mesh;
    int drawn, outOfSight, draws;
  };
  for (const Case& c : {Case{"cube", 3, 0, 1}, Case{"tree", 2, 1, 2}}) {
    std::vector<SceneObject*> things;
    for (const engine::Vec3 at : {engine::Vec3{-1, 0, 0}, engine::Vec3{0, 0, 10}, engine::Vec3{1, 0, 0}}) {
      SceneObject& o = scene().CreateObject("thing");
      o.transform.SetLocalPosition(at);
      o.transform.SetLocalScale({0.3f, 0.3f, 0.3f});
      o.AddComponent<MeshRenderer>(c.mesh, Colour::White).SetStill(true);
      things.push_back(&o);
    }
    Render();
    EXPECT_EQ(renderer_.InstancesDrawn(), c.drawn) << c.mesh;
    EXPECT_EQ(renderer_.InstancesOutOfSight(), c.outOfSight) << c.mesh;
    EXPECT_EQ(renderer_.DrawCalls(), c.draws) << c.mesh;
    for (SceneObject* o : things) scene().Destroy(*o);
    runtime_.RunFrames(1, 1.0 / 60);
  }
}

TEST_F(SceneRendererTest, TranslucentBlocksAreDrawnFromTheFarthest) {
  // The near one first in scene order: drawn in that order, the far one would be laid over it.
  Cube({0, 0, 2}, {0, 0, 1, 0.5f});
  Cube({0, 0, 0}, {1, 0, 0, 0.5f});
  Render();
  const auto c = Centre();
  EXPECT_GT(c[2], c[0]) << "the near blue block is seen over the far red one";
}

TEST_F(SceneRendererTest, ACubeShowsItsNearFaceFromEverySide) {
  Cube({0, 0, 0}, Colour::White, true);
  SceneObject& eye = *scene().Find("Camera");
  // A light shining the way the camera looks: the face turned to the camera is lit in full, the
  // far face (which a wrong winding would show through the culled near one) only by the ambient.
  eye.AddComponent<engine::Light>();
  const engine::Vec3 angles[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {-90, 0, 0}, {90, 0, 0}};
  for (const engine::Vec3& a : angles) {
    eye.transform.SetLocalEulerAngles(a);
    eye.transform.SetLocalPosition(eye.WorldMatrix().TransformDirection({0, 0, 5}));
    Render();
    const auto c = Centre();
    EXPECT_GT(c[0] + c[1] + c[2], 600) << "seen from the side turned " << a.x << ", " << a.y;
  }
}

// An interface figure: the site's figure in its colour inside its box, nothing of it past the
// clip, and near black under a silhouette's tint.
TEST_F(SceneRendererTest, AnInterfaceFigureIsDrawnInItsBoxUpToItsClip) {
  Render();  // the black background, nothing in the scene
  engine::UiModel model;
  model.colour = {0.9f, 0.1f, 0.1f, 1};
  const platform::SceneRenderer::PixelBox all{0, 0, kSize, kSize}, left{0, 0, kSize / 2 + 2, kSize};
  renderer_.DrawModel(model, all, left);
  const auto shirt = PixelAt(kSize / 2 - 1, kSize / 2 + 4);
  EXPECT_GT(shirt[0], 60) << "the shirt's red";
  EXPECT_GT(shirt[0], shirt[2]);
  EXPECT_EQ(PixelAt(kSize / 2 + 6, kSize / 2 + 4), (std::array<int, 3>{0, 0, 0})) << "past the clip";
  EXPECT_EQ(PixelAt(2, kSize - 2), (std::array<int, 3>{0, 0, 0})) << "beside the figure";

  Render();
  model.tint = {0.056f, 0.056f, 0.056f, 1};
  renderer_.DrawModel(model, all, all);
  const auto dark = PixelAt(kSize / 2 - 1, kSize / 2 + 4);
  EXPECT_LT(dark[0], 20);
}

TEST_F(SceneRendererTest, AMeshOffsetDrawsTheLookThatFarAwayInItsObjectsSpace) {
  // Each object stands off the camera's line; only its offset, turned with it, brings its cube
  // to the middle of the view.
  struct Case {
    const char* name;
    engine::Vec3 at, angles, offset;
  };
  const Case cases[] = {{"raised", {0, -2, 0}, {0, 0, 0}, {0, 2, 0}},
                        {"turned with its object", {-2, 0, 0}, {0, 90, 0}, {0, 0, 2}}};
  for (const Case& c : cases) {
    MeshRenderer& r = Cube(c.at, Colour::White, true);
    r.Owner().transform.SetLocalEulerAngles(c.angles);
    r.meshOffset = c.offset;
    Render();
    const auto lit = Centre();
    EXPECT_GT(lit[0] + lit[1] + lit[2], 300) << c.name;
    scene().Destroy(r.Owner());
    runtime_.RunFrames(1, 1.0 / 60);
  }
  Render();
  const auto empty = Centre();
  EXPECT_EQ(empty[0] + empty[1] + empty[2], 0) << "nothing left in the middle";
}

// The interface keeps its vertices while nothing it shows changes: a canvas drawn again as it
// was is not built again, and any change to what it shows is.
TEST_F(SceneRendererTest, AnUnchangedInterfaceIsNotBuiltAgain) {
  platform::UiRenderer ui;
  std::string error;
  ASSERT_TRUE(ui.Init("", error)) << error;
  SceneObject& root = UiCanvas();
  SceneObject& bar = root.CreateChild("Bar");
  bar.AddComponent<engine::UiRect>().Place({0.5f, 0.5f}, {0, 0}, {40, 10});
  auto& fill = bar.AddComponent<engine::Image>();
  fill.fillMethod = engine::FillMethod::Horizontal;
  SceneObject& text = root.CreateChild("Gold");
  text.AddComponent<engine::UiRect>().Place({0.5f, 1}, {0, -8}, {60, 16});
  auto& label = text.AddComponent<engine::Label>();
  label.text = "10";
  long long seen = 0;
  // The parts built again by drawing a frame.
  const auto draw = [&](engine::Vec2 screen = {kSize, kSize}) {
    platform::gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    ui.Render(runtime_, screen, kSize, kSize, nullptr, {});
    const long long built = ui.CanvasBuilds() - seen;
    seen = ui.CanvasBuilds();
    return built;
  };
  EXPECT_EQ(draw(), 3) << "the canvas's own widgets, the bar, the label";
  EXPECT_EQ(draw(), 0) << "nothing changed";
  EXPECT_EQ(draw(), 0) << "nothing changed";
  label.text = "11";
  EXPECT_EQ(draw(), 1) << "a label's text: its part alone";
  fill.fillAmount = 0.5f;
  EXPECT_EQ(draw(), 1) << "a bar's fill";
  EXPECT_EQ(draw(), 0);
  text.GetComponent<engine::UiRect>()->anchoredPosition.x = 4;
  EXPECT_EQ(draw(), 1) << "a rect's place";
  text.SetActive(false);
  EXPECT_EQ(draw(), 1) << "an object hidden";
  root.GetComponent<engine::UiRect>()->sizeDelta = {10, 10};
  EXPECT_EQ(draw(), 3) << "the canvas's own rect places everything";
  root.CreateChild("New").AddComponent<engine::UiRect>();
  EXPECT_EQ(draw(), 4) << "an object added";
  scene().Destroy(bar);
  runtime_.Step(1.0 / 60.0);
  EXPECT_EQ(draw(), 3) << "an object destroyed";
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(draw({kSize / 2, kSize}), 3) << "the screen's size";
}

// Interface parts drawn again in a new place: moved a little, a part shows where it went and
// nowhere else; moved under a later part, it is drawn beneath that part though its own program
// comes later in the drawing (a filled bar, then a plain block).
TEST_F(SceneRendererTest, AMovedInterfacePartShowsWhereItWentBeneathLaterParts) {
  platform::UiRenderer ui;
  std::string error;
  ASSERT_TRUE(ui.Init("", error)) << error;
  SceneObject& root = UiCanvas();
  auto& barRect = root.CreateChild("Bar").AddComponent<engine::UiRect>();
  barRect.Place({0.5f, 0.5f}, {-16, 16}, {8, 8});
  auto& bar = barRect.Owner().AddComponent<engine::Image>();
  bar.colour = {0, 1, 0, 1};
  bar.fillMethod = engine::FillMethod::Horizontal;
  auto& blockRect = root.CreateChild("Block").AddComponent<engine::UiRect>();
  blockRect.Place({0.5f, 0.5f}, {16, -16}, {12, 12});
  blockRect.Owner().AddComponent<engine::Image>().colour = {1, 0, 0, 1};
  const auto draw = [&] {
    platform::gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    platform::gl::ClearColor(0, 0, 0, 1);
    platform::gl::Clear(GL_COLOR_BUFFER_BIT);
    ui.Render(runtime_, {kSize, kSize}, kSize, kSize, nullptr, {});
  };
  const auto green = [](std::array<int, 3> p) { return p[1] > 200 && p[0] < 60; };
  const auto red = [](std::array<int, 3> p) { return p[0] > 200 && p[1] < 60; };
  // Points from the top left; pixels are read from the bottom left.
  const auto at = [&](int x, int y) { return PixelAt(x, kSize - 1 - y); };
  draw();
  EXPECT_TRUE(green(at(13, 16)));
  EXPECT_TRUE(red(at(48, 48)));

  barRect.anchoredPosition.x = -13;  // the bar now spans points 15 to 23
  draw();
  EXPECT_EQ(at(13, 16), (std::array<int, 3>{0, 0, 0})) << "where the bar was";
  EXPECT_TRUE(green(at(22, 16))) << "where the bar went";
  EXPECT_TRUE(red(at(48, 48)));

  barRect.anchoredPosition = {16, -16};  // under the block
  draw();
  EXPECT_TRUE(red(at(48, 48))) << "the block is drawn over the bar";
  EXPECT_EQ(at(22, 16), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace

#endif  // COBBLETON_HAS_WINDOW
