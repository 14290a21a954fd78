// Particle effects: where particles are, how long they last, and when an effect has finished.
#include <gtest/gtest.h>

#include "common/scene_fixture.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"

namespace {

using engine::ParticleEffect;
using engine::Vec3;

class ParticleTest : public testing_support::SceneTest {
 protected:
  ParticleEffect& Make(Vec3 at, bool localSpace) {
    engine::SceneObject& o = scene().CreateObject("Effect");
    o.transform.SetLocalPosition(at);
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.burstCount = 20;
    fx.lifetime = 0.5f;
    fx.gravity = -4;
    fx.localSpace = localSpace;
    return fx;
  }
};

TEST_F(ParticleTest, ABurstFliesUnderGravityAndEndsWhenItsLastParticleDies) {
  for (const bool local : {false, true}) {
    SCOPED_TRACE(local ? "in its own space" : "in the world");
    ParticleEffect& fx = Make({2, 1, 0}, local);
    fx.Play();
    fx.Stop();
    ASSERT_EQ(fx.Particles().size(), 20u);
    for (const auto& p : fx.Particles()) EXPECT_EQ(p.position, (Vec3{2, 1, 0}));
    const auto first = fx.Particles();
    Seconds(0.3);
    // Each one where its launch and gravity have taken it: up a cone, slowing.
    ASSERT_EQ(fx.Particles().size(), 20u);
    for (std::size_t i = 0; i < first.size(); ++i) {
      const auto& p = fx.Particles()[i];
      const float t = p.age;
      EXPECT_NEAR(t, 0.3f, 1e-3f);
      const Vec3 expected = first[i].position + first[i].velocity * t + Vec3{0, 0.5f * fx.gravity * t * t, 0};
      EXPECT_LT(engine::Distance(p.position, expected), 1e-4f);
      EXPECT_NEAR(p.velocity.y, first[i].velocity.y + fx.gravity * t, 1e-4f);
    }
    // Lives are 0.7 to 1 of the lifetime: some have gone by 0.45 s, none is shown past its life,
    // and the effect plays until the last one has gone.
    Seconds(0.15);
    EXPECT_TRUE(fx.IsPlaying());
    EXPECT_LT(fx.Particles().size(), 20u);
    for (const auto& p : fx.Particles()) EXPECT_LT(p.age, p.life);
    Seconds(0.06);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(fx.Particles().empty());
  }
}

TEST_F(ParticleTest, ParticlesInTheEffectsOwnSpaceGoWhereItGoesAndWorldOnesStay) {
  ParticleEffect& world = Make({0, 0, 0}, false);
  ParticleEffect& local = Make({0, 0, 0}, true);
  world.BurstAt({1, 2, 3});
  local.BurstAt({1, 2, 3});
  EXPECT_EQ(local.Particles()[0].position, (Vec3{1, 2, 3}));
  for (ParticleEffect* fx : {&world, &local}) fx->Owner().transform.SetLocalPosition({10, 0, 0});
  EXPECT_EQ(world.Particles()[0].position, (Vec3{1, 2, 3}));
  EXPECT_EQ(local.Particles()[0].position, (Vec3{11, 2, 3}));
  // A burst does not start an emission: with nothing left, the effect is done.
  EXPECT_TRUE(local.IsPlaying());
  local.Clear();
  EXPECT_FALSE(local.IsPlaying());
}

// A waiting effect leaves the frame's updates, and playing or a burst brings it back: it still
// flies and ends as before.
TEST_F(ParticleTest, AWaitingEffectIsNotUpdatedUntilItPlaysAgain) {
  ParticleEffect& fx = Make({0, 0, 0}, false);
  const std::size_t withIt = scene().UpdaterCount();
  Seconds(0.1);
  EXPECT_EQ(scene().UpdaterCount(), withIt - 1) << "nothing to do: out of the updates";
  fx.Play();
  EXPECT_EQ(scene().UpdaterCount(), withIt);
  Seconds(0.2);
  EXPECT_EQ(fx.Particles().size(), 20u) << "aged in the updates";
  Seconds(1);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(scene().UpdaterCount(), withIt - 1);
  fx.BurstAt({1, 0, 0});
  EXPECT_EQ(scene().UpdaterCount(), withIt);
  EXPECT_TRUE(fx.IsPlaying());
  Seconds(1);
  EXPECT_FALSE(fx.IsPlaying()) << "a burst ends too";
}

}  // namespace
