// The OpenGL device: a 3.3 core context on the game window, the back buffer as an off-screen
// framebuffer of the mode's size scaled into the window, the device's states mapped onto GL,
// and the texture stages as one pixel stage shared by every program.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/graphics_backend.h"
#include "platform/graphics_gl.h"
#include "platform/picture_fit.h"
#include "platform/platform_internal.h"
#include "platform/window.h"

// Serves the backend table at the end of the file from a single GL context. CreateDevice makes the
// context, a vertex array and the off-screen framebuffer; Reset remakes only the framebuffer;
// ReleaseDevice takes all of it down. Blend, depth, cull, viewport and texture calls reach GL at
// once, while vertex attributes, constants and stage operations are only marked as changed and
// sent by Draw. While a back buffer exists, gFbo is the framebuffer left bound, so a function that
// binds another one binds it back before it returns.
static_assert(std::is_same_v<GLuint, uint32_t> && std::is_same_v<GLint, int32_t>,
              "the object records keep GL names as uint32_t");

namespace {

// Null means that no GL call may be made. Records can outlive the context, so their release
// functions test it before deleting GL names.
SDL_GLContext gContext = nullptr;
// One vertex array serves every draw: a core profile needs one bound, and BindAttributes rewrites
// its contents when they change.
GLuint gFbo = 0, gColourRb = 0, gDepthRb = 0, gVao = 0;
GLuint gKeptFbo = 0, gKeptColourRb = 0, gKeptDepthRb = 0;   // the kept copy of the back buffer
uint32_t gFbWidth = 0, gFbHeight = 0;
// Raised when the stream, the declaration or the device's state changes; BindAttributes lowers it
// once the pointers are set.
bool gAttribsDirty = true;
// Indexed by stage, then 0 for the colour and 1 for the alpha operation. ApplyDefaultGlState puts
// the same values back.
uint32_t gStageOps[2][2] = {{kTopModulate, kTopSelectArg1}, {kTopDisable, kTopDisable}};
// Constant registers belong to the device, but GL uniforms belong to a program. The values are
// therefore held here, four floats a register, and copied into each program when it draws.
float gConstants[kGfxMaxConstantRegisters * 4];
// Goes up with every change, and each shader remembers the number it last uploaded. At 7, a shader
// that remembers 7 skips the upload and one that remembers 5 makes it.
uint64_t gConstantsSerial = 1;
// The same scheme for the stage operations and for which stages have a texture.
uint64_t gStageSerial = 1;
// glBlendFunc takes both factors together, but the device sets them one at a time, so the other
// one has to be remembered.
uint32_t gSrcBlend = kBlendOne, gDestBlend = kBlendZero;

// Operation 1 ends the chain, 2 takes the texture, 3 the current colour, 4 multiplies and 7 adds
// up to a limit of 1, so 0.7 + 0.5 gives 1.0; others leave the current colour. Stage 1 runs only
// if stage 0 is on. A stage without a texture reads opaque white on stage 0 and opaque black on
// stage 1, so multiplying on an empty stage 0 leaves the vertex colour unchanged.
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

// Gives 0 on failure with the shader object already deleted, so the caller has to clean up only
// the stages that compiled.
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

// Maps the device's blend numbers; one not listed becomes GL_ONE.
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

// This and the next function give what has to be bound again after a temporary bind, with 0 for
// nothing.
GLuint BoundProgram() { return GfxBound().shader ? GfxBound().shader->program : 0; }
GLuint BoundStreamVbo() { return GfxBound().stream ? GfxBound().stream->vbo : 0; }

// GL keeps its state across a reset, so everything the device promises to start with is written
// out again.
void ApplyDefaultGlState() {
  // The device's defaults after creation or reset (the front unbinds the objects).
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
  gStageOps[0][0] = kTopModulate;
  gStageOps[0][1] = kTopSelectArg1;
  gStageOps[1][0] = gStageOps[1][1] = kTopDisable;
  // The tables changed without any setter being called, so the next draw must send the attributes
  // and the stage values again.
  gAttribsDirty = true;
  ++gStageSerial;
}

void DropKeptBackBuffer() {
  // Zeroing the names skips the deletes below. They died with their context, and in a newer one
  // the same numbers could belong to other objects.
  if (!gContext) gKeptFbo = gKeptColourRb = gKeptDepthRb = 0;   // gone with the context
  if (gKeptFbo) glDeleteFramebuffers(1, &gKeptFbo);
  if (gKeptColourRb) glDeleteRenderbuffers(1, &gKeptColourRb);
  if (gKeptDepthRb) glDeleteRenderbuffers(1, &gKeptDepthRb);
  gKeptFbo = gKeptColourRb = gKeptDepthRb = 0;
}

void DestroyBackBuffer() {
  // The copy has this back buffer's size and would not fit the next one.
  DropKeptBackBuffer();
  if (gFbo) glDeleteFramebuffers(1, &gFbo);
  if (gColourRb) glDeleteRenderbuffers(1, &gColourRb);
  if (gDepthRb) glDeleteRenderbuffers(1, &gDepthRb);
  gFbo = gColourRb = gDepthRb = 0;
}

// The old back buffer goes first, so a failure leaves none at all, and the functions that copy or
// read it test gFbo for that.
bool CreateBackBuffer(uint32_t w, uint32_t h) {
  DestroyBackBuffer();
  glGenFramebuffers(1, &gFbo);
  glGenRenderbuffers(1, &gColourRb);
  glGenRenderbuffers(1, &gDepthRb);
  glBindRenderbuffer(GL_RENDERBUFFER, gColourRb);
  // KeepBackBuffer allocates its copy in these same two formats; a depth and stencil blit requires
  // them to match, so a change here must be made there too.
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
  // Later viewport, present and copy calls all work from this size, so it is stored only once the
  // framebuffer is complete.
  gFbWidth = w;
  gFbHeight = h;
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glDepthRange(0.0, 1.0);
  return true;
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

// The numbers must agree with the glBindAttribLocation calls in CreateVertexShader. Anything that
// is neither position nor normal counts as a texture coordinate: index 0 goes to 2, a higher one
// to 3.
GLuint AttributeLocation(const GfxVertexElement& e) {
  if (e.usage == kUsagePosition) return 0;
  if (e.usage == kUsageNormal) return 1;
  return e.usageIndex == 0 ? 2 : 3;
}

void BindAttributes() {
  const GfxBindings& bound = GfxBound();
  // Must come before the pointers are set: glVertexAttribPointer takes the buffer bound at that
  // moment.
  glBindBuffer(GL_ARRAY_BUFFER, BoundStreamVbo());
  // All four are switched off first, so an attribute the last declaration used and this one lacks
  // does not go on reading old data.
  for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
  // Returns with gAttribsDirty still raised, so the next draw tries again.
  if (!bound.stream || !bound.declaration) return;
  for (const GfxVertexElement& e : bound.declaration->elements) {
    if (e.stream != 0) continue;
    const GLuint loc = AttributeLocation(e);
    glEnableVertexAttribArray(loc);
    // With a buffer bound, the pointer argument is a byte offset into it: a stream offset of 64
    // and an element at 12 give 76.
    glVertexAttribPointer(loc, e.type == kDeclFloat2 ? 2 : 3, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(bound.streamStride),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(bound.streamOffset + e.offset)));
  }
  gAttribsDirty = false;
}

// ---- object and adapters ----

std::vector<GfxDisplayMode> gModes;

// The SDL video system and the window have to be there before the graphics object is asked for.
bool CreateObject() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && PlatformSdlWindow() != nullptr; }
uint32_t AdapterCount() { return 1; }
GfxCaps Caps() { return GfxCapableCaps(); }

const std::vector<GfxDisplayMode>& Modes() {
  // Built at the first call and then kept, so a desktop size that changes later does not alter the
  // list.
  if (gModes.empty()) {
    int w = 1280, h = 960;
    GetDesktopSize(&w, &h);
    gModes = GfxModesForDesktop(w, h);
  }
  return gModes;
}

uint32_t CheckDepthFormat(uint32_t) { return kGfxOk; }   // the depth is 24 bits whatever is asked; both are served
bool CheckTextureFormat(uint32_t format) { return GfxFormatBytes(format) != 0; }   // every listed format is converted on upload

// ---- device ----

bool CreateDevice(uint32_t, const GfxPresentParams& params) {
  // The context outlives a failed try: a second call at another mode skips this part and makes
  // only a new back buffer.
  if (!gContext) {
    // SDL reads these attributes when it makes the context, so they have to be set before that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The set-up guard ends with the context made or refused; a second try (the caller's, at
    // another mode) is guarded anew.
    BeginX11SetUpGuard();
    gContext = SDL_GL_CreateContext(PlatformSdlWindow());
    if (!gContext) {
      EndX11SetUpGuard();
      std::fprintf(stderr, "OpenGL 3.3 context not available: %s\n", SDL_GetError());
      return false;
    }
    // Wait for vertical sync where offered, so the loop does not spin a core.
    SDL_GL_SetSwapInterval(gGfxPresentWaits ? 1 : 0);
    EndX11SetUpGuard();
    glGenVertexArrays(1, &gVao);
    glBindVertexArray(gVao);
  }
  if (!CreateBackBuffer(params.backBufferWidth, params.backBufferHeight)) return false;
  ApplyDefaultGlState();
  return true;
}

void ReleaseDevice() {
  if (gContext) {
    // GL objects are deleted while their context still exists; clearing gContext afterwards turns
    // the other functions' GL work off.
    DestroyBackBuffer();
    if (gVao) glDeleteVertexArrays(1, &gVao);
    gVao = 0;
    SDL_GL_DeleteContext(gContext);
  }
  gContext = nullptr;
}

// Buffers and shaders survive a reset here; only the back buffer and the states are made anew. The
// context is not tested, because the front refuses a reset without a device.
uint32_t Reset(const GfxPresentParams& params) {
  if (!CreateBackBuffer(params.backBufferWidth, params.backBufferHeight)) return kGfxInvalidCall;
  ApplyDefaultGlState();
  return kGfxOk;
}

// ---- vertex buffers ----

GfxVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage) {
  auto* vb = new GfxVertexBuffer;
  vb->size = bytes;
  vb->usage = usage;
  // The vertices live in GL alone; a lock stages just its range.
  glGenBuffers(1, &vb->vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vb->vbo);
  // Allocates without filling: the contents are undefined until a lock has written them.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
  // The bound stream's buffer is put back after each temporary bind in the vertex buffer
  // functions.
  glBindBuffer(GL_ARRAY_BUFFER, BoundStreamVbo());
  return vb;
}

void ReleaseVertexBuffer(GfxVertexBuffer* vb) {
  if (vb->vbo && gContext) glDeleteBuffers(1, &vb->vbo);
  delete vb;
}

// The staging memory holds only the locked range, so its first byte stands for the buffer's byte
// at offset. Locking 40 bytes at 100 stages 40 bytes, and the unlock writes them to 100 through
// 139.
void* LockVertexBuffer(GfxVertexBuffer* vb, uint32_t offset, uint32_t bytes) {
  if (!vb->vbo) return vb->memory.data() + offset;
  // What the range holds now, so a lock that writes only part of it keeps the rest.
  vb->memory.resize(bytes);
  if (bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vb->vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, offset, bytes, vb->memory.data());
    glBindBuffer(GL_ARRAY_BUFFER, BoundStreamVbo());
  }
  return vb->memory.data();
}

void UnlockVertexBuffer(GfxVertexBuffer* vb) {
  if (!vb->vbo) return;
  // The range is the one the front stored after the lock succeeded; an empty one has nothing to
  // send.
  if (gContext && vb->lockBytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vb->vbo);
    glBufferSubData(GL_ARRAY_BUFFER, vb->lockOffset, vb->lockBytes, vb->memory.data());
    glBindBuffer(GL_ARRAY_BUFFER, BoundStreamVbo());
  }
  // Swapping with an empty vector gives the memory back, which clear() would not do. The pointer
  // handed out by the lock is dead from here on.
  std::vector<uint8_t>().swap(vb->memory);
}

// ---- shaders ----

GfxVertexShader* CreateVertexShader(const std::string& glsl, uint32_t constantCount) {
  // Owned by the smart pointer until the end, so the early returns below free the record.
  auto sh = std::make_unique<GfxVertexShader>();
  sh->glsl = glsl;
  sh->constantCount = constantCount;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, glsl.c_str());
  // Every program gets its own compiled copy of the same pixel stage, so the two stages can be
  // linked together.
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kFragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return nullptr;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // These take effect only at linking, so they must come before glLinkProgram. They are what
  // AttributeLocation relies on.
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aTexcoord0");
  glBindAttribLocation(p, 3, "aTexcoord1");
  glLinkProgram(p);
  // Still attached, the shaders are only marked here; GL frees them with the program.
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
  // It is -1 when the linked program uses no constants, which Draw tests before uploading.
  sh->constantsLocation = glGetUniformLocation(p, "c");
  sh->opsLocation = glGetUniformLocation(p, "uOps");
  sh->boundLocation = glGetUniformLocation(p, "uBound");
  // glUniform1i writes to the program in use, so this one is made current for a moment. The
  // texture units never change, so setting them once is enough.
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uTex0"), 0);
  glUniform1i(glGetUniformLocation(p, "uTex1"), 1);
  // Creating a shader must not change which one is bound.
  glUseProgram(BoundProgram());
  return sh.release();
}

void ReleaseVertexShader(GfxVertexShader* sh) {
  if (sh->program && gContext) glDeleteProgram(sh->program);
  delete sh;
}

void SetShader(GfxVertexShader* sh) {
  if (gContext) glUseProgram(sh ? sh->program : 0);
}

// Only a mark, so setting the stream and the declaration one after the other costs one rebuild at
// the next draw.
void StreamChanged() { gAttribsDirty = true; }

void SetConstants(uint32_t start, const float* data, uint32_t count) {
  // Register 3 starts at float 12. There is no bounds test here: the front has already cut the
  // range to the array.
  std::memcpy(&gConstants[start * 4], data, static_cast<size_t>(count) * 4 * sizeof(float));
  ++gConstantsSerial;
}

// ---- states and drawing ----

void SetRenderState(uint32_t state, uint32_t value) {
  if (!gContext) return;
  switch (state) {
    case kRsZEnable: value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
    case kRsZWriteEnable: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case kRsAlphaBlendEnable: value ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
    // Both blend cases send the pair again, with the half that did not change taken from its
    // variable.
    case kRsSrcBlend: gSrcBlend = value; glBlendFunc(GlBlend(gSrcBlend), GlBlend(gDestBlend)); break;
    case kRsDestBlend: gDestBlend = value; glBlendFunc(GlBlend(gSrcBlend), GlBlend(gDestBlend)); break;
    case kRsCullMode:
      // Value 1 turns culling off. Value 3 makes clockwise faces the front and so drops the
      // counter-clockwise ones; any other value does the reverse.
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

// The stage indexes the table directly, relying on the front to refuse anything above 1.
void SetStageOp(uint32_t stage, uint32_t state, uint32_t value) {
  if (state == kTssColorOp) gStageOps[stage][0] = value;
  if (state == kTssAlphaOp) gStageOps[stage][1] = value;
  ++gStageSerial;
}

void SetTexture(uint32_t stage, GfxTexture* t) {
  // Raised even without a context, because the shader is told which stages have a texture and that
  // may just have changed.
  ++gStageSerial;
  if (!gContext) return;
  // A texture that was never filled gets its upload here, at its first use.
  if (t && !t->uploaded) GlUploadTexture(t);
  glActiveTexture(GL_TEXTURE0 + stage);
  glBindTexture(GL_TEXTURE_2D, t ? t->name : 0);
  // Unit 0 is left active after every bind, whichever stage was set.
  glActiveTexture(GL_TEXTURE0);
}

void SetViewport(const GfxViewport& v) {
  if (!gContext) return;
  // The device counts rows from the top and GL from the bottom: on a height of 480, a viewport at
  // y 100 and 200 high starts at 480 - 100 - 200 = 180. The front's range check keeps this from
  // going negative.
  glViewport(static_cast<GLint>(v.x), static_cast<GLint>(gFbHeight - v.y - v.height), static_cast<GLsizei>(v.width),
             static_cast<GLsizei>(v.height));
  glDepthRange(v.minZ, v.maxZ);
}

void Draw(uint32_t type, uint32_t start, uint64_t vertices) {
  if (!gContext) return;
  // Used without a null test, because the front drops a draw that has no shader or stream.
  GfxVertexShader* shader = GfxBound().shader;
  if (gAttribsDirty) BindAttributes();
  // Uploads the program's first constantCount registers whenever any register has changed since
  // its last draw, even one it does not read.
  if (shader->constantsSerial != gConstantsSerial && shader->constantsLocation >= 0) {
    glUniform4fv(shader->constantsLocation, static_cast<GLsizei>(shader->constantCount), gConstants);
    shader->constantsSerial = gConstantsSerial;
  }
  // The uniforms go to the program in use, which SetShader has made the bound shader's.
  if (shader->stageSerial != gStageSerial) {
    const GfxBindings& bound = GfxBound();
    glUniform4i(shader->opsLocation, static_cast<GLint>(gStageOps[0][0]), static_cast<GLint>(gStageOps[0][1]),
                static_cast<GLint>(gStageOps[1][0]), static_cast<GLint>(gStageOps[1][1]));
    glUniform2i(shader->boundLocation, bound.textures[0] ? 1 : 0, bound.textures[1] ? 1 : 0);
    shader->stageSerial = gStageSerial;
  }
  glDrawArrays(GlPrimitive(type), static_cast<GLint>(start), static_cast<GLsizei>(vertices));
}

void Clear(uint32_t argb, float depth, uint32_t stencil) {
  if (!gContext) return;
  // The colour comes as alpha, red, green, blue from the top byte down: 0x80FF0000 clears to full
  // red with alpha 128 / 255, about 0.5.
  glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
               ((argb >> 24) & 255) / 255.0f);
  glClearDepth(depth);
  glClearStencil(static_cast<GLint>(stencil));
  GLboolean mask = GL_TRUE;
  // glClear obeys the depth mask, so with depth writes off the depth would stay as it was. The
  // mask is read, opened for the clear and put back.
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDepthMask(mask);
}

void Present() {
  // A window destroyed from outside takes no more frames; the close it brings ends the game.
  if (!gContext || X11WindowGone()) return;
  int ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(PlatformSdlWindow(), &ww, &wh);
  // A window without an area, or no back buffer yet, leaves nothing to scale.
  if (ww <= 0 || wh <= 0 || gFbWidth == 0 || gFbHeight == 0) return;
  // Scale the back buffer into the window with its aspect kept; the rest stays black.
  const PictureFit fit = FitPicture(ww, wh, gFbWidth, gFbHeight);
  const int dx = fit.x, dy = fit.y, dw = fit.width, dh = fit.height;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gFbo);
  glViewport(0, 0, ww, wh);
  // Each window pixel is written once: only the bars beside or above and below the picture are
  // cleared, and a picture of the window's own size is copied without filtering. On a software
  // rasterizer every pixel shaded here is a large part of the frame.
  if (dw < ww || dh < wh) {
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    // Left, right, bottom and top in GL's coordinates, each as x, y, width, height. A picture 1440
    // wide at x 240 in a 1920 by 1080 window gives two side bars of 240, at 0 and 1680; the other
    // two have no height and are skipped.
    const int bars[4][4] = {{0, 0, dx, wh}, {dx + dw, 0, ww - dx - dw, wh}, {dx, 0, dw, dy}, {dx, dy + dh, dw, wh - dy - dh}};
    for (const auto& b : bars) {
      if (b[2] <= 0 || b[3] <= 0) continue;
      glScissor(b[0], b[1], b[2], b[3]);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // Has to be off before the blit, which obeys the scissor too and would otherwise be cut to the
    // last bar.
    glDisable(GL_SCISSOR_TEST);
  }
  const bool sameSize = dw == static_cast<int>(gFbWidth) && dh == static_cast<int>(gFbHeight);
  glBlitFramebuffer(0, 0, static_cast<GLint>(gFbWidth), static_cast<GLint>(gFbHeight), dx, dy, dx + dw, dy + dh,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  // The window is mapped before the frame is swapped in (what reaches a window not yet shown
  // is lost), and only once the first frame is drawn: a software renderer compiles its
  // shaders on that first draw, which on a busy machine would leave a shown window black.
  if (!MainWindowShown()) {
    // Waits until the drawing is complete, so the window appears with its frame ready to swap in.
    glFinish();
    ShowMainWindow();
  }
  SDL_GL_SwapWindow(PlatformSdlWindow());
  // The back buffer's mode runs at 60 Hz, and a full-screen present waits for its vertical
  // sync. Where the window's swap did not wait (a virtual display, sync refused, a faster
  // monitor), the wait is made here, so the loop never spins a core.
  static uint64_t lastPresent = 0;
  const uint64_t now = SDL_GetTicks64();
  // Whole milliseconds, so 16. If 5 ms have passed since the last present, the delay below is 11;
  // the first present has no earlier time and does not wait.
  constexpr uint64_t kFrameMs = 1000 / 60;
  if (gGfxPresentWaits && lastPresent && now - lastPresent < kFrameMs)
    SDL_Delay(static_cast<uint32_t>(kFrameMs - (now - lastPresent)));
  // Read again after the delay, so the next frame is measured from the end of this one.
  lastPresent = SDL_GetTicks64();
  glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
  // Back to the whole back buffer, not to a viewport set earlier: a smaller one has to be set
  // again after each present.
  glViewport(0, 0, static_cast<GLsizei>(gFbWidth), static_cast<GLsizei>(gFbHeight));
}

void SetPresentWaits(bool waits) {
  if (gContext) SDL_GL_SetSwapInterval(waits ? 1 : 0);
}

// The copy is a framebuffer of the back buffer's own size and formats, so both ways are a
// plain copy of the pixels (no filtering, no format change).
bool KeepBackBuffer() {
  if (!gContext || !gFbo) return false;
  const GLsizei w = static_cast<GLsizei>(gFbWidth), h = static_cast<GLsizei>(gFbHeight);
  // Made at the first use and then reused. Its size always fits, because DestroyBackBuffer drops
  // the copy along with the back buffer.
  if (!gKeptFbo) {
    glGenFramebuffers(1, &gKeptFbo);
    glGenRenderbuffers(1, &gKeptColourRb);
    glGenRenderbuffers(1, &gKeptDepthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, gKeptColourRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, gKeptDepthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, gKeptFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gKeptColourRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gKeptDepthRb);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Bound back before the result is looked at, so the failing path leaves the right framebuffer
    // too.
    glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
    if (!complete) {
      DropKeptBackBuffer();
      return false;
    }
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gKeptFbo);
  // GL allows a blit that includes depth or stencil only with GL_NEAREST.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
  return true;
}

void RestoreBackBuffer() {
  // The copy is only read, so it can be restored any number of times.
  if (!gContext || !gFbo || !gKeptFbo) return;
  const GLsizei w = static_cast<GLsizei>(gFbWidth), h = static_cast<GLsizei>(gFbHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gKeptFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gFbo);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
}

bool ReadBackBuffer(std::vector<uint8_t>* pixels, uint32_t* width, uint32_t* height) {
  if (!gContext || !gFbo) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gFbo);
  pixels->resize(static_cast<size_t>(gFbWidth) * gFbHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(gFbWidth), static_cast<GLsizei>(gFbHeight), GL_RGBA, GL_UNSIGNED_BYTE,
               pixels->data());
  // The rows come bottom-up: turned over in place, a row at a time.
  const size_t row = static_cast<size_t>(gFbWidth) * 4;
  std::vector<uint8_t> line(row);
  // Half the height is enough, since each step swaps two rows: of five, 0 and 4 then 1 and 3 are
  // exchanged and the middle one stays.
  for (uint32_t y = 0; y < gFbHeight / 2; ++y) {
    uint8_t* top = pixels->data() + y * row;
    uint8_t* bottom = pixels->data() + (gFbHeight - 1 - y) * row;
    std::memcpy(line.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, line.data(), row);
  }
  *width = gFbWidth;
  *height = gFbHeight;
  return true;
}

// GL calls made beside the layer (the benchmarks' bare loop) changed the program and the
// vertex attributes: take the layer's own back.
void ForgetForeignState() {
  if (!gContext) return;
  glUseProgram(BoundProgram());
  // The outside calls may have rewritten the vertex array, so the pointers are set again at the
  // next draw.
  gAttribsDirty = true;
}

}  // namespace

bool GlHasContext() { return gContext != nullptr; }

// Without a context the size is 0 by 0, even though the variables still hold the last one.
void PlatformBackBufferSize(uint32_t* width, uint32_t* height) {
  *width = gContext ? gFbWidth : 0;
  *height = gContext ? gFbHeight : 0;
}


const char* GfxPixelStageSource() { return kFragmentSource; }

// Entries must stay in the order the struct declares them, as C++ requires of designated
// initialisers. The null record entry is what turns the front's logging off here, and
// unlockTexture is the upload itself.
const GfxBackend kGlGfxBackend = {
    .record = nullptr,
    .createObject = CreateObject,
    .adapterCount = AdapterCount,
    .caps = Caps,
    .modes = Modes,
    .checkDepthFormat = CheckDepthFormat,
    .checkTextureFormat = CheckTextureFormat,
    .createDevice = CreateDevice,
    .releaseDevice = ReleaseDevice,
    .reset = Reset,
    .createVertexBuffer = CreateVertexBuffer,
    .releaseVertexBuffer = ReleaseVertexBuffer,
    .lockVertexBuffer = LockVertexBuffer,
    .unlockVertexBuffer = UnlockVertexBuffer,
    .createTexture = GlCreateTexture,
    .releaseTexture = GlReleaseTexture,
    .lockTexture = GlLockTexture,
    .unlockTexture = GlUploadTexture,
    .holdStagingBuffer = GlHoldStagingBuffer,
    .createVertexShader = CreateVertexShader,
    .releaseVertexShader = ReleaseVertexShader,
    .setShader = SetShader,
    .streamChanged = StreamChanged,
    .setConstants = SetConstants,
    .setRenderState = SetRenderState,
    .setStageOp = SetStageOp,
    .setTexture = SetTexture,
    .setViewport = SetViewport,
    .draw = Draw,
    .clear = Clear,
    .present = Present,
    .setPresentWaits = SetPresentWaits,
    .readBackBuffer = ReadBackBuffer,
    .keepBackBuffer = KeepBackBuffer,
    .restoreBackBuffer = RestoreBackBuffer,
    .dropKeptBackBuffer = DropKeptBackBuffer,
    .forgetForeignState = ForgetForeignState,
};
