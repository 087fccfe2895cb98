// The null graphics device's recording: switched off it keeps nothing, and however long a run
// it never holds more than its limit, keeping the latest calls and counting the ones dropped.
// And how long the device keeps a copy of its back buffer.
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

// Kept texels read back as written; with discardTexels a texture keeps none, yet every lock
// still hands out a whole writable level of its own, two textures locked at once included.
TEST_F(NullRecording, TexturesKeepTheirTexelsUnlessSetToDiscardThem) {
  ASSERT_TRUE(BringUpDevice());
  uint8_t* bits = nullptr;
  uint32_t pitch = 0;
  GfxTexture* kept = GfxCreateTexture(4, 1, 0, kFmtA8R8G8B8);
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(GfxLockTexture(kept, &bits, &pitch));
  EXPECT_EQ(bits[0], 0);   // a kept texture starts all zero
  for (uint32_t i = 0; i < 4 * pitch; ++i) bits[i] = static_cast<uint8_t>(i + 1);
  GfxUnlockTexture(kept);
  ASSERT_TRUE(GfxLockTexture(kept, &bits, &pitch));
  EXPECT_EQ(bits[63], 64);
  GfxUnlockTexture(kept);

  NullDevice().discardTexels = true;
  GfxTexture* a = GfxCreateTexture(64, 1, 0, kFmtA8R8G8B8);
  GfxTexture* b = GfxCreateTexture(128, 1, 0, kFmtR5G6B5);
  ASSERT_TRUE(a && b);
  uint8_t* bitsA = nullptr;
  uint8_t* bitsB = nullptr;
  uint32_t pitchA = 0, pitchB = 0;
  ASSERT_TRUE(GfxLockTexture(a, &bitsA, &pitchA));
  ASSERT_TRUE(GfxLockTexture(b, &bitsB, &pitchB));   // while a holds the scratch buffer
  EXPECT_EQ(pitchA, 64u * 4);
  EXPECT_EQ(pitchB, 128u * 2);
  EXPECT_NE(bitsA, bitsB);
  for (uint32_t i = 0; i < 128 * pitchB; ++i) bitsB[i] = 1;   // the sanitizer sees any overrun
  for (uint32_t i = 0; i < 64 * pitchA; ++i) bitsA[i] = 2;
  GfxUnlockTexture(b);
  GfxUnlockTexture(a);
  ASSERT_TRUE(GfxLockTexture(b, &bitsB, &pitchB));   // the scratch buffer grows to the larger level
  for (uint32_t i = 0; i < 128 * pitchB; ++i) bitsB[i] = 3;
  GfxReleaseTexture(b);   // released while locked: the scratch buffer is free again
  ASSERT_TRUE(GfxLockTexture(a, &bitsA, &pitchA));
  for (uint32_t i = 0; i < 64 * pitchA; ++i) bitsA[i] = 4;
  GfxUnlockTexture(a);
  GfxReleaseTexture(a);

  // Kept texels stay as they were, and a device reset keeps textures again.
  ASSERT_TRUE(GfxLockTexture(kept, &bits, &pitch));
  EXPECT_EQ(bits[63], 64);
  GfxUnlockTexture(kept);
  GfxReleaseTexture(kept);
  ResetNullDevice();
  EXPECT_FALSE(NullDevice().discardTexels);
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

namespace {

const GfxPresentParams kMode{640, 480, kFmtX8R8G8B8, kFmtD16};

// The kept copy of the back buffer lasts until something takes the back buffer's contents
// away: it is made only outside a scene on a working device, put back only while it lasts,
// and a loss, a reset, a drop or a new device ends it.
TEST_F(NullRecording, AKeptBackBufferLastsUntilTheDeviceLosesItsContents) {
  EXPECT_FALSE(GfxKeepBackBuffer());   // no device yet
  ASSERT_TRUE(BringUpDevice());
  EXPECT_FALSE(GfxRestoreKeptBackBuffer());   // nothing kept
  GfxBeginScene();
  EXPECT_FALSE(GfxKeepBackBuffer());
  GfxEndScene();
  ASSERT_TRUE(GfxKeepBackBuffer());
  EXPECT_TRUE(GfxRestoreKeptBackBuffer());
  EXPECT_TRUE(GfxRestoreKeptBackBuffer());   // as often as asked
  GfxBeginScene();
  EXPECT_FALSE(GfxRestoreKeptBackBuffer());
  GfxEndScene();
  const struct {
    const char* what;
    void (*end)();
  } ends[] = {
      {"dropped", [] { GfxDropKeptBackBuffer(); }},
      {"device lost", [] { GfxSimulateDeviceLoss(1); }},
      {"device reset", [] { GfxReset(kMode); }},
      {"new device", [] { GfxCreateDevice(0, kDevTypeHal, kCreateHardwareVertexProcessing, kMode); }},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    uint32_t level = GfxTestCooperativeLevel();
    while (level == kGfxDeviceLost) level = GfxTestCooperativeLevel();
    if (level == kGfxDeviceNotReset) {
      ASSERT_EQ(GfxReset(kMode), kGfxOk);
    }
    ASSERT_TRUE(GfxKeepBackBuffer());
    e.end();
    EXPECT_FALSE(GfxRestoreKeptBackBuffer());
  }
  // The recording shows each ask, granted or not.
  size_t keeps = 0;
  for (const GfxCall& c : GfxCalls()) keeps += c.op == GfxOp::KeepBackBuffer;
  EXPECT_EQ(keeps, 7u);
}

}  // namespace
