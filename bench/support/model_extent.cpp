/*
 * Turns a model slot into the path of its file, then folds the vertex positions in that file into
 * one bounding rectangle, kept per slot until the process ends.
 */
#include "support/model_extent.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "platform/files.h"

std::string SlotFile(uint32_t slot) {
  if (slot < kObjectSlotCount) return ModelSlotPath(slot);
  for (const GlyphRun& run : kGlyphRuns) {
    // Only codes with a positive width use up a slot: with firstSlot 500 and widths above 0 at 33
    // and 35 alone, slot 501 is code 35.
    for (uint32_t code = 0, at = run.firstSlot; code < 128; ++code) {
      if (run.widths[code] <= 0) continue;
      if (at++ == slot) {
        char path[128];
        GlyphFileName(run.folder, code, path, sizeof path);
        return path;
      }
    }
  }
  return "";
}

BareRect ModelExtent(uint32_t slot) {
  static std::map<uint32_t, BareRect> cache;
  if (auto it = cache.find(slot); it != cache.end()) return it->second;
  BareRect r{0, 0, 0, 0};
  std::vector<uint8_t> bytes;
  HecHeader h{};
  if (ReadWholeFile(SlotFile(slot).c_str(), bytes, 64u << 20) == FileStatus::Ok &&
      ParseHecHeader(bytes.data(), bytes.size(), &h) == HecCheck::Ok) {
    const size_t n = static_cast<size_t>(h.vertexBlocks) * h.vertexCount;
    for (size_t i = 0; i < n && kHecHeaderBytes + (i + 1) * h.stride <= bytes.size(); ++i) {
      float xy[2];
      std::memcpy(xy, &bytes[kHecHeaderBytes + i * h.stride], sizeof xy);
      if (i == 0) r = {xy[0], xy[1], xy[0], xy[1]};
      r = {std::min(r.x0, xy[0]), std::min(r.y0, xy[1]), std::max(r.x1, xy[0]), std::max(r.y1, xy[1])};
    }
  }
  // A file that could not be read or parsed is remembered as the zero rectangle too, so it is not
  // tried again.
  cache[slot] = r;
  return r;
}
