// The graphics core: the one engine record with the device state and the engine tables, the
// device with its fallbacks, the render-state cache, the shader constants and the camera.
#pragma once
#include <cstdint>

#include "engine/model_files.h"
#include "engine/model_table.h"

struct SpriteNode;

struct SceneLight {
  float x, y, z, w;
  float r, g, b, a;
};

struct DisplayMode {
  uint32_t width;
  uint32_t height;
  uint32_t refreshRate;
  uint32_t format;
};

struct Engine {
  DisplayMode displayMode;
  ModelRecord models[kModelSlotCount];
  SpriteNode* mainSprites;
  SpriteNode* mapSprites;
  SpriteNode* freeSprites;
  SpriteNode* parkedSprites;
  uint32_t freeSpriteCount;
  uint32_t vertexBufferUsed;
  void* vertexBuffer;          // null until a vertex buffer exists
  void* vertexShaders[4];
  uint32_t adapter;
  uint32_t adapterCount;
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
static_assert(sizeof(SceneLight) == 32);

extern Engine gEngine;
extern bool gDirect3D;   // the graphics object exists
extern bool gDevice;     // the device exists

bool InitDirect3D();
bool CreateRenderDevice(uint32_t devType);
void ResetRenderStateCache();
void SetDefaultRenderStates();
// Each returns false when the step could not be done (nothing to draw with of that kind).
bool CreateModelVertexBuffer();
bool CreateVertexShaders();
void SetCamera(float x, float y, float z, uint16_t angleX, uint16_t angleY, uint16_t angleZ);
// The viewport over the whole display mode; false when the device refused it.
bool SetFullViewport();
void ReleaseEngine();
