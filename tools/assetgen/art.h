// Drawing kit of the model pass: an RGBA canvas, vector drawing on it through Cairo (anti-aliased,
// with gradients), glows, a block-letter face; BMP and .hec writers. Everything is deterministic.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
  float r, g, b, a;
};

struct Canvas {
  int size = 0;
  std::vector<Rgba> px;   // row 0 at the top
  explicit Canvas(int n) : size(n), px(static_cast<size_t>(n) * n, Rgba{0, 0, 0, 0}) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * size + x]; }
};

// A well-mixed 32-bit hash: the root of every drawing's deterministic noise.
uint32_t HashBits(uint32_t x);

// Draws on the canvas with Cairo, in canvas units -1..1 with y up (one unit is half the edge).
// What is drawn goes over what the canvas holds.
void Paint(Canvas& c, const std::function<void(cairo_t*)>& draw);
// Cairo helpers in those units.
void SetColour(cairo_t* cr, Rgba colour);
void PolygonPath(cairo_t* cr, const std::vector<float>& xy, bool closed);
// A radial gradient from the centre colour to the edge colour, for cairo_set_source.
cairo_pattern_t* RadialPattern(float cx, float cy, float radius, Rgba centre, Rgba edge);
cairo_pattern_t* LinearPattern(float x0, float y0, float x1, float y1, Rgba from, Rgba to);

// Coordinates are in canvas units -1..1, y up.
void PaintOver(Canvas& c, int x, int y, Rgba colour);
void RadialGlow(Canvas& c, Rgba colour, float radius, float power);
void FillPolygon(Canvas& c, const std::vector<float>& xy, Rgba colour);
void StrokePolygon(Canvas& c, const std::vector<float>& xy, Rgba colour, float width, bool closed);
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour);
void StrokeEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour, float width);
// Darkens or lightens by a value noise, for rock and hull plating.
void Grain(Canvas& c, uint32_t seed, float amount, int cells);
// Block letters (A-Z, 0-9) centred at (cx, cy), each letter h tall; the Path form adds their
// squares to the current path, for use inside Paint.
void BlockTextPath(cairo_t* cr, const std::string& text, float cx, float cy, float h);
void BlockText(Canvas& c, const std::string& text, float cx, float cy, float h, Rgba colour);

// 24-bit BMP of the colour; the alpha as a grey 24-bit BMP (its red channel is what is read).
std::vector<uint8_t> ColourBmp(const Canvas& c);
std::vector<uint8_t> AlphaBmp(const Canvas& c);

struct HecVertex {
  float x, y, z, nx, ny, nz, u, v;
};
// Whether a model writes depth (header word 14): its kind decides (kinds 1 and 2 write), never,
// or always.
constexpr uint32_t kDepthByKind = 0, kDepthNever = 1, kDepthAlways = 2;

struct HecModel {
  uint32_t kind = 0;
  uint32_t primitiveType = 5;
  uint32_t primitiveCount = 2;
  uint32_t destBlend = 6;
  uint32_t depthWrite = 0;   // header word 14, as the loader reads it: one of the three below
  uint32_t textureId = 0;
  uint32_t textureSize = 0;
  uint32_t stage1Texture = 0;
  std::string colourImage, alphaImage;
  std::vector<HecVertex> vertices;
};
std::vector<uint8_t> HecBytes(const HecModel& m);
