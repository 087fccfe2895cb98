/*
 * Turns BMP files into square arrays of colour words, or only judges whether a file could be
 * decoded. A load reads the file into a shared buffer, parses the headers, tests palette and pixel
 * ranges against the file's length and then samples the rows. Decoding and checking go through the
 * same header tests, and a check stops before the first pixel is touched. Because the read buffer
 * is shared state, two loads must not run at once.
 */
#include "platform/bitmap_file.h"

#include <algorithm>

#include "platform/byte_image.h"
#include "platform/files.h"

namespace {

// These bounds keep the size arithmetic small: the widest 32-bit row takes 65,536 bytes, and
// 16,384 such rows make 2^30.
constexpr int64_t kMaxDimension = 16384;
constexpr size_t kMaxFileBytes = 256u * 1024u * 1024u;
constexpr uint32_t kMaxEdge = 8192;

// Built byte by byte, as a pixel may start at an unaligned address.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kLargestHeaderBytes = 124;
constexpr uint32_t kBitFields = 3;

bool Refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// The 8-bit value of a masked channel.
uint32_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // Shifted down, the mask is also the channel's largest value, so the division scales to 0..255.
  // Mask 0x7C00 gives shift 10 and m = 31; a field of 16 becomes 16 * 255 / 31 = 131. The product
  // needs 64 bits for wide masks.
  const uint32_t m = mask >> shift;
  const uint64_t c = (v >> shift) & m;
  return static_cast<uint32_t>(c * 255 / m);
}

}  // namespace

bool ParseBmpHeader(const uint8_t* d, size_t size, BmpHeader* h, std::string* why) {
  *h = BmpHeader{};
  h->masks[0] = 0x00FF0000u;
  h->masks[1] = 0x0000FF00u;
  h->masks[2] = 0x000000FFu;
  ByteReader r(d, size);
  // The two U8 calls rely on || running left to right.
  if (size < kFileHeaderBytes + kCoreHeaderBytes || r.U8() != 'B' || r.U8() != 'M') return Refuse(why, "not a BMP file");
  h->fileSize = r.U32();
  r.Skip(4);   // reserved
  r.At(0x0A);
  h->pixelOffset = r.U32();
  r.At(0x0E);
  h->headerSize = r.U32();
  if (h->headerSize == kCoreHeaderBytes) {
    h->width = r.I16();
    h->height = r.I16();
    r.Skip(2);   // planes
    r.At(0x18);
    h->bitsPerPixel = r.U16();
    // At also returns false if an earlier read failed, so this one test covers all the fields.
    return r.At(kFileHeaderBytes + kCoreHeaderBytes) || Refuse(why, "the header is cut short");
  }
  if (h->headerSize < kInfoHeaderBytes || h->headerSize > kLargestHeaderBytes) return Refuse(why, "unknown header size");
  if (size < kFileHeaderBytes + h->headerSize) return Refuse(why, "the header is cut short");
  h->width = r.I32();
  h->height = r.I32();
  r.Skip(2);   // planes
  r.At(0x1C);
  h->bitsPerPixel = r.U16();
  h->compression = r.U32();
  r.Skip(12);   // image size, resolution
  r.At(0x2E);
  h->coloursUsed = r.U32();
  r.Skip(4);   // colours important
  if (!r.At(kFileHeaderBytes + kInfoHeaderBytes)) return Refuse(why, "the header is cut short");
  if (h->compression == kBitFields && h->bitsPerPixel == 32) {
    // The masks follow the 40-byte part in every version of the header.
    for (uint32_t& m : h->masks) m = r.U32();
    // After a 40-byte header the masks lie at offsets 54 to 65, beyond the length tested above, so
    // they need a test of their own.
    if (!r.Ok()) return Refuse(why, "the colour masks are cut short");
  }
  return true;
}

void WriteBmpHeader(ByteWriter& w, const BmpHeader& h) {
  // Kept because the header may start later than the writer did, while At counts from the writer's
  // start.
  const size_t start = w.Offset();
  w.U8('B');
  w.U8('M');
  w.U32(h.fileSize);
  w.U32(0);
  w.At(start + 0x0A);
  w.U32(h.pixelOffset);
  w.At(start + 0x0E);
  w.U32(h.headerSize);
  if (h.headerSize == kCoreHeaderBytes) {
    w.I16(static_cast<int16_t>(h.width));
    w.I16(static_cast<int16_t>(h.height));
    w.U16(1);
    w.U16(h.bitsPerPixel);
    w.At(start + kFileHeaderBytes + kCoreHeaderBytes);
    return;
  }
  w.I32(h.width);
  w.I32(h.height);
  w.U16(1);
  w.At(start + 0x1C);
  w.U16(h.bitsPerPixel);
  w.U32(h.compression);
  w.Zeros(12);
  w.At(start + 0x2E);
  w.U32(h.coloursUsed);
  w.U32(0);
  w.At(start + kFileHeaderBytes + kInfoHeaderBytes);
  if (h.compression == kBitFields)
    for (uint32_t m : h.masks) w.U32(m);
  // Fills up to the declared header size: 124 without masks leaves 138 - 54 = 84 zeros. A 40-byte
  // header with masks already stands at 66, past its end at 54; the comparison then keeps the
  // unsigned subtraction from wrapping.
  const size_t end = kFileHeaderBytes + h.headerSize;
  if (w.Offset() - start < end) w.Zeros(end - (w.Offset() - start));
}

namespace {

// Decodes the file of `size` bytes, or with null pixels only checks it: then only its first
// headBytes (at least kBmpCheckBytes of it, or all) need be there, as no more is read.
bool DecodeOrCheck(const uint8_t* d, size_t headBytes, size_t size, uint32_t edge, std::vector<uint32_t>* pixels,
                   std::string* why) {
  if (edge == 0 || edge > kMaxEdge) return Refuse(why, "the requested edge is impossible");
  BmpHeader h;
  // The header lies in the first bytes: its checks see the same whether given those or all.
  if (!ParseBmpHeader(d, headBytes, &h, why)) return false;
  const uint32_t offBits = h.pixelOffset;
  const uint32_t headerSize = h.headerSize;
  // Held in 64 bits so that negating the lowest 32-bit height cannot overflow.
  int64_t width = h.width, height = h.height;
  const uint32_t bpp = h.bitsPerPixel, compression = h.compression, coloursUsed = h.coloursUsed;
  const uint32_t paletteEntryBytes = headerSize == kCoreHeaderBytes ? 3 : 4;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
    return Refuse(why, "impossible image size");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Refuse(why, "unsupported colour depth");
  const uint32_t(&masks)[3] = h.masks;
  if (compression != 0 && !(compression == kBitFields && bpp == 32))
    return Refuse(why, "compressed BMP files are not supported");
  if (compression == kBitFields && (!masks[0] || !masks[1] || !masks[2])) return Refuse(why, "empty colour masks");
  // Masks after a 40-byte header push this to 14 + 40 + 12 = 66; longer headers count them in
  // their own size.
  const size_t paletteAt = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
  uint32_t paletteCount = 0;
  if (bpp <= 8) {
    paletteCount = coloursUsed ? coloursUsed : (1u << bpp);
    if (paletteCount > (1u << bpp)) return Refuse(why, "the palette is larger than the depth allows");
    if (paletteAt + static_cast<size_t>(paletteCount) * paletteEntryBytes > size)
      return Refuse(why, "the palette runs past the end of the file");
  }
  // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, 16 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  // Once this holds, each row that pixelAt can reach lies inside the file, so it makes no range
  // test on rows itself.
  if (offBits < paletteAt || static_cast<uint64_t>(offBits) + stride * static_cast<uint64_t>(height) > size)
    return Refuse(why, "the pixel data runs past the end of the file");

  auto pixelAt = [&](int64_t x, int64_t y) -> uint32_t {   // y counted from the top
    const int64_t row = topDown ? y : height - 1 - y;
    const uint8_t* r = d + offBits + static_cast<uint64_t>(row) * stride;
    uint32_t b = 0, g = 0, red = 0;
    if (bpp <= 8) {
      const uint64_t bit = static_cast<uint64_t>(x) * bpp;
      const uint32_t byte = r[bit / 8];
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and shifts
      // byte 1 by 4, x = 3 starts at bit 12 and shifts it by 0.
      const uint32_t index = (byte >> (8 - bpp - (bit % 8))) & ((1u << bpp) - 1);
      // A palette may be shorter than the depth allows; an index past its end gives black instead
      // of reading beyond the table.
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

  if (!pixels) return true;   // checked only
  // The tests above need only the headers, but from here on pixel bytes are read, so d must hold
  // the whole file.
  if (headBytes != size) return Refuse(why, "the file was not read whole");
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
    // Picks the nearest source row at or above, without blending. With 100 rows and edge 256, y =
    // 255 gives 25500 / 256 = 99, the last row; as y stays below edge, the result stays below
    // height.
    const int64_t sy = static_cast<int64_t>(y) * height / edge;
    for (uint32_t x = 0; x < edge; ++x) {
      const int64_t sx = static_cast<int64_t>(x) * width / edge;
      (*pixels)[static_cast<size_t>(y) * edge + x] = pixelAt(sx, sy);
    }
  }
  return true;
}

}  // namespace

bool DecodeBmpStretched(const uint8_t* d, size_t size, uint32_t edge, std::vector<uint32_t>* pixels, std::string* why) {
  return DecodeOrCheck(d, size, size, edge, pixels, why);
}

bool CheckBmpFile(const uint8_t* start, size_t startBytes, size_t fileSize, uint32_t edge, std::string* why) {
  // The parser reads 66 bytes at most, so kBmpCheckBytes covers it; a shorter file must be present
  // whole.
  if (startBytes < std::min(fileSize, kBmpCheckBytes) || startBytes > fileSize) return Refuse(why, "too little of the file was read");
  return DecodeOrCheck(start, startBytes, fileSize, edge, nullptr, why);
}

namespace {
// Kept from one image to the next (images are read one at a time, at loading): a fresh
// buffer for every file costs more in page faults than reading it.
std::vector<uint8_t> gReadBuffer;
bool gReadBufferHeld = false;

// Swapping with an empty vector gives the memory back, which clear() would not. The limit, 197,632
// bytes, fits a 256 by 256 image at 24 bits with room for headers.
void TrimReadBuffer() {
  if (!gReadBufferHeld && gReadBuffer.capacity() > 256 * 256 * 3 + 1024) std::vector<uint8_t>().swap(gReadBuffer);
}
}  // namespace

bool LoadBmpStretched(const char* gamePath, uint32_t edge, std::vector<uint32_t>* pixels, std::string* why) {
  // A check reads the whole file all the same (a read failing anywhere refuses it), but keeps
  // only its start.
  uint64_t fileSize = 0;
  const FileStatus st = pixels ? ReadWholeFile(gamePath, gReadBuffer, kMaxFileBytes)
                               : ReadWholeFileKeepingStart(gamePath, gReadBuffer, kBmpCheckBytes, kMaxFileBytes, &fileSize);
  const bool ok = st != FileStatus::Ok ? Refuse(why, st == FileStatus::TooLarge ? "the file is too large" : "the file cannot be read")
                  : pixels ? DecodeBmpStretched(gReadBuffer.data(), gReadBuffer.size(), edge, pixels, why)
                           : CheckBmpFile(gReadBuffer.data(), gReadBuffer.size(), static_cast<size_t>(fileSize), edge, why);
  // Must follow the decoding, which still reads from the buffer.
  TrimReadBuffer();
  return ok;
}

void HoldBmpReadBuffer(bool hold) {
  // Set before trimming: a release then frees a large buffer at once, while a hold makes the trim
  // do nothing.
  gReadBufferHeld = hold;
  TrimReadBuffer();
}
