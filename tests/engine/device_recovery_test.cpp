/*
 * Runs the recovery from a lost graphics device against a simulated one. The fixture fills the
 * model slots from small generated files; each test then sets up a loss or refused resets, calls
 * RecoverLostDevice and looks at the logged device calls, the live resources and the engine's
 * state. Tests that make the device fail for a very long time undo that before they end.
 */
#include <gtest/gtest.h>

#include "engine/device_recovery.h"
#include "engine/model_table.h"
#include "gfx_fixture.h"

namespace {

class DeviceRecovery : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    BringUp();
    HecFixture s;
    s.textureId = 4;
    s.colour = "t.bmp";
    scratch.Write("t.bmp", Bmp24(4, 4, [](int, int) { return 0x112233u; }));
    for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
      s.kind = slot % 4;
      // Kinds and textures vary by slot, so a model reloaded into the wrong slot can show: slot 7
      // gets kind 3 and texture 6, slot 9 kind 1 and texture 0.
      s.textureId = slot % 3 ? 4 + slot % 5 : 0;
      scratch.Write(HostName(slot), HecFile(s));
    }
    scratch.Write(HostName(kTitleMessageBackgroundSlot), HecFile(s));
    ASSERT_TRUE(LoadAllModels());
  }
  // Slot paths use backslashes; the scratch files need forward slashes.
  static std::string HostName(uint32_t slot) {
    std::string p = ModelSlotPath(slot);
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  }
};

TEST_F(DeviceRecovery, UsableDeviceReturnsAfterOneQuery) {
  GfxClearCalls();
  RecoverLostDevice();
  EXPECT_TRUE(GfxCalls().empty());
  EXPECT_EQ(gEngine.models[10].vertexCount, 4u);
}

TEST_F(DeviceRecovery, LostThenResettableReloadsEverySlot) {
  const uint32_t textures = GfxLiveTextureCount();
  const uint32_t declarations = GfxLiveDeclarationCount();
  // The sprite points into the model table, so reloading must refill the records where they stand.
  SpriteNode* n = AddSprite(&gEngine.models[200], 1);
  ModelRecord before = gEngine.models[200];
  GfxSimulateDeviceLoss(5);   // the player stays away for five looks
  // A message other than quit must not end the wait.
  PlatformPostMessage(PlatformMessage::Other);
  GfxClearCalls();
  RecoverLostDevice();
  EXPECT_FALSE(RecoveryEndedByQuit());
  EXPECT_EQ(GfxTestCooperativeLevel(), kGfxOk);
  EXPECT_EQ(Count(GfxOp::Reset), 1u);
  EXPECT_EQ(n->model, &gEngine.models[200]);
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) ASSERT_NE(gEngine.models[slot].vertexCount, 0u) << slot;
  EXPECT_NE(gEngine.models[kTitleMessageBackgroundSlot].vertexCount, 0u);
  EXPECT_EQ(gEngine.models[200].kind, before.kind);
  EXPECT_EQ(gEngine.models[200].textureId, before.textureId);
  EXPECT_EQ(gEngine.models[200].startVertex, before.startVertex);
  for (GfxVertexShader* s : gEngine.vertexShaders) EXPECT_NE(s, nullptr);
  EXPECT_NE(gEngine.vertexBuffer, nullptr);
  // Every old texture went and as many came back; the declaration was kept, not remade.
  EXPECT_EQ(GfxLiveTextureCount(), textures);
  EXPECT_EQ(GfxLiveDeclarationCount(), declarations);
  EXPECT_EQ(Count(GfxOp::CreateVertexDeclaration), 0u);
  EXPECT_EQ(gEngine.boundShader, 0xFFFFFFFFu);
}

TEST_F(DeviceRecovery, RefusedResetIsRetriedBeforeAnythingIsReloaded) {
  GfxSimulateDeviceLoss(0);   // resettable at the first look
  NullDevice().refuseResets = 3;
  GfxClearCalls();
  RecoverLostDevice();
  // Three refused resets and the one that succeeds.
  EXPECT_EQ(Count(GfxOp::Reset), 4u);
  // Nothing was loaded between the failed resets: the reloading follows the last reset.
  size_t lastReset = 0, firstBuffer = 0;
  // Keeps the last reset and the first buffer creation. If no buffer was made, firstBuffer stays 0
  // and the check below fails.
  for (size_t i = 0; i < GfxCalls().size(); ++i) {
    if (GfxCalls()[i].op == GfxOp::Reset) lastReset = i;
    if (GfxCalls()[i].op == GfxOp::CreateVertexBuffer && !firstBuffer) firstBuffer = i;
  }
  EXPECT_GT(firstBuffer, lastReset);
  EXPECT_NE(gEngine.models[kObjectSlotCount - 1].vertexCount, 0u);
}

TEST_F(DeviceRecovery, QuitWhileWaitingEndsTheWait) {
  GfxSimulateDeviceLoss(1000000);
  PlatformPostMessage(PlatformMessage::Other);
  // Queued behind an ordinary message, so the wait must read past that one to find the quit.
  PlatformPostMessage(PlatformMessage::Quit);
  RecoverLostDevice();
  EXPECT_TRUE(RecoveryEndedByQuit());
  EXPECT_TRUE(PlatformCloseRequested());
  // Ends the long loss, so nothing later waits on it.
  GfxSimulateDeviceLoss(0);
}

TEST_F(DeviceRecovery, ADeviceThatNeverResetsStopsTheProgramWithAMessage) {
  GfxSimulateDeviceLoss(0);
  NullDevice().refuseResets = 1000000;
  RecoverLostDevice();
  EXPECT_TRUE(PlatformCloseRequested());
  EXPECT_EQ(ShownErrorBoxes().back(), "FATAL ERROR: Could Not Reset The Device");
  NullDevice().refuseResets = 0;
}

TEST_F(DeviceRecovery, FocusLostReadsAsLostAndRegainedAsResettable) {
  PlatformSetFocus(false);
  EXPECT_EQ(GfxTestCooperativeLevel(), kGfxDeviceLost);
  // Regaining focus does not make the device usable by itself; it still needs the reset that
  // recovery performs.
  PlatformSetFocus(true);
  EXPECT_EQ(GfxTestCooperativeLevel(), kGfxDeviceNotReset);
  RecoverLostDevice();
  EXPECT_EQ(GfxTestCooperativeLevel(), kGfxOk);
}

}  // namespace

namespace {

// Uses the base fixture without BringUp, so no device exists.
class NoDevice : public GfxTest {};

TEST_F(NoDevice, RecoveryWithoutADeviceReturnsAtOnce) {
  GfxSimulateDeviceLoss(1000000);
  RecoverLostDevice();   // must not wait for a device that was never made
  EXPECT_FALSE(RecoveryEndedByQuit());
  EXPECT_EQ(GfxTestCooperativeLevel(), kGfxInvalidCall);
  GfxSimulateDeviceLoss(0);
}

}  // namespace
