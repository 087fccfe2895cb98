// BMP images as the texture loader reads them: 1, 4, 8, 24 and 32-bit uncompressed files,
// bottom-up or top-down, stretched to a square of the requested edge. Pixels come back as
// colour words 0x00BBGGRR, row 0 at the top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False (with the reason) for a file whose header is impossible: too short, zero or huge
// size, pixel data past the end, an unsupported depth or compression.
bool DecodeBmpStretched(const uint8_t* data, size_t size, uint32_t edge, std::vector<uint32_t>* pixels,
                        std::string* why);
// Reads the file (a game path) and decodes it; false when it is missing or refused.
bool LoadBmpStretched(const char* gamePath, uint32_t edge, std::vector<uint32_t>* pixels, std::string* why);
// While held, the buffer files are read into keeps its largest size (a batch of loads faults
// its pages in once); released, only a buffer for small images is kept.
void HoldBmpReadBuffer(bool hold);
