/*
 * Checks which sprites are drawn by their distance from gListenerPos, and that a skipped one costs
 * no device calls. Each test writes a small model file, loads it into a slot of gEngine.models,
 * adds sprites that use it, and then counts the recorded graphics calls.
 */
#include <gtest/gtest.h>

#include "engine/model_files.h"
#include "engine/render_core.h"
#include "engine/scene_drawing.h"
#include "engine/sound.h"
#include "engine/sprite_drawing.h"
#include "gfx_fixture.h"

namespace {

class SceneDrawing : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    BringUp();
    SetCamera(0, 0, -7, 0, 0, 0);
    gListenerPos[0] = gListenerPos[1] = 0.0f;
  }
  ModelRecord* Model(uint32_t slot, uint32_t kind, uint32_t textureId) {
    HecFixture s;
    s.kind = kind;
    s.textureId = textureId;
    std::string name = "m";   // appended: GCC 12 at -O3 sees an overlap in "m" + ... that is not there
    name += std::to_string(slot);
    name += ".hec";
    scratch.Write(name, HecFile(s));
    EXPECT_TRUE(LoadHecModel(&gEngine.models[slot], name.c_str(), 0));
    return &gEngine.models[slot];
  }
  SpriteNode* At(ModelRecord* m, float x, float y, float z = 0) {
    SpriteNode* n = AddSprite(m, 1);
    n->x = x;
    n->y = y;
    n->z = z;
    return n;
  }
  // The record is cleared first, so the count belongs to this sprite alone: 1 if drawn, 0 if
  // culled.
  size_t DrawnBy(const SpriteNode* n) {
    GfxClearCalls();
    DrawSpriteCulled(n);
    return Count(GfxOp::DrawPrimitive);
  }
};

TEST_F(SceneDrawing, WorldSpritesAreCulledAroundTheListener) {
  ModelRecord* world = Model(10, 0, 0);
  ModelRecord* screen = Model(11, 3, 0);
  EXPECT_EQ(DrawnBy(At(world, 12.0f, 0.0f)), 1u);     // exactly 12 units: drawn
  EXPECT_EQ(DrawnBy(At(world, 12.01f, 0.0f)), 0u);
  // Each axis alone is under 12, so this tells a circle from a box: 64 + 81 = 145, past 12 * 12 =
  // 144.
  EXPECT_EQ(DrawnBy(At(world, 8.0f, 9.0f)), 0u);      // squared distance 145
  EXPECT_EQ(DrawnBy(At(world, 0.0f, 0.0f, 300.0f)), 1u);   // z is not part of the test
  EXPECT_EQ(DrawnBy(At(screen, 50.0f, 50.0f)), 1u);   // screen space is never culled
  // From here 95 is only 5 units away, while around the origin it would be culled.
  gListenerPos[0] = 100.0f;
  EXPECT_EQ(DrawnBy(At(world, 95.0f, 0.0f)), 1u);
}

TEST_F(SceneDrawing, ACulledSpriteLeavesTheDeviceStateAlone) {
  // The textures differ, so drawing the second sprite would need a state change; an empty record
  // shows that the cull comes first.
  ModelRecord* a = Model(20, 0, 5);
  ModelRecord* b = Model(21, 0, 6);
  SpriteNode* first = At(a, 0, 0);
  SpriteNode* far = At(b, 50, 0);
  DrawSpriteCulled(first);
  GfxClearCalls();
  DrawSpriteCulled(far);
  EXPECT_TRUE(GfxCalls().empty());
  // The whole pass: one scene, the culled node skipped.
  GfxClearCalls();
  DrawMainSpriteList();
  EXPECT_EQ(Count(GfxOp::BeginScene), 1u);
  EXPECT_EQ(Count(GfxOp::EndScene), 1u);
  EXPECT_EQ(Count(GfxOp::DrawPrimitive), 1u);
}

}  // namespace
