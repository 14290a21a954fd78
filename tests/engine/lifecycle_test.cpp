/*
 * Drives a scene frame by frame and compares the callbacks its components report with an exact
 * expected sequence. Probe components write to one shared journal, which is emptied before each
 * test and often again midway, so that an assertion sees just the events since then. Destruction
 * is deferred: a test calls Destroy, may check what still stands, and has to run a frame before it
 * checks what has gone. The rest covers weak references, the single-instance slot, lookup by type
 * and path, scene order and destruction in bulk.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "common/scene_fixture.h"
#include "engine/core/single_instance.h"

using namespace engine;

namespace {

// Kept outside the components so that OnDisable and OnDestroy lines can still be read after the
// probe that wrote them is gone.
std::vector<std::string> journal;

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) { WantsUpdate(); }

 protected:
  void Awake() override { journal.push_back(tag_ + ".Awake"); }
  void OnEnable() override { journal.push_back(tag_ + ".OnEnable"); }
  void Start() override { journal.push_back(tag_ + ".Start"); }
  // Just the first update is written down, so the expected journal does not depend on how many
  // frames a test runs.
  void Update() override {
    if (!updated_) journal.push_back(tag_ + ".Update");
    updated_ = true;
  }
  void OnDisable() override { journal.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(tag_ + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { journal.push_back(tag_ + (p ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { journal.push_back(tag_ + ".Quit"); }

 private:
  std::string tag_;
  bool updated_ = false;
};

class LifecycleTest : public testing_support::SceneTest {
 protected:
  void SetUp() override { journal.clear(); }
};

TEST_F(LifecycleTest, CallbacksRunInTheDocumentedOrder) {
  SceneObject& obj = scene().CreateObject("a");
  obj.AddComponent<Probe>("a");
  // Awake and OnEnable run inside AddComponent, before any frame; Start and Update wait for the
  // frame below.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  journal.clear();
  runtime.Pause();
  runtime.Resume();
  runtime.Quit();
  scene().Destroy(obj);
  // The three lines are Pause, Resume and Quit, which run at once inside their calls. OnDisable
  // and OnDestroy come with the next frame.
  EXPECT_EQ(journal.size(), 3u) << "destroy waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, StartComesBeforeAnyUpdateOfTheFirstFrame) {
  scene().CreateObject("a").AddComponent<Probe>("a");
  scene().CreateObject("b").AddComponent<Probe>("b");
  journal.clear();
  Frames(1);
  // Every Start is finished before the first Update, so an Update may rely on what another
  // object's Start has set up. Running each object through both in turn would give a.Start,
  // a.Update, b.Start, b.Update.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndSubtreesActivateParentFirst) {
  SceneObject& parent = scene().CreateObject("p");
  parent.SetActive(false);
  // Added to an object that is already inactive, so not even Awake runs, and the two frames below
  // must leave the journal empty.
  parent.AddComponent<Probe>("p");
  SceneObject& child = parent.CreateChild("c");
  child.AddComponent<Probe>("c");
  Frames(2);
  EXPECT_TRUE(journal.empty());
  parent.SetActive(true);
  // Activation runs inside SetActive, without a frame: the parent gets both its callbacks before
  // the child gets its first.
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  journal.clear();
  parent.SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(child.ActiveInHierarchy());
  // Switching the parent off leaves the child's own flag set; the child is inactive only through
  // its parent.
  EXPECT_TRUE(child.ActiveSelf());
}

TEST_F(LifecycleTest, DestroyedRefsReadEmpty) {
  SceneObject& obj = scene().CreateObject("a");
  Probe& probe = obj.AddComponent<Probe>("a");
  Ref<SceneObject> objRef(obj);
  Ref<Probe> probeRef(probe);
  // A reference converted to the base type must follow the same component and empty along with the
  // one it came from.
  Ref<Component> baseRef = probeRef;
  scene().Destroy(obj);
  EXPECT_TRUE(objRef) << "still there until the end of the frame";
  Frames(1);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(baseRef);
  EXPECT_EQ(probeRef.Get(), nullptr);
}

class Manager : public Component, public SingleInstance<Manager> {
 protected:
  // Keeps the result of the registration, so the test can tell the instance that took the slot
  // from the one refused.
  void Awake() override { registered = RegisterInstance(this); }

 public:
  bool registered = false;
};

TEST_F(LifecycleTest, ASecondInstanceRemovesItselfAndTheSlotEmptiesWithTheFirst) {
  Manager& first = scene().CreateObject("m1").AddComponent<Manager>();
  Manager& second = scene().CreateObject("m2").AddComponent<Manager>();
  EXPECT_TRUE(first.registered);
  EXPECT_FALSE(second.registered);
  // Taken while the second manager still exists, because the plain reference to it may not be used
  // after the frame that removes it.
  Ref<Manager> secondRef(second);
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(Manager::Instance(), &first);
  scene().Destroy(first.Owner());
  Frames(1);
  // Destroying the holder must clear the slot; otherwise Instance would hand out a pointer to a
  // destroyed component.
  EXPECT_EQ(Manager::Instance(), nullptr);
}

struct Marker : Component {};
struct OtherMarker : Component {};

TEST_F(LifecycleTest, FinderWalksRootsInOrderEachSubtreeDepthFirstIncludingInactive) {
  SceneObject& r1 = scene().CreateObject("r1");
  SceneObject& r1a = r1.CreateChild("r1a");
  SceneObject& r1a1 = r1a.CreateChild("r1a1");
  SceneObject& r1b = r1.CreateChild("r1b");
  SceneObject& r2 = scene().CreateObject("r2");
  // This also makes r1a1 inactive in the hierarchy, yet the searches below must still find it.
  r1a.SetActive(false);
  // Markers are added in an order unlike the hierarchy's, so a search that returned components in
  // order of creation would fail.
  for (SceneObject* o : {&r2, &r1b, &r1a1, &r1}) o->AddComponent<Marker>();
  r1a1.AddComponent<OtherMarker>();
  std::vector<std::string> names;
  for (Marker* m : scene().FindAllObjectsOfType<Marker>()) names.push_back(m->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"r1", "r1a1", "r1b", "r2"}));
  EXPECT_EQ(scene().FindObjectOfType<OtherMarker>()->Name(), "r1a1");
  EXPECT_EQ(r1a1.Path(), "r1/r1a/r1a1");
  EXPECT_EQ(scene().Find("r1/r1a/r1a1"), &r1a1);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, SceneOrderPutsAnObjectsComponentsBeforeItsChildren) {
  // The parent's marker is its second component, the child's its first.
  SceneObject& parent = scene().CreateObject("parent");
  parent.AddComponent<OtherMarker>();
  Marker& onParent = parent.AddComponent<Marker>();
  Marker& onChild = parent.CreateChild("child").AddComponent<Marker>();
  Marker& onSecondRoot = scene().CreateObject("second").AddComponent<Marker>();
  // Comparing positions within the owner alone would get this wrong: the parent's marker is at
  // index 1 and the child's at index 0.
  EXPECT_TRUE(Scene::InSceneOrder(onParent, onChild));
  EXPECT_FALSE(Scene::InSceneOrder(onChild, onParent));
  EXPECT_TRUE(Scene::InSceneOrder(onChild, onSecondRoot));
  // Nothing comes before itself, as a comparison used for sorting requires.
  EXPECT_FALSE(Scene::InSceneOrder(onParent, onParent));
}

// Destroying many children of one parent in a frame: each goes through its callbacks once, the
// others keep their order, and what went reads empty.
TEST_F(LifecycleTest, ManyChildrenDestroyedInOneFrameLeaveTheOthersInOrder) {
  SceneObject& parent = scene().CreateObject("parent");
  std::vector<Ref<SceneObject>> children;
  for (int i = 0; i < 300; ++i) {
    SceneObject& child = parent.CreateChild("c" + std::to_string(i));
    child.AddComponent<Probe>("c" + std::to_string(i));
    children.emplace_back(child);
  }
  // A grandchild goes before its parent in the same frame, and another parent with its child.
  children[7]->CreateChild("g7").AddComponent<Probe>("g7");
  // Held from before the destruction because g7 is queued on its own and then reached again
  // through its parent c7; its callbacks must still run once.
  SceneObject& g7 = *children[7]->Child(0);
  Frames(1);
  journal.clear();
  scene().Destroy(g7);
  // Multiples of 3 from 0 to 297 make 100 children. Since 7 is not among them, c7 below is one
  // more.
  for (int i = 0; i < 300; i += 3) scene().Destroy(*children[static_cast<std::size_t>(i)]);
  scene().Destroy(*children[7]);
  Frames(1);
  std::vector<std::string> left;
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) left.push_back(parent.Child(i)->Name());
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i)
    if (i % 3 != 0 && i != 7) expected.push_back("c" + std::to_string(i));
  EXPECT_EQ(left, expected);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(static_cast<bool>(children[static_cast<std::size_t>(i)]), i % 3 != 0 && i != 7) << i;
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "g7.OnDestroy"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c7.OnDestroy"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c3.OnDestroy"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c4.OnDestroy"), 0);
  // The 100 children plus c7 and g7 are 102 objects with two lines each, 204 in all. A callback
  // run twice or missed would change the total.
  EXPECT_EQ(journal.size(), 2u * (100 + 2)) << "an OnDisable and an OnDestroy for each that went";
  // Of 300 children 101 went, 100 by the loop and c7, which leaves 199; g7 was never a direct
  // child of the parent.
  EXPECT_EQ(scene().ObjectCount(), 1u + 199u) << "the parent and the children left";
}

// Many objects destroyed in a frame are freed over the next frames; from the end of their own
// frame on they hear no event and read as gone.
TEST_F(LifecycleTest, ManyDestroyedComponentsHearNoEventOnceTheirFrameEnds) {
  Event<> ping;
  int calls = 0;
  std::vector<Ref<Marker>> markers;
  for (int i = 0; i < 10000; ++i) {
    Marker& m = scene().CreateObject("listener").AddComponent<Marker>();
    // The subscription is made through the component, so it has to end with the component although
    // the event itself lives on.
    m.Subscribe(ping, [&calls] { ++calls; });
    markers.emplace_back(m);
  }
  ping.Raise();
  EXPECT_EQ(calls, 10000);
  for (auto& m : markers) scene().Destroy(m->Owner());
  Frames(1);
  calls = 0;
  ping.Raise();
  EXPECT_EQ(calls, 0);
  // The roots have left the scene already, even though freeing them takes further frames.
  EXPECT_EQ(scene().RootCount(), 0u);
  EXPECT_TRUE(std::none_of(markers.begin(), markers.end(), [](const Ref<Marker>& m) { return static_cast<bool>(m); }));
  Frames(5);  // the rest are freed
  // Raised once more after the freeing, to catch a listener that stayed in the event beyond its
  // component's memory.
  ping.Raise();
  EXPECT_EQ(calls, 0);
}

}  // namespace
