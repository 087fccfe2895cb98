// A headless engine over the recording null device, in a scratch game folder that holds the
// four shader files, with helpers to write small model files and BMP images.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/render_bring_up.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/model_fixture.h"
#include "support/random_tables.h"
#include "support/test_support.h"

// The header words and vertex byte count that HecFile turns into a model file. The defaults
// declare one block of four 32-byte vertices, so 1 x 4 x 32 = 128 bytes follow the header. A test
// changes just the fields it is about.
struct HecFixture {
  uint32_t blocks = 1, count = 4, kind = 0, stride = 32, primitive = 5, primitives = 2;
  uint32_t destBlend = 6, textureId = 0, textureSize = 4, stage1 = 0;
  uint32_t depthWrite = 0;   // header word 14
  std::string colour, alpha;
  int64_t vertexBytes = -1;   // -1: exactly what the header declares
};

inline std::vector<uint8_t> HecFile(const HecFixture& s) {
  std::vector<uint8_t> v(268, 0);
  auto word = [&](size_t at, uint32_t x) { std::memcpy(&v[at], &x, 4); };
  word(0x04, s.blocks);
  word(0x08, s.count);
  word(0x0C, s.kind);
  word(0x10, s.stride);
  word(0x14, s.primitive);
  word(0x18, s.primitives);
  word(0x34, s.destBlend);
  word(0x38, s.depthWrite);
  word(0x3C, s.textureId);
  word(0x40, s.textureSize);
  word(0x44, s.stage1);
  // The two names fill the rest of the header exactly: 0x4C + 64 = 0x8C, and 0x8C + 128 = 268.
  // Longer names are cut, and one that fills its field has no closing zero.
  std::memcpy(&v[0x4C], s.colour.data(), std::min<size_t>(s.colour.size(), 64));
  std::memcpy(&v[0x8C], s.alpha.data(), std::min<size_t>(s.alpha.size(), 128));
  const uint64_t declared = static_cast<uint64_t>(s.blocks) * s.count * s.stride;
  // Any count from zero up replaces the declared size while the header stays as it is, which gives
  // files cut short or overlong.
  const uint64_t n = s.vertexBytes < 0 ? declared : static_cast<uint64_t>(s.vertexBytes);
  for (uint64_t i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(i * 7 + 1));
  return v;
}

inline std::string ShippedShader(int i) {
  return ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/vstype" + std::to_string(i) + ".nvv");
}

class GfxTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;

  void SetUp() override {
    for (int i = 0; i < 4; ++i) scratch.Write("Data/vstype" + std::to_string(i) + ".nvv", ShippedShader(i));
    PlatformInit(PlatformBackend::Null);
    ResetNullDevice();
    ResetSettingsToNoFileDefaults();
    SeededRandomTables(1802, 9373);
    ClearEngineRecord();
    ClearShownErrorBoxes();
  }

  void TearDown() override {
    // Models and engine objects go while the platform is still up. The call log is cleared last,
    // so calls recorded during the teardown do not reach the next test.
    FreeAllModels();
    ReleaseEngine();
    PlatformShutdown();
    GfxClearCalls();
  }

  // Device, cache, vertex buffer, shaders, global textures and default states, as start-up.
  void BringUp() {
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for fatal
    // failures.
    ASSERT_TRUE(InitDirect3D());
    const RenderObjects made = CreateRenderObjects();
    ASSERT_TRUE(made.vertexBuffer);
    ASSERT_TRUE(made.shaders) << (ShownErrorBoxes().empty() ? "" : ShownErrorBoxes()[0]);
    GfxClearCalls();
    ClearShownErrorBoxes();
  }

  static size_t Count(GfxOp op) {
    size_t n = 0;
    for (const GfxCall& c : GfxCalls()) n += c.op == op;
    return n;
  }
};
