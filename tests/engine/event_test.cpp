/*
 * Exercises handler lists that change while they are being called. Add returns a token that Remove
 * takes, and a raise works on the handlers present when it began, minus those removed before their
 * turn. The tests record calls in a vector, so both the order and the absence of a call are
 * checked.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event.h"

using namespace engine;

TEST(Event, RaiseCallsASnapshotSoHandlersMayChangeTheListMeanwhile) {
  Event<int> ev;
  std::vector<int> calls;
  EventToken self = 0;
  // The token is captured by reference because Add returns it only after the lambda is built. The
  // handler goes on using its captures after removing itself, so the raise must keep it alive
  // until it returns.
  self = ev.Add([&](int v) {
    calls.push_back(1);
    ev.Remove(self);
    ev.Add([&](int) { calls.push_back(3); });
  });
  ev.Add([&](int v) { calls.push_back(v); });
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  // The first handler is gone by now and the one it added runs last, hence 2, then 3.
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST(Event, AHandlerRemovedDuringARaiseIsNotCalledLater) {
  Event<> ev;
  int second = 0;
  EventToken t2 = 0;
  ev.Add([&] { ev.Remove(t2); });
  t2 = ev.Add([&] { ++second; });
  ev.Raise();
  EXPECT_EQ(second, 0);
  ev.Clear();
  EXPECT_TRUE(ev.Empty());
}

TEST(ActionList, RemovingCodeListenersKeepsTheSceneBoundOnes) {
  ActionList list;
  std::vector<char> calls;
  list.AddSceneListener([&] { calls.push_back('s'); });
  list.AddListener([&] { calls.push_back('c'); });
  list.Invoke();
  list.RemoveCodeListeners();
  list.Invoke();
  EXPECT_EQ(calls, (std::vector<char>{'s', 'c', 's'}));
}

TEST(Event, ANestedRaiseMayRemoveHandlersTheOuterRaiseHasStillToCall) {
  Event<int> ev;
  std::vector<int> calls;
  EventToken last = 0;
  ev.Add([&](int depth) {
    calls.push_back(depth);
    if (depth == 0) {
      ev.Raise(1);
      ev.Remove(last);
    }
  });
  last = ev.Add([&](int depth) { calls.push_back(10 + depth); });
  ev.Raise(0);
  // The inner raise calls both; the outer one then skips the handler removed meanwhile.
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 11}));
  EXPECT_EQ(ev.Count(), 1u);
}

TEST(Event, RemovingManyHandlersKeepsTheOthersInOrderAndLetsGoOfEachAtOnce) {
  Event<> ev;
  std::vector<int> calls;
  std::vector<EventToken> tokens;
  // Each handler holds a copy of this pointer, so the use count shows when a removed handler's
  // captures are really destroyed.
  auto held = std::make_shared<int>(0);
  for (int i = 0; i < 12; ++i) tokens.push_back(ev.Add([&calls, i, held] { calls.push_back(i); }));
  // Every third from the back, then the first: the removed handlers' captures go at once.
  for (int i = 11; i >= 0; i -= 3) {
    const long before = held.use_count();
    ev.Remove(tokens[static_cast<std::size_t>(i)]);
    EXPECT_EQ(held.use_count(), before - 1) << "handler " << i;
  }
  ev.Remove(tokens[0]);
  ev.Remove(tokens[0]);  // twice: nothing more
  // Gone are 11, 8, 5, 2 and 0, which leaves 7 of the 12.
  EXPECT_EQ(ev.Count(), 7u);
  ev.Add([&calls] { calls.push_back(99); });
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 4, 6, 7, 9, 10, 99}));
  for (int i : {1, 3, 4, 6, 7, 9, 10}) ev.Remove(tokens[static_cast<std::size_t>(i)]);
  calls.clear();
  ev.Raise();
  EXPECT_EQ(calls, std::vector<int>{99});
  EXPECT_EQ(held.use_count(), 1);
}
