// Test fixtures for model slots: a slot that counts as loaded without any file behind it, and
// small BMP images.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/model_files.h"

inline void MarkModelLoaded(ModelRecord* m) { m->vertexCount = 4; }
inline void MarkModelUnloaded(ModelRecord* m) { m->vertexCount = 0; }

// A 24-bit bottom-up BMP of w x h pixels from a function of (x, y) giving 0x00BBGGRR.
template <typename F>
std::vector<uint8_t> Bmp24(int w, int h, F pixel) {
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  std::vector<uint8_t> v(54 + stride * static_cast<uint32_t>(h), 0);
  auto u32 = [&](size_t at, uint32_t x) { std::memcpy(&v[at], &x, 4); };
  v[0] = 'B';
  v[1] = 'M';
  u32(2, static_cast<uint32_t>(v.size()));
  u32(10, 54);
  u32(14, 40);
  u32(18, static_cast<uint32_t>(w));
  u32(22, static_cast<uint32_t>(h));
  v[26] = 1;
  v[28] = 24;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel(x, y);
      uint8_t* p = &v[54 + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3];
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
    }
  }
  return v;
}
