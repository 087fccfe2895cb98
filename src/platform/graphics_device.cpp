#include "platform/graphics_device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/null_backend.h"
#include "platform/platform_internal.h"
#include "platform/window.h"

struct GfxVertexBuffer {
  std::vector<uint8_t> memory;   // the null device's copy; on the real one only a lock's range
  uint32_t size = 0;
  uint32_t usage = 0;
  GLuint vbo = 0;
  bool locked = false;
  uint32_t lockOffset = 0, lockBytes = 0;
};

struct GfxTexture {
  uint32_t edge = 0;
  uint32_t format = 0;
  std::vector<uint8_t> memory;   // level 0 in the texture's own format (see UploadTexture)
  GLuint name = 0;
  bool locked = false;
  bool uploaded = false;   // the GL copy holds the texels
  bool staged = false;     // locked into the shared staging buffer
  bool alphaOnly = false;  // GL holds only its alpha; every texel's colour is alphaOnlyColour
  uint32_t alphaOnlyColour = 0;
};

struct GfxVertexShader {
  std::string glsl;
  uint32_t constantCount = 0;
  GLuint program = 0;
  GLint constantsLocation = -1, opsLocation = -1, boundLocation = -1;
  uint64_t constantsSerial = ~0ull;   // which upload of the constants the program holds
  uint64_t stageSerial = ~0ull;
};

struct GfxVertexDeclaration {
  std::vector<GfxVertexElement> elements;
};

namespace {

constexpr uint32_t kMaxConstantRegisters = 96;

// ---- state common to both backends ----
bool gObject = false;
bool gDeviceUp = false;
bool gNeedsReset = false;
uint32_t gSimulatedLostQueries = 0;
GfxPresentParams gParams{};
std::vector<GfxCall> gCalls;
uint32_t gLiveTextures = 0;
uint32_t gLiveDeclarations = 0;
NullDeviceSetup gNull;
bool gNullConfigured = false;

// ---- OpenGL state ----
SDL_GLContext gContext = nullptr;
GLuint gFbo = 0, gColourRb = 0, gDepthRb = 0, gVao = 0;
uint32_t gFbWidth = 0, gFbHeight = 0;
GfxVertexShader* gShader = nullptr;
GfxVertexDeclaration* gDeclaration = nullptr;
GfxVertexBuffer* gStream = nullptr;
uint32_t gStreamOffset = 0, gStreamStride = 0;
bool gAttribsDirty = true;
GfxTexture* gTextures[2] = {nullptr, nullptr};
uint32_t gStageOps[2][2] = {{kTopModulate, kTopSelectArg1}, {kTopDisable, kTopDisable}};
float gConstants[kMaxConstantRegisters * 4];
uint64_t gConstantsSerial = 1;
uint64_t gStageSerial = 1;
bool gInScene = false;
bool gPresentWaits = true;
void (*gPresentHook)() = nullptr;
GfxCallCounters gCounters{0, 0};

bool Headless() { return PlatformIsHeadless(); }

void Record(GfxOp op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, const void* object = nullptr) {
  if (!Headless()) return;
  gCalls.push_back(GfxCall{op, a, b, c, object, {}});
}

void EnsureNullSetup() {
  if (!gNullConfigured) ResetNullDevice();
}

// Every 4:3 size the back buffer may take, smallest first.
constexpr uint32_t kFourThreeSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                           {1280, 960},  {1400, 1050}, {1600, 1200}, {1920, 1440},
                                           {2048, 1536}, {2560, 1920}, {2880, 2160}, {3200, 2400}};

std::vector<GfxDisplayMode> ModesForDesktop(int desktopW, int desktopH) {
  std::vector<GfxDisplayMode> modes;
  for (uint32_t format : {static_cast<uint32_t>(kFmtX8R8G8B8), static_cast<uint32_t>(kFmtR5G6B5)}) {
    for (const auto& s : kFourThreeSizes) {
      // The four sizes the options offer are always there: the window scales the back buffer.
      const bool offered = s[0] <= 1280;
      if (!offered && (s[0] > static_cast<uint32_t>(desktopW) || s[1] > static_cast<uint32_t>(desktopH))) continue;
      modes.push_back(GfxDisplayMode{s[0], s[1], 60, format});
    }
  }
  return modes;
}

const std::vector<GfxDisplayMode>& CurrentModes() {
  static std::vector<GfxDisplayMode> sdlModes;
  if (Headless()) {
    EnsureNullSetup();
    return gNull.modes;
  }
  if (sdlModes.empty()) {
    int w = 1280, h = 960;
    GetDesktopSize(&w, &h);
    sdlModes = ModesForDesktop(w, h);
  }
  return sdlModes;
}

GfxCaps CapableCaps() {
  GfxCaps c{};
  c.devCaps = 0x400;
  c.srcBlendCaps = 0x1FFF;
  c.destBlendCaps = 0x1FFF;
  c.textureCaps = 0x4;
  c.maxTextureWidth = 2048;
  c.maxTextureHeight = 2048;
  c.maxSimultaneousTextures = 2;
  c.vertexShaderVersion = kVertexShaderVersion11;
  c.maxVertexShaderConst = kMaxConstantRegisters;
  return c;
}

// ---- GL helpers ----

const char* kFragmentSource = R"(#version 330 core
in vec4 vColour;
in vec2 vTex0;
in vec2 vTex1;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform ivec4 uOps;     // colour and alpha operation of stage 0, then of stage 1
uniform ivec2 uBound;   // which stages have a texture
out vec4 fragColour;
vec3 ColourOp(int op, vec3 tex, vec3 cur) {
  if (op == 2) return tex;
  if (op == 3) return cur;
  if (op == 4) return tex * cur;
  if (op == 7) return min(tex + cur, vec3(1.0));
  return cur;
}
float AlphaOp(int op, float tex, float cur) {
  if (op == 2) return tex;
  if (op == 3) return cur;
  if (op == 4) return tex * cur;
  if (op == 7) return min(tex + cur, 1.0);
  return cur;
}
void main() {
  vec4 cur = vColour;
  if (uOps.x != 1) {
    vec4 t = uBound.x != 0 ? texture(uTex0, vTex0) : vec4(1.0);
    cur = vec4(ColourOp(uOps.x, t.rgb, cur.rgb), AlphaOp(uOps.y, t.a, cur.a));
    if (uOps.z != 1) {
      vec4 t1 = uBound.y != 0 ? texture(uTex1, vTex1) : vec4(0.0, 0.0, 0.0, 1.0);
      cur = vec4(ColourOp(uOps.z, t1.rgb, cur.rgb), AlphaOp(uOps.w, t1.a, cur.a));
    }
  }
  fragColour = cur;
}
)";

GLuint CompileStage(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "shader compile failed: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLenum GlBlend(uint32_t b) {
  switch (b) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

uint32_t gSrcBlend = kBlendOne, gDestBlend = kBlendZero;

void ApplyDefaultGlState() {
  // The device's defaults after creation or reset.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  gSrcBlend = kBlendOne;
  gDestBlend = kBlendZero;
  glBlendFunc(GL_ONE, GL_ZERO);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);   // culling counter-clockwise faces keeps the clockwise ones
  glCullFace(GL_BACK);
  gTextures[0] = gTextures[1] = nullptr;
  gStageOps[0][0] = kTopModulate;
  gStageOps[0][1] = kTopSelectArg1;
  gStageOps[1][0] = gStageOps[1][1] = kTopDisable;
  gShader = nullptr;
  gStream = nullptr;
  gAttribsDirty = true;
  ++gStageSerial;
}

void DestroyBackBuffer() {
  if (gFbo) glDeleteFramebuffers(1, &gFbo);
  if (gColourRb) glDeleteRenderbuffers(1, &gColourRb);
  if (gDepthRb) glDeleteRenderbuffers(1, &gDepthRb);
  gFbo = gColourRb = gDepthRb = 0;
}

bool CreateBackBuffer(uint32_t w, uint32_t h) {
  DestroyBackBuffer();
  glGenFramebuffers(1, &gFbo);
  glGenRenderbuffers(1, &gColourRb);
  glGenRenderbuffers(1, &gDepthRb);
  glBindRenderbuffer(GL_RENDERBUFFER, gColourRb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glBindRenderbuffer(GL_RENDERBUFFER, gDepthRb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gColourRb);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gDepthRb);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "the back buffer of %ux%u could not be made\n", w, h);
    DestroyBackBuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  gFbWidth = w;
  gFbHeight = h;
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glDepthRange(0.0, 1.0);
  return true;
}

// The texel of a texture format as 8-bit R, G, B, A.
void DecodeTexel(uint32_t format, const uint8_t* p, uint8_t* out) {
  auto u16 = [&] { return static_cast<uint32_t>(p[0] | (p[1] << 8)); };
  auto widen = [](uint32_t v, int bits) -> uint8_t {
    return static_cast<uint8_t>(bits >= 8 ? v : (v * 255u + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
  };
  out[3] = 255;
  switch (format) {
    case kFmtR8G8B8: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; break;
    case kFmtA8R8G8B8: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; out[3] = p[3]; break;
    case kFmtX8R8G8B8: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; break;
    case kFmtA8B8G8R8: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = p[3]; break;
    case kFmtX8B8G8R8: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; break;
    case kFmtR5G6B5: { uint32_t v = u16(); out[0] = widen(v >> 11, 5); out[1] = widen((v >> 5) & 63, 6); out[2] = widen(v & 31, 5); break; }
    case kFmtX1R5G5B5: { uint32_t v = u16(); out[0] = widen((v >> 10) & 31, 5); out[1] = widen((v >> 5) & 31, 5); out[2] = widen(v & 31, 5); break; }
    case kFmtA1R5G5B5: { uint32_t v = u16(); out[0] = widen((v >> 10) & 31, 5); out[1] = widen((v >> 5) & 31, 5); out[2] = widen(v & 31, 5); out[3] = (v & 0x8000) ? 255 : 0; break; }
    case kFmtA4R4G4B4: { uint32_t v = u16(); out[3] = widen(v >> 12, 4); out[0] = widen((v >> 8) & 15, 4); out[1] = widen((v >> 4) & 15, 4); out[2] = widen(v & 15, 4); break; }
    case kFmtX4R4G4B4: { uint32_t v = u16(); out[0] = widen((v >> 8) & 15, 4); out[1] = widen((v >> 4) & 15, 4); out[2] = widen(v & 15, 4); break; }
    case kFmtR3G3B2: { uint32_t v = p[0]; out[0] = widen(v >> 5, 3); out[1] = widen((v >> 2) & 7, 3); out[2] = widen(v & 3, 2); break; }
    case kFmtA8R3G3B2: { uint32_t v = u16(); out[3] = static_cast<uint8_t>(v >> 8); out[0] = widen((v >> 5) & 7, 3); out[1] = widen((v >> 2) & 7, 3); out[2] = widen(v & 3, 2); break; }
    default: out[0] = out[1] = out[2] = 0; break;
  }
}

// On the real device a texture in the common layout keeps no copy of its own: a lock fills
// this buffer (shared, as textures are filled one at a time) and the unlock hands it to GL.
std::vector<uint8_t> gStaging;
bool gStagingBusy = false;
bool gStagingHeld = false;   // a batch of loads keeps it at its largest size

// Only the common small sizes are worth keeping the buffer for between batches.
void TrimStaging() {
  if (!gStagingHeld && !gStagingBusy && gStaging.capacity() > 256 * 256 * 4) std::vector<uint8_t>().swap(gStaging);
}

bool KeepsNoCopy(const GfxTexture* t) { return !Headless() && gContext && t->format == kFmtA8R8G8B8; }

// B, G, R, A texels all of one colour, white or black (what a swizzle can give back), that
// vary only in alpha; the colour comes back in *colour.
bool OneColourVaryingAlpha(const uint8_t* texels, size_t count, uint32_t* colour) {
  uint32_t first = 0;
  std::memcpy(&first, texels, 4);
  first &= 0x00FFFFFFu;
  if (first != 0 && first != 0x00FFFFFFu) return false;
  for (size_t i = 1; i < count; ++i) {
    uint32_t texel = 0;
    std::memcpy(&texel, texels + i * 4, 4);
    if ((texel & 0x00FFFFFFu) != first) return false;
  }
  *colour = first;
  return true;
}

void UploadTexture(GfxTexture* t) {
  if (Headless() || !gContext) return;
  t->uploaded = true;
  if (!t->name) glGenTextures(1, &t->name);
  glActiveTexture(GL_TEXTURE2);   // a unit the draws never use, so their bindings stay put
  glBindTexture(GL_TEXTURE_2D, t->name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLsizei edge = static_cast<GLsizei>(t->edge);
  if (t->format == kFmtA8R8G8B8) {
    // Its bytes are already B, G, R, A: no conversion. The GL copy is then the only one kept
    // (a later lock reads it back). A texture used before it was ever filled shows zeros.
    const size_t bytes = static_cast<size_t>(t->edge) * t->edge * 4;
    std::vector<uint8_t> zeros;
    const uint8_t* texels = t->staged ? gStaging.data() : t->memory.data();
    if (!t->staged && t->memory.size() < bytes) {
      zeros.assign(bytes, 0);
      texels = zeros.data();
    }
    // One colour, white or black, under a varying alpha (the glyphs) is kept as its alpha
    // alone: a quarter of the memory, and the same values when sampled.
    const size_t count = static_cast<size_t>(t->edge) * t->edge;
    t->alphaOnly = OneColourVaryingAlpha(texels, count, &t->alphaOnlyColour);
    if (t->alphaOnly) {
      std::vector<uint8_t> alpha(count);
      for (size_t i = 0; i < count; ++i) alpha[i] = texels[i * 4 + 3];
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, edge, edge, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
      const GLint c = t->alphaOnlyColour ? GL_ONE : GL_ZERO;
      const GLint swizzle[4] = {c, c, c, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, edge, edge, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
      const GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    std::vector<uint8_t>().swap(t->memory);
    if (t->staged) {
      t->staged = false;
      gStagingBusy = false;
      TrimStaging();
    }
  } else {
    const uint32_t bpt = GfxFormatBytes(t->format);
    std::vector<uint8_t> rgba(static_cast<size_t>(t->edge) * t->edge * 4);
    for (size_t i = 0; i < static_cast<size_t>(t->edge) * t->edge; ++i)
      DecodeTexel(t->format, &t->memory[i * bpt], &rgba[i * 4]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, edge, edge, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

GLenum GlPrimitive(uint32_t type) {
  switch (type) {
    case kPrimPointList: return GL_POINTS;
    case kPrimLineList: return GL_LINES;
    case kPrimLineStrip: return GL_LINE_STRIP;
    case kPrimTriangleList: return GL_TRIANGLES;
    case kPrimTriangleStrip: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
  }
}

GLuint AttributeLocation(const GfxVertexElement& e) {
  if (e.usage == kUsagePosition) return 0;
  if (e.usage == kUsageNormal) return 1;
  return e.usageIndex == 0 ? 2 : 3;
}

void BindAttributes() {
  glBindBuffer(GL_ARRAY_BUFFER, gStream ? gStream->vbo : 0);
  for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
  if (!gStream || !gDeclaration) return;
  for (const GfxVertexElement& e : gDeclaration->elements) {
    if (e.stream != 0) continue;
    const GLuint loc = AttributeLocation(e);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, e.type == kDeclFloat2 ? 2 : 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(gStreamStride),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(gStreamOffset + e.offset)));
  }
  gAttribsDirty = false;
}

}  // namespace

uint32_t GfxFormatBytes(uint32_t format) {
  switch (format) {
    case kFmtR8G8B8: return 3;
    case kFmtA8R8G8B8: case kFmtX8R8G8B8: case kFmtA8B8G8R8: case kFmtX8B8G8R8: return 4;
    case kFmtR5G6B5: case kFmtX1R5G5B5: case kFmtA1R5G5B5: case kFmtA4R4G4B4: case kFmtA8R3G3B2: case kFmtX4R4G4B4:
      return 2;
    case kFmtR3G3B2: return 1;
    default: return 0;
  }
}

uint64_t GfxVerticesForPrimitives(uint32_t type, uint64_t n) {
  switch (type) {
    case kPrimPointList: return n;
    case kPrimLineList: return 2 * n;
    case kPrimLineStrip: return n == 0 ? 0 : n + 1;
    case kPrimTriangleList: return 3 * n;
    case kPrimTriangleStrip: case kPrimTriangleFan: return n == 0 ? 0 : n + 2;
    default: return 0;
  }
}

// ---- null device controls ----

NullDeviceSetup& NullDevice() {
  EnsureNullSetup();
  return gNull;
}

void ResetNullDevice() {
  gNullConfigured = true;
  gNull = NullDeviceSetup{};
  gNull.adapterCount = 1;
  gNull.caps = CapableCaps();
  gNull.modes = ModesForDesktop(1280, 1024);
  gNull.textureFormats = {kFmtA8R8G8B8, kFmtX8R8G8B8, kFmtR5G6B5};
  gNull.depthCheckResult = kGfxOk;
}

const std::vector<GfxCall>& GfxCalls() { return gCalls; }
void GfxClearCalls() { gCalls.clear(); }
uint32_t GfxLiveTextureCount() { return gLiveTextures; }
uint32_t GfxLiveDeclarationCount() { return gLiveDeclarations; }

// ---- object and adapters ----

bool GfxCreateObject() {
  if (Headless()) {
    EnsureNullSetup();
    gObject = !NullBackendRefuses(kNullFailGraphicsObject) && gNull.adapterCount > 0;
    return gObject;
  }
  gObject = SDL_WasInit(SDL_INIT_VIDEO) != 0 && PlatformSdlWindow() != nullptr;
  return gObject;
}

void GfxReleaseObject() { gObject = false; }

uint32_t GfxAdapterCount() {
  if (!gObject) return 0;
  return Headless() ? gNull.adapterCount : 1u;
}

bool GfxGetDeviceCaps(uint32_t adapter, uint32_t devType, GfxCaps* out) {
  (void)devType;
  if (!gObject || adapter >= GfxAdapterCount()) return false;
  *out = Headless() ? gNull.caps : CapableCaps();
  return true;
}

uint32_t GfxAdapterModeCount(uint32_t adapter, uint32_t format) {
  if (!gObject || adapter >= GfxAdapterCount()) return 0;
  uint32_t n = 0;
  for (const GfxDisplayMode& m : CurrentModes()) n += m.format == format;
  return n;
}

bool GfxEnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, GfxDisplayMode* out) {
  if (!gObject || adapter >= GfxAdapterCount()) return false;
  for (const GfxDisplayMode& m : CurrentModes()) {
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
  if (!gObject || adapter >= GfxAdapterCount()) return kGfxInvalidCall;
  if (Headless()) return depthFormat == kFmtD32 ? gNull.depthCheckResult : kGfxOk;
  return kGfxOk;   // the back buffer's depth is 24 bits whatever is asked; both are served
}

bool GfxCheckTextureFormat(uint32_t adapter, uint32_t displayFormat, uint32_t textureFormat) {
  (void)displayFormat;
  if (!gObject || adapter >= GfxAdapterCount()) return false;
  if (Headless()) {
    return std::find(gNull.textureFormats.begin(), gNull.textureFormats.end(), textureFormat) != gNull.textureFormats.end();
  }
  return GfxFormatBytes(textureFormat) != 0;   // every listed format is converted on upload
}

// ---- device ----

bool GfxCreateDevice(uint32_t adapter, uint32_t devType, uint32_t behaviourFlags, const GfxPresentParams& params) {
  Record(GfxOp::CreateDevice, params.backBufferWidth, params.backBufferHeight, behaviourFlags);
  if (!gObject || adapter >= GfxAdapterCount() || devType != kDevTypeHal) return false;
  bool found = false;
  for (const GfxDisplayMode& m : CurrentModes())
    found |= m.width == params.backBufferWidth && m.height == params.backBufferHeight && m.format == params.backBufferFormat;
  if (!found) return false;
  if (Headless()) {
    if (NullBackendRefuses(kNullFailGraphicsDevice)) return false;
    if ((behaviourFlags & kCreateHardwareVertexProcessing) && gNull.refuseHardwareVertexProcessing) return false;
    gParams = params;
    gDeviceUp = true;
    gNeedsReset = false;
    return true;
  }
  if (!gContext) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    gContext = SDL_GL_CreateContext(PlatformSdlWindow());
    if (!gContext) {
      std::fprintf(stderr, "OpenGL 3.3 context not available: %s\n", SDL_GetError());
      return false;
    }
    // Wait for vertical sync where offered, so the loop does not spin a core.
    SDL_GL_SetSwapInterval(gPresentWaits ? 1 : 0);
    glGenVertexArrays(1, &gVao);
    glBindVertexArray(gVao);
  }
  if (!CreateBackBuffer(params.backBufferWidth, params.backBufferHeight)) return false;
  ApplyDefaultGlState();
  gParams = params;
  gDeviceUp = true;
  gNeedsReset = false;
  return true;
}

void GfxReleaseDevice() {
  if (gContext) {
    DestroyBackBuffer();
    if (gVao) glDeleteVertexArrays(1, &gVao);
    gVao = 0;
    SDL_GL_DeleteContext(gContext);
  }
  gContext = nullptr;
  gDeviceUp = false;
  gShader = nullptr;
  gStream = nullptr;
  gDeclaration = nullptr;
  gTextures[0] = gTextures[1] = nullptr;
}

bool GfxDeviceExists() { return gDeviceUp; }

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
  return gNeedsReset ? kGfxDeviceNotReset : kGfxOk;
}

uint32_t GfxReset(const GfxPresentParams& params) {
  Record(GfxOp::Reset, params.backBufferWidth, params.backBufferHeight);
  if (!gDeviceUp) return kGfxInvalidCall;
  if (gSimulatedLostQueries > 0 || !PlatformHasFocus()) return kGfxDeviceLost;
  if (Headless()) {
    if (gNull.refuseResets > 0) {
      --gNull.refuseResets;
      return kGfxDeviceLost;
    }
  } else {
    if (!CreateBackBuffer(params.backBufferWidth, params.backBufferHeight)) return kGfxInvalidCall;
    ApplyDefaultGlState();
  }
  gTextures[0] = gTextures[1] = nullptr;
  gShader = nullptr;
  gStream = nullptr;
  gParams = params;
  gNeedsReset = false;
  return kGfxOk;
}

// ---- vertex buffers ----

GfxVertexBuffer* GfxCreateVertexBuffer(uint32_t bytes, uint32_t usage) {
  Record(GfxOp::CreateVertexBuffer, bytes, usage);
  if (!gDeviceUp || bytes == 0) return nullptr;
  if (Headless() && gNull.refuseVertexBuffer) return nullptr;
  auto* vb = new GfxVertexBuffer;
  vb->size = bytes;
  vb->usage = usage;
  // The real device keeps the vertices in GL alone; a lock stages just its range.
  if (Headless() || !gContext) vb->memory.assign(bytes, 0);
  if (!Headless() && gContext) {
    glGenBuffers(1, &vb->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vb->vbo);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, gStream ? gStream->vbo : 0);
  }
  return vb;
}

void GfxReleaseVertexBuffer(GfxVertexBuffer* vb) {
  if (!vb) return;
  if (gStream == vb) gStream = nullptr;
  if (vb->vbo && gContext) glDeleteBuffers(1, &vb->vbo);
  delete vb;
}

uint32_t GfxVertexBufferSize(const GfxVertexBuffer* vb) { return vb ? vb->size : 0; }

void* GfxLockVertexBuffer(GfxVertexBuffer* vb, uint32_t offset, uint32_t bytes) {
  if (!vb || vb->locked) return nullptr;
  if (Headless() && gNull.refuseVertexBufferLock) return nullptr;
  if (static_cast<uint64_t>(offset) + bytes > vb->size) return nullptr;
  vb->locked = true;
  vb->lockOffset = offset;
  vb->lockBytes = bytes;
  if (!vb->vbo) return vb->memory.data() + offset;
  // What the range holds now, so a lock that writes only part of it keeps the rest.
  vb->memory.resize(bytes);
  if (bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vb->vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, offset, bytes, vb->memory.data());
    glBindBuffer(GL_ARRAY_BUFFER, gStream ? gStream->vbo : 0);
  }
  return vb->memory.data();
}

void GfxUnlockVertexBuffer(GfxVertexBuffer* vb) {
  if (!vb || !vb->locked) return;
  vb->locked = false;
  if (!vb->vbo) return;
  if (gContext && vb->lockBytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vb->vbo);
    glBufferSubData(GL_ARRAY_BUFFER, vb->lockOffset, vb->lockBytes, vb->memory.data());
    glBindBuffer(GL_ARRAY_BUFFER, gStream ? gStream->vbo : 0);
  }
  std::vector<uint8_t>().swap(vb->memory);
}

// ---- textures ----

GfxTexture* GfxCreateTexture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format) {
  Record(GfxOp::CreateTexture, edge, levels, format);
  (void)usage;
  if (!gDeviceUp || edge == 0 || edge > 8192 || GfxFormatBytes(format) == 0) return nullptr;
  if (Headless() && gNull.refuseTextures) return nullptr;
  auto* t = new GfxTexture;
  t->edge = edge;
  t->format = format;
  if (!KeepsNoCopy(t)) t->memory.assign(static_cast<size_t>(edge) * edge * GfxFormatBytes(format), 0);
  ++gLiveTextures;
  // Nearly every texture is locked and filled at once: its first upload waits for the unlock,
  // or for its first use if it is never filled.
  return t;
}

void GfxReleaseTexture(GfxTexture* t) {
  if (!t) return;
  for (GfxTexture*& bound : gTextures)
    if (bound == t) bound = nullptr;
  if (t->name && gContext) glDeleteTextures(1, &t->name);
  if (t->staged) gStagingBusy = false;   // released while locked
  --gLiveTextures;
  delete t;
}

bool GfxLockTexture(GfxTexture* t, uint8_t** bits, uint32_t* pitch) {
  if (!t || t->locked) return false;
  if (Headless() && gNull.refuseTextureLock) return false;
  t->locked = true;
  if (KeepsNoCopy(t)) {
    // The texels live in GL (or are still all zero): lock them into the staging buffer, or
    // into a copy of the texture's own while another texture holds the buffer.
    const size_t bytes = static_cast<size_t>(t->edge) * t->edge * 4;
    t->staged = !gStagingBusy;
    std::vector<uint8_t>& into = t->staged ? gStaging : t->memory;
    gStagingBusy = gStagingBusy || t->staged;
    into.resize(bytes);
    if (t->uploaded) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, t->name);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      if (t->alphaOnly) {
        // Read into the texels' last quarter, then spread forwards: each texel's alpha is
        // read before its slot is written.
        const size_t count = static_cast<size_t>(t->edge) * t->edge;
        uint8_t* alpha = into.data() + 3 * count;
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
        for (size_t i = 0; i < count; ++i) {
          const uint32_t texel = t->alphaOnlyColour | static_cast<uint32_t>(alpha[i]) << 24;
          std::memcpy(into.data() + i * 4, &texel, 4);
        }
      } else {
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, into.data());
      }
      glBindTexture(GL_TEXTURE_2D, 0);
      glActiveTexture(GL_TEXTURE0);
    } else if (!t->staged) {
      std::memset(into.data(), 0, bytes);
    }
    // A staged texture that was never filled starts from whatever the buffer held: as on the
    // device modelled here, a new texture's texels are undefined until written.
    *bits = into.data();
    *pitch = t->edge * 4;
    return true;
  }
  *bits = t->memory.data();
  *pitch = t->edge * GfxFormatBytes(t->format);
  return true;
}

void GfxUnlockTexture(GfxTexture* t) {
  if (!t || !t->locked) return;
  t->locked = false;
  UploadTexture(t);
}

void GfxHoldStagingBuffer(bool hold) {
  gStagingHeld = hold;
  TrimStaging();
}

uint32_t GfxTextureEdge(const GfxTexture* t) { return t ? t->edge : 0; }
uint32_t GfxTextureFormat(const GfxTexture* t) { return t ? t->format : 0; }

// ---- declaration and shaders ----

GfxVertexDeclaration* GfxCreateVertexDeclaration(const GfxVertexElement* elements, uint32_t count) {
  Record(GfxOp::CreateVertexDeclaration, count);
  if (!gDeviceUp) return nullptr;
  auto* d = new GfxVertexDeclaration;
  d->elements.assign(elements, elements + count);
  ++gLiveDeclarations;
  return d;
}

void GfxReleaseVertexDeclaration(GfxVertexDeclaration* d) {
  if (!d) return;
  if (gDeclaration == d) gDeclaration = nullptr;
  --gLiveDeclarations;
  delete d;
}

void GfxSetVertexDeclaration(GfxVertexDeclaration* d) {
  Record(GfxOp::SetVertexDeclaration, 0, 0, 0, d);
  gDeclaration = d;
  gAttribsDirty = true;
}

GfxVertexShader* GfxCreateVertexShader(const std::string& glsl, uint32_t constantCount) {
  Record(GfxOp::CreateVertexShader, constantCount);
  if (!gDeviceUp || constantCount > kMaxConstantRegisters) return nullptr;
  if (Headless() && gNull.refuseShaders) return nullptr;
  auto sh = std::make_unique<GfxVertexShader>();
  sh->glsl = glsl;
  sh->constantCount = constantCount;
  if (!Headless() && gContext) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, glsl.c_str());
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kFragmentSource);
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      if (fs) glDeleteShader(fs);
      return nullptr;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, 0, "aPosition");
    glBindAttribLocation(p, 1, "aNormal");
    glBindAttribLocation(p, 2, "aTexcoord0");
    glBindAttribLocation(p, 3, "aTexcoord1");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {0};
      glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
      std::fprintf(stderr, "shader link failed: %s\n", log);
      glDeleteProgram(p);
      return nullptr;
    }
    sh->program = p;
    sh->constantsLocation = glGetUniformLocation(p, "c");
    sh->opsLocation = glGetUniformLocation(p, "uOps");
    sh->boundLocation = glGetUniformLocation(p, "uBound");
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(p, "uTex1"), 1);
    glUseProgram(gShader ? gShader->program : 0);
  }
  return sh.release();
}

void GfxReleaseVertexShader(GfxVertexShader* sh) {
  if (!sh) return;
  if (gShader == sh) gShader = nullptr;
  if (sh->program && gContext) glDeleteProgram(sh->program);
  delete sh;
}

void GfxSetVertexShader(GfxVertexShader* sh) {
  Record(GfxOp::SetVertexShader, 0, 0, 0, sh);
  ++gCounters.stateCalls;
  gShader = sh;
  if (!Headless() && gContext) glUseProgram(sh ? sh->program : 0);
}

void GfxSetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  if (Headless()) {
    gCalls.push_back(GfxCall{GfxOp::SetVertexShaderConstantF, start, count, 0, nullptr,
                             std::vector<float>(data, data + static_cast<size_t>(count) * 4)});
  }
  if (start >= kMaxConstantRegisters) return;
  count = std::min(count, kMaxConstantRegisters - start);
  std::memcpy(&gConstants[start * 4], data, static_cast<size_t>(count) * 4 * sizeof(float));
  ++gConstantsSerial;
}

// ---- states and drawing ----

GfxCallCounters GfxCounters() { return gCounters; }
void GfxResetCounters() { gCounters = GfxCallCounters{0, 0}; }

void GfxSetRenderState(uint32_t state, uint32_t value) {
  Record(GfxOp::SetRenderState, state, value);
  ++gCounters.stateCalls;
  if (Headless() || !gContext) return;
  switch (state) {
    case kRsZEnable: value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
    case kRsZWriteEnable: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case kRsAlphaBlendEnable: value ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
    case kRsSrcBlend: gSrcBlend = value; glBlendFunc(GlBlend(gSrcBlend), GlBlend(gDestBlend)); break;
    case kRsDestBlend: gDestBlend = value; glBlendFunc(GlBlend(gSrcBlend), GlBlend(gDestBlend)); break;
    case kRsCullMode:
      if (value == 1) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(value == 3 ? GL_CW : GL_CCW);
        glCullFace(GL_BACK);
      }
      break;
    default: break;
  }
}

void GfxSetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  Record(GfxOp::SetTextureStageState, stage, state, value);
  if (stage > 1) return;
  if (state == kTssColorOp) gStageOps[stage][0] = value;
  if (state == kTssAlphaOp) gStageOps[stage][1] = value;
  ++gStageSerial;
}

void GfxSetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) {
  Record(GfxOp::SetSamplerState, sampler, state, value);
  // Every texture is sampled linearly from level 0; the game asks for nothing else.
}

void GfxSetTexture(uint32_t stage, GfxTexture* t) {
  Record(GfxOp::SetTexture, stage, 0, 0, t);
  ++gCounters.stateCalls;
  if (stage > 1) return;
  gTextures[stage] = t;
  ++gStageSerial;
  if (!Headless() && gContext) {
    if (t && !t->uploaded) UploadTexture(t);
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, t ? t->name : 0);
    glActiveTexture(GL_TEXTURE0);
  }
}

void GfxSetStreamSource(uint32_t stream, GfxVertexBuffer* vb, uint32_t offset, uint32_t stride) {
  Record(GfxOp::SetStreamSource, stream, offset, stride, vb);
  ++gCounters.stateCalls;
  if (stream != 0) return;
  gStream = vb;
  gStreamOffset = offset;
  gStreamStride = stride;
  gAttribsDirty = true;
}

bool GfxSetViewport(const GfxViewport& v) {
  Record(GfxOp::SetViewport, v.width, v.height);
  if (!gDeviceUp) return false;
  if (static_cast<uint64_t>(v.x) + v.width > gParams.backBufferWidth ||
      static_cast<uint64_t>(v.y) + v.height > gParams.backBufferHeight)
    return false;
  if (!Headless() && gContext) {
    glViewport(static_cast<GLint>(v.x), static_cast<GLint>(gFbHeight - v.y - v.height), static_cast<GLsizei>(v.width),
               static_cast<GLsizei>(v.height));
    glDepthRange(v.minZ, v.maxZ);
  }
  return true;
}

void GfxDrawPrimitive(uint32_t type, uint32_t start, uint32_t count) {
  Record(GfxOp::DrawPrimitive, type, start, count);
  ++gCounters.draws;
  if (Headless() || !gContext || !gShader || !gStream || gStreamStride == 0) return;
  const uint64_t vertices = GfxVerticesForPrimitives(type, count);
  if (vertices == 0) return;
  if ((static_cast<uint64_t>(start) + vertices) * gStreamStride + gStreamOffset > gStream->size) return;
  if (gAttribsDirty) BindAttributes();
  if (gShader->constantsSerial != gConstantsSerial && gShader->constantsLocation >= 0) {
    glUniform4fv(gShader->constantsLocation, static_cast<GLsizei>(gShader->constantCount), gConstants);
    gShader->constantsSerial = gConstantsSerial;
  }
  if (gShader->stageSerial != gStageSerial) {
    glUniform4i(gShader->opsLocation, static_cast<GLint>(gStageOps[0][0]), static_cast<GLint>(gStageOps[0][1]),
                static_cast<GLint>(gStageOps[1][0]), static_cast<GLint>(gStageOps[1][1]));
    glUniform2i(gShader->boundLocation, gTextures[0] ? 1 : 0, gTextures[1] ? 1 : 0);
    gShader->stageSerial = gStageSerial;
  }
  glDrawArrays(GlPrimitive(type), static_cast<GLint>(start), static_cast<GLsizei>(vertices));
}

void GfxClear(uint32_t argb, float depth, uint32_t stencil) {
  Record(GfxOp::Clear, argb, stencil);
  if (Headless() || !gContext) return;
  glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
               ((argb >> 24) & 255) / 255.0f);
  glClearDepth(depth);
  glClearStencil(static_cast<GLint>(stencil));
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDepthMask(mask);
}

bool GfxBeginScene() {
  Record(GfxOp::BeginScene);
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
  if (Headless() || !gContext) return true;
  int ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(PlatformSdlWindow(), &ww, &wh);
  if (ww > 0 && wh > 0 && gFbWidth > 0 && gFbHeight > 0) {
    // Scale the back buffer into the window with its aspect kept; the rest stays black.
    int dw = ww, dh = static_cast<int>(static_cast<int64_t>(ww) * gFbHeight / gFbWidth);
    if (dh > wh) {
      dh = wh;
      dw = static_cast<int>(static_cast<int64_t>(wh) * gFbWidth / gFbHeight);
    }
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gFbo);
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, static_cast<GLint>(gFbWidth), static_cast<GLint>(gFbHeight), dx, dy, dx + dw, dy + dh,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(PlatformSdlWindow());
    // The back buffer's mode runs at 60 Hz, and a full-screen present waits for its vertical
    // sync. Where the window's swap did not wait (a virtual display, sync refused, a faster
    // monitor), the wait is made here, so the loop never spins a core.
    static uint64_t lastPresent = 0;
    const uint64_t now = SDL_GetTicks64();
    constexpr uint64_t kFrameMs = 1000 / 60;
    if (gPresentWaits && lastPresent && now - lastPresent < kFrameMs)
      SDL_Delay(static_cast<uint32_t>(kFrameMs - (now - lastPresent)));
    lastPresent = SDL_GetTicks64();
    glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
    glViewport(0, 0, static_cast<GLsizei>(gFbWidth), static_cast<GLsizei>(gFbHeight));
    if (gPresentHook) gPresentHook();
  }
  return true;
}

void GfxSetPresentHook(void (*hook)()) { gPresentHook = hook; }

void GfxSetPresentWaits(bool waits) {
  if (waits == gPresentWaits) return;
  gPresentWaits = waits;
  if (!Headless() && gContext) SDL_GL_SetSwapInterval(waits ? 1 : 0);
}

bool GfxPresentWaits() { return gPresentWaits; }

bool GfxReadBackBuffer(std::vector<uint8_t>* pixels, uint32_t* width, uint32_t* height) {
  if (Headless() || !gContext || !gFbo) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gFbo);
  std::vector<uint8_t> raw(static_cast<size_t>(gFbWidth) * gFbHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(gFbWidth), static_cast<GLsizei>(gFbHeight), GL_RGBA, GL_UNSIGNED_BYTE,
               raw.data());
  pixels->resize(raw.size());
  const size_t row = static_cast<size_t>(gFbWidth) * 4;
  for (uint32_t y = 0; y < gFbHeight; ++y)
    std::memcpy(pixels->data() + y * row, raw.data() + (gFbHeight - 1 - y) * row, row);
  *width = gFbWidth;
  *height = gFbHeight;
  return true;
}

void GfxDrawBareQuadsForComparison(uint32_t count) {
  if (Headless() || !gContext) return;
  static GLuint program = 0, vbo = 0;
  static GLint loc = -1;
  if (!program) {
    const char* vs = R"(#version 330 core
in vec3 aPosition;
uniform vec4 c[3];
out vec4 vColour;
out vec2 vTex0;
out vec2 vTex1;
void main() {
  gl_Position = vec4(aPosition.xy + c[2].xy, 0.0, 1.0);
  vColour = c[1];
  vTex0 = aPosition.xy * 16.0 + 0.5;
  vTex1 = vTex0;
}
)";
    // The layer's own pixel stage, so both loops fill the same pixels the same way.
    GLuint v = CompileStage(GL_VERTEX_SHADER, vs), f = CompileStage(GL_FRAGMENT_SHADER, kFragmentSource);
    program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glBindAttribLocation(program, 0, "aPosition");
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    loc = glGetUniformLocation(program, "c");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(program, "uTex1"), 1);
    glUniform4i(glGetUniformLocation(program, "uOps"), kTopModulate, kTopModulate, kTopDisable, kTopDisable);
    glUniform2i(glGetUniformLocation(program, "uBound"), 1, 0);
    const float quad[] = {-0.03f, -0.03f, 0, -0.03f, 0.03f, 0, 0.03f, -0.03f, 0, 0.03f, 0.03f, 0};
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  }
  glUseProgram(program);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  float constants[12] = {0, 1, 0.5f, 0.1f, 1, 1, 1, 0.5f, 0, 0, 0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    constants[8] = static_cast<float>(i % 100) * 0.02f - 1.0f;
    constants[9] = static_cast<float>(i / 100) * 0.1f - 1.0f;
    glUniform4fv(loc, 3, constants);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  // Leave the layer's own bindings as they were.
  glUseProgram(gShader ? gShader->program : 0);
  gAttribsDirty = true;
}
