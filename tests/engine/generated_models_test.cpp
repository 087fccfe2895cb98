// The generated models as a set: every object slot and every glyph has a file the loader
// accepts, every image they name is a BMP that decodes at the model's texture size, and all
// of them together fit the one vertex buffer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "engine/render_core.h"
#include "platform/bitmap_file.h"
#include "support/test_support.h"
#include "support/judged_data.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Images already decoded at a size: the glyphs of a font share one atlas.
std::set<std::pair<std::string, uint32_t>> gDecoded;

// Checks one model file of the game folder; adds its padded vertex bytes to the total.
void CheckModel(const std::string& gamePath, uint64_t* vertexBytes) {
  std::string host = gamePath;
  for (char& c : host) c = c == '\\' ? '/' : c;
  const std::vector<uint8_t> file = Bytes(ReadHostFile(std::string(KELDRAVIN_GAME_DIR) + "/" + host));
  ASSERT_FALSE(file.empty()) << gamePath << " is missing";
  HecHeader h{};
  ASSERT_EQ(ParseHecHeader(file.data(), file.size(), &h), HecCheck::Ok) << gamePath;
  const uint64_t vertices = static_cast<uint64_t>(h.vertexBlocks) * h.vertexCount;
  *vertexBytes += ((vertices + 3) & ~uint64_t{3}) * kModelVertexBytes;
  if (h.textureId == 0) return;
  for (const char* image : {h.colourImage, h.alphaImage}) {
    if (!*image) continue;
    std::string path = image;
    for (char& c : path) c = c == '\\' ? '/' : c;
    if (!gDecoded.insert({path, h.textureSize}).second) continue;
    const std::vector<uint8_t> bmp = Bytes(ReadHostFile(std::string(KELDRAVIN_GAME_DIR) + "/" + path));
    std::vector<uint32_t> pixels;
    std::string why;
    ASSERT_TRUE(DecodeBmpStretched(bmp.data(), bmp.size(), h.textureSize, &pixels, &why))
        << gamePath << ": " << image << ": " << why;
    EXPECT_EQ(pixels.size(), static_cast<size_t>(h.textureSize) * h.textureSize);
  }
}

using GeneratedModels = JudgesGeneratedData;

TEST_F(GeneratedModels, EverySlotLoadsItsImagesDecodeAndAllFitTheVertexBuffer) {
  uint64_t vertexBytes = 0;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    CheckModel(ModelSlotPath(slot), &vertexBytes);
  }
  char name[64];
  for (const char* folder : {"Fonts\\Tahoma\\", "Fonts\\SubTahoma\\", "Fonts\\Heading\\"}) {
    const auto& widths = std::string(folder) == "Fonts\\Heading\\" ? gHeadingWidths : gTahomaWidths;
    for (uint32_t c = 0; c < 128; ++c) {
      if (widths[c] <= 0) continue;
      GlyphFileName(folder, c, name, sizeof name);
      CheckModel(name, &vertexBytes);
    }
  }
  EXPECT_LE(vertexBytes, kVertexBufferBytes) << "the models do not fit the vertex buffer";
}

}  // namespace
