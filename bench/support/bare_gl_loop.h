// The yardstick the layer's drawing cost is taken against: quads drawn by a bare OpenGL loop
// (one program, one buffer, a constant upload and a draw per quad) on the layer's context,
// with the layer's own pixel stage so both loops fill the same pixels the same way.
#pragma once
#include <cstdint>

struct BareQuadLoop {
  uint32_t program = 0;
  uint32_t vbo = 0;
  int32_t constantsLocation = -1;
};

// False when there is no real device to draw on (the null backend, or no device yet).
bool CreateBareQuadLoop(BareQuadLoop* loop);
// Draws count quads, then hands the layer its own GL state back.
void DrawBareQuads(const BareQuadLoop& loop, uint32_t count);
// A screen rectangle in clip units.
struct BareRect {
  float x0, y0, x1, y1;
};
// Draws one quad over each rectangle, as many as given, then hands the layer its GL state back.
void DrawBareRects(const BareQuadLoop& loop, const BareRect* rects, uint32_t count);
// The same with each rectangle's texture on stage 0, bound only when it changes (through the
// layer's bind, the one call of the layer inside the loop), so the loop samples what the
// game's quads sample.
struct GfxTexture;
void DrawBareTexturedRects(const BareQuadLoop& loop, const BareRect* rects, GfxTexture* const* textures, uint32_t count);
// Frees the program and the buffer; the loop can be created again.
void ReleaseBareQuadLoop(BareQuadLoop* loop);
