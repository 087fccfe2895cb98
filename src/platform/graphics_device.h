// The graphics device, shaped after the one the render core was written for: an object that
// knows its adapters, their capabilities and display modes; one device per run with a back
// buffer of the chosen mode; one kind of vertex buffer with lock and unlock; textures in the
// listed formats; render, texture-stage and sampler states; a vertex declaration; vertex
// shaders and their constant registers; Clear, BeginScene, EndScene, Present, viewport; and
// lost / resettable states. The SDL backend draws with OpenGL 3.3 core into an off-screen
// back buffer scaled into the window; the null backend records every call for tests.
// graphics_device.cpp is the front that checks every call; graphics_null.cpp, graphics_gl.cpp
// and gl_textures.cpp are the backends behind it, sharing with it graphics_backend.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_gl.h"
#include "platform/graphics_null.h"
#include "platform/graphics_types.h"


// The graphics object and its adapters.
bool GfxCreateObject();   // false when no graphics system is there at all
void GfxReleaseObject();
uint32_t GfxAdapterCount();
bool GfxGetDeviceCaps(uint32_t adapter, uint32_t devType, GfxCaps* out);
// Display modes of one format, in a fixed order: every 4:3 size up to the desktop size.
uint32_t GfxAdapterModeCount(uint32_t adapter, uint32_t format);
bool GfxEnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, GfxDisplayMode* out);
// kGfxOk or kGfxNotAvailable.
uint32_t GfxCheckDepthFormat(uint32_t adapter, uint32_t displayFormat, uint32_t depthFormat);
bool GfxCheckTextureFormat(uint32_t adapter, uint32_t displayFormat, uint32_t textureFormat);

// The device.
bool GfxCreateDevice(uint32_t adapter, uint32_t devType, uint32_t behaviourFlags, const GfxPresentParams& params);
void GfxReleaseDevice();
bool GfxDeviceExists();
// kGfxOk, kGfxDeviceLost (nothing can be drawn) or kGfxDeviceNotReset (Reset may be called).
uint32_t GfxTestCooperativeLevel();
uint32_t GfxReset(const GfxPresentParams& params);

// Vertex buffers: memory the game fills through Lock and Unlock.
GfxVertexBuffer* GfxCreateVertexBuffer(uint32_t bytes, uint32_t usage);
void GfxReleaseVertexBuffer(GfxVertexBuffer* vb);
uint32_t GfxVertexBufferSize(const GfxVertexBuffer* vb);   // 0 for null
// Null when the range lies outside the buffer or the lock is refused.
void* GfxLockVertexBuffer(GfxVertexBuffer* vb, uint32_t offset, uint32_t bytes);
void GfxUnlockVertexBuffer(GfxVertexBuffer* vb);

// Square textures; only level 0 is ever filled or sampled.
GfxTexture* GfxCreateTexture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format);
void GfxReleaseTexture(GfxTexture* texture);
bool GfxLockTexture(GfxTexture* texture, uint8_t** bits, uint32_t* pitch);
void GfxUnlockTexture(GfxTexture* texture);
// While held, the buffer textures are locked into keeps its largest size (a batch of loads
// faults its pages in once); released, only a buffer for small textures is kept.
void GfxHoldStagingBuffer(bool hold);
uint32_t GfxTextureEdge(const GfxTexture* texture);
uint32_t GfxTextureFormat(const GfxTexture* texture);
// False while the textures created now keep no texels (the null device's discardTexels): what
// is written into them is dropped, so filling them is wasted.
bool GfxKeepsTexels();

// Vertex declaration and shaders. A shader is created from the GLSL that the shader
// assembler made of its assembly text; constantCount is how many registers it reads.
GfxVertexDeclaration* GfxCreateVertexDeclaration(const GfxVertexElement* elements, uint32_t count);
void GfxReleaseVertexDeclaration(GfxVertexDeclaration* declaration);
void GfxSetVertexDeclaration(GfxVertexDeclaration* declaration);
GfxVertexShader* GfxCreateVertexShader(const std::string& glsl, uint32_t constantCount);
void GfxReleaseVertexShader(GfxVertexShader* shader);
void GfxSetVertexShader(GfxVertexShader* shader);
void GfxSetVertexShaderConstantF(uint32_t startRegister, const float* data, uint32_t registerCount);

// States and drawing.
void GfxSetRenderState(uint32_t state, uint32_t value);
void GfxSetTextureStageState(uint32_t stage, uint32_t state, uint32_t value);
void GfxSetSamplerState(uint32_t sampler, uint32_t state, uint32_t value);
void GfxSetTexture(uint32_t stage, GfxTexture* texture);
void GfxSetStreamSource(uint32_t stream, GfxVertexBuffer* vb, uint32_t offset, uint32_t stride);
bool GfxSetViewport(const GfxViewport& viewport);
void GfxDrawPrimitive(uint32_t primitiveType, uint32_t startVertex, uint32_t primitiveCount);
void GfxClear(uint32_t argb, float depth, uint32_t stencil);
bool GfxBeginScene();
void GfxEndScene();
// Shows the back buffer, waiting for vertical sync where the display offers it.
bool GfxPresent();
// Whether Present waits for the display's refresh (it does by default). Frames that only show
// progress while something loads need not wait: each wait would only delay the loading.
void GfxSetPresentWaits(bool waits);
bool GfxPresentWaits();

// A copy of the back buffer as it stands (colour, depth and stencil) kept on the device, and
// put back in place of what the back buffer holds: a frame that only adds to a still picture
// draws the picture once. False where no copy can be made or none is kept; a reset, a loss or
// a new device drops it (the null device keeps no pixels: its copy is only a record).
bool GfxKeepBackBuffer();
bool GfxRestoreKeptBackBuffer();
void GfxDropKeptBackBuffer();

// The back buffer as it was last presented: rows top-down, 4 bytes R, G, B, A per pixel.
bool GfxReadBackBuffer(std::vector<uint8_t>* pixels, uint32_t* width, uint32_t* height);

// Tests and tools: the device reports lost for the next lostQueries cooperative-level
// queries, then resettable until Reset, as if the user had switched away and back.
void GfxSimulateDeviceLoss(uint32_t lostQueries);
// Tests and tools: called after every present, to read back what was shown or to look at the
// state a frame showed (null clears it).
void GfxSetPresentHook(void (*hook)());

// Live objects of the null backend (tests check that releases balance creations).
uint32_t GfxLiveTextureCount();
uint32_t GfxLiveDeclarationCount();

// Counts kept on both backends: draws, and the state calls the render-state cache stands in
// front of (textures, render states, shaders, stream sources).
struct GfxCallCounters {
  uint64_t draws;
  uint64_t stateCalls;
};
GfxCallCounters GfxCounters();
void GfxResetCounters();

// Measurement only, for the benchmarks' bare OpenGL loop (bench/support): after GL calls made
// beside the layer, its own program and vertex attributes bound again before the next draw
// (the GLSL of its pixel stage: graphics_gl.h).
void GfxForgetForeignGlState();
// Measurement only, for the benchmarks that draw the quads a frame drew: while an observer is
// set, every draw is shown to it with its arguments, the texture on stage 0 and the first eight
// constant registers as last uploaded.
struct GfxDrawSeen {
  uint32_t type, start, count;
  GfxTexture* texture;
  float constants[8][4];
};
void GfxSetDrawObserver(void (*observer)(const GfxDrawSeen&));
