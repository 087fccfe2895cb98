// Model files: the header checks, then every vertex the header declares is read from the
// bytes, as the loader copies them into the vertex buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/model_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HecHeader h{};
  if (ParseHecHeader(data, size, &h) != HecCheck::Ok) return 0;
  // An accepted header promises its vertices lie inside the file.
  const uint64_t bytes = static_cast<uint64_t>(h.vertexBlocks) * h.vertexCount * h.stride;
  if (bytes > size - kHecHeaderBytes) __builtin_trap();
  float sum = 0;
  for (uint64_t at = 0; at + kModelVertexBytes <= bytes; at += kModelVertexBytes) {
    ModelVertex v;
    std::memcpy(&v, data + kHecHeaderBytes + at, sizeof v);
    sum += v.x;
  }
  if (std::strlen(h.colourImage) >= sizeof h.colourImage || std::strlen(h.alphaImage) >= sizeof h.alphaImage)
    __builtin_trap();
  (void)sum;
  return 0;
}
