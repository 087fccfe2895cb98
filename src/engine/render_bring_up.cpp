/*
 * Rebuilds the device-side state; the cache reset comes first because the default states later
 * record their blend in it.
 */
#include "engine/render_bring_up.h"

#include "engine/model_files.h"
#include "engine/render_core.h"

RenderObjects CreateRenderObjects() {
  RenderObjects made{};
  ResetRenderStateCache();
  made.vertexBuffer = CreateModelVertexBuffer();
  made.shaders = CreateVertexShaders();
  LoadGlobalTextures();
  SetDefaultRenderStates();
  return made;
}
