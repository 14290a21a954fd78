/*
 * Checks a pool that keeps inactive copies of a template in a live scene, hands them out by name
 * and takes them back. Tests build the pool through the fixture and then follow the count of
 * spares, the parent and the active state of each object. When no usable spare is left the pool
 * grows by a fresh copy, which can be told from a spare by its parent: a spare is detached when
 * handed out, a fresh copy stays under the pool.
 */
#include <gtest/gtest.h>

#include "common/scene_fixture.h"
#include "engine/core/log.h"
#include "frame/object_pool.h"

using namespace cobbleton;
using engine::SceneObject;

namespace {

// Holds nothing; finding it on a copy proves that the template's build function ran for that copy.
class Marker : public engine::Component {};

class PoolTest : public testing_support::SceneTest {
 protected:
  // Call once per test: it overwrites poolObject, and a second pool in the scene removes itself.
  ObjectPool& MakePool(int amount) {
    engine::Template tpl{"Spark", [](SceneObject& o) { o.AddComponent<Marker>(); }, true};
    poolObject = &CreateObjectPool(scene(), {PoolableObject{"Spark", amount, tpl}});
    return *poolObject->GetComponent<ObjectPool>();
  }
  SceneObject* poolObject = nullptr;
};

TEST_F(PoolTest, StartsWithTheCountedCopiesInactiveUnderThePool) {
  ObjectPool& pool = MakePool(3);
  EXPECT_EQ(ObjectPool::Instance(), &pool);
  EXPECT_EQ(pool.AvailableCount("Spark"), 3u);
  ASSERT_EQ(poolObject->ChildCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(poolObject->Child(i)->Name(), "Spark");
    EXPECT_FALSE(poolObject->Child(i)->ActiveSelf());
    EXPECT_NE(poolObject->Child(i)->GetComponent<Marker>(), nullptr);
  }
}

TEST_F(PoolTest, SparesAreDetachedAndAGrownCopyStaysUnderThePoolUntilReturned) {
  ObjectPool& pool = MakePool(2);
  SceneObject* a = pool.GetFromPool("Spark");
  SceneObject* b = pool.GetFromPool("Spark");
  // Two spares serve the first two requests, so this third one makes the pool grow.
  SceneObject* c = pool.GetFromPool("Spark");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(c->Parent(), poolObject);
  for (SceneObject* o : {a, b, c}) EXPECT_TRUE(o->ActiveInHierarchy());
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);

  for (SceneObject* o : {a, b, c}) pool.ReturnToPool(*o);
  // The grown copy is filed like the others, so the pool now has three spares where it started
  // with two.
  EXPECT_EQ(pool.AvailableCount("Spark"), 3u);
  for (SceneObject* o : {a, b, c}) {
    EXPECT_EQ(o->Parent(), poolObject);
    EXPECT_FALSE(o->ActiveSelf());
  }
  // First returned, first handed out.
  EXPECT_EQ(pool.GetFromPool("Spark"), a);
}

TEST_F(PoolTest, ReturningWithoutChangingParentLeavesTheObjectWhereItIs) {
  ObjectPool& pool = MakePool(1);
  SceneObject& site = scene().CreateObject("Site");
  SceneObject* spark = pool.GetFromPool("Spark");
  spark->SetParent(&site);
  pool.ReturnToPool(*spark, false);
  EXPECT_EQ(spark->Parent(), &site);
  EXPECT_FALSE(spark->ActiveSelf());
  // Keeping the parent does not keep the object out of the spares; it can be handed out from where
  // it stands.
  EXPECT_EQ(pool.AvailableCount("Spark"), 1u);
}

TEST_F(PoolTest, ASpareDestroyedElsewhereIsReplacedByAFreshCopy) {
  ObjectPool& pool = MakePool(1);
  SceneObject& site = scene().CreateObject("Site");
  SceneObject* spark = pool.GetFromPool("Spark");
  spark->SetParent(&site);
  pool.ReturnToPool(*spark, false);
  // Destroying the site takes the spark below it along while the pool still lists it. After the
  // next frame `spark` dangles, so only the fresh copy is looked at.
  scene().Destroy(site);
  Frames(1);

  SceneObject* fresh = pool.GetFromPool("Spark");
  ASSERT_NE(fresh, nullptr);
  // Being under the pool marks it as a newly made copy; a spare would have been detached.
  EXPECT_EQ(fresh->Parent(), poolObject);
  EXPECT_TRUE(fresh->ActiveInHierarchy());
}

TEST_F(PoolTest, AnUnknownNameLogsAndGivesNothing) {
  ObjectPool& pool = MakePool(1);
  engine::LogCapture log;
  EXPECT_EQ(pool.GetFromPool("Fireworks"), nullptr);
  EXPECT_TRUE(log.Contains("Object does not exist"));
}

TEST_F(PoolTest, AnObjectReturnedTwiceIsHandedOutOnce) {
  ObjectPool& pool = MakePool(1);
  SceneObject* spark = pool.GetFromPool("Spark");
  pool.ReturnToPool(*spark);
  pool.ReturnToPool(*spark);
  // The second return is ignored. Filed twice, the same object would go to two holders at once.
  EXPECT_EQ(pool.AvailableCount("Spark"), 1u);
  EXPECT_EQ(pool.GetFromPool("Spark"), spark);
  // The single spare is out, so this request gets a newly made copy.
  EXPECT_NE(pool.GetFromPool("Spark"), spark);
}

// The counterpart of the double return: handing an object out must clear whatever marks it as
// filed. If it did not, the return in round 1 would be taken for a duplicate and the count would
// be 0.
TEST_F(PoolTest, AnObjectHandedOutAgainIsFiledAgainWhenReturned) {
  ObjectPool& pool = MakePool(1);
  SceneObject* spark = pool.GetFromPool("Spark");
  for (int round = 0; round < 3; ++round) {
    pool.ReturnToPool(*spark);
    EXPECT_EQ(pool.AvailableCount("Spark"), 1u);
    EXPECT_EQ(pool.GetFromPool("Spark"), spark) << "round " << round;
  }
}

TEST_F(PoolTest, ASecondPoolRemovesItself) {
  ObjectPool& first = MakePool(1);
  SceneObject& second = CreateObjectPool(scene(), {});
  Frames(1);
  EXPECT_EQ(ObjectPool::Instance(), &first);
  // Just the component goes; the scene object that carried it remains and can still be asked.
  EXPECT_EQ(second.GetComponent<ObjectPool>(), nullptr);
}

}  // namespace
