/*
 * Creates the graphics object and device, builds what the engine draws with, and tears it down
 * again, all through shared state in gEngine. InitDirect3D clears that state and tries
 * CreateRenderDevice with ever smaller modes; the capability flags found there decide later which
 * states, buffer usage and texture stages are set up. The render-state cache mirrors what the
 * device holds, so code that changes a cached state must update both. ReleaseEngine undoes the
 * work in reverse dependency order.
 */
#include "engine/render_core.h"

#include <cstring>
#include <string>

#include "engine/messages.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "platform/shader_assembler.h"

// True while the graphics object exists, as gDevice is while a device does; ReleaseEngine goes by
// the two to release only what start-up reached.
bool gDirect3D;
bool gDevice;

namespace {
constexpr uint32_t kSrcAlphaCap = 0x10, kInvSrcAlphaCap = 0x20, kTlVertexCap = 0x400;

// The three display formats of 32-bit modes, then of 16-bit ones.
constexpr uint32_t kFormats32[] = {kFmtA8R8G8B8, kFmtX8R8G8B8, kFmtA2R10G10B10, kFmtR5G6B5, kFmtX1R5G5B5, kFmtA1R5G5B5};
constexpr uint32_t kFormats16[] = {kFmtR5G6B5, kFmtX1R5G5B5, kFmtA1R5G5B5};
// In order of preference: the five formats with alpha come first, so one without it is taken only
// when none of those is accepted.
constexpr uint32_t kTextureFormats[] = {kFmtA8R8G8B8, kFmtA8B8G8R8, kFmtA4R4G4B4, kFmtA8R3G3B2, kFmtA1R5G5B5, kFmtX8R8G8B8,
                                        kFmtX8B8G8R8, kFmtR5G6B5,   kFmtX1R5G5B5, kFmtX4R4G4B4, kFmtR8G8B8,   kFmtR3G3B2};

// Needs an exact match of width and height. Each mode enumerated overwrites displayMode, so after
// a false return it holds the last one seen, or a size of 0 x 0 when there was none.
bool FindDisplayMode() {
  gEngine.displayMode.width = 0;
  gEngine.displayMode.height = 0;
  const uint32_t* formats = gScreenDepth == 32 ? kFormats32 : kFormats16;
  const uint32_t count = gScreenDepth == 32 ? 6 : 3;
  for (uint32_t f = 0; f < count; ++f) {
    const uint32_t n = GfxAdapterModeCount(gEngine.adapter, formats[f]);
    for (uint32_t i = 0; i < n; ++i) {
      GfxDisplayMode m{};
      if (!GfxEnumAdapterModes(gEngine.adapter, formats[f], i, &m)) continue;
      gEngine.displayMode = m;
      if (m.width == gScreenWidth && m.height == gScreenHeight) return true;
    }
  }
  return false;
}
}  // namespace

bool InitDirect3D() {
  // These are zeroed, not freed: whatever they own must be released before this runs again, and
  // models must be loaded after it.
  gEngine.mainSprites = gEngine.mapSprites = gEngine.freeSprites = gEngine.parkedSprites = nullptr;
  gEngine.freeSpriteCount = 0;
  gEngine.freeSpritesTail = nullptr;
  std::memset(gEngine.spritePlaces, 0, sizeof gEngine.spritePlaces);
  std::memset(gEngine.models, 0, sizeof gEngine.models);
  gDirect3D = false;
  gDevice = false;
  if (!GfxCreateObject()) {
    ShowErrorMessage("FATAL ERROR: Could Not Create OpenGL Object: The Game Has No Window On The Display");
    return false;
  }
  gDirect3D = true;
  gEngine.adapterCount = GfxAdapterCount();
  // The cast turns a negative setting into a huge number (-1 becomes 4294967295), so the one
  // comparison rejects it as well as an index past the last adapter.
  gEngine.adapter = (gEngine.adapterCount > 1 && static_cast<uint32_t>(gAdapter) < gEngine.adapterCount)
                        ? static_cast<uint32_t>(gAdapter)
                        : 0;
  // The settings name the mode tried, and a smaller one that makes a device is kept in them. When
  // none does, start-up stops and shut-down writes them back: as they were read, so that the next
  // start, on a driver that works, asks for the player's mode again.
  const uint32_t askedWidth = gScreenWidth, askedHeight = gScreenHeight, askedDepth = gScreenDepth;
  // With 1920 x 1080 at 32 bits asked for, the tries are that mode, then 640 x 480 at 32 bits,
  // then 640 x 480 at 16. Each try reads the screen globals through FindDisplayMode, which is why
  // they are changed before the call.
  if (!CreateRenderDevice(kDevTypeHal)) {
    gScreenWidth = 640;
    gScreenHeight = 480;
    if (!CreateRenderDevice(kDevTypeHal)) {
      gScreenDepth = 16;
      if (!CreateRenderDevice(kDevTypeHal)) {
        gScreenWidth = askedWidth;
        gScreenHeight = askedHeight;
        gScreenDepth = askedDepth;
        ShowErrorMessage(
            "FATAL ERROR: Could Not Create Device. It is probable that your graphics driver does not offer "
            "an OpenGL 3.3 core context on this display.");
        return false;
      }
    }
  }
  return true;
}

// Meaningful only once CreateRenderDevice has chosen the display mode and the depth format.
GfxPresentParams RenderPresentParams() {
  return GfxPresentParams{gEngine.displayMode.width, gEngine.displayMode.height, gEngine.displayMode.format,
                          gEngine.depthFormat};
}

bool CreateRenderDevice(uint32_t devType) {
  GfxCaps& caps = gEngine.caps;
  // A failed query leaves all capabilities zero, which turns every flag below off and leaves
  // software vertex processing as the only behaviour tried.
  if (!GfxGetDeviceCaps(gEngine.adapter, devType, &caps)) caps = GfxCaps{};
  const bool tl = (caps.devCaps & kTlVertexCap) != 0;
  gEngine.canAlphaBlend = tl && (caps.srcBlendCaps & kSrcAlphaCap) && (caps.destBlendCaps & kInvSrcAlphaCap);
  gEngine.canAdditiveGlow = tl && (caps.srcBlendCaps & kSrcAlphaCap) && (caps.destBlendCaps & 0x7) && !gDisableAdditiveGlow;
  gEngine.canMultiTexture = caps.maxSimultaneousTextures > 1;
  gEngine.canVertexShaders = caps.vertexShaderVersion >= kVertexShaderVersion11 && caps.maxVertexShaderConst >= 19;
  if (!FindDisplayMode()) return false;
  gEngine.depthFormat =
      GfxCheckDepthFormat(gEngine.adapter, gEngine.displayMode.format, kFmtD32) == kGfxNotAvailable ? kFmtD16 : kFmtD32;
  const uint32_t behaviours[2] = {kCreateHardwareVertexProcessing, kCreateSoftwareVertexProcessing};
  bool created = false;
  // The index doubles as the stored flag: 0 is hardware and 1 is software. Without usable vertex
  // shaders the loop starts at 1 and never tries hardware.
  for (uint32_t i = gEngine.canVertexShaders ? 0 : 1; i < 2 && !created; ++i) {
    if (GfxCreateDevice(gEngine.adapter, devType, behaviours[i], RenderPresentParams())) {
      gEngine.softwareVertexProcessing = i;
      created = true;
    }
  }
  if (!created) return false;
  gDevice = true;
  // Stays 0 when no format is accepted; the device still counts as created.
  gEngine.textureFormat = 0;
  for (uint32_t f : kTextureFormats) {
    if (GfxCheckTextureFormat(gEngine.adapter, gEngine.displayMode.format, f)) {
      gEngine.textureFormat = f;
      break;
    }
  }
  return true;
}

// Changes only the cached values and sends nothing to the device, so it belongs right after a
// device is created or reset, before anything is bound.
void ResetRenderStateCache() {
  gEngine.boundTextureId = kUntexturedId;
  gEngine.boundStage1Texture = kNothingBound;
  gEngine.boundVertexBuffer = kNothingBound;
  gEngine.boundShader = kNothingBound;
  gEngine.boundDestBlend = kNothingBound;
  gEngine.boundZWrite = 1;
  gEngine.shaderConstants[0][0] = 0.0f;
  gEngine.shaderConstants[0][1] = 1.0f;
  gEngine.shaderConstants[0][2] = 0.5f;
  gEngine.shaderConstants[0][3] = 0.1f;
  gEngine.shaderConstants[1][0] = 1.0f;
  gEngine.shaderConstants[1][1] = 1.0f;
  gEngine.shaderConstants[1][2] = 1.0f;
}

// Stage 0 multiplies the texture by the incoming colour and alpha. Stage 1 adds its texture to
// that colour but passes the alpha through: 0.5 from stage 0 and 0.25 from the second texture give
// 0.75.
void SetDefaultRenderStates() {
  GfxSetRenderState(kRsCullMode, 3);
  GfxSetTextureStageState(0, kTssColorOp, kTopModulate);
  GfxSetTextureStageState(0, kTssColorArg1, kTaTexture);
  GfxSetTextureStageState(0, kTssColorArg2, kTaCurrent);
  GfxSetTextureStageState(0, kTssAlphaOp, kTopModulate);
  GfxSetTextureStageState(0, kTssAlphaArg1, kTaTexture);
  GfxSetTextureStageState(0, kTssAlphaArg2, kTaCurrent);
  GfxSetSamplerState(0, kSampMagFilter, 2);
  GfxSetSamplerState(0, kSampMinFilter, 2);
  if (gEngine.canMultiTexture) {
    GfxSetTextureStageState(1, kTssColorOp, kTopAdd);
    GfxSetTextureStageState(1, kTssColorArg1, kTaTexture);
    GfxSetTextureStageState(1, kTssColorArg2, kTaCurrent);
    GfxSetTextureStageState(1, kTssAlphaOp, kTopSelectArg2);
    GfxSetTextureStageState(1, kTssAlphaArg1, kTaTexture);
    GfxSetTextureStageState(1, kTssAlphaArg2, kTaCurrent);
    GfxSetSamplerState(1, kSampMagFilter, 2);
    GfxSetSamplerState(1, kSampMinFilter, 2);
  }
  // The result is source x alpha + destination x (1 - alpha): at alpha 0.25 a quarter of the new
  // colour goes over three quarters of the old.
  if (gEngine.canAlphaBlend) {
    GfxSetRenderState(kRsAlphaBlendEnable, 1);
    GfxSetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    GfxSetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    // The device now holds this blend: the cache must not believe otherwise.
    gEngine.boundDestBlend = kBlendInvSrcAlpha;
  }
}

// Overwrites the pointer without releasing it, so an earlier buffer must first go through
// ReleaseVertexShadersAndBuffer.
bool CreateModelVertexBuffer() {
  gEngine.vertexBuffer = nullptr;
  gEngine.vertexBufferUsed = 0;
  // The buffer's usage has to agree with the kind of vertex processing the device was created
  // with.
  const uint32_t usage = kUsageWriteOnly | (gEngine.softwareVertexProcessing == 1 ? kUsageSoftwareProcessing : 0);
  gEngine.vertexBuffer = GfxCreateVertexBuffer(kVertexBufferBytes, usage);
  if (!gEngine.vertexBuffer) {
    ShowErrorMessage("Failed To Create Vertex Buffer");
    return false;
  }
  return true;
}

bool CreateVertexShaders() {
  // The declaration outlives device resets, so it is made once and only set again.
  if (!gEngine.vertexDeclaration) {
    // Byte offsets within one 32-byte vertex: 12 bytes of position, 12 of normal, 8 of texture
    // coordinates. The vertex data must keep this layout.
    static constexpr GfxVertexElement kElements[3] = {
        {0, 0, kDeclFloat3, kUsagePosition, 0}, {0, 12, kDeclFloat3, kUsageNormal, 0}, {0, 24, kDeclFloat2, kUsageTexcoord, 0}};
    gEngine.vertexDeclaration = GfxCreateVertexDeclaration(kElements, 3);
  }
  GfxSetVertexDeclaration(gEngine.vertexDeclaration);
  bool all = true;
  char name[] = "Data\\vstype?.nvv";
  for (uint32_t i = 0; i < 4; ++i) {
    GfxReleaseVertexShader(gEngine.vertexShaders[i]);   // never leak a set made before
    gEngine.vertexShaders[i] = nullptr;
    // Index 11 is the question mark, so i = 2 names Data\vstype2.nvv.
    name[11] = static_cast<char>('0' + i);
    AssembledShader code;
    std::string error;
    if (!AssembleVertexShaderFile(name, kKindConstantCount[i], &code, &error)) {
      ShowErrorMessage(error.empty() ? (std::string(name) + ": the shader could not be assembled").c_str() : error.c_str());
      // A failed kind keeps its null slot and the loop goes on, so the remaining shaders can still
      // be used.
      all = false;
      continue;
    }
    gEngine.vertexShaders[i] = GfxCreateVertexShader(code.glsl, code.constantCount);
    if (!gEngine.vertexShaders[i]) {
      ShowErrorMessage("Failed To Create Vertex Shader");
      all = false;
    }
  }
  return all;
}

// One shader out of four is enough, so a true result does not mean that every kind can be drawn.
bool CanDrawAnything() {
  if (!gEngine.vertexBuffer) return false;
  for (GfxVertexShader* s : gEngine.vertexShaders)
    if (s) return true;
  return false;
}

void ReleaseVertexShadersAndBuffer() {
  // The loop variable is a reference to the pointer, so that the array entry itself becomes null;
  // CanDrawAnything tests those entries.
  for (GfxVertexShader*& s : gEngine.vertexShaders) {
    GfxReleaseVertexShader(s);
    s = nullptr;
  }
  GfxReleaseVertexBuffer(gEngine.vertexBuffer);
  gEngine.vertexBuffer = nullptr;
  gEngine.vertexBufferUsed = 0;
}

// The first three columns are the rotation about x by a, times that about y by b, times that about
// z by g; 65536 units make a full turn. The fourth column is the negated position, not rotated.
// With all angles 0 the rotation is the identity; with a = 16384 alone, row 1 becomes (0, 0, -1)
// and row 2 (0, 1, 0). BuildTrigAndRandomTables must have run, or the rotation is all zeros.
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

// Sets the device whatever the cache says, then records the value so that the two stay in step.
void SetDestBlendDirect(uint32_t blend) {
  GfxSetRenderState(kRsDestBlend, blend);
  gEngine.boundDestBlend = blend;
}

bool SetFullViewport() {
  if (!gDevice) return false;
  return GfxSetViewport(GfxViewport{0, 0, gEngine.displayMode.width, gEngine.displayMode.height, 0.0f, 1.0f});
}

// Textures are unbound before they are released, and everything made on the device goes before the
// device, which goes before the object that created it. The flags are cleared last because the
// steps above read them.
void ReleaseEngine() {
  FreeAllSprites();
  if (gDevice) {
    GfxSetTexture(0, nullptr);
    GfxSetTexture(1, nullptr);
  }
  ReleaseGlobalTextures();
  ReleaseVertexShadersAndBuffer();
  GfxReleaseVertexDeclaration(gEngine.vertexDeclaration);
  gEngine.vertexDeclaration = nullptr;
  if (gDevice) GfxReleaseDevice();
  if (gDirect3D) GfxReleaseObject();
  gDevice = false;
  gDirect3D = false;
}
