// The plain records of the graphics device that the engine keeps in its own record: what an
// adapter can do, a display mode, and the handles of device objects (opaque outside the
// device). No device calls: a header that holds these sees nothing of the device.
#pragma once
#include <cstdint>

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
