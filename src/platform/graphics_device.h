// The graphics device, shaped after what the render core calls: an object that knows the
// adapters, one device per run with a back buffer of the chosen mode, Clear, BeginScene,
// EndScene and Present. The SDL backend draws with OpenGL; the null backend records calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

bool GfxCreateObject();           // false when no graphics system is there at all
void GfxReleaseObject();
uint32_t GfxAdapterCount();

// One attempt at a device with a back buffer of width x height at the given colour depth.
bool GfxCreateDevice(uint32_t adapter, uint32_t width, uint32_t height, uint32_t depthBits);
void GfxReleaseDevice();
bool GfxDeviceExists();

void GfxClear(uint32_t argb, float depth, uint32_t stencil);
bool GfxBeginScene();
void GfxEndScene();
bool GfxPresent();

// Null backend: the calls made, one short text each ("Clear", "Present" ...), for tests.
const std::vector<std::string>& GfxRecordedCalls();
void GfxClearRecordedCalls();
