// The graphics core: the one engine record with the device state and the engine tables, the
// device with its fallbacks, the vertex buffer, the vertex declaration and shaders, the
// render-state cache, the shader constants and the camera.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/model_files.h"
#include "engine/model_table.h"
#include "platform/graphics_device.h"

struct SpriteNode;

struct SceneLight {
  float x, y, z, w;
  float r, g, b, a;
};
static_assert(sizeof(SceneLight) == 32);

using DisplayMode = GfxDisplayMode;

constexpr uint32_t kVertexBufferBytes = 2u * 1024u * 1024u;
constexpr uint32_t kNothingBound = 0xFFFFFFFFu;
// Registers each kind's draw uploads from c0: the shader of a kind may read no others.
constexpr uint32_t kKindConstantCount[4] = {6, 19, 6, 3};

struct Engine {
  GfxTexture* globalTextures[3];
  uint32_t depthFormat;
  uint32_t textureFormat;
  GfxCaps caps;
  DisplayMode displayMode;
  ModelRecord models[kModelSlotCount];
  SpriteNode* mainSprites;
  SpriteNode* mapSprites;
  SpriteNode* freeSprites;
  SpriteNode* parkedSprites;
  uint32_t freeSpriteCount;
  SpriteNode* freeSpritesTail;   // last node of the free list, so recycling need not walk it
  // Places in the main list by texture id, 16 ids a bucket: the last node seen of each bucket
  // with the main-list life it had then. Only a hint: checked before use.
  struct SpritePlace {
    SpriteNode* node;
    uint32_t serial;
  } spritePlaces[512];
  uint32_t spriteSerial;
  uint32_t vertexBufferUsed;
  GfxVertexBuffer* vertexBuffer;
  GfxVertexShader* vertexShaders[4];
  GfxVertexDeclaration* vertexDeclaration;   // created once, kept across recoveries
  uint32_t softwareVertexProcessing;
  uint32_t adapter;
  uint32_t adapterCount;
  uint32_t canAlphaBlend;
  uint32_t canAdditiveGlow;
  uint32_t canMultiTexture;
  uint32_t canVertexShaders;
  uint32_t boundTextureId;
  uint32_t boundStage1Texture;
  uint32_t boundVertexBuffer;
  uint32_t boundShader;
  uint32_t boundDestBlend;
  uint32_t boundZWrite;
  // The 19 shader registers c0..c18, uploaded from the start in one call.
  float shaderConstants[6][4];
  float world[3][4];
  float view[3][4];
  float projection[4];
  SceneLight lights[3];
};
static_assert(offsetof(Engine, lights) - offsetof(Engine, shaderConstants) == 13 * 16,
              "the constant block must be contiguous");

extern Engine gEngine;
extern bool gDirect3D;   // the graphics object exists
extern bool gDevice;     // the device exists

bool InitDirect3D();
bool CreateRenderDevice(uint32_t devType);
// The present parameters of device creation and reset.
GfxPresentParams RenderPresentParams();
void ResetRenderStateCache();
void SetDefaultRenderStates();
// Each returns false when the step could not be done (nothing to draw with of that kind).
bool CreateModelVertexBuffer();
bool CreateVertexShaders();
void ReleaseVertexShadersAndBuffer();
// Whether anything at all can be drawn: a vertex buffer and at least one working shader.
bool CanDrawAnything();
void SetCamera(float x, float y, float z, uint16_t angleX, uint16_t angleY, uint16_t angleZ);
// The destination blend set directly by a scene: the cache follows, so the next sprite is
// drawn with its own blend.
void SetDestBlendDirect(uint32_t blend);
// The viewport over the whole display mode; false when the device refused it.
bool SetFullViewport();
void ReleaseEngine();
