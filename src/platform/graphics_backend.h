// Shared by the graphics front (graphics_device.cpp) and its two backends, the recording null
// device (graphics_null.cpp) and the OpenGL device (graphics_gl.cpp, gl_textures.cpp). Game code
// never includes it. The front validates every call; a backend sees only calls that passed.
// The records they share live in graphics_backend.cpp, so no backend reaches into the front.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_types.h"

struct GfxVertexBuffer {
  std::vector<uint8_t> memory;   // the null device's copy; on the real one only a lock's range
  uint32_t size = 0;
  uint32_t usage = 0;
  uint32_t vbo = 0;              // the OpenGL buffer, 0 on the null device
  bool locked = false;
  uint32_t lockOffset = 0, lockBytes = 0;
};

struct GfxTexture {
  uint32_t edge = 0;
  uint32_t format = 0;
  std::vector<uint8_t> memory;   // level 0 in the texture's own format (see GlUploadTexture)
  uint32_t name = 0;             // the OpenGL texture, 0 on the null device
  bool locked = false;
  bool uploaded = false;   // the GL copy holds the texels
  bool staged = false;     // locked into the shared staging buffer
  bool discards = false;   // null device: keeps no texels (NullDeviceSetup::discardTexels)
  bool alphaOnly = false;  // GL holds only its alpha; every texel's colour is alphaOnlyColour
  uint32_t alphaOnlyColour = 0;
};

struct GfxVertexShader {
  std::string glsl;
  uint32_t constantCount = 0;
  uint32_t program = 0;          // the OpenGL program, 0 on the null device
  int32_t constantsLocation = -1, opsLocation = -1, boundLocation = -1;
  uint64_t constantsSerial = ~0ull;   // which upload of the constants the program holds
  uint64_t stageSerial = ~0ull;
};

struct GfxVertexDeclaration {
  std::vector<GfxVertexElement> elements;
};

constexpr uint32_t kGfxMaxConstantRegisters = 96;

// What is bound, as the front accepted it; released objects are unbound by the front.
struct GfxBindings {
  GfxVertexShader* shader;
  GfxVertexDeclaration* declaration;
  GfxVertexBuffer* stream;
  uint32_t streamOffset, streamStride;
  GfxTexture* textures[2];
};
// The front alone changes it; the backends read it through GfxBound.
extern GfxBindings gGfxBound;
const GfxBindings& GfxBound();
// Whether a present waits for the display's refresh (GfxSetPresentWaits sets it).
extern bool gGfxPresentWaits;

// Shared by both backends: the capable adapter, and every 4:3 mode up to a desktop size.
GfxCaps GfxCapableCaps();
std::vector<GfxDisplayMode> GfxModesForDesktop(int desktopWidth, int desktopHeight);

// One backend's half of each call. A null entry is a call the backend has nothing to do for.
struct GfxBackend {
  void (*record)(GfxOp op, uint32_t a, uint32_t b, uint32_t c, const void* object, const float* floats,
                 uint32_t floatCount);
  bool (*createObject)();
  uint32_t (*adapterCount)();
  GfxCaps (*caps)();
  const std::vector<GfxDisplayMode>& (*modes)();
  uint32_t (*checkDepthFormat)(uint32_t depthFormat);
  bool (*checkTextureFormat)(uint32_t textureFormat);
  bool (*createDevice)(uint32_t behaviourFlags, const GfxPresentParams& params);
  void (*releaseDevice)();
  uint32_t (*reset)(const GfxPresentParams& params);   // kGfxOk, or what the reset answered
  GfxVertexBuffer* (*createVertexBuffer)(uint32_t bytes, uint32_t usage);
  void (*releaseVertexBuffer)(GfxVertexBuffer* vb);   // frees the record too
  void* (*lockVertexBuffer)(GfxVertexBuffer* vb, uint32_t offset, uint32_t bytes);
  void (*unlockVertexBuffer)(GfxVertexBuffer* vb);
  GfxTexture* (*createTexture)(uint32_t edge, uint32_t format);
  void (*releaseTexture)(GfxTexture* texture);   // frees the record too
  bool (*lockTexture)(GfxTexture* texture, uint8_t** bits, uint32_t* pitch);
  void (*unlockTexture)(GfxTexture* texture);
  void (*holdStagingBuffer)(bool hold);
  GfxVertexShader* (*createVertexShader)(const std::string& glsl, uint32_t constantCount);
  void (*releaseVertexShader)(GfxVertexShader* shader);   // frees the record too
  void (*setShader)(GfxVertexShader* shader);
  void (*streamChanged)();   // the declaration or the stream was set or unbound
  void (*setConstants)(uint32_t startRegister, const float* data, uint32_t registerCount);
  void (*setRenderState)(uint32_t state, uint32_t value);
  void (*setStageOp)(uint32_t stage, uint32_t state, uint32_t value);
  void (*setTexture)(uint32_t stage, GfxTexture* texture);
  void (*setViewport)(const GfxViewport& viewport);
  void (*draw)(uint32_t primitiveType, uint32_t startVertex, uint64_t vertices);
  void (*clear)(uint32_t argb, float depth, uint32_t stencil);
  void (*present)();
  void (*setPresentWaits)(bool waits);
  bool (*readBackBuffer)(std::vector<uint8_t>* pixels, uint32_t* width, uint32_t* height);
  bool (*keepBackBuffer)();      // false when the copy could not be made
  void (*restoreBackBuffer)();   // only while a copy is kept
  void (*dropKeptBackBuffer)();
  void (*forgetForeignState)();
};
extern const GfxBackend kNullGfxBackend;
extern const GfxBackend kGlGfxBackend;

// Between the OpenGL device's files: its context, and its textures (gl_textures.cpp).
bool GlHasContext();
GfxTexture* GlCreateTexture(uint32_t edge, uint32_t format);
void GlReleaseTexture(GfxTexture* texture);
bool GlLockTexture(GfxTexture* texture, uint8_t** bits, uint32_t* pitch);
void GlUploadTexture(GfxTexture* texture);
void GlHoldStagingBuffer(bool hold);
