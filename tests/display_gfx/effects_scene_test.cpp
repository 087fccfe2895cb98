// A scene of effect templates on the real device: emitters spawn and animate their particles,
// and the frame read back shows light where the sprites are and black where none are.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/effects.h"
#include "engine/model_files.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/bring_up.h"
#include "support/real_device.h"
#include "support/test_support.h"

namespace {

TEST_F(RealDevice, EffectTemplatesAnimateAndDraw) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Objects", "Textures", "Fonts"});
  ASSERT_TRUE(UseRealDevice(800, 600, DeviceModels::All));
  InitEffectDefinitions();
  SetSceneCamera();

  // Four emitters in the four quadrants, each riding a particle model of its own template.
  struct Placed {
    uint32_t entry;
    float x, y;
  };
  const Placed placed[] = {{2, -3.0f, 1.5f}, {9, 3.0f, 1.5f}, {22, -3.0f, -1.5f}, {24, 3.0f, -1.5f}};
  for (const Placed& p : placed) {
    EffectDefinition* def = &gEffectDefinitions[p.entry];
    SpriteNode* e = AddSprite(def->particleModel, 1);
    ASSERT_NE(e, nullptr) << "template " << p.entry << " has no particle model loaded";
    e->x = p.x;
    e->y = p.y;
    e->vx = 0.01f;   // a moving emitter leaves a trail
    AttachEffect(e, def);
  }
  for (int u = 0; u < 24; ++u) UpdateSpriteList();
  size_t particles = 0;
  for (SpriteNode* n = gEngine.mainSprites; n; n = n->next) particles += n->tag == 255;
  EXPECT_GT(particles, 12u);

  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(DrawMainListAndReadBack(&px, &w, &h));
  EXPECT_TRUE(SaveScreenshot(px, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/effects.bmp"));
  // Brightness in a box of clip coordinates.
  auto light = [&](float cx, float cy, float half) {
    uint64_t sum = 0;
    const int x0 = static_cast<int>((cx - half + 1) * 0.5f * w), x1 = static_cast<int>((cx + half + 1) * 0.5f * w);
    const int y0 = static_cast<int>((1 - (cy + half)) * 0.5f * h), y1 = static_cast<int>((1 - (cy - half)) * 0.5f * h);
    for (int y = std::max(0, y0); y < std::min<int>(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min<int>(w, x1); ++x) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        sum += p[0] + p[1] + p[2];
      }
    return sum;
  };
  for (const Placed& p : placed) {
    // Where the camera puts the emitter: x * 2 / 7, y * (8/3) / 7.
    const float sx = p.x * 2.0f / 7.0f, sy = p.y * (8.0f / 3.0f) / 7.0f;
    EXPECT_GT(light(sx, sy, 0.12f), 20000u) << "nothing drawn for template " << p.entry;
  }
  EXPECT_EQ(light(0.0f, 0.0f, 0.15f), 0u) << "light where no sprite is";
  EXPECT_EQ(light(0.0f, -0.9f, 0.08f), 0u);
}

}  // namespace
