// The test groups: drawn about evenly, kept through saves, and deciding which group-only
// objects are present and the analytics dimension.
#include <gtest/gtest.h>

#include "common/scene_fixture.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "engine/scene/scene_object.h"
#include "scene/ab_test_store.h"
#include "services/analytics.h"

using namespace cobbleton;
using Group = ABTestManager::Group;

namespace {

// Builds the manager with the scene's own helper, so the save store sits on the same object as the
// manager and Store() can fetch it from the owner. The manager pointer is not owned here.
class ABTestManagerTest : public testing_support::SceneTest {
 protected:
  void SetUp() override { manager = &CreateABTestManager(scene()); }
  ABTestStore& Store() { return *manager->Owner().GetComponent<ABTestStore>(); }
  // The object is switched on or off before the marker is added, so a marker on an inactive object
  // joins the scene while that object is already off.
  ABObject& Marked(const char* name, Group g, bool activeAtFirst) {
    engine::SceneObject& o = scene().CreateObject(name);
    o.SetActive(activeAtFirst);
    auto& marker = o.AddComponent<ABObject>();
    marker.ObjectGroup = g;
    return marker;
  }
  ABTestManager* manager = nullptr;
};

TEST_F(ABTestManagerTest, GroupsAreDrawnAboutEvenlyOverManySeeds) {
  int b = 0;
  constexpr int kSeeds = 2000;
  for (int seed = 0; seed < kSeeds; ++seed) {
    engine::Random random(static_cast<std::uint64_t>(seed));
    // The same manager draws again for each seed, so a draw must replace the group held from the
    // one before.
    manager->DrawGroup(random);
    ASSERT_TRUE(manager->CurrentGroup() == Group::A || manager->CurrentGroup() == Group::B);
    b += manager->CurrentGroup() == Group::B ? 1 : 0;
  }
  // Binomial(2000, 0.5): a spread of 4.5 standard deviations either side.
  EXPECT_GT(b, 900);
  // The standard deviation is the root of 2000 * 0.5 * 0.5, about 22.4, and 4.5 of them are about
  // 100, which gives 900 to 1100. The seeds are fixed at 0 to 1999, so the count does not vary
  // from run to run.
  EXPECT_LT(b, 1100);
}

TEST_F(ABTestManagerTest, AFreshGameDrawsAGroupThatEveryLaterLoadKeeps) {
  Store().LoadDefault();
  const Group drawn = manager->CurrentGroup();
  EXPECT_EQ(Analytics::CustomDimension01(), ABTestManager::GroupName(drawn));
  SaveTable table;
  Store().Save(SaveDataWrapper(table));
  for (int start = 0; start < 5; ++start) {
    // Whatever an earlier scene left, the saved group comes back.
    manager->group = drawn == Group::A ? Group::B : Group::A;
    // The group was just set to the opposite one, so only a load that really writes the saved
    // value can pass.
    Store().Load(LoadDataWrapper(table));
    EXPECT_EQ(manager->CurrentGroup(), drawn);
    // Saving into the same table carries any drift caused by a load into the next round.
    Store().Save(SaveDataWrapper(table));
  }
  // The group is stored as a 32-bit integer; std::get throws if the table holds another type under
  // the tag.
  EXPECT_EQ(std::get<std::int32_t>(*table.Get("ABGroup")), static_cast<int>(drawn));
}

TEST_F(ABTestManagerTest, GroupOnlyObjectsFollowTheGroupAlsoWhenInactiveAtFirst) {
  ABObject& forA = Marked("ForA", Group::A, false);
  ABObject& forB = Marked("ForB", Group::B, false);
  ABObject& forBShown = Marked("ForBShown", Group::B, true);
  // Number 0 is group A and 1 is group B. ForA starts switched off and must come on, so the
  // manager has to reach markers on inactive objects too.
  manager->LoadGroup(0);
  EXPECT_TRUE(forA.Owner().ActiveSelf());
  EXPECT_FALSE(forB.Owner().ActiveSelf());
  EXPECT_FALSE(forBShown.Owner().ActiveSelf());
  EXPECT_EQ(Analytics::CustomDimension01(), "A");
  manager->LoadGroup(1);
  EXPECT_FALSE(forA.Owner().ActiveSelf());
  EXPECT_TRUE(forB.Owner().ActiveSelf());
  EXPECT_TRUE(forBShown.Owner().ActiveSelf());
  EXPECT_EQ(Analytics::CustomDimension01(), "B");
}

TEST_F(ABTestManagerTest, ASavedGroupOutsideAAndBHidesEveryGroupObjectAndIsKeptAsWritten) {
  ABObject& forA = Marked("ForA", Group::A, true);
  ABObject& forB = Marked("ForB", Group::B, true);
  SaveTable table;
  // 5 matches neither marker, so both objects go off, and the dimension shows the bare number
  // since there is no group name for it.
  SaveDataWrapper(table).Add("ABGroup", 5);
  Store().Load(LoadDataWrapper(table));
  EXPECT_FALSE(forA.Owner().ActiveSelf());
  EXPECT_FALSE(forB.Owner().ActiveSelf());
  EXPECT_NE(ABTestManager::Current(), Group::A) << "the site takes progression B for anything but A";
  EXPECT_EQ(Analytics::CustomDimension01(), "5");
}

TEST_F(ABTestManagerTest, WithoutTheTagOrWithAnotherKindOfValueTheGroupStays) {
  // Starting from B makes a load that falls back to A visible in both cases below.
  manager->LoadGroup(1);
  SaveTable empty;
  Store().Load(LoadDataWrapper(empty));
  EXPECT_EQ(manager->CurrentGroup(), Group::B);
  SaveTable text;
  SaveDataWrapper(text).Add("ABGroup", std::string("A"));
  // The capture starts after the load from the empty table, so the message looked for belongs to
  // the value of the wrong type.
  engine::LogCapture log;
  Store().Load(LoadDataWrapper(text));
  EXPECT_EQ(manager->CurrentGroup(), Group::B);
  EXPECT_TRUE(log.Contains("ABGroup"));
}

}  // namespace
