// The one graphics bring-up: what is built on the device once it exists or has been reset,
// used by start-up, device recovery, the tests and the benchmarks alike.
#pragma once

struct RenderObjects {
  bool vertexBuffer;   // the model vertex buffer was made
  bool shaders;        // all four vertex shaders were made
};

// On the device InitDirect3D made (or GfxReset restored): the render-state cache, the model
// vertex buffer, the vertex declaration and the four shaders, the global textures and the
// default render states, in that order. Each step shows its own message when it fails and the
// next goes on; what was made comes back.
RenderObjects CreateRenderObjects();
