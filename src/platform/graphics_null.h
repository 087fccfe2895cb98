// The null graphics backend's recording and controls: what tests set before the device is
// made, and every call the device was given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics_types.h"

struct GfxCall {
  GfxOp op;
  uint32_t a, b, c;          // the call's integer arguments in order
  const void* object;        // the texture, buffer or shader passed
  std::vector<float> floats; // constants uploaded
};

struct NullDeviceSetup {
  uint32_t adapterCount;
  GfxCaps caps;
  std::vector<GfxDisplayMode> modes;         // every format's modes, in enumeration order
  std::vector<uint32_t> textureFormats;      // formats accepted as textures
  uint32_t depthCheckResult;                 // answer of the D32 depth check
  bool refuseHardwareVertexProcessing;
  bool refuseVertexBuffer;
  bool refuseVertexBufferLock;
  bool refuseTextures;
  bool refuseTextureLock;
  bool refuseShaders;
  uint32_t refuseResets;                     // so many Resets answer lost before one works
  // Textures created while set keep no texels: each lock hands out one scratch buffer of
  // undefined contents, and what is written is dropped at the unlock. For whole-program runs
  // that never read a texture back; off after ResetNullDevice.
  bool discardTexels;
};

// The null device's configuration; tests change it before the device is created.
NullDeviceSetup& NullDevice();
// Back to a capable adapter offering the desktop's 4:3 modes.
void ResetNullDevice();
// The recording: every call made to the device, refused ones too, oldest first.
const std::vector<GfxCall>& GfxCalls();
// Empties the recording and zeroes the dropped count.
void GfxClearCalls();
// Recording is on from the start. Off, nothing is kept (the recording is emptied): a long
// headless run, a replay or a benchmark then costs no memory. ResetNullDevice leaves it as it is.
void GfxSetCallRecording(bool on);
bool GfxCallRecording();
// The recording never holds more than this many calls: when full, its older half is dropped
// (so the latest calls are always there) and counted here until the next GfxClearCalls.
constexpr size_t kGfxRecordedCallLimit = size_t{1} << 17;
uint64_t GfxDroppedCallCount();
