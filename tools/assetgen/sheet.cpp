// The contact sheet: one PNG of every object slot as the game will load it, read back from the
// generated files (model, colour and alpha images), each drawn into its cell from its own
// triangles or lines and labelled with its slot number and name, for review by eye.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "art.h"
#include "engine/model_slots.h"
#include "generator.h"
#include "platform/bitmap_file.h"

namespace {

constexpr int kCell = 96;
constexpr int kColumns = 21;   // 21 x 21 cells hold the 424 slots
constexpr int kEdge = kCell * kColumns;

// Used in two spaces: ReadModel stores x and y in model units, and DrawCell makes copies in sheet
// pixels.
struct Vertex {
  float x, y, u, v;
};

// count is a number of primitives, not of vertices. An empty colour or alpha means no usable
// image, and Texel then falls back.
struct Model {
  uint32_t kind = 0, primitive = 0, count = 0, textureSize = 0, textureId = 0;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> colour, alpha;   // 0x00BBGGRR, row 0 at the top
};

// Copies the bytes because f[at] need not be aligned; the caller makes sure that four bytes exist
// there.
uint32_t Word(const std::vector<uint8_t>& f, size_t at) {
  uint32_t v;
  std::memcpy(&v, &f[at], 4);
  return v;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The name may fill all n bytes without a terminator, hence strnlen. An empty name stays empty
// instead of turning into the path of the output folder.
std::string HostImage(const GeneratorContext& ctx, const char* field, size_t n) {
  std::string p(field, strnlen(field, n));
  for (char& c : p) c = c == '\\' ? '/' : c;
  return p.empty() ? p : ctx.outDir + "/" + p;
}

bool ReadModel(const GeneratorContext& ctx, const std::string& relative, Model* m) {
  const std::vector<uint8_t> f = ReadFile(ctx.outDir + "/" + relative);
  // The fixed part ends at 268: its last field starts at 0x8C (140) and takes 128 bytes. Past this
  // check, the reads at fixed offsets stay inside f.
  if (f.size() < 268) return false;
  m->kind = Word(f, 0x0C);
  m->primitive = Word(f, 0x14);
  m->count = Word(f, 0x18);
  m->textureId = Word(f, 0x3C);
  m->textureSize = Word(f, 0x40);
  const uint64_t n = static_cast<uint64_t>(Word(f, 0x04)) * Word(f, 0x08);
  if (Word(f, 0x10) != 32 || 268 + n * 32 > f.size()) return false;
  for (uint64_t i = 0; i < n; ++i) {
    // A vertex is eight floats: 0 and 1 give the position, 6 and 7 the texture coordinates. The
    // others are dropped, so the sheet shows a flat view in which later triangles paint over
    // earlier ones.
    float v[8];
    std::memcpy(v, &f[268 + i * 32], 32);
    m->vertices.push_back({v[0], v[1], v[6], v[7]});
  }
  // An image that fails to decode only clears its own vector; the model still counts as read.
  if (m->textureId && m->textureSize && m->textureSize <= 2048) {
    std::string why;
    const std::vector<uint8_t> c = ReadFile(HostImage(ctx, reinterpret_cast<const char*>(&f[0x4C]), 64));
    const std::vector<uint8_t> a = ReadFile(HostImage(ctx, reinterpret_cast<const char*>(&f[0x8C]), 128));
    if (!DecodeBmpStretched(c.data(), c.size(), m->textureSize, &m->colour, &why)) m->colour.clear();
    if (!DecodeBmpStretched(a.data(), a.size(), m->textureSize, &m->alpha, &why)) m->alpha.clear();
  }
  return true;
}

// Takes the nearest texel and clamps at the borders: with s = 256, u = 1.0 gives 256, which
// becomes 255. Opacity is the low byte of the alpha image, or 1 without one; a model without a
// colour image is drawn in a flat pale blue.
Rgba Texel(const Model& m, float u, float v) {
  if (m.colour.empty()) return {0.85f, 0.9f, 1.0f, 1.0f};
  const int s = static_cast<int>(m.textureSize);
  const int x = std::clamp(static_cast<int>(u * s), 0, s - 1), y = std::clamp(static_cast<int>(v * s), 0, s - 1);
  const uint32_t c = m.colour[static_cast<size_t>(y) * s + x];
  const float a = m.alpha.empty() ? 1.0f : (m.alpha[static_cast<size_t>(y) * s + x] & 0xFF) / 255.0f;
  return {(c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, a};
}

// Fills a triangle given in sheet pixels, texturing it from the model.
void Triangle(Canvas& sheet, const Model& m, const Vertex p[3]) {
  const float x0 = std::floor(std::min({p[0].x, p[1].x, p[2].x})), x1 = std::ceil(std::max({p[0].x, p[1].x, p[2].x}));
  const float y0 = std::floor(std::min({p[0].y, p[1].y, p[2].y})), y1 = std::ceil(std::max({p[0].y, p[1].y, p[2].y}));
  // Twice the signed area. Dividing by it makes the weights positive inside for either winding,
  // and a triangle with almost none is skipped. For (0,0), (10,0), (0,10) it is 100, and pixel
  // (2,3), sampled at its centre (2.5, 3.5), gets w1 = 0.25, w2 = 0.35 and w0 = 0.4.
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (std::fabs(area) < 1e-6f) return;
  for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
      if (x < 0 || y < 0 || x >= kEdge || y >= kEdge) continue;
      const float px = x + 0.5f, py = y + 0.5f;
      const float w1 = ((px - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (py - p[0].y)) / area;
      const float w2 = ((p[1].x - p[0].x) * (py - p[0].y) - (px - p[0].x) * (p[1].y - p[0].y)) / area;
      const float w0 = 1 - w1 - w2;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      PaintOver(sheet, x, y, Texel(m, w0 * p[0].u + w1 * p[1].u + w2 * p[2].u, w0 * p[0].v + w1 * p[1].v + w2 * p[2].v));
    }
}

void Line(Canvas& sheet, const Vertex& a, const Vertex& b) {
  // The added 1 keeps the division below from being by zero for a line without length, and keeps
  // each step under a pixel, so no gaps appear: (0,0) to (5,2) takes 6 steps.
  const int steps = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const int x = static_cast<int>(a.x + (b.x - a.x) * t), y = static_cast<int>(a.y + (b.y - a.y) * t);
    if (x >= 0 && y >= 0 && x < kEdge && y < kEdge) PaintOver(sheet, x, y, {0.6f, 1.0f, 0.6f, 1.0f});
  }
}

void DrawCell(Canvas& sheet, const Model& m, int cx, int cy) {
  if (m.vertices.empty()) return;
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  for (const Vertex& v : m.vertices) {
    lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
    lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
  }
  // One scale for both axes keeps the proportions, and the 1e-6 floor covers vertices that all
  // coincide. The drawing gets 72 of the 96 pixels, leaving 12 at each side, 6 above and 18 below
  // for the label. A model 2 wide and 1 high gets scale 36 and moves down 18 to sit mid-height.
  const float span = std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-6f});
  const float scale = (kCell - 24) / span;
  std::vector<Vertex> p;
  for (const Vertex& v : m.vertices)   // y up in the model, down on the sheet
    p.push_back({cx + 12 + (v.x - lo[0]) * scale + (span - (hi[0] - lo[0])) * scale / 2,
                 cy + 6 + (hi[1] - v.y) * scale + (span - (hi[1] - lo[1])) * scale / 2, v.u, v.v});
  const uint32_t n = static_cast<uint32_t>(p.size());
  for (uint32_t i = 0; i < m.count; ++i) {
    // The cases differ in how i picks vertices: in case 5 four vertices give 0-1-2 and 1-2-3,
    // while in case 6 each triangle shares vertex 0. The alternating winding of case 5 needs no
    // swap, as Triangle takes both.
    switch (m.primitive) {
      case 2: if (2 * i + 1 < n) Line(sheet, p[2 * i], p[2 * i + 1]); break;
      case 3: if (i + 1 < n) Line(sheet, p[i], p[i + 1]); break;
      case 4: if (3 * i + 2 < n) { const Vertex t[3] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; Triangle(sheet, m, t); } break;
      case 5: if (i + 2 < n) { const Vertex t[3] = {p[i], p[i + 1], p[i + 2]}; Triangle(sheet, m, t); } break;
      case 6: if (i + 2 < n) { const Vertex t[3] = {p[0], p[i + 1], p[i + 2]}; Triangle(sheet, m, t); } break;
      default: break;
    }
  }
}

// Highest byte first, as PNG stores its numbers: 2016 becomes 00 00 07 E0.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length counts the data alone, but the CRC covers type and data, so those two are joined
// first.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

bool WritePng(const Canvas& c, const std::string& path) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(c.size) * (c.size * 3 + 1));
  for (int y = 0; y < c.size; ++y) {
    // Each row starts with its filter type, 0 for unfiltered bytes, so a row of 2016 pixels takes
    // 6049 bytes.
    raw.push_back(0);
    for (int x = 0; x < c.size; ++x) {
      const Rgba& p = c.px[static_cast<size_t>(y) * c.size + x];
      for (float ch : {p.r, p.g, p.b}) raw.push_back(static_cast<uint8_t>(std::clamp(ch, 0.0f, 1.0f) * 255.0f + 0.5f));
    }
  }
  // packed goes in as the buffer's capacity and comes back as the size used, to which idat must be
  // cut.
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> idat(packed);
  if (compress2(idat.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  idat.resize(packed);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(c.size));
  PutU32(ihdr, static_cast<uint32_t>(c.size));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});   // 8-bit RGB
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", idat);
  Chunk(png, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool WriteContactSheet(const GeneratorContext& ctx, const std::string& path) {
  Canvas sheet(kEdge);
  for (int y = 0; y < kEdge; ++y)   // a dark checker, so see-through parts show as such
    for (int x = 0; x < kEdge; ++x) {
      const float g = ((x / 8 + y / 8) % 2) ? 0.10f : 0.14f;
      sheet.at(x, y) = {g, g, g + 0.02f, 1};
    }
  const auto& names = ModelSlotNames();
  int missing = 0;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    // Slot 25 lands in column 4 of row 1, at pixel (384, 96).
    const int cx = static_cast<int>(slot % kColumns) * kCell, cy = static_cast<int>(slot / kColumns) * kCell;
    // Made anew for each slot, because ReadModel appends vertices without clearing the old ones.
    Model m;
    if (!ReadModel(ctx, "Objects/" + std::string(names[slot].folder) + "/" + names[slot].name + ".hec", &m)) {
      ++missing;
      continue;
    }
    DrawCell(sheet, m, cx, cy);
  }
  // The labels, in one pass over the sheet.
  Paint(sheet, [&](cairo_t* cr) {
    cairo_new_path(cr);
    for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
      const int cx = static_cast<int>(slot % kColumns) * kCell, cy = static_cast<int>(slot / kColumns) * kCell;
      std::string label = std::to_string(slot) + " " + names[slot].name;
      for (char& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (label.size() > 15) label.resize(15);
      // Canvas units run -1..1 with y up.
      const float lx = (cx + kCell / 2.0f) / kEdge * 2 - 1, ly = 1 - (cy + kCell - 8.0f) / kEdge * 2;
      BlockTextPath(cr, label, lx, ly, 7.0f / kEdge * 2);
    }
    SetColour(cr, {1, 0.85f, 0.4f, 1});
    cairo_fill(cr);
  });
  if (missing) std::fprintf(stderr, "contact sheet: %d slots have no readable model\n", missing);
  if (!WritePng(sheet, path)) {
    std::fprintf(stderr, "contact sheet: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("contact sheet: %s\n", path.c_str());
  // A slot without a readable model keeps its checker and label and the sheet is still written,
  // but the result is false.
  return missing == 0;
}
