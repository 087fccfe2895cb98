#include <gtest/gtest.h>

#include "engine/frame.h"
#include "engine/settings.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"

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

TEST_F(FrameContract, EveryPassClearsDrawsAndPresents) {
  GfxCreateObject();
  GfxCreateDevice(0, 640, 480, 32);
  GfxClearRecordedCalls();
  gLastFrameTick = 0;
  SetHandClockMs(100);
  if (BeginFrame()) {
    BeginUpdateStep();
    EndUpdateStep();
  }
  FinishFrame();
  const std::vector<std::string> expected = {"Clear", "BeginScene", "EndScene", "Present"};
  EXPECT_EQ(GfxRecordedCalls(), expected);
  GfxReleaseDevice();
  GfxReleaseObject();
}

}  // namespace
