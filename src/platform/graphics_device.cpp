#include "platform/graphics_device.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <cstdio>

#include "platform/null_backend.h"
#include "platform/platform_internal.h"
#include "platform/window.h"

namespace {
bool gObject = false;
bool gDeviceUp = false;
SDL_GLContext gContext = nullptr;
std::vector<std::string> gCalls;

void Record(const char* what) {
  if (!PlatformIsHeadless()) return;
  // A long headless run keeps only the recent calls.
  if (gCalls.size() >= 65536) gCalls.erase(gCalls.begin(), gCalls.begin() + 32768);
  gCalls.emplace_back(what);
}
}  // namespace

bool GfxCreateObject() {
  Record("CreateObject");
  if (PlatformIsHeadless()) {
    gObject = !NullBackendRefuses(kNullFailGraphicsObject);
    return gObject;
  }
  gObject = SDL_WasInit(SDL_INIT_VIDEO) != 0 && PlatformSdlWindow() != nullptr;
  return gObject;
}

void GfxReleaseObject() {
  Record("ReleaseObject");
  gObject = false;
}

uint32_t GfxAdapterCount() { return gObject ? 1u : 0u; }

bool GfxCreateDevice(uint32_t adapter, uint32_t width, uint32_t height, uint32_t depthBits) {
  Record("CreateDevice");
  (void)width;
  (void)height;
  (void)depthBits;
  if (!gObject || adapter >= GfxAdapterCount()) return false;
  if (PlatformIsHeadless()) {
    gDeviceUp = !NullBackendRefuses(kNullFailGraphicsDevice);
    return gDeviceUp;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  gContext = SDL_GL_CreateContext(PlatformSdlWindow());
  if (!gContext) {
    std::fprintf(stderr, "OpenGL 3.3 context not available: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_SetSwapInterval(1);   // wait for vertical sync where offered, so the loop does not spin
  gDeviceUp = true;
  return true;
}

void GfxReleaseDevice() {
  Record("ReleaseDevice");
  if (gContext) SDL_GL_DeleteContext(gContext);
  gContext = nullptr;
  gDeviceUp = false;
}

bool GfxDeviceExists() { return gDeviceUp; }

void GfxClear(uint32_t argb, float depth, uint32_t stencil) {
  Record("Clear");
  if (!gContext) return;
  glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
               ((argb >> 24) & 255) / 255.0f);
  glClearDepth(depth);
  glClearStencil(static_cast<GLint>(stencil));
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool GfxBeginScene() {
  Record("BeginScene");
  return gDeviceUp;
}

void GfxEndScene() { Record("EndScene"); }

bool GfxPresent() {
  Record("Present");
  if (!gContext) return gDeviceUp;
  SDL_GL_SwapWindow(PlatformSdlWindow());
  return true;
}

const std::vector<std::string>& GfxRecordedCalls() { return gCalls; }
void GfxClearRecordedCalls() { gCalls.clear(); }
