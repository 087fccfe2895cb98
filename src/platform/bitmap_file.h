// BMP images as the texture loader reads them: 1, 4, 8, 24 and 32-bit uncompressed files,
// bottom-up or top-down, stretched to a square of the requested edge. Pixels come back as
// colour words 0x00BBGGRR, row 0 at the top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter;

// The file and information headers, as far as the decoder reads them.
struct BmpHeader {
  uint32_t fileSize;       // 0x02, not checked
  uint32_t pixelOffset;    // 0x0A: where the rows start
  uint32_t headerSize;     // 0x0E: 12 (the old core header) or 40..124
  int32_t width;           // the core header's are 16-bit
  int32_t height;          // negative: rows top-down
  uint16_t bitsPerPixel;
  uint32_t compression;    // 0, or 3 (bit fields) for 32-bit images; not in the core header
  uint32_t coloursUsed;    // palette entries; 0 = as many as the depth allows
  uint32_t masks[3];       // red, green, blue bit fields: after the 40-byte part, read for
                           // compression 3 at 32 bits; otherwise 0x00FF0000, 0x0000FF00, 0x000000FF
};
// Reads the headers of a whole file image; false (with the reason) when it is no BMP, the
// header size is unknown or the headers are cut short.
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader* out, std::string* why);
// The headers as ParseBmpHeader reads them: the 14-byte file header, then the core or the
// information header (its bytes past the 40 the decoder reads are zeros), the masks when
// compression is 3.
void WriteBmpHeader(ByteWriter& w, const BmpHeader& h);

// False (with the reason) for a file whose header is impossible: too short, zero or huge
// size, pixel data past the end, an unsupported depth or compression. Null pixels check the
// file alone, with the same verdict, and decode nothing.
bool DecodeBmpStretched(const uint8_t* data, size_t size, uint32_t edge, std::vector<uint32_t>* pixels,
                        std::string* why);
// The same verdict as DecodeBmpStretched without pixels, from the file's first startBytes
// alone (at least kBmpCheckBytes of them, or the whole file) and its size.
constexpr size_t kBmpCheckBytes = 4096;
bool CheckBmpFile(const uint8_t* start, size_t startBytes, size_t fileSize, uint32_t edge, std::string* why);
// Reads the file (a game path) and decodes it (or checks it, for null pixels, keeping only its
// start); false when it is missing or refused.
bool LoadBmpStretched(const char* gamePath, uint32_t edge, std::vector<uint32_t>* pixels, std::string* why);
// While held, the buffer files are read into keeps its largest size (a batch of loads faults
// its pages in once); released, only a buffer for small images is kept.
void HoldBmpReadBuffer(bool hold);
