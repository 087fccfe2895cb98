// The graphics front: every call is checked here (device up, ranges, sizes, what is bound) and
// the state both backends share is kept here, in graphics_backend.cpp's records; what passes
// goes to the null or the OpenGL backend, chosen by the platform's backend at each call.
#include "platform/graphics_device.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics_backend.h"
#include "platform/window.h"

namespace {

// Each call is logged where it has an op, tested against the flags below, then forwarded through
// B(); backend entries that may be null are tested first. Order matters: GfxCreateDevice needs the
// object, and creating buffers, textures, declarations or shaders needs the device. What is bound
// sits in gGfxBound, which the setters here write and the OpenGL backend reads when it draws. A
// lost device is just the gNeedsReset flag, which stays raised until a reset or a new device
// succeeds.
bool gObject = false;
bool gDeviceUp = false;
bool gNeedsReset = false;
bool gInScene = false;
void (*gPresentHook)() = nullptr;   // after every present, on either backend
// Goes down by one with each GfxTestCooperativeLevel query. GfxReset refuses while it is above
// zero, so a caller has to poll it down first.
uint32_t gSimulatedLostQueries = 0;
// Taken over only after a create or reset has succeeded; GfxSetViewport measures its rectangle
// against the size in here.
GfxPresentParams gParams{};
uint32_t gLiveTextures = 0;
uint32_t gLiveDeclarations = 0;
GfxCallCounters gCounters{0, 0};
// Whether GfxRestoreKeptBackBuffer has a copy to put back. It is kept on this side because a
// backend without a keepBackBuffer entry still counts as keeping one.
bool gBackBufferKept = false;

// Asked anew at every call, so PlatformIsHeadless() has to give the same answer while any object
// lives: a buffer made by one backend would otherwise be released by the other.
const GfxBackend& B() { return PlatformIsHeadless() ? kNullGfxBackend : kGlGfxBackend; }

// The last two arguments are the float payload, which only GfxSetVertexShaderConstantF has; it
// calls the backend's record directly for that reason.
void Record(GfxOp op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, const void* object = nullptr) {
  if (B().record) B().record(op, a, b, c, object, nullptr, 0);
}

bool AdapterValid(uint32_t adapter) { return gObject && adapter < GfxAdapterCount(); }

// Nothing is bound after a device is made or reset, but the declaration stays.
void UnbindAfterReset() {
  // The stream's offset and stride keep their old values, which do no harm because
  // GfxDrawPrimitive tests the stream pointer before using them.
  gGfxBound.textures[0] = gGfxBound.textures[1] = nullptr;
  gGfxBound.shader = nullptr;
  gGfxBound.stream = nullptr;
}

}  // namespace

uint32_t GfxLiveTextureCount() { return gLiveTextures; }
uint32_t GfxLiveDeclarationCount() { return gLiveDeclarations; }

// ---- object and adapters ----

bool GfxCreateObject() {
  gObject = B().createObject();
  return gObject;
}

// Only the flag goes: a device that is up stays up until GfxReleaseDevice, but no new one can be
// made.
void GfxReleaseObject() { gObject = false; }

uint32_t GfxAdapterCount() { return gObject ? B().adapterCount() : 0; }

bool GfxGetDeviceCaps(uint32_t adapter, uint32_t devType, GfxCaps* out) {
  (void)devType;
  if (!AdapterValid(adapter)) return false;
  *out = B().caps();
  return true;
}

uint32_t GfxAdapterModeCount(uint32_t adapter, uint32_t format) {
  if (!AdapterValid(adapter)) return 0;
  uint32_t n = 0;
  for (const GfxDisplayMode& m : B().modes()) n += m.format == format;
  return n;
}

// The index counts modes of the asked format only. With formats A, B, A and index 1, the first A
// lowers the index to 0, B is skipped and the second A is returned. An index past the last match
// falls out of the loop and gives false.
bool GfxEnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, GfxDisplayMode* out) {
  if (!AdapterValid(adapter)) return false;
  for (const GfxDisplayMode& m : B().modes()) {
    if (m.format != format) continue;
    if (index-- == 0) {
      *out = m;
      return true;
    }
  }
  return false;
}

uint32_t GfxCheckDepthFormat(uint32_t adapter, uint32_t displayFormat, uint32_t depthFormat) {
  (void)displayFormat;
  if (!AdapterValid(adapter)) return kGfxInvalidCall;
  return B().checkDepthFormat(depthFormat);
}

bool GfxCheckTextureFormat(uint32_t adapter, uint32_t displayFormat, uint32_t textureFormat) {
  (void)displayFormat;
  if (!AdapterValid(adapter)) return false;
  return B().checkTextureFormat(textureFormat);
}

// ---- device ----

bool GfxCreateDevice(uint32_t adapter, uint32_t devType, uint32_t behaviourFlags, const GfxPresentParams& params) {
  // Logged before the checks, so a refused call shows in the record as well.
  Record(GfxOp::CreateDevice, params.backBufferWidth, params.backBufferHeight, behaviourFlags);
  if (!AdapterValid(adapter) || devType != kDevTypeHal) return false;
  // Width, height and format must all match one listed mode; a size offered only in another format
  // is refused.
  bool found = false;
  for (const GfxDisplayMode& m : B().modes())
    found |= m.width == params.backBufferWidth && m.height == params.backBufferHeight && m.format == params.backBufferFormat;
  if (!found) return false;
  // The copy belongs to the old back buffer, so it goes before the backend replaces that. It is
  // gone even if the creation then fails.
  GfxDropKeptBackBuffer();
  if (!B().createDevice(behaviourFlags, params)) return false;
  UnbindAfterReset();
  gParams = params;
  gDeviceUp = true;
  gNeedsReset = false;
  return true;
}

// The kept copy is dropped while the backend still has its device. Unlike a reset, this clears the
// declaration binding too. Buffers, textures and shaders are not freed here; their owners still
// release them.
void GfxReleaseDevice() {
  GfxDropKeptBackBuffer();
  if (B().releaseDevice) B().releaseDevice();
  gDeviceUp = false;
  gGfxBound = GfxBindings{};
}

bool GfxDeviceExists() { return gDeviceUp; }

// With 2, the next two queries answer kGfxDeviceLost, and from the third on, given focus,
// kGfxDeviceNotReset until a reset succeeds. With 0 the device is resettable at once.
void GfxSimulateDeviceLoss(uint32_t lostQueries) {
  gSimulatedLostQueries = lostQueries;
  gNeedsReset = true;
}

uint32_t GfxTestCooperativeLevel() {
  if (!gDeviceUp) return kGfxInvalidCall;   // no device: nothing to wait for or reset
  if (gSimulatedLostQueries > 0) {
    --gSimulatedLostQueries;
    gNeedsReset = true;
    return kGfxDeviceLost;
  }
  // The window always covers the screen, so losing focus loses the device.
  if (!PlatformHasFocus()) {
    gNeedsReset = true;
    return kGfxDeviceLost;
  }
  // Regaining focus is not enough: the earlier loss is remembered, and this answer repeats until
  // GfxReset or GfxCreateDevice clears the flag.
  return gNeedsReset ? kGfxDeviceNotReset : kGfxOk;
}

uint32_t GfxReset(const GfxPresentParams& params) {
  Record(GfxOp::Reset, params.backBufferWidth, params.backBufferHeight);
  if (!gDeviceUp) return kGfxInvalidCall;
  // Still lost, so nothing is touched; unlike the query above, this does not use up a simulated
  // one.
  if (gSimulatedLostQueries > 0 || !PlatformHasFocus()) return kGfxDeviceLost;
  GfxDropKeptBackBuffer();
  const uint32_t result = B().reset(params);
  // Returning before the lines below leaves gNeedsReset as it was, so the caller is still told to
  // reset and can try again.
  if (result != kGfxOk) return result;
  UnbindAfterReset();
  gParams = params;
  gNeedsReset = false;
  return kGfxOk;
}

// ---- vertex buffers ----

GfxVertexBuffer* GfxCreateVertexBuffer(uint32_t bytes, uint32_t usage) {
  Record(GfxOp::CreateVertexBuffer, bytes, usage);
  if (!gDeviceUp || bytes == 0) return nullptr;
  return B().createVertexBuffer(bytes, usage);
}

void GfxReleaseVertexBuffer(GfxVertexBuffer* vb) {
  if (!vb) return;
  // The binding must go before the memory does: the OpenGL backend reads the bound stream's buffer
  // name whenever it puts GL_ARRAY_BUFFER back.
  if (gGfxBound.stream == vb) {
    gGfxBound.stream = nullptr;
    if (B().streamChanged) B().streamChanged();
  }
  B().releaseVertexBuffer(vb);
}

uint32_t GfxVertexBufferSize(const GfxVertexBuffer* vb) { return vb ? vb->size : 0; }

void* GfxLockVertexBuffer(GfxVertexBuffer* vb, uint32_t offset, uint32_t bytes) {
  if (!vb || vb->locked) return nullptr;
  // Added in 64 bits, because in 32 bits an offset of 0xFFFFFFF0 plus 32 bytes would wrap to 16
  // and pass.
  if (static_cast<uint64_t>(offset) + bytes > vb->size) return nullptr;
  void* p = B().lockVertexBuffer(vb, offset, bytes);
  if (!p) return nullptr;
  // One lock at a time for each buffer. The range is stored because the unlock is given only the
  // buffer, and the OpenGL backend writes back exactly these bytes.
  vb->locked = true;
  vb->lockOffset = offset;
  vb->lockBytes = bytes;
  return p;
}

void GfxUnlockVertexBuffer(GfxVertexBuffer* vb) {
  if (!vb || !vb->locked) return;
  vb->locked = false;
  if (B().unlockVertexBuffer) B().unlockVertexBuffer(vb);
}

// ---- textures ----

GfxTexture* GfxCreateTexture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format) {
  Record(GfxOp::CreateTexture, edge, levels, format);
  (void)usage;
  // GfxFormatBytes gives 0 for a format it does not list, which refuses the texture here. The
  // level count is logged but never reaches the backend.
  if (!gDeviceUp || edge == 0 || edge > 8192 || GfxFormatBytes(format) == 0) return nullptr;
  GfxTexture* t = B().createTexture(edge, format);
  // Nearly every texture is locked and filled at once: its first upload waits for the unlock,
  // or for its first use if it is never filled.
  if (t) ++gLiveTextures;
  return t;
}

void GfxReleaseTexture(GfxTexture* t) {
  if (!t) return;
  // Both stages are searched, since one texture may be bound on each.
  for (GfxTexture*& bound : gGfxBound.textures)
    if (bound == t) bound = nullptr;
  B().releaseTexture(t);
  --gLiveTextures;
}

bool GfxLockTexture(GfxTexture* t, uint8_t** bits, uint32_t* pitch) {
  if (!t || t->locked) return false;
  if (!B().lockTexture(t, bits, pitch)) return false;
  // Set only once the backend has agreed, so a refused lock needs no unlock.
  t->locked = true;
  return true;
}

void GfxUnlockTexture(GfxTexture* t) {
  if (!t || !t->locked) return;
  t->locked = false;
  // For the OpenGL backend this entry is GlUploadTexture: unlocking is what sends the texels.
  if (B().unlockTexture) B().unlockTexture(t);
}

void GfxHoldStagingBuffer(bool hold) {
  if (B().holdStagingBuffer) B().holdStagingBuffer(hold);
}

bool GfxKeepsTexels() { return !PlatformIsHeadless() || !NullDevice().discardTexels; }

uint32_t GfxTextureEdge(const GfxTexture* t) { return t ? t->edge : 0; }
uint32_t GfxTextureFormat(const GfxTexture* t) { return t ? t->format : 0; }

// ---- declaration and shaders ----

GfxVertexDeclaration* GfxCreateVertexDeclaration(const GfxVertexElement* elements, uint32_t count) {
  // A declaration is plain data, so it is made here and not by a backend. The elements are copied,
  // and the caller's array need not outlive the call.
  Record(GfxOp::CreateVertexDeclaration, count);
  if (!gDeviceUp) return nullptr;
  auto* d = new GfxVertexDeclaration;
  d->elements.assign(elements, elements + count);
  ++gLiveDeclarations;
  return d;
}

void GfxReleaseVertexDeclaration(GfxVertexDeclaration* d) {
  if (!d) return;
  if (gGfxBound.declaration == d) {
    gGfxBound.declaration = nullptr;
    if (B().streamChanged) B().streamChanged();
  }
  --gLiveDeclarations;
  delete d;
}

void GfxSetVertexDeclaration(GfxVertexDeclaration* d) {
  Record(GfxOp::SetVertexDeclaration, 0, 0, 0, d);
  gGfxBound.declaration = d;
  // The attribute layout depends on the declaration as much as on the stream, so both setters
  // raise the same notice.
  if (B().streamChanged) B().streamChanged();
}

GfxVertexShader* GfxCreateVertexShader(const std::string& glsl, uint32_t constantCount) {
  Record(GfxOp::CreateVertexShader, constantCount);
  // The limit protects the upload in the OpenGL backend's Draw, which reads constantCount
  // registers from an array of kGfxMaxConstantRegisters.
  if (!gDeviceUp || constantCount > kGfxMaxConstantRegisters) return nullptr;
  return B().createVertexShader(glsl, constantCount);
}

void GfxReleaseVertexShader(GfxVertexShader* sh) {
  if (!sh) return;
  // With the binding cleared, later draws are skipped until another shader is set, instead of
  // reaching for the deleted one.
  if (gGfxBound.shader == sh) gGfxBound.shader = nullptr;
  B().releaseVertexShader(sh);
}

void GfxSetVertexShader(GfxVertexShader* sh) {
  Record(GfxOp::SetVertexShader, 0, 0, 0, sh);
  ++gCounters.stateCalls;
  gGfxBound.shader = sh;
  if (B().setShader) B().setShader(sh);
}

namespace {
void (*gDrawObserver)(const GfxDrawSeen&) = nullptr;
// Filled in two places: the constants as they are uploaded, the rest at each draw.
GfxDrawSeen gSeen{};
}  // namespace

// The record starts from zero, so constants uploaded before the observer was set are not seen
// until they are uploaded again.
void GfxSetDrawObserver(void (*observer)(const GfxDrawSeen&)) {
  gDrawObserver = observer;
  gSeen = GfxDrawSeen{};
}

void GfxSetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  // Logged as asked, before the count is cut; the payload is four floats a register.
  if (B().record) B().record(GfxOp::SetVertexShaderConstantF, start, count, 0, nullptr, data, count * 4);
  // This test must come first, or the subtraction below would wrap. A range running past the last
  // register is then cut: starting two before the end with a count of 5 leaves 2.
  if (start >= kGfxMaxConstantRegisters) return;
  count = std::min(count, kGfxMaxConstantRegisters - start);
  // Only registers 0 to 7 are shown. A start of 6 with a count of 4 copies the first two rows of
  // data into registers 6 and 7, 16 bytes each.
  if (gDrawObserver)
    for (uint32_t r = start; r < start + count && r < 8; ++r) std::memcpy(gSeen.constants[r], data + 4 * (r - start), 16);
  if (B().setConstants) B().setConstants(start, data, count);
}

// ---- states and drawing ----

GfxCallCounters GfxCounters() { return gCounters; }
void GfxResetCounters() { gCounters = GfxCallCounters{0, 0}; }

void GfxSetRenderState(uint32_t state, uint32_t value) {
  Record(GfxOp::SetRenderState, state, value);
  ++gCounters.stateCalls;
  if (B().setRenderState) B().setRenderState(state, value);
}

void GfxSetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  Record(GfxOp::SetTextureStageState, stage, state, value);
  // Two stages exist, and the OpenGL backend indexes its table with this number unchecked.
  if (stage > 1) return;
  if (B().setStageOp) B().setStageOp(stage, state, value);
}

void GfxSetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) {
  Record(GfxOp::SetSamplerState, sampler, state, value);
  // Every texture is sampled linearly from level 0; the game asks for nothing else.
}

void GfxSetTexture(uint32_t stage, GfxTexture* t) {
  Record(GfxOp::SetTexture, stage, 0, 0, t);
  ++gCounters.stateCalls;
  if (stage > 1) return;
  gGfxBound.textures[stage] = t;
  if (B().setTexture) B().setTexture(stage, t);
}

void GfxSetStreamSource(uint32_t stream, GfxVertexBuffer* vb, uint32_t offset, uint32_t stride) {
  Record(GfxOp::SetStreamSource, stream, offset, stride, vb);
  ++gCounters.stateCalls;
  // Only stream 0 feeds the draws; a call for another one is logged and counted, then dropped.
  if (stream != 0) return;
  gGfxBound.stream = vb;
  gGfxBound.streamOffset = offset;
  gGfxBound.streamStride = stride;
  if (B().streamChanged) B().streamChanged();
}

bool GfxSetViewport(const GfxViewport& v) {
  Record(GfxOp::SetViewport, v.width, v.height);
  if (!gDeviceUp) return false;
  // On a back buffer 640 wide, x 320 with width 320 just fits and x 321 does not. A refused
  // viewport leaves the previous one in force.
  if (static_cast<uint64_t>(v.x) + v.width > gParams.backBufferWidth ||
      static_cast<uint64_t>(v.y) + v.height > gParams.backBufferHeight)
    return false;
  if (B().setViewport) B().setViewport(v);
  return true;
}

void GfxDrawPrimitive(uint32_t type, uint32_t start, uint32_t count) {
  Record(GfxOp::DrawPrimitive, type, start, count);
  ++gCounters.draws;
  // Shown before the checks below, so the observer also sees draws that are then skipped.
  if (gDrawObserver) {
    gSeen.type = type;
    gSeen.start = start;
    gSeen.count = count;
    gSeen.texture = gGfxBound.textures[0];
    gDrawObserver(gSeen);
  }
  // A draw without a shader or a stream, or past the end of the stream, draws nothing.
  if (!B().draw || !gGfxBound.shader || !gGfxBound.stream || gGfxBound.streamStride == 0) return;
  const uint64_t vertices = GfxVerticesForPrimitives(type, count);
  if (vertices == 0) return;
  // The end of the last vertex, in bytes: start 4, 6 vertices and a stride of 20 at offset 0 need
  // (4 + 6) * 20 = 200 bytes. The 64-bit sum keeps a large start from wrapping.
  if ((static_cast<uint64_t>(start) + vertices) * gGfxBound.streamStride + gGfxBound.streamOffset > gGfxBound.stream->size) return;
  B().draw(type, start, vertices);
}

void GfxClear(uint32_t argb, float depth, uint32_t stencil) {
  Record(GfxOp::Clear, argb, stencil);
  if (B().clear) B().clear(argb, depth, stencil);
}

bool GfxBeginScene() {
  Record(GfxOp::BeginScene);
  // Scenes do not nest: a second begin fails until GfxEndScene.
  if (!gDeviceUp || gInScene) return false;
  gInScene = true;
  return true;
}

void GfxEndScene() {
  Record(GfxOp::EndScene);
  gInScene = false;
}

bool GfxPresent() {
  Record(GfxOp::Present);
  if (!gDeviceUp) return false;
  if (B().present) B().present();
  // Runs after the swap, when the off-screen back buffer still holds the frame, so the hook can
  // read it with GfxReadBackBuffer.
  if (gPresentHook) gPresentHook();
  return true;
}

void GfxSetPresentHook(void (*hook)()) { gPresentHook = hook; }

void GfxSetPresentWaits(bool waits) {
  if (waits == gGfxPresentWaits) return;
  // Stored even when no device is up; the OpenGL backend reads it when it makes its context.
  gGfxPresentWaits = waits;
  if (B().setPresentWaits) B().setPresentWaits(waits);
}

bool GfxPresentWaits() { return gGfxPresentWaits; }

bool GfxKeepBackBuffer() {
  Record(GfxOp::KeepBackBuffer);
  // The backend is asked only if every test before it passes. A refusal also forgets an earlier
  // copy, so a later restore returns false instead of showing an old picture.
  gBackBufferKept = gDeviceUp && !gNeedsReset && !gInScene && (!B().keepBackBuffer || B().keepBackBuffer());
  return gBackBufferKept;
}

bool GfxRestoreKeptBackBuffer() {
  Record(GfxOp::RestoreBackBuffer);
  if (gNeedsReset) GfxDropKeptBackBuffer();   // lost: whatever the device held is gone
  if (!gBackBufferKept || gInScene) return false;
  // The flag stays set, so one copy can be restored frame after frame.
  if (B().restoreBackBuffer) B().restoreBackBuffer();
  return true;
}

// Calling it with nothing kept is harmless, which lets the create, reset and release paths call it
// without a test.
void GfxDropKeptBackBuffer() {
  if (gBackBufferKept && B().dropKeptBackBuffer) B().dropKeptBackBuffer();
  gBackBufferKept = false;
}

bool GfxReadBackBuffer(std::vector<uint8_t>* pixels, uint32_t* width, uint32_t* height) {
  return B().readBackBuffer && B().readBackBuffer(pixels, width, height);
}

void GfxForgetForeignGlState() {
  if (B().forgetForeignState) B().forgetForeignState();
}
