// The null graphics device: an adapter configured by the tests, objects held in memory, and a
// recording of every call made to the front (refused ones too), so tests can read what the
// game asked of the device. The recording can be switched off and never grows without limit.
#include <algorithm>
#include <memory>

#include "platform/graphics_backend.h"
#include "platform/graphics_null.h"
#include "platform/null_backend.h"

namespace {

NullDeviceSetup gNull;
bool gNullConfigured = false;
std::vector<GfxCall> gCalls;
bool gRecording = true;
uint64_t gDroppedCalls = 0;

void EnsureNullSetup() {
  if (!gNullConfigured) ResetNullDevice();
}

void RecordCall(GfxOp op, uint32_t a, uint32_t b, uint32_t c, const void* object, const float* floats,
                uint32_t floatCount) {
  if (!gRecording) return;
  if (gCalls.size() >= kGfxRecordedCallLimit) {
    // Full: the older half goes, so the latest calls are always there to read.
    const size_t drop = gCalls.size() / 2;
    gCalls.erase(gCalls.begin(), gCalls.begin() + static_cast<std::ptrdiff_t>(drop));
    gDroppedCalls += drop;
  }
  gCalls.push_back(GfxCall{op, a, b, c, object, floats ? std::vector<float>(floats, floats + floatCount) : std::vector<float>{}});
}

bool CreateObject() {
  EnsureNullSetup();
  return !NullBackendRefuses(kNullFailGraphicsObject) && gNull.adapterCount > 0;
}

uint32_t AdapterCount() { return gNull.adapterCount; }
GfxCaps Caps() { return gNull.caps; }

const std::vector<GfxDisplayMode>& Modes() {
  EnsureNullSetup();
  return gNull.modes;
}

uint32_t CheckDepthFormat(uint32_t depthFormat) { return depthFormat == kFmtD32 ? gNull.depthCheckResult : kGfxOk; }

bool CheckTextureFormat(uint32_t format) {
  return std::find(gNull.textureFormats.begin(), gNull.textureFormats.end(), format) != gNull.textureFormats.end();
}

bool CreateDevice(uint32_t behaviourFlags, const GfxPresentParams&) {
  if (NullBackendRefuses(kNullFailGraphicsDevice)) return false;
  if ((behaviourFlags & kCreateHardwareVertexProcessing) && gNull.refuseHardwareVertexProcessing) return false;
  return true;
}

uint32_t Reset(const GfxPresentParams&) {
  if (gNull.refuseResets > 0) {
    --gNull.refuseResets;
    return kGfxDeviceLost;
  }
  return kGfxOk;
}

GfxVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage) {
  if (gNull.refuseVertexBuffer) return nullptr;
  auto* vb = new GfxVertexBuffer;
  vb->size = bytes;
  vb->usage = usage;
  vb->memory.assign(bytes, 0);
  return vb;
}

void ReleaseVertexBuffer(GfxVertexBuffer* vb) { delete vb; }

void* LockVertexBuffer(GfxVertexBuffer* vb, uint32_t offset, uint32_t) {
  if (gNull.refuseVertexBufferLock) return nullptr;
  return vb->memory.data() + offset;
}

// The texels of a texture that keeps none, while it is locked; kept from one lock to the next.
// Left unset: its contents are undefined anyway, and pages nobody writes cost nothing.
std::unique_ptr<uint8_t[]> gScratchTexels;
size_t gScratchBytes = 0;
bool gScratchBusy = false;

size_t TextureBytes(const GfxTexture* t) { return static_cast<size_t>(t->edge) * t->edge * GfxFormatBytes(t->format); }

GfxTexture* CreateTexture(uint32_t edge, uint32_t format) {
  if (gNull.refuseTextures) return nullptr;
  auto* t = new GfxTexture;
  t->edge = edge;
  t->format = format;
  t->discards = gNull.discardTexels;
  if (!t->discards) t->memory.assign(TextureBytes(t), 0);
  return t;
}

void ReleaseTexture(GfxTexture* t) {
  if (t->staged) gScratchBusy = false;   // released while locked
  delete t;
}

bool LockTexture(GfxTexture* t, uint8_t** bits, uint32_t* pitch) {
  if (gNull.refuseTextureLock) return false;
  if (t->discards) {
    // A texture that keeps no texels locks into the scratch buffer, or, while another
    // texture holds it, into a copy of its own that lasts until the unlock.
    t->staged = !gScratchBusy;
    gScratchBusy = gScratchBusy || t->staged;
    const size_t bytes = TextureBytes(t);
    if (t->staged) {
      if (gScratchBytes < bytes) {
        gScratchTexels.reset(new uint8_t[bytes]);
        gScratchBytes = bytes;
      }
      *bits = gScratchTexels.get();
    } else {
      if (t->memory.size() < bytes) t->memory.resize(bytes);
      *bits = t->memory.data();
    }
  } else {
    *bits = t->memory.data();
  }
  *pitch = t->edge * GfxFormatBytes(t->format);
  return true;
}

void UnlockTexture(GfxTexture* t) {
  if (!t->discards) return;
  if (t->staged) gScratchBusy = false;
  t->staged = false;
  std::vector<uint8_t>().swap(t->memory);   // the copy taken while the scratch buffer was held
}

GfxVertexShader* CreateVertexShader(const std::string& glsl, uint32_t constantCount) {
  if (gNull.refuseShaders) return nullptr;
  auto* sh = new GfxVertexShader;
  sh->glsl = glsl;
  sh->constantCount = constantCount;
  return sh;
}

void ReleaseVertexShader(GfxVertexShader* sh) { delete sh; }

}  // namespace

const GfxBackend kNullGfxBackend = {
    .record = RecordCall,
    .createObject = CreateObject,
    .adapterCount = AdapterCount,
    .caps = Caps,
    .modes = Modes,
    .checkDepthFormat = CheckDepthFormat,
    .checkTextureFormat = CheckTextureFormat,
    .createDevice = CreateDevice,
    .releaseDevice = nullptr,
    .reset = Reset,
    .createVertexBuffer = CreateVertexBuffer,
    .releaseVertexBuffer = ReleaseVertexBuffer,
    .lockVertexBuffer = LockVertexBuffer,
    .unlockVertexBuffer = nullptr,
    .createTexture = CreateTexture,
    .releaseTexture = ReleaseTexture,
    .lockTexture = LockTexture,
    .unlockTexture = UnlockTexture,
    .holdStagingBuffer = nullptr,
    .createVertexShader = CreateVertexShader,
    .releaseVertexShader = ReleaseVertexShader,
    .setShader = nullptr,
    .streamChanged = nullptr,
    .setConstants = nullptr,
    .setRenderState = nullptr,
    .setStageOp = nullptr,
    .setTexture = nullptr,
    .setViewport = nullptr,
    .draw = nullptr,
    .clear = nullptr,
    .present = nullptr,
    .setPresentWaits = nullptr,
    .readBackBuffer = nullptr,
    .keepBackBuffer = nullptr,
    .restoreBackBuffer = nullptr,
    .dropKeptBackBuffer = nullptr,
    .forgetForeignState = nullptr,
};

NullDeviceSetup& NullDevice() {
  EnsureNullSetup();
  return gNull;
}

void ResetNullDevice() {
  gNullConfigured = true;
  gNull = NullDeviceSetup{};
  gNull.adapterCount = 1;
  gNull.caps = GfxCapableCaps();
  gNull.modes = GfxModesForDesktop(1280, 1024);
  gNull.textureFormats = {kFmtA8R8G8B8, kFmtX8R8G8B8, kFmtR5G6B5};
  gNull.depthCheckResult = kGfxOk;
}

const std::vector<GfxCall>& GfxCalls() { return gCalls; }

void GfxClearCalls() {
  gCalls.clear();
  gDroppedCalls = 0;
}

void GfxSetCallRecording(bool on) {
  gRecording = on;
  if (!on) {
    std::vector<GfxCall>().swap(gCalls);
    gDroppedCalls = 0;
  }
}

bool GfxCallRecording() { return gRecording; }
uint64_t GfxDroppedCallCount() { return gDroppedCalls; }
