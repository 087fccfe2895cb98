// Small drawing kit of the model pass: an RGBA canvas with glows, polygons, outlines and a
// block-letter face; BMP and .hec writers. Everything is deterministic.
#pragma once
#include <cstdint>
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

// Coordinates are in canvas units -1..1, y up.
void PaintOver(Canvas& c, int x, int y, Rgba colour);
void RadialGlow(Canvas& c, Rgba colour, float radius, float power);
void FillPolygon(Canvas& c, const std::vector<float>& xy, Rgba colour);
void StrokePolygon(Canvas& c, const std::vector<float>& xy, Rgba colour, float width, bool closed);
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour);
void StrokeEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour, float width);
// Darkens or lightens by a value noise, for rock and hull plating.
void Grain(Canvas& c, uint32_t seed, float amount, int cells);
// Block letters (A-Z, 0-9) centred at (cx, cy), each letter h tall.
void BlockText(Canvas& c, const std::string& text, float cx, float cy, float h, Rgba colour);

// 24-bit BMP of the colour; the alpha as a grey 24-bit BMP (its red channel is what is read).
std::vector<uint8_t> ColourBmp(const Canvas& c);
std::vector<uint8_t> AlphaBmp(const Canvas& c);

struct HecVertex {
  float x, y, z, nx, ny, nz, u, v;
};
struct HecModel {
  uint32_t kind = 0;
  uint32_t primitiveType = 5;
  uint32_t primitiveCount = 2;
  uint32_t destBlend = 6;
  uint32_t textureId = 0;
  uint32_t textureSize = 0;
  uint32_t stage1Texture = 0;
  std::string colourImage, alphaImage;
  std::vector<HecVertex> vertices;
};
std::vector<uint8_t> HecBytes(const HecModel& m);
