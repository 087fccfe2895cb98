// The null graphics device's recording: switched off it keeps nothing, and however long a run
// it never holds more than its limit, keeping the latest calls and counting the ones dropped.
#include <gtest/gtest.h>

#include "platform/graphics_device.h"
#include "platform/window.h"

namespace {

class NullRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformInit(PlatformBackend::Null);
    ResetNullDevice();
    GfxClearCalls();
  }
  void TearDown() override {
    GfxSetCallRecording(true);
    GfxClearCalls();
    GfxReleaseDevice();
    GfxReleaseObject();
    PlatformShutdown();
  }
  static bool BringUpDevice() {
    const GfxPresentParams params{640, 480, kFmtX8R8G8B8, kFmtD16};
    return GfxCreateObject() && GfxCreateDevice(0, kDevTypeHal, kCreateHardwareVertexProcessing, params);
  }
};

TEST_F(NullRecording, SwitchedOffKeepsNothingAndTheDeviceStillWorks) {
  ASSERT_TRUE(GfxCallRecording());
  ASSERT_TRUE(BringUpDevice());
  EXPECT_EQ(GfxCalls().size(), 1u);   // the device's creation
  GfxSetCallRecording(false);
  EXPECT_FALSE(GfxCallRecording());
  EXPECT_TRUE(GfxCalls().empty());    // switching off empties the recording
  GfxTexture* t = GfxCreateTexture(8, 1, 0, kFmtA8R8G8B8);
  ASSERT_NE(t, nullptr);
  uint8_t* bits = nullptr;
  uint32_t pitch = 0;
  EXPECT_TRUE(GfxLockTexture(t, &bits, &pitch));
  GfxUnlockTexture(t);
  const float c[4] = {1, 2, 3, 4};
  GfxSetVertexShaderConstantF(0, c, 1);
  GfxSetRenderState(kRsZEnable, 0);
  EXPECT_TRUE(GfxCalls().empty());
  EXPECT_EQ(GfxDroppedCallCount(), 0u);
  GfxReleaseTexture(t);
  // On again: calls are recorded from then on, refused ones too.
  GfxSetCallRecording(true);
  EXPECT_EQ(GfxCreateTexture(0, 1, 0, kFmtA8R8G8B8), nullptr);
  ASSERT_EQ(GfxCalls().size(), 1u);
  EXPECT_EQ(GfxCalls()[0].op, GfxOp::CreateTexture);
}

TEST_F(NullRecording, ALongRunIsBoundedAndKeepsTheLatestCalls) {
  ASSERT_TRUE(BringUpDevice());
  GfxClearCalls();
  const uint32_t total = static_cast<uint32_t>(kGfxRecordedCallLimit) * 2 + 1234;
  for (uint32_t i = 0; i < total; ++i) GfxSetRenderState(kRsZWriteEnable, i);
  EXPECT_LE(GfxCalls().size(), kGfxRecordedCallLimit);
  EXPECT_GE(GfxCalls().size(), kGfxRecordedCallLimit / 2);
  EXPECT_EQ(GfxCalls().size() + GfxDroppedCallCount(), total);
  // Oldest first, in order, ending with the last call made.
  EXPECT_EQ(GfxCalls().back().b, total - 1);
  EXPECT_EQ(GfxCalls().front().b, static_cast<uint32_t>(GfxDroppedCallCount()));
  GfxClearCalls();
  EXPECT_TRUE(GfxCalls().empty());
  EXPECT_EQ(GfxDroppedCallCount(), 0u);
  // Constant uploads carry their floats, as many as were uploaded.
  const float c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  GfxSetVertexShaderConstantF(2, c, 2);
  ASSERT_EQ(GfxCalls().size(), 1u);
  EXPECT_EQ(GfxCalls()[0].floats, std::vector<float>(c, c + 8));
}

}  // namespace
