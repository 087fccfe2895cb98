#include <gtest/gtest.h>

#include "engine/frame.h"
#include "engine/settings.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "engine/gfx_fixture.h"

namespace {

class FrameContract : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformInit(PlatformBackend::Null);
    SetHandClock(true, 0);
    gMsPerFrame = 20;
  }
  void TearDown() override {
    SetHandClock(false);
    PlatformShutdown();
  }
};

TEST_F(FrameContract, OneUpdateStepPerCallAndNoCatchingUp) {
  gLastFrameTick = 1000;
  SetHandClockMs(1075);   // 75 ms late: still only one step
  EXPECT_TRUE(BeginFrame());
  EXPECT_EQ(gLastFrameTick, 1075u);
  EXPECT_FALSE(BeginFrame());
  SetHandClockMs(1094);
  EXPECT_FALSE(BeginFrame());   // the schedule restarts from the late step
  SetHandClockMs(1095);
  EXPECT_TRUE(BeginFrame());
}

// World time at one step per 20 ms whatever the display's rate: frames come at whole
// milliseconds of the rate (16, 17, 17 ms at 60 Hz) for a minute of game. At 30 Hz a frame
// comes every 33 or 34 ms and the gate runs one step a frame at most: 30 steps a second.
TEST_F(FrameContract, StepsKeepToTheirRateWhateverTheFrameRate) {
  struct Case {
    uint32_t hz;
    uint32_t expectedSteps;
  };
  for (const Case c : {Case{60, 3000}, Case{144, 3000}, Case{75, 3000}, Case{50, 3000}, Case{30, 1800}}) {
    SCOPED_TRACE(c.hz);
    const uint32_t start = 5000;
    gLastFrameTick = 0;   // as a state's entry leaves it
    uint32_t steps = 0;
    for (uint64_t frame = 0; frame < 60ull * c.hz; ++frame) {
      SetHandClockMs(start + static_cast<uint32_t>(frame * 1000 / c.hz));
      if (BeginFrame()) ++steps;
    }
    EXPECT_NEAR(steps, c.expectedSteps, c.expectedSteps / 100.0);
  }
}

// Across the wrap of the clock the schedule holds at 60 Hz, step for step.
TEST_F(FrameContract, StepRateHoldsAcrossTheClockWrap) {
  const uint32_t start = 0xFFFFFFFFu - 500;
  gLastFrameTick = 0;
  uint32_t steps = 0;
  for (uint32_t frame = 0; frame < 60; ++frame) {   // one second, the wrap half-way through
    SetHandClockMs(start + frame * 1000 / 60);
    if (BeginFrame()) ++steps;
  }
  EXPECT_NEAR(steps, 50, 1);
}

// A frame that keeps to the schedule but comes a little late does not make the next step late.
TEST_F(FrameContract, AStepThatComesLateByLessThanAStepKeepsTheSchedule) {
  gLastFrameTick = 1000;
  SetHandClockMs(1033);   // due at 1020
  EXPECT_TRUE(BeginFrame());
  EXPECT_EQ(gLastFrameTick, 1020u);
  SetHandClockMs(1040);
  EXPECT_TRUE(BeginFrame());
  EXPECT_EQ(gLastFrameTick, 1040u);
}

TEST_F(FrameContract, ZeroMsPerFrameStepsOnEveryPass) {
  gMsPerFrame = 0;
  gLastFrameTick = 500;
  SetHandClockMs(500);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(BeginFrame());
}

TEST_F(FrameContract, ClockWrapPastTwoToThe32DoesNotStopUpdates) {
  gLastFrameTick = 0xFFFFFFF0u;
  SetHandClockMs(0x00000004u);   // 20 ms later, across the wrap
  EXPECT_TRUE(BeginFrame());
  EXPECT_EQ(gLastFrameTick, 4u);
}

TEST_F(FrameContract, EntryZeroingTheTickMakesTheFirstCallStep) {
  SetHandClockMs(123456);
  gLastFrameTick = 0;
  EXPECT_TRUE(BeginFrame());
  EXPECT_FALSE(BeginFrame());
}

class FrameDrawing : public GfxTest {};

TEST_F(FrameDrawing, EveryPassClearsDrawsAndPresents) {
  BringUp();
  SetHandClock(true, 0);
  gMsPerFrame = 20;
  for (int pass = 0; pass < 3; ++pass) {   // with and without an update step, the same frame
    SetHandClockMs(100 + pass * 7);
    if (BeginFrame()) {
      BeginUpdateStep();
      EndUpdateStep();
    }
    FinishFrame();
  }
  SetHandClock(false);
  std::vector<GfxOp> frame;
  for (const GfxCall& c : GfxCalls())
    if (c.op == GfxOp::Clear || c.op == GfxOp::BeginScene || c.op == GfxOp::EndScene || c.op == GfxOp::Present)
      frame.push_back(c.op);
  const std::vector<GfxOp> one = {GfxOp::Clear, GfxOp::BeginScene, GfxOp::EndScene, GfxOp::Present};
  std::vector<GfxOp> expected;
  for (int pass = 0; pass < 3; ++pass) expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(frame, expected);
}

// A state with a scene of its own draws it in place of the main list, once a pass, after the
// music and before the present; the frame opens no scene around it.
TEST_F(FrameDrawing, AStatesOwnSceneTakesThePlaceOfTheMainList) {
  BringUp();
  static int sScenes;
  sScenes = 0;
  GfxClearCalls();
  FinishFrame([] {
    ++sScenes;
    GfxBeginScene();
    GfxEndScene();
    GfxBeginScene();
    GfxEndScene();
  });
  EXPECT_EQ(sScenes, 1);
  std::vector<GfxOp> frame;
  for (const GfxCall& c : GfxCalls())
    if (c.op == GfxOp::BeginScene || c.op == GfxOp::EndScene || c.op == GfxOp::Present) frame.push_back(c.op);
  const std::vector<GfxOp> expected = {GfxOp::BeginScene, GfxOp::EndScene, GfxOp::BeginScene, GfxOp::EndScene,
                                       GfxOp::Present};
  EXPECT_EQ(frame, expected);
}

}  // namespace
