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

}  // namespace
