#include "platform/bitmap_file.h"

#include "platform/files.h"

namespace {

constexpr int64_t kMaxDimension = 16384;
constexpr size_t kMaxFileBytes = 256u * 1024u * 1024u;
constexpr uint32_t kMaxEdge = 8192;

uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool Refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// The 8-bit value of a masked channel.
uint32_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t m = mask >> shift;
  const uint64_t c = (v >> shift) & m;
  return static_cast<uint32_t>(c * 255 / m);
}

}  // namespace

bool DecodeBmpStretched(const uint8_t* d, size_t size, uint32_t edge, std::vector<uint32_t>* pixels, std::string* why) {
  if (edge == 0 || edge > kMaxEdge) return Refuse(why, "the requested edge is impossible");
  if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return Refuse(why, "not a BMP file");
  const uint32_t offBits = U32(d + 10);
  const uint32_t headerSize = U32(d + 14);
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = 0, coloursUsed = 0, paletteEntryBytes = 4;
  if (headerSize == 12) {
    width = static_cast<int16_t>(U16(d + 18));
    height = static_cast<int16_t>(U16(d + 20));
    bpp = U16(d + 24);
    paletteEntryBytes = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    if (size < 14 + static_cast<size_t>(headerSize)) return Refuse(why, "the header is cut short");
    width = static_cast<int32_t>(U32(d + 18));
    height = static_cast<int32_t>(U32(d + 22));
    bpp = U16(d + 28);
    compression = U32(d + 30);
    coloursUsed = U32(d + 46);
  } else {
    return Refuse(why, "unknown header size");
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
    return Refuse(why, "impossible image size");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Refuse(why, "unsupported colour depth");
  uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  if (compression == 3 && bpp == 32) {
    const size_t at = headerSize == 40 ? 14 + 40 : 14 + 40;   // masks follow the 40-byte part in every version
    if (size < at + 12) return Refuse(why, "the colour masks are cut short");
    for (int i = 0; i < 3; ++i) masks[i] = U32(d + at + 4 * i);
    if (!masks[0] || !masks[1] || !masks[2]) return Refuse(why, "empty colour masks");
  } else if (compression != 0) {
    return Refuse(why, "compressed BMP files are not supported");
  }
  const size_t paletteAt = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
  uint32_t paletteCount = 0;
  if (bpp <= 8) {
    paletteCount = coloursUsed ? coloursUsed : (1u << bpp);
    if (paletteCount > (1u << bpp)) return Refuse(why, "the palette is larger than the depth allows");
    if (paletteAt + static_cast<size_t>(paletteCount) * paletteEntryBytes > size)
      return Refuse(why, "the palette runs past the end of the file");
  }
  const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  if (offBits < paletteAt || static_cast<uint64_t>(offBits) + stride * static_cast<uint64_t>(height) > size)
    return Refuse(why, "the pixel data runs past the end of the file");

  auto pixelAt = [&](int64_t x, int64_t y) -> uint32_t {   // y counted from the top
    const int64_t row = topDown ? y : height - 1 - y;
    const uint8_t* r = d + offBits + static_cast<uint64_t>(row) * stride;
    uint32_t b = 0, g = 0, red = 0;
    if (bpp <= 8) {
      const uint64_t bit = static_cast<uint64_t>(x) * bpp;
      const uint32_t byte = r[bit / 8];
      const uint32_t index = (byte >> (8 - bpp - (bit % 8))) & ((1u << bpp) - 1);
      if (index >= paletteCount) return 0;
      const uint8_t* e = d + paletteAt + static_cast<size_t>(index) * paletteEntryBytes;
      b = e[0];
      g = e[1];
      red = e[2];
    } else if (bpp == 24) {
      const uint8_t* p = r + x * 3;
      b = p[0];
      g = p[1];
      red = p[2];
    } else {
      const uint32_t v = U32(r + x * 4);
      red = Channel(v, masks[0]);
      g = Channel(v, masks[1]);
      b = Channel(v, masks[2]);
    }
    return red | (g << 8) | (b << 16);
  };

  pixels->resize(static_cast<size_t>(edge) * edge);   // every pixel is written below
  if (bpp == 24 && width == edge && height == edge) {
    // The common case, an image already at the edge: whole rows, no stretching.
    for (uint32_t y = 0; y < edge; ++y) {
      const uint8_t* r = d + offBits + static_cast<uint64_t>(topDown ? y : edge - 1 - y) * stride;
      uint32_t* out = pixels->data() + static_cast<size_t>(y) * edge;
      for (uint32_t x = 0; x < edge; ++x, r += 3) out[x] = r[2] | (static_cast<uint32_t>(r[1]) << 8) | (static_cast<uint32_t>(r[0]) << 16);
    }
    return true;
  }
  for (uint32_t y = 0; y < edge; ++y) {
    const int64_t sy = static_cast<int64_t>(y) * height / edge;
    for (uint32_t x = 0; x < edge; ++x) {
      const int64_t sx = static_cast<int64_t>(x) * width / edge;
      (*pixels)[static_cast<size_t>(y) * edge + x] = pixelAt(sx, sy);
    }
  }
  return true;
}

namespace {
// Kept from one image to the next (images are read one at a time, at loading): a fresh
// buffer for every file costs more in page faults than reading it.
std::vector<uint8_t> gReadBuffer;
bool gReadBufferHeld = false;

void TrimReadBuffer() {
  if (!gReadBufferHeld && gReadBuffer.capacity() > 256 * 256 * 3 + 1024) std::vector<uint8_t>().swap(gReadBuffer);
}
}  // namespace

bool LoadBmpStretched(const char* gamePath, uint32_t edge, std::vector<uint32_t>* pixels, std::string* why) {
  const FileStatus st = ReadWholeFile(gamePath, gReadBuffer, kMaxFileBytes);
  const bool ok = st == FileStatus::Ok ? DecodeBmpStretched(gReadBuffer.data(), gReadBuffer.size(), edge, pixels, why)
                                       : Refuse(why, st == FileStatus::TooLarge ? "the file is too large" : "the file cannot be read");
  TrimReadBuffer();
  return ok;
}

void HoldBmpReadBuffer(bool hold) {
  gReadBufferHeld = hold;
  TrimReadBuffer();
}
