// The one engine record: the device state the render core keeps, the model table and the
// sprite lists, the render-state cache and the shader constant block. Data and its clears only:
// code that uses the models or the lists sees the record here, not the device.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/model_slots.h"
#include "platform/graphics_types.h"

struct SpriteNode;

constexpr uint32_t kUntexturedId = 999;
// The one vertex buffer that holds the vertices of every model.
constexpr uint32_t kVertexBufferBytes = 2u * 1024u * 1024u;

// How a model is placed, and so its vertex shader and its transform.
enum ModelKind : uint32_t {
  kModelFacing = 0,    // at the sprite's position, its axes kept to the screen's
  kModelRotated = 1,   // turned by the sprite's three angles
  kModelTurned = 2,    // turned about z by the sprite's z angle
  kModelScreen = 3,    // in screen space, offset by the sprite's x and y in clip units
};

// A slot of the model table, as the model loader fills it.
struct ModelRecord {
  ModelKind kind;
  uint32_t stride;
  uint32_t vertexCount;        // non-zero: the slot is loaded
  uint32_t primitiveType;
  uint32_t primitiveCount;
  uint32_t vertexBufferIndex;
  uint32_t startVertex;
  uint32_t zWrite;
  uint32_t destBlend;          // 0xFFFFFFFF when the device cannot blend
  uint32_t textureId;          // 999: untextured
  uint32_t textureSize;
  uint32_t stage1Texture;
  GfxTexture* texture;         // shared by every model with the same texture id
};

inline bool ModelLoaded(const ModelRecord* m) { return m && m->vertexCount != 0; }

// A scene light: two shader registers, where it stands and its colour (a is never written).
struct SceneLight {
  float x, y, z, w;
  float r, g, b, a;
};
static_assert(sizeof(SceneLight) == 32);

using DisplayMode = GfxDisplayMode;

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

// The record as a new process has it: all zero. Everything it points to (sprites, models'
// textures, the device's objects) must be released first.
void ClearEngineRecord();
// The scene's transforms, lights and display mode as a new process has them: a flight leaves
// its view behind.
void ClearEngineScene();
