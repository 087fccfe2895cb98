#include "engine/device_recovery.h"

#include "engine/input.h"
#include "engine/messages.h"
#include "engine/model_files.h"
#include "engine/model_table.h"
#include "engine/render_bring_up.h"
#include "engine/render_core.h"
#include "platform/window.h"

namespace {
bool gEndedByQuit = false;
// Waits are on events with a timeout, so an absent player costs no processor time.
constexpr uint32_t kWaitMs = 50;
// A reset the device keeps refusing while it claims to be usable cannot be waited out.
constexpr uint32_t kMaxFailedResets = 200;

// Pumps one message (or waits for one); true when the player asked to quit meanwhile.
bool WaitAndCheckQuit() {
  WaitForMessage(kWaitMs);
  if (PlatformCloseRequested()) {
    gEndedByQuit = true;
    return true;
  }
  return false;
}
}  // namespace

bool RecoveryEndedByQuit() { return gEndedByQuit; }

void RecoverLostDevice() {
  gEndedByQuit = false;
  if (!gDevice) return;   // a run without a device (a failed start-up, a headless test) has nothing to rebuild
  uint32_t level = GfxTestCooperativeLevel();
  if (level != kGfxDeviceLost && level != kGfxDeviceNotReset) return;
  UnacquireInputDevices();
  while (level == kGfxDeviceLost) {
    if (WaitAndCheckQuit()) {
      AcquireInputDevices();
      return;
    }
    level = GfxTestCooperativeLevel();
  }
  FreeAllModels();
  ReleaseGlobalTextures();
  ReleaseVertexShadersAndBuffer();
  uint32_t failures = 0;
  while (GfxReset(RenderPresentParams()) != kGfxOk) {
    // Lost again before the reset took: wait for the device once more, then retry.
    if (++failures >= kMaxFailedResets) {
      ShowErrorMessage("FATAL ERROR: Could Not Reset The Device");
      PlatformRequestClose();
      gEndedByQuit = true;
      AcquireInputDevices();
      return;
    }
    if (WaitAndCheckQuit()) {
      AcquireInputDevices();
      return;
    }
  }
  AcquireInputDevices();
  // Every texture comes back at once: its buffers fault their pages in once, as at start-up.
  HoldImageBuffers(true);
  CreateRenderObjects();
  LoadAllModels();
  HoldImageBuffers(false);
}
