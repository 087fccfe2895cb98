// Ogg Vorbis encoding of 16-bit samples, the same bytes for the same input (fixed stream serial).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// samples: interleaved frames of the given channel count. comments: "KEY=value" texts.
bool EncodeOggVorbis(const int16_t* samples, size_t frames, int channels, long rate, float quality,
                     const std::vector<std::string>& comments, std::vector<uint8_t>& out);
