// What the OpenGL graphics backend tells beside the device.
#pragma once

// Measurement only, for the benchmarks' bare OpenGL loop (bench/support): the GLSL of the
// layer's pixel stage, so both fill pixels alike.
const char* GfxPixelStageSource();
