// The plain records and codes of the graphics device: result codes, formats, states, what an
// adapter can do, a display mode, the handles of device objects (opaque outside the device)
// and the names of the calls the null device records, with the two counts every side takes
// from these codes. No device calls: the engine record and the backends hold these without
// seeing the device's front.
#pragma once
#include <cstdint>

// Result codes, as the callers test them.
constexpr uint32_t kGfxOk = 0;
constexpr uint32_t kGfxDeviceLost = 0x88760868u;
constexpr uint32_t kGfxDeviceNotReset = 0x88760869u;
constexpr uint32_t kGfxNotAvailable = 0x8876086Au;
constexpr uint32_t kGfxInvalidCall = 0x8876086Cu;

// Surface formats.
enum GfxFormat : uint32_t {
  kFmtUnknown = 0,
  kFmtR8G8B8 = 20,
  kFmtA8R8G8B8 = 21,
  kFmtX8R8G8B8 = 22,
  kFmtR5G6B5 = 23,
  kFmtX1R5G5B5 = 24,
  kFmtA1R5G5B5 = 25,
  kFmtA4R4G4B4 = 26,
  kFmtR3G3B2 = 27,
  kFmtA8R3G3B2 = 29,
  kFmtX4R4G4B4 = 30,
  kFmtA2R10G10B10 = 35,
  kFmtA8B8G8R8 = 32,
  kFmtX8B8G8R8 = 33,
  kFmtD32 = 71,
  kFmtD16 = 80,
};
// Render states, texture-stage states and sampler states the game sets.
enum GfxRenderState : uint32_t {
  kRsZEnable = 7,
  kRsZWriteEnable = 14,
  kRsSrcBlend = 19,
  kRsDestBlend = 20,
  kRsCullMode = 22,
  kRsAlphaBlendEnable = 27,
};
enum GfxStageState : uint32_t {
  kTssColorOp = 1,
  kTssColorArg1 = 2,
  kTssColorArg2 = 3,
  kTssAlphaOp = 4,
  kTssAlphaArg1 = 5,
  kTssAlphaArg2 = 6,
};
enum GfxSamplerState : uint32_t { kSampMagFilter = 5, kSampMinFilter = 6, kSampMipFilter = 7 };
enum GfxTextureOp : uint32_t { kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4, kTopAdd = 7 };
enum GfxTextureArg : uint32_t { kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2 };
enum GfxBlend : uint32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
};
enum GfxPrimitive : uint32_t {
  kPrimPointList = 1,
  kPrimLineList = 2,
  kPrimLineStrip = 3,
  kPrimTriangleList = 4,
  kPrimTriangleStrip = 5,
  kPrimTriangleFan = 6,
};
constexpr uint32_t kDevTypeHal = 1;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kUsageWriteOnly = 8;
constexpr uint32_t kUsageSoftwareProcessing = 0x10;
constexpr uint32_t kVertexShaderVersion11 = 0xFFFE0101u;

struct GfxPresentParams {
  uint32_t backBufferWidth;
  uint32_t backBufferHeight;
  uint32_t backBufferFormat;
  uint32_t depthStencilFormat;
};

struct GfxViewport {
  uint32_t x, y, width, height;
  float minZ, maxZ;
};

// One element of a vertex declaration: where an input sits in a vertex of stream 0.
enum GfxDeclType : uint32_t { kDeclFloat2 = 1, kDeclFloat3 = 2 };
enum GfxDeclUsage : uint32_t { kUsagePosition = 0, kUsageNormal = 3, kUsageTexcoord = 5 };
struct GfxVertexElement {
  uint16_t stream;
  uint16_t offset;
  uint32_t type;
  uint32_t usage;
  uint32_t usageIndex;
};

// What an adapter can do (the fields the game tests).
struct GfxCaps {
  uint32_t devCaps;              // 0x400: transformed-and-lit vertices can be drawn
  uint32_t srcBlendCaps;         // bit (b - 1) set: blend factor b is available
  uint32_t destBlendCaps;
  uint32_t textureCaps;          // 0x4: textures with alpha
  uint32_t maxTextureWidth;
  uint32_t maxTextureHeight;
  uint32_t maxSimultaneousTextures;
  uint32_t vertexShaderVersion;
  uint32_t maxVertexShaderConst;
};

struct GfxDisplayMode {
  uint32_t width;
  uint32_t height;
  uint32_t refreshRate;
  uint32_t format;
};

struct GfxVertexBuffer;
struct GfxTexture;
struct GfxVertexShader;
struct GfxVertexDeclaration;

// The calls the null device records.
enum class GfxOp : uint8_t {
  CreateDevice,
  Reset,
  CreateVertexBuffer,
  CreateTexture,
  CreateVertexShader,
  CreateVertexDeclaration,
  SetVertexDeclaration,
  SetRenderState,
  SetTextureStageState,
  SetSamplerState,
  SetTexture,
  SetStreamSource,
  SetVertexShader,
  SetVertexShaderConstantF,
  SetViewport,
  DrawPrimitive,
  Clear,
  BeginScene,
  EndScene,
  Present,
  KeepBackBuffer,
  RestoreBackBuffer,
};

// Bytes per texel of a texture format; 0 for formats the texture layer does not know.
uint32_t GfxFormatBytes(uint32_t format);
// Vertices a primitive count needs (0 for an unknown type); 64-bit so no count overflows.
uint64_t GfxVerticesForPrimitives(uint32_t primitiveType, uint64_t primitiveCount);
