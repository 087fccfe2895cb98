#include <gtest/gtest.h>

#include "engine/model_files.h"
#include "engine/render_core.h"
#include "engine/sprite_drawing.h"
#include "gfx_fixture.h"
#include "support/bring_up.h"

namespace {

class SpriteDrawing : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    BringUp();
    SetSceneCamera();
  }
  ModelRecord* Model(uint32_t slot, uint32_t kind, uint32_t textureId = 999, uint32_t destBlend = 6) {
    HecFixture s;
    s.kind = kind;
    s.destBlend = destBlend;
    s.textureId = textureId == 999 ? 0 : textureId;
    std::string name = "m";   // appended: GCC 12 at -O3 sees an overlap in "m" + ... that is not there
    name += std::to_string(slot);
    name += ".hec";
    scratch.Write(name, HecFile(s));
    EXPECT_TRUE(LoadHecModel(&gEngine.models[slot], name.c_str(), 0));
    return &gEngine.models[slot];
  }
  static std::vector<const GfxCall*> Calls(GfxOp op) {
    std::vector<const GfxCall*> v;
    for (const GfxCall& c : GfxCalls())
      if (c.op == op) v.push_back(&c);
    return v;
  }
};

TEST_F(SpriteDrawing, KindThreeUploadsThreeRegisters) {
  SpriteNode* n = AddSprite(Model(0, 3), 1);
  n->x = 0.5f;
  n->y = -0.5f;
  n->alpha = 0.25f;
  n->angleZ = 1234;   // ignored by this kind
  GfxClearCalls();
  DrawSprite(n);
  const auto up = Calls(GfxOp::SetVertexShaderConstantF);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]->a, 0u);
  EXPECT_EQ(up[0]->b, 3u);
  const std::vector<float> expected = {0, 1, 0.5f, 0.1f, 1, 1, 1, 0.25f, 0.5f, -0.5f, 0, 0};
  EXPECT_EQ(up[0]->floats, expected);
  ASSERT_EQ(Calls(GfxOp::DrawPrimitive).size(), 1u);
  EXPECT_EQ(Calls(GfxOp::DrawPrimitive)[0]->a, 5u);
}

// A screen-space sprite is drawn at the depth of its group: the cursors' tag in front of all,
// a tag no window claimed behind every window, a window's tags where the screens put them; the
// depth goes out in c2.z, which the kind-3 shader writes as the sprite's depth. The other
// kinds take no depth from the group.
TEST_F(SpriteDrawing, KindThreeTakesItsGroupsDepth) {
  ResetScreenTagDepths();
  ModelRecord* flat = Model(0, 3);
  SetScreenTagDepth(150, 0.25f);
  SetScreenTagDepth(151, -3.0f);
  SetScreenTagDepth(152, 7.0f);
  SetScreenTagDepth(kScreenDepthTagCount, 0.5f);   // past the table: ignored
  const struct {
    uint32_t tag;
    float depth;
  } cases[] = {{kScreenFrontTag, kScreenFrontDepth}, {8, kScreenBackDepth}, {150, 0.25f}, {151, 0.0f},
               {152, 1.0f}, {kScreenDepthTagCount, kScreenBackDepth}, {0xFFFFFFFFu, kScreenBackDepth}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    SpriteNode* n = AddSprite(flat, c.tag);
    n->z = 3;   // a screen sprite's own z plays no part
    GfxClearCalls();
    DrawSprite(n);
    const auto up = Calls(GfxOp::SetVertexShaderConstantF);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(up[0]->floats.size(), 12u);
    EXPECT_FLOAT_EQ(up[0]->floats[10], c.depth);
    EXPECT_FLOAT_EQ(up[0]->floats[11], 0.0f);
    EXPECT_FLOAT_EQ(ScreenTagDepth(c.tag), c.depth);
  }
  // Back in front of nothing: every claimed tag behind the windows again.
  ResetScreenTagDepths();
  EXPECT_FLOAT_EQ(ScreenTagDepth(150), kScreenBackDepth);
  EXPECT_FLOAT_EQ(ScreenTagDepth(kScreenFrontTag), kScreenFrontDepth);
  // A positioned sprite of a claimed tag is projected as ever.
  SetScreenTagDepth(150, 0.25f);
  SpriteNode* world = AddSprite(Model(1, 0), 150);
  SetCamera(0, 0, -7, 0, 0, 0);
  GfxClearCalls();
  DrawSprite(world);
  EXPECT_FLOAT_EQ(Calls(GfxOp::SetVertexShaderConstantF)[0]->floats[19], 7.0f * 500.0f / 499.0f - 500.0f / 499.0f);
  ResetScreenTagDepths();
}

TEST_F(SpriteDrawing, KindZeroFacesTheCameraAndProjects) {
  SpriteNode* n = AddSprite(Model(0, 0), 1);
  n->x = 1;
  n->y = 2;
  n->z = 9;
  SetCamera(0, 0, -7, 0, 0, 0);
  GfxClearCalls();
  DrawSprite(n);
  const auto up = Calls(GfxOp::SetVertexShaderConstantF);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]->b, 6u);
  const std::vector<float>& f = up[0]->floats;
  // c2 = 2 * (1, 0, 0, 1); c3 = 8/3 * (0, 1, 0, 2); c5 = (0, 0, 1, 16); c4 = P2 * c5 + P3 in w.
  EXPECT_FLOAT_EQ(f[8], 2.0f);
  EXPECT_FLOAT_EQ(f[11], 2.0f);
  EXPECT_FLOAT_EQ(f[13], 8.0f / 3.0f);
  EXPECT_FLOAT_EQ(f[15], 16.0f / 3.0f);
  EXPECT_FLOAT_EQ(f[20], 0.0f);
  EXPECT_FLOAT_EQ(f[22], 1.0f);
  EXPECT_FLOAT_EQ(f[23], 16.0f);
  EXPECT_FLOAT_EQ(f[19], 16.0f * 500.0f / 499.0f - 500.0f / 499.0f);
  // Under a pure rotation as the view the model still faces the camera: identity rotation.
  SetCamera(0, 0, 0, 3000, 9000, 20000);
  n->x = n->y = n->z = 0;
  GfxClearCalls();
  DrawSprite(n);
  const std::vector<float>& g = Calls(GfxOp::SetVertexShaderConstantF)[0]->floats;
  EXPECT_NEAR(g[8] / 2.0f, 1.0f, 1e-5);
  EXPECT_NEAR(g[9], 0.0f, 1e-5);
  EXPECT_NEAR(g[21], 0.0f, 1e-5);
  EXPECT_NEAR(g[22], 1.0f, 1e-5);
}

TEST_F(SpriteDrawing, KindOneUploadsNineteenRegistersWithWorldCameraAndLights) {
  SpriteNode* n = AddSprite(Model(0, 1), 1);
  n->x = 1;
  n->y = 2;
  n->z = 3;
  GfxClearCalls();
  DrawSprite(n);
  const auto up = Calls(GfxOp::SetVertexShaderConstantF);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]->b, 19u);
  const std::vector<float>& f = up[0]->floats;
  ASSERT_EQ(f.size(), 76u);
  const float world[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(f[24 + i], world[i]) << i;   // c6..c8
  EXPECT_FLOAT_EQ(f[36 + 11], 7.0f);        // c11.w: the camera's translation
  EXPECT_FLOAT_EQ(f[48], 2.0f);             // c12 projection
  EXPECT_FLOAT_EQ(f[52 + 2], -7.0f);        // c13 light 0 position z
  EXPECT_FLOAT_EQ(f[56], 1.0f);             // c14 light 0 colour r
  EXPECT_FLOAT_EQ(f[72 + 2], 1.0f);         // c18 light 2 colour b
}

TEST_F(SpriteDrawing, KindTwoTurnsAboutZ) {
  SpriteNode* n = AddSprite(Model(0, 2), 1);
  n->angleZ = 16384;   // a quarter turn
  n->z = 5;
  GfxClearCalls();
  DrawSprite(n);
  const auto constants = Calls(GfxOp::SetVertexShaderConstantF);
  ASSERT_FALSE(constants.empty());
  ASSERT_NE(constants[0], nullptr);
  EXPECT_EQ(constants[0]->b, 6u);
  EXPECT_NEAR(gEngine.world[0][0], 0.0f, 1e-6);
  EXPECT_NEAR(gEngine.world[0][1], -1.0f, 1e-6);
  EXPECT_NEAR(gEngine.world[1][0], 1.0f, 1e-6);
  const std::vector<float>& f = constants[0]->floats;
  EXPECT_NEAR(f[9], -2.0f, 1e-5);   // c2.y = P0 * (-sin)
}

TEST_F(SpriteDrawing, CacheSkipsRepeatedStatesForARunOfOneModel) {
  ModelRecord* m = Model(0, 1, 7, 2);
  SpriteNode* a = AddSprite(m, 1);
  SpriteNode* b = AddSprite(m, 1);
  GfxClearCalls();
  DrawSprite(a);
  EXPECT_EQ(Count(GfxOp::SetTexture), 2u);   // stage 0 and stage 1
  EXPECT_EQ(Count(GfxOp::SetVertexShader), 1u);
  EXPECT_EQ(Count(GfxOp::SetStreamSource), 1u);
  EXPECT_EQ(Count(GfxOp::SetRenderState), 1u);   // destination blend 2 (z-write 1 is the default)
  GfxClearCalls();
  DrawSprite(b);
  ASSERT_EQ(GfxCalls().size(), 2u);
  EXPECT_EQ(GfxCalls()[0].op, GfxOp::SetVertexShaderConstantF);
  EXPECT_EQ(GfxCalls()[1].op, GfxOp::DrawPrimitive);
  // An untextured model after a textured one binds a null stage-0 texture.
  SpriteNode* c = AddSprite(Model(1, 1), 1);
  GfxClearCalls();
  DrawSprite(c);
  const auto tex = Calls(GfxOp::SetTexture);
  ASSERT_EQ(tex.size(), 1u);
  EXPECT_EQ(tex[0]->a, 0u);
  EXPECT_EQ(tex[0]->object, nullptr);
}

TEST_F(SpriteDrawing, FirstUntexturedModelAfterResetBindsNoTexture) {
  SpriteNode* n = AddSprite(Model(0, 0), 1);
  GfxClearCalls();
  DrawSprite(n);
  for (const GfxCall& c : GfxCalls()) EXPECT_FALSE(c.op == GfxOp::SetTexture && c.a == 0);
}

TEST_F(SpriteDrawing, DirectBlendChangesGoThroughTheCache) {
  ModelRecord* m = Model(0, 0);   // destination blend 6
  SpriteNode* n = AddSprite(m, 1);
  DrawSprite(n);
  SetDestBlendDirect(kBlendOne);   // a scene sets it directly
  GfxClearCalls();
  DrawSprite(n);
  bool restored = false;
  for (const GfxCall& c : GfxCalls()) restored |= c.op == GfxOp::SetRenderState && c.a == kRsDestBlend && c.b == 6;
  EXPECT_TRUE(restored) << "the sprite would be drawn with the scene's blend";
}

TEST_F(SpriteDrawing, NothingIsDrawnFromNothing) {
  ModelRecord* m = Model(0, 2);
  SpriteNode* n = AddSprite(m, 1);
  // A failed shader for the kind.
  GfxReleaseVertexShader(gEngine.vertexShaders[2]);
  gEngine.vertexShaders[2] = nullptr;
  GfxClearCalls();
  DrawSprite(n);
  EXPECT_TRUE(GfxCalls().empty());
  // An emptied slot, a null node, no vertex buffer.
  ModelRecord* k = Model(1, 0);
  SpriteNode* s = AddSprite(k, 1);
  std::memset(k, 0, sizeof *k);
  DrawSprite(s);
  DrawSprite(nullptr);
  ModelRecord* j = Model(2, 3);
  SpriteNode* t = AddSprite(j, 1);
  GfxReleaseVertexBuffer(gEngine.vertexBuffer);
  gEngine.vertexBuffer = nullptr;
  DrawSprite(t);
  EXPECT_TRUE(GfxCalls().empty());
}

TEST_F(SpriteDrawing, ASortedListSkipsMostStateCalls) {
  // 20 models over 5 textures and all four kinds, 10 sprites each, in list order.
  for (uint32_t i = 0; i < 20; ++i) {
    ModelRecord* m = Model(i, i % 4, 10 + i / 4, i % 2 ? 2 : 6);
    for (int k = 0; k < 10; ++k) AddSprite(m, 1);
  }
  GfxClearCalls();
  DrawSpriteList(gEngine.mainSprites);
  const size_t draws = Count(GfxOp::DrawPrimitive);
  EXPECT_EQ(draws, 200u);
  const size_t stateCalls = Count(GfxOp::SetTexture) + Count(GfxOp::SetRenderState) + Count(GfxOp::SetVertexShader) +
                            Count(GfxOp::SetStreamSource);
  // Six cached states per sprite could each cost a call; a sorted list needs few of them.
  EXPECT_LT(static_cast<double>(stateCalls), 0.2 * 6 * draws);
}

}  // namespace
