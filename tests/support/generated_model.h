// A model of the built game folder as the generator wrote it: its header, its vertices and,
// when it is textured, its two images decoded at the model's texture size. For the tests that
// judge the generated data.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "platform/bitmap_file.h"
#include "support/test_support.h"

// A game path (backslashes) as a path into the built game folder.
inline std::string GameFolderPath(std::string gamePath) {
  for (char& c : gamePath) c = c == '\\' ? '/' : c;
  return std::string(KELDRAVIN_GAME_DIR) + "/" + gamePath;
}

struct GeneratedModel {
  HecHeader header{};
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> colour, alpha;   // 0x00BBGGRR, row 0 at the top; the alpha image's red is the alpha
  bool ok = false;       // the file was there and the loader's checks accept it
  bool images = false;   // textured, and both images decoded
};

inline GeneratedModel LoadGeneratedModel(uint32_t slot) {
  GeneratedModel m;
  const std::string bytes = ReadHostFile(GameFolderPath(ModelSlotPath(slot)));
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.empty() || ParseHecHeader(data, bytes.size(), &m.header) != HecCheck::Ok) return m;
  m.vertices.resize(static_cast<size_t>(m.header.vertexBlocks) * m.header.vertexCount);
  std::memcpy(m.vertices.data(), data + kHecHeaderBytes, m.vertices.size() * sizeof(ModelVertex));
  m.ok = true;
  if (m.header.textureId == 0) return m;
  std::string why;
  const std::string c = ReadHostFile(GameFolderPath(m.header.colourImage));
  const std::string a = ReadHostFile(GameFolderPath(m.header.alphaImage));
  m.images = DecodeBmpStretched(reinterpret_cast<const uint8_t*>(c.data()), c.size(), m.header.textureSize, &m.colour, &why) &&
             DecodeBmpStretched(reinterpret_cast<const uint8_t*>(a.data()), a.size(), m.header.textureSize, &m.alpha, &why);
  if (!m.images) {
    m.colour.clear();
    m.alpha.clear();
  }
  return m;
}
