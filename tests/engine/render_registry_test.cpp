/*
 * Checks which components the runtime's render registry lists and what it hands over for drawing.
 * Components enter and leave the lists as they become active and enabled. Mesh renderers are
 * either moving, and listed the whole time, or still, and handed over only after being enabled or
 * marked. TakeChanged and TakeReleased fill the caller's vector and clear what was pending, so an
 * entry comes out once.
 */
#include <algorithm>
#include <vector>

#include "common/scene_fixture.h"
#include "engine/render/render.h"
#include "engine/render/world_text.h"

using namespace engine;

namespace {

class RenderRegistryTest : public testing_support::SceneTest {
 protected:
  RenderRegistry& registry() { return runtime.renderables; }
  // Draining is part of the call: a second call in the same test sees just what changed since the
  // first.
  std::vector<MeshRenderer*> Changed() {
    std::vector<MeshRenderer*> out;
    registry().TakeChanged(out);
    return out;
  }
  // Compares addresses without reading through r, so it can also be asked about a renderer that
  // has been destroyed.
  bool Moving(const MeshRenderer* r) {
    const auto& m = registry().Moving();
    return std::find(m.begin(), m.end(), r) != m.end();
  }
};

TEST_F(RenderRegistryTest, AMeshRendererIsListedExactlyWhileActiveAndEnabled) {
  SceneObject& parent = scene().CreateObject("parent");
  SceneObject& child = parent.CreateChild("child");
  // A new mesh renderer counts as moving until SetStill(true), and it is listed at once, without a
  // frame in between.
  auto& r = child.AddComponent<MeshRenderer>();
  EXPECT_TRUE(Moving(&r));
  r.SetEnabled(false);
  EXPECT_FALSE(Moving(&r));
  r.SetEnabled(true);
  parent.SetActive(false);
  EXPECT_FALSE(Moving(&r)) << "an inactive parent takes it out";
  parent.SetActive(true);
  EXPECT_TRUE(Moving(&r));
  EXPECT_EQ(registry().MeshCount(), 1u);
  scene().Destroy(parent);
  Frames(1);
  EXPECT_FALSE(Moving(&r));
  EXPECT_EQ(registry().MeshCount(), 0u);
}

TEST_F(RenderRegistryTest, AStillRendererIsHandedOverOnlyWhenEnabledOrMarked) {
  SceneObject& block = scene().CreateObject("block");
  auto& look = block.CreateChild("look").AddComponent<MeshRenderer>();
  look.SetStill(true);
  EXPECT_FALSE(Moving(&look));
  // AddComponent had already enabled the renderer, so it is pending even though SetStill came
  // afterwards.
  EXPECT_EQ(Changed(), std::vector<MeshRenderer*>{&look}) << "enabled counts as changed";
  Frames(3);
  EXPECT_TRUE(Changed().empty()) << "a block that waits costs nothing";
  look.MarkChanged();
  // One mark is made on the renderer and one through the parent object; the two must collapse into
  // a single entry.
  MarkRenderersChanged(block);
  EXPECT_EQ(Changed(), std::vector<MeshRenderer*>{&look}) << "once, however often it was marked";
  look.SetEnabled(false);
  look.MarkChanged();
  EXPECT_TRUE(Changed().empty()) << "a disabled renderer is read when it comes back";
}

TEST_F(RenderRegistryTest, ALeavingRendererHandsItsDrawHandleBack) {
  SceneObject& a = scene().CreateObject("a");
  auto& ra = a.AddComponent<MeshRenderer>();
  auto& rb = scene().CreateObject("b").AddComponent<MeshRenderer>();
  ra.drawHandle = 7;
  // This puts ra on the changed list before it is destroyed. Leaving must take it off again, or
  // TakeChanged would hand out a dangling pointer.
  ra.MarkChanged();
  scene().Destroy(a);
  rb.SetEnabled(false);  // never drawn: nothing to hand back
  Frames(1);
  std::vector<int> released;
  registry().TakeReleased(released);
  EXPECT_EQ(released, std::vector<int>{7});
  EXPECT_EQ(Changed(), std::vector<MeshRenderer*>{}) << "a destroyed renderer is no longer handed over";
  // The vector still holds 7 from the first call. It must come back empty, so the call replaces
  // the contents instead of appending, and a handle is released once.
  registry().TakeReleased(released);
  EXPECT_TRUE(released.empty());
}

TEST_F(RenderRegistryTest, CamerasLightsSkiesEffectsAndTextsAreListedWhileEnabled) {
  SceneObject& o = scene().CreateObject("o");
  auto& camera = o.AddComponent<Camera>();
  auto& light = o.AddComponent<Light>();
  auto& sky = o.AddComponent<Sky>();
  auto& fx = o.AddComponent<ParticleEffect>();
  auto& text = o.AddComponent<WorldText>();
  EXPECT_EQ(registry().Cameras(), std::vector<Camera*>{&camera});
  EXPECT_EQ(registry().Lights(), std::vector<Light*>{&light});
  EXPECT_EQ(registry().Skies(), std::vector<Sky*>{&sky});
  EXPECT_EQ(registry().Effects(), std::vector<ParticleEffect*>{&fx});
  EXPECT_EQ(registry().Texts(), std::vector<WorldText*>{&text});
  // Switching off the one object that carries all five components must empty all five lists.
  o.SetActive(false);
  EXPECT_TRUE(registry().Cameras().empty() && registry().Lights().empty() && registry().Skies().empty() &&
              registry().Effects().empty() && registry().Texts().empty());
}

TEST_F(RenderRegistryTest, ANewSceneStartsWithAnEmptyRegistry) {
  scene().CreateObject("a").AddComponent<MeshRenderer>();
  scene().CreateObject("b").AddComponent<Camera>();
  runtime.RegisterScene(1, [](Scene& s) { s.CreateObject("c").AddComponent<MeshRenderer>(); });
  runtime.LoadScene(1);
  // The new scene has one mesh renderer and no camera, so a count of 2 would mean that the old
  // scene's renderer survived the load.
  EXPECT_EQ(registry().MeshCount(), 1u);
  EXPECT_TRUE(registry().Cameras().empty());
}

}  // namespace
