#include "engine/render_core.h"

#include <cstring>

#include "engine/input.h"
#include "engine/messages.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"

Engine gEngine;
bool gDirect3D;
bool gDevice;

bool InitDirect3D() {
  gEngine.mainSprites = gEngine.mapSprites = gEngine.freeSprites = gEngine.parkedSprites = nullptr;
  gEngine.freeSpriteCount = 0;
  std::memset(gEngine.models, 0, sizeof gEngine.models);
  gDirect3D = false;
  gDevice = false;
  if (!GfxCreateObject()) {
    ShowErrorMessage("FATAL ERROR: Could Not Create Direct 3D Object");
    return false;
  }
  gDirect3D = true;
  gEngine.adapterCount = GfxAdapterCount();
  gEngine.adapter = (gEngine.adapterCount > 1 && static_cast<uint32_t>(gAdapter) < gEngine.adapterCount)
                        ? static_cast<uint32_t>(gAdapter)
                        : 0;
  if (!CreateRenderDevice(1)) {
    gScreenWidth = 640;
    gScreenHeight = 480;
    if (!CreateRenderDevice(1)) {
      gScreenDepth = 16;
      if (!CreateRenderDevice(1)) {
        ShowErrorMessage(
            "FATAL ERROR: Could Not Create Device. It is probable that your graphics card does not support "
            "Direct3D.");
        return false;
      }
    }
  }
  return true;
}

bool CreateRenderDevice(uint32_t devType) {
  (void)devType;
  gEngine.displayMode = DisplayMode{0, 0, 0, 0};
  if (!GfxCreateDevice(gEngine.adapter, gScreenWidth, gScreenHeight, gScreenDepth)) return false;
  gEngine.displayMode = DisplayMode{gScreenWidth, gScreenHeight, 60, gScreenDepth == 32 ? 22u : 23u};
  gDevice = true;
  return true;
}

void ResetRenderStateCache() {
  gEngine.boundTextureId = 999;
  gEngine.boundStage1Texture = 0xFFFFFFFFu;
  gEngine.boundVertexBuffer = 0xFFFFFFFFu;
  gEngine.boundShader = 0xFFFFFFFFu;
  gEngine.boundDestBlend = 0xFFFFFFFFu;
  gEngine.boundZWrite = 1;
  gEngine.shaderConstants[0][0] = 0.0f;
  gEngine.shaderConstants[0][1] = 1.0f;
  gEngine.shaderConstants[0][2] = 0.5f;
  gEngine.shaderConstants[0][3] = 0.1f;
  gEngine.shaderConstants[1][0] = 1.0f;
  gEngine.shaderConstants[1][1] = 1.0f;
  gEngine.shaderConstants[1][2] = 1.0f;
}

// Render states, the vertex buffer and the shaders belong to the drawing pipeline, which
// is not built yet: these steps report that nothing was created.
void SetDefaultRenderStates() {}

bool CreateModelVertexBuffer() {
  gEngine.vertexBuffer = nullptr;
  gEngine.vertexBufferUsed = 0;
  return false;
}

bool CreateVertexShaders() {
  for (void*& s : gEngine.vertexShaders) s = nullptr;
  return false;
}

void SetCamera(float x, float y, float z, uint16_t a, uint16_t b, uint16_t g) {
  const float ca = gCosTable[a], sa = gSinTable[a];
  const float cb = gCosTable[b], sb = gSinTable[b];
  const float cg = gCosTable[g], sg = gSinTable[g];
  float (&v)[3][4] = gEngine.view;
  v[0][0] = cb * cg;
  v[0][1] = -cb * sg;
  v[0][2] = sb;
  v[0][3] = -x;
  v[1][0] = sa * sb * cg + ca * sg;
  v[1][1] = ca * cg - sa * sb * sg;
  v[1][2] = -sa * cb;
  v[1][3] = -y;
  v[2][0] = sa * sg - ca * sb * cg;
  v[2][1] = ca * sb * sg + sa * cg;
  v[2][2] = ca * cb;
  v[2][3] = -z;
}

bool SetFullViewport() { return gDevice; }

void ReleaseEngine() {
  FreeAllSprites();
  gEngine.vertexBuffer = nullptr;
  gEngine.vertexBufferUsed = 0;
  ReleaseInputDevices();
  ReleaseMusicStreamBuffers();
  ReleaseSoundSystem();
  if (gDevice) GfxReleaseDevice();
  if (gDirect3D) GfxReleaseObject();
  gDevice = false;
  gDirect3D = false;
}
