// The graphics core over the engine record: the device with its fallbacks, the vertex buffer,
// the vertex declaration and shaders, the render-state cache, the shader constants and the
// camera.
#pragma once
#include <cstdint>

#include "engine/engine_record.h"
#include "platform/graphics_device.h"

constexpr uint32_t kNothingBound = 0xFFFFFFFFu;
// Registers each kind's draw uploads from c0: the shader of a kind may read no others.
constexpr uint32_t kKindConstantCount[4] = {6, 19, 6, 3};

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
// Shut-down of the graphics: the sprite lists, the textures, shaders, buffer and declaration,
// the device and the graphics object.
void ReleaseEngine();
