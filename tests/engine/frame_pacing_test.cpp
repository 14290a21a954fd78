// The window's pacing: the battery saver halves the frame rate by sleeping longer, an unseen
// window is stepped but never drawn, a minimised one is neither, and counted runs never wait.
#include <gtest/gtest.h>

#include "engine/time/frame_pacing.h"

using engine::FramePacing;
using engine::FramePlan;
using engine::FrameState;

namespace {

class FramePacingTest : public ::testing::Test {
 protected:
  // The saver flag is static and outlives a test, so one left on would change the waits expected
  // by whichever test runs next.
  void TearDown() override { FramePacing::batterySaver = false; }
  // The other fields keep their defaults, which the first test counts on to mean a window that is
  // both stepped and drawn.
  static FrameState After(double spent) {
    FrameState s;
    s.spentSeconds = spent;
    return s;
  }
};

TEST_F(FramePacingTest, TheBatterySaverAsksTheLoopToWaitOutAThirtiethOfASecond) {
  const FramePlan usual = FramePacing::Plan(After(0.004));
  EXPECT_TRUE(usual.step && usual.draw);
  // The wait is what is left of the frame: 16.67 ms less the 4 ms spent leaves about 12.67 ms.
  // With the saver on, the same work leaves 33.33 - 4, about 29.33 ms.
  EXPECT_NEAR(usual.waitSeconds, 1.0 / 60 - 0.004, 1e-9);
  FramePacing::batterySaver = true;
  const FramePlan saving = FramePacing::Plan(After(0.004));
  EXPECT_TRUE(saving.step && saving.draw);
  EXPECT_NEAR(saving.waitSeconds, 1.0 / 30 - 0.004, 1e-9);
  // Here 50 ms are spent against a 33.3 ms frame, so the remainder is negative and has to come out
  // as exactly 0.
  EXPECT_EQ(FramePacing::Plan(After(0.05)).waitSeconds, 0) << "a slow frame is not made slower";
}

TEST_F(FramePacingTest, AnUnseenWindowStepsWithoutDrawingAndAMinimisedOneOnlyWaits) {
  const struct {
    const char* name;
    bool hidden, minimised, fixedStep;
    bool step, draw;
    double wait;
  } cases[] = {
      {"shown", false, false, false, true, true, 1.0 / 60},
      {"hidden", true, false, false, true, false, 0.1},
      {"minimised", false, true, false, false, false, 0.1},
      {"hidden and minimised", true, true, false, false, false, 0.1},
      {"counted run", true, false, true, true, true, 0},
  };
  for (bool saver : {false, true}) {
    FramePacing::batterySaver = saver;
    for (const auto& c : cases) {
      FrameState s;
      s.hidden = c.hidden;
      s.minimised = c.minimised;
      s.fixedStep = c.fixedStep;
      const FramePlan plan = FramePacing::Plan(s);
      // The saver changes just the shown window's wait: 1/60 lies between 0 and 0.05 and becomes
      // 1/30, while the 0.1 s waits and the counted run's 0 stay as listed.
      const double wait = saver && c.wait > 0 && c.wait < 0.05 ? 1.0 / 30 : c.wait;
      EXPECT_EQ(plan.step, c.step) << c.name << (saver ? " with the saver" : "");
      EXPECT_EQ(plan.draw, c.draw) << c.name << (saver ? " with the saver" : "");
      EXPECT_NEAR(plan.waitSeconds, wait, 1e-9) << c.name << (saver ? " with the saver" : "");
    }
  }
}

}  // namespace
