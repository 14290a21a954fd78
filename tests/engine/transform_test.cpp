// The world values an object keeps between frames: after every kind of change (a local value of
// the object or of an ancestor, a new parent, a world position set) they are exactly what the
// plain product of translation, rotation and scale up the parent chain gives.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// The rotation as three separate turns multiplied together: z first, then x, then y.
Mat4 Turns(Vec3 degrees) {
  const float x = degrees.x * kDegToRad, y = degrees.y * kDegToRad, z = degrees.z * kDegToRad;
  Mat4 rx, ry, rz;
  rx.At(1, 1) = std::cos(x), rx.At(1, 2) = -std::sin(x), rx.At(2, 1) = std::sin(x), rx.At(2, 2) = std::cos(x);
  ry.At(0, 0) = std::cos(y), ry.At(0, 2) = std::sin(y), ry.At(2, 0) = -std::sin(y), ry.At(2, 2) = std::cos(y);
  rz.At(0, 0) = std::cos(z), rz.At(0, 1) = -std::sin(z), rz.At(1, 0) = std::sin(z), rz.At(1, 1) = std::cos(z);
  return ry * rx * rz;
}

// Computed afresh from the local values, nothing kept.
Mat4 DirectWorld(const SceneObject& o) {
  const Transform& t = o.transform;
  const Mat4 local = Mat4::Translation(t.LocalPosition()) * Turns(t.LocalEulerAngles()) * Mat4::Scale(t.LocalScale());
  return o.Parent() ? DirectWorld(*o.Parent()) * local : local;
}
float DirectYaw(const SceneObject& o) {
  return WrapDegrees(o.transform.LocalEulerAngles().y + (o.Parent() ? DirectYaw(*o.Parent()) : 0));
}
Vec3 DirectScale(const SceneObject& o) {
  return o.Parent() ? DirectScale(*o.Parent()).Scaled(o.transform.LocalScale()) : o.transform.LocalScale();
}

void ExpectSameMatrix(const Mat4& kept, const Mat4& direct, const std::string& what) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kept.m[i], direct.m[i]) << what << ", element " << i;
}

// Every world value of `o` against the direct computation, to the last bit.
void ExpectMatchesDirect(const SceneObject& o) {
  const Mat4 direct = DirectWorld(o);
  ExpectSameMatrix(o.WorldMatrix(), direct, o.Path() + " world");
  ExpectSameMatrix(o.WorldToLocalMatrix(), direct.InverseAffine(), o.Path() + " inverse");
  EXPECT_EQ(o.WorldPosition(), direct.TranslationPart()) << o.Path();
  EXPECT_EQ(o.WorldYaw(), DirectYaw(o)) << o.Path();
  EXPECT_EQ(o.LossyScale(), DirectScale(o)) << o.Path();
}

// Two roots: A > B > C > D with E beside B, and F > G. Every object turned about all three
// axes, moved and scaled unevenly, so that no product has a trivial factor.
struct Tree {
  SceneObject *a, *b, *c, *d, *e, *f, *g;
  std::vector<SceneObject*> all;

  explicit Tree(Scene& scene) {
    a = &scene.CreateObject("A");
    b = &a->CreateChild("B");
    c = &b->CreateChild("C");
    d = &c->CreateChild("D");
    e = &a->CreateChild("E");
    f = &scene.CreateObject("F");
    g = &f->CreateChild("G");
    all = {a, b, c, d, e, f, g};
    float k = 1;
    for (SceneObject* o : all) {
      o->transform.SetLocalPosition({1.5f * k, -0.75f + k, 2.25f - k});
      o->transform.SetLocalEulerAngles({10 * k, 37 * k - 20, -15 + 4 * k});
      o->transform.SetLocalScale({1 + 0.1f * k, 0.8f + 0.05f * k, 1.3f - 0.07f * k});
      k += 1;
    }
  }

  // Reads every world value, so that a change made next has a kept value to invalidate.
  void ReadAll() const {
    for (SceneObject* o : all) {
      (void)o->WorldMatrix();
      (void)o->WorldToLocalMatrix();
    }
  }
  void ExpectAllMatchDirect() const {
    for (SceneObject* o : all) ExpectMatchesDirect(*o);
  }
};

class TransformCache : public testing_support::SceneTest {
 protected:
  Tree tree{scene()};
};

struct Change {
  const char* name;
  std::function<void(Tree&)> apply;
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class TransformChanges : public TransformCache, public ::testing::WithParamInterface<Change> {};

TEST_P(TransformChanges, KeptWorldValuesMatchTheDirectProduct) {
  tree.ReadAll();
  GetParam().apply(tree);
  tree.ExpectAllMatchDirect();
  // A second change after the first one has been read.
  tree.ReadAll();
  tree.a->transform.SetLocalPosition({-3, 4, 0.5f});
  tree.f->transform.SetLocalYaw(-123);
  tree.ExpectAllMatchDirect();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformChanges,
    ::testing::Values(
        Change{"Nothing", [](Tree&) {}},
        Change{"RootMoved", [](Tree& t) { t.a->transform.SetLocalPosition({7, -2, 3}); }},
        Change{"RootTurned", [](Tree& t) { t.a->transform.SetLocalEulerAngles({-25, 140, 33}); }},
        Change{"RootYawOnly", [](Tree& t) { t.a->transform.SetLocalYaw(271); }},
        Change{"MiddleScaled", [](Tree& t) { t.b->transform.SetLocalScale({2, 0.5f, 3}); }},
        Change{"LeafTurned", [](Tree& t) { t.d->transform.SetLocalEulerAngles({5, 6, 7}); }},
        Change{"SameValueSetAgain",
               [](Tree& t) { t.b->transform.SetLocalPosition(t.b->transform.LocalPosition()); }},
        Change{"ParentAndChildChangedBetweenReads",
               [](Tree& t) {
                 t.d->transform.SetLocalPosition({0, 9, 0});
                 t.b->transform.SetLocalYaw(45);
               }},
        Change{"ReparentedKeepingLocal", [](Tree& t) { t.c->SetParent(t.g, false); }},
        Change{"ReparentedKeepingWorld", [](Tree& t) { t.c->SetParent(t.g, true); }},
        Change{"BecameARoot", [](Tree& t) { t.c->SetParent(nullptr); }},
        Change{"MovedUnderADeepCousin", [](Tree& t) { t.e->SetParent(t.d, false); }},
        Change{"NewParentMovedAfterReparenting",
               [](Tree& t) {
                 t.c->SetParent(t.g, false);
                 (void)t.d->WorldMatrix();
                 t.f->transform.SetLocalEulerAngles({12, -80, 4});
               }},
        Change{"OldParentMovedAfterReparenting",
               [](Tree& t) {
                 t.c->SetParent(t.g, false);
                 (void)t.d->WorldMatrix();
                 t.b->transform.SetLocalPosition({100, 100, 100});
               }},
        Change{"WorldPositionSet", [](Tree& t) { t.d->SetWorldPosition({4, 5, -6}); }},
        Change{"ChildCreatedUnderAKeptParent",
               [](Tree& t) {
                 SceneObject& h = t.d->CreateChild("H");
                 h.transform.SetLocalPosition({1, 1, 1});
                 t.all.push_back(&h);
                 (void)h.WorldMatrix();
               }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(TransformCache, DeepChainFollowsItsRoot) {
  SceneObject* leaf = tree.d;
  for (int i = 0; i < 24; ++i) {
    leaf = &leaf->CreateChild("L" + std::to_string(i));
    leaf->transform.SetLocalPosition({0.5f, 0.25f * static_cast<float>(i % 3), -0.5f});
    leaf->transform.SetLocalEulerAngles({3, 15, -2});
    leaf->transform.SetLocalScale({1.01f, 0.99f, 1});
  }
  ExpectMatchesDirect(*leaf);
  tree.a->transform.SetLocalEulerAngles({1, 2, 3});
  ExpectMatchesDirect(*leaf);
  tree.c->transform.SetLocalScale({0.5f, 0.5f, 0.5f});
  ExpectMatchesDirect(*leaf);
}

// SetParent with worldPositionStays: under parents that only turn about the vertical axis and
// scale evenly, the world position, yaw and scale are kept; the matrices stay exact either way.
struct Reparent {
  const char* name;
  Vec3 oldParentAngles, newParentAngles;
  float oldParentScale, newParentScale;
  bool toRoot;
};
void PrintTo(const Reparent& r, std::ostream* os) { *os << r.name; }

class ReparentKeepingWorld : public testing_support::SceneTest, public ::testing::WithParamInterface<Reparent> {};

TEST_P(ReparentKeepingWorld, WorldPlacementKeptAndMatricesExact) {
  const Reparent& r = GetParam();
  SceneObject& from = scene().CreateObject("From");
  from.transform.SetLocalPosition({3, 1, -2});
  from.transform.SetLocalEulerAngles(r.oldParentAngles);
  from.transform.SetLocalScale(Vec3::One() * r.oldParentScale);
  SceneObject& to = scene().CreateObject("To");
  to.transform.SetLocalPosition({-4, 0.5f, 6});
  to.transform.SetLocalEulerAngles(r.newParentAngles);
  to.transform.SetLocalScale(Vec3::One() * r.newParentScale);
  SceneObject& deepTo = to.CreateChild("Deep").CreateChild("Deeper");
  deepTo.transform.SetLocalPosition({1, 2, 3});
  SceneObject& moved = from.CreateChild("Moved");
  moved.transform.SetLocalPosition({2, 0, 1});
  moved.transform.SetLocalYaw(30);
  SceneObject& child = moved.CreateChild("Child");
  child.transform.SetLocalPosition({0, 1, 0});

  const Vec3 position = moved.WorldPosition(), childPosition = child.WorldPosition();
  const float yaw = moved.WorldYaw();
  const Vec3 scale = moved.LossyScale();
  moved.SetParent(r.toRoot ? nullptr : &deepTo, true);

  EXPECT_NEAR(Distance(moved.WorldPosition(), position), 0, 1e-4f);
  EXPECT_NEAR(Distance(child.WorldPosition(), childPosition), 0, 1e-4f);
  EXPECT_NEAR(std::remainder(moved.WorldYaw() - yaw, 360.0f), 0, 1e-3f);
  EXPECT_NEAR(Distance(moved.LossyScale(), scale), 0, 1e-5f);
  ExpectMatchesDirect(moved);
  ExpectMatchesDirect(child);
  // The old parent no longer moves it; the new one does.
  from.transform.SetLocalPosition({50, 50, 50});
  to.transform.SetLocalYaw(r.newParentAngles.y + 90);
  ExpectMatchesDirect(moved);
  ExpectMatchesDirect(child);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReparentKeepingWorld,
    ::testing::Values(Reparent{"PlainToPlain", {}, {}, 1, 1, false},
                      Reparent{"TurnedToTurned", {0, 40, 0}, {0, -110, 0}, 1, 1, false},
                      Reparent{"ScaledToScaled", {}, {}, 2, 0.5f, false},
                      Reparent{"TurnedAndScaledToTurnedAndScaled", {0, 200, 0}, {0, 75, 0}, 1.5f, 3, false},
                      Reparent{"TurnedAndScaledToRoot", {0, 135, 0}, {}, 2.5f, 1, true}),
    [](const ::testing::TestParamInfo<Reparent>& info) { return std::string(info.param.name); });

}  // namespace
