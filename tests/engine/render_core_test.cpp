/*
 * Brings the graphics device up against a null backend and checks what ends up in gEngine, the
 * screen settings and the recorded device calls. A typical test first shapes the pretend hardware
 * through NullDevice() or sets the gScreen values, because InitDirect3D reads them while it runs,
 * then inspects the outcome. Tests that go through several configurations call ReleaseEngine
 * between successful bring-ups. Error boxes and recorded calls pile up, so they are cleared just
 * before a step whose own output matters. The camera checks need no device, since they look only
 * at the view matrix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/null_backend.h"

#include "gfx_fixture.h"

namespace {

class RenderCore : public GfxTest {};

TEST_F(RenderCore, CreatesTheConfiguredModeWithHardwareShaders) {
  gScreenWidth = 1024;
  gScreenHeight = 768;
  gScreenDepth = 32;
  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gEngine.displayMode.width, 1024u);
  EXPECT_EQ(gEngine.displayMode.height, 768u);
  EXPECT_EQ(gEngine.displayMode.format, static_cast<uint32_t>(kFmtX8R8G8B8));
  EXPECT_EQ(gEngine.softwareVertexProcessing, 0u);
  EXPECT_EQ(gEngine.depthFormat, static_cast<uint32_t>(kFmtD32));
  EXPECT_EQ(gEngine.textureFormat, static_cast<uint32_t>(kFmtA8R8G8B8));
  EXPECT_TRUE(gEngine.canAlphaBlend && gEngine.canAdditiveGlow && gEngine.canMultiTexture && gEngine.canVertexShaders);
}

// Cross-multiplying tests the 4:3 shape without division: 1024 * 3 and 768 * 4 are both 3072.
// Width must strictly rise from one mode to the next, which also rules out duplicates, and the
// zeroed prev lets the first mode pass.
TEST_F(RenderCore, DisplayModesAreEveryFourThreeSizeInAFixedOrder) {
  ASSERT_TRUE(GfxCreateObject());
  const uint32_t n = GfxAdapterModeCount(0, kFmtX8R8G8B8);
  ASSERT_GE(n, 4u);
  GfxDisplayMode prev{0, 0, 0, 0};
  bool offered[4] = {};
  for (uint32_t i = 0; i < n; ++i) {
    GfxDisplayMode m{};
    ASSERT_TRUE(GfxEnumAdapterModes(0, kFmtX8R8G8B8, i, &m));
    EXPECT_EQ(m.width * 3, m.height * 4);
    EXPECT_GT(m.width, prev.width);
    for (int k = 0; k < 4; ++k) offered[k] |= m.width == kDisplaySizes[k][0] && m.height == kDisplaySizes[k][1];
    prev = m;
  }
  for (bool o : offered) EXPECT_TRUE(o);
  // The mode list belongs to one display format; asking with the alpha variant finds none.
  EXPECT_EQ(GfxAdapterModeCount(0, kFmtA8R8G8B8), 0u);
  GfxReleaseObject();
}

// The fallback overwrites the global screen settings, so each attempt sets its own size again
// before calling InitDirect3D.
TEST_F(RenderCore, FallsBackTo640x480) {
  // A size the adapter lacks: 640 x 480 at the configured depth.
  gScreenWidth = 1000;
  gScreenHeight = 700;
  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gScreenWidth, 640u);
  EXPECT_EQ(gScreenHeight, 480u);
  EXPECT_EQ(gScreenDepth, 32u);
  ReleaseEngine();
  // Only 640 x 480 in a 16-bit format: found by the second attempt, whose 32-bit search
  // also takes the 16-bit formats.
  NullDevice().modes.erase(std::remove_if(NullDevice().modes.begin(), NullDevice().modes.end(),
                                          [](const GfxDisplayMode& m) { return m.format != kFmtR5G6B5; }),
                           NullDevice().modes.end());
  // The first erase left only the 16-bit modes; this one narrows those to width 640, so the 1024 x
  // 768 request below cannot match.
  NullDevice().modes.erase(std::remove_if(NullDevice().modes.begin(), NullDevice().modes.end(),
                                          [](const GfxDisplayMode& m) { return m.width != 640; }),
                           NullDevice().modes.end());
  gScreenWidth = 1024;
  gScreenHeight = 768;
  gScreenDepth = 32;
  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gScreenWidth, 640u);
  // The depth setting keeps the value that was searched with, 32, even though the mode found is
  // 16-bit. The real format is in displayMode.
  EXPECT_EQ(gScreenDepth, 32u);
  EXPECT_EQ(gEngine.displayMode.format, static_cast<uint32_t>(kFmtR5G6B5));
  ReleaseEngine();
  // Nothing at all: the fatal message, and false, with the settings left as they were asked
  // for (shut-down writes them back) rather than naming the last fallback tried.
  NullDevice().modes.clear();
  // Emptied so that the last box read below can only come from this failed attempt.
  ClearShownErrorBoxes();
  gScreenWidth = 1024;
  gScreenHeight = 768;
  gScreenDepth = 32;
  EXPECT_FALSE(InitDirect3D());
  ASSERT_FALSE(ShownErrorBoxes().empty());
  EXPECT_NE(ShownErrorBoxes().back().find("Could Not Create Device"), std::string::npos);
  EXPECT_EQ(gScreenWidth, 1024u);
  EXPECT_EQ(gScreenHeight, 768u);
  EXPECT_EQ(gScreenDepth, 32u);
}

// A depth of 24 succeeds with a 16-bit mode, and the setting stays 24 rather than being rewritten
// to match.
TEST_F(RenderCore, DepthTwentyFourSearchesOnlySixteenBitFormats) {
  gScreenWidth = 800;
  gScreenHeight = 600;
  gScreenDepth = 24;
  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gEngine.displayMode.format, static_cast<uint32_t>(kFmtR5G6B5));
  EXPECT_EQ(gScreenDepth, 24u);
}

TEST_F(RenderCore, AdapterChoiceAndVertexProcessingFallbacks) {
  struct Case {
    uint32_t adapters;
    int32_t setting;
    uint32_t expected;
  };
  // Adapter indices start at 0, so setting 1 is valid with two adapters but past the end with one,
  // and 2 is past the end with two. Those and the negative setting all fall back to adapter 0.
  for (const Case& c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{2, 2, 0}, Case{3, -1, 0}}) {
    NullDevice().adapterCount = c.adapters;
    gAdapter = c.setting;
    ASSERT_TRUE(InitDirect3D());
    EXPECT_EQ(gEngine.adapter, c.expected) << c.adapters << " adapters, setting " << c.setting;
    ReleaseEngine();
  }
  // The last case left three adapters and a setting of -1; both go back to plain values so that
  // only vertex processing varies from here on.
  NullDevice().adapterCount = 1;
  gAdapter = 0;
  // Hardware vertex processing refused: retried in software before any size fallback.
  NullDevice().refuseHardwareVertexProcessing = true;
  gScreenWidth = 800;
  gScreenHeight = 600;
  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gEngine.softwareVertexProcessing, 1u);
  EXPECT_EQ(gScreenWidth, 800u);
  ASSERT_TRUE(CreateModelVertexBuffer());
  // The buffer has to carry the software flag to match the device. Its creation is the latest
  // recorded call, with the usage flags in b.
  EXPECT_EQ(GfxCalls().back().b, kUsageWriteOnly | kUsageSoftwareProcessing);
  ReleaseEngine();
  NullDevice().refuseHardwareVertexProcessing = false;
  // Fewer than 19 constants: software directly, with no hardware attempt.
  NullDevice().caps.maxVertexShaderConst = 18;
  // Drops the calls of the earlier bring-ups, among them the refused hardware attempt, which would
  // fail the check in the loop below.
  GfxClearCalls();
  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gEngine.softwareVertexProcessing, 1u);
  EXPECT_FALSE(gEngine.canVertexShaders);
  for (const GfxCall& c : GfxCalls()) {
    if (c.op == GfxOp::CreateDevice) {
      EXPECT_EQ(c.c, kCreateSoftwareVertexProcessing);
    }
  }
}

// Each limit should switch off only what depends on it: the glow setting leaves alpha blending on,
// and a single texture unit turns off multitexturing. A refused depth check drops the depth format
// from D32 to D16.
TEST_F(RenderCore, CapabilityFlagsAndFormats) {
  gDisableAdditiveGlow = 1;
  NullDevice().caps.maxSimultaneousTextures = 1;
  NullDevice().depthCheckResult = kGfxNotAvailable;
  NullDevice().textureFormats = {kFmtR5G6B5, kFmtA4R4G4B4};
  ASSERT_TRUE(InitDirect3D());
  EXPECT_FALSE(gEngine.canAdditiveGlow);
  EXPECT_TRUE(gEngine.canAlphaBlend);
  EXPECT_FALSE(gEngine.canMultiTexture);
  EXPECT_EQ(gEngine.depthFormat, static_cast<uint32_t>(kFmtD16));
  EXPECT_EQ(gEngine.textureFormat, static_cast<uint32_t>(kFmtA4R4G4B4));   // first of the list accepted
  ReleaseEngine();
  // With no texture format accepted, bring-up still succeeds and records format 0. Having no
  // source blend capabilities costs only alpha blending.
  NullDevice().textureFormats.clear();
  NullDevice().caps.srcBlendCaps = 0;
  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gEngine.textureFormat, 0u);
  EXPECT_FALSE(gEngine.canAlphaBlend);
}

TEST_F(RenderCore, NoGraphicsObject) {
  SetNullBackendFailures(kNullFailGraphicsObject);
  EXPECT_FALSE(InitDirect3D());
  EXPECT_EQ(ShownErrorBoxes().back(),
            "FATAL ERROR: Could Not Create OpenGL Object: The Game Has No Window On The Display");
  SetNullBackendFailures(0);
}

TEST_F(RenderCore, SetCameraRows) {
  // The last column holds the negated camera position, so a camera at z = -7 gives +7 there, and
  // zero angles leave the rotation part as the identity.
  SetCamera(0, 0, -7, 0, 0, 0);
  const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 7}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(gEngine.view[i][j], identity[i][j]) << i << "," << j;
  // A quarter turn about z: x goes to y; the translation column is not rotated.
  SetCamera(1, 2, 3, 0, 0, 16384);
  // Angles count 65536 to a full turn, so 16384 is 90 degrees. Row 0 becomes (0, -1, 0) and row 1
  // (1, 0, 0), which takes the point (1, 0, 0) to (0, 1, 0).
  EXPECT_NEAR(gEngine.view[0][0], 0, 1e-6);
  EXPECT_NEAR(gEngine.view[0][1], -1, 1e-6);
  EXPECT_NEAR(gEngine.view[1][0], 1, 1e-6);
  // Rotating the negated position (-1, -2, -3) as well would give 2 and -1 in the first two rows
  // instead of -1 and -2.
  EXPECT_FLOAT_EQ(gEngine.view[0][3], -1);
  EXPECT_FLOAT_EQ(gEngine.view[1][3], -2);
  EXPECT_FLOAT_EQ(gEngine.view[2][3], -3);
  // Any three angles give an orthonormal rotation.
  SetCamera(0, 0, 0, 5000, 12000, 40000);
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      // The dot product of rows i and k is 1 for a row with itself and 0 for two different rows,
      // within float rounding.
      float d = 0;
      for (int j = 0; j < 3; ++j) d += gEngine.view[i][j] * gEngine.view[k][j];
      EXPECT_NEAR(d, i == k ? 1.0f : 0.0f, 1e-5);
    }
  }
}

TEST_F(RenderCore, DefaultStatesAndCacheReset) {
  ASSERT_TRUE(InitDirect3D());
  GfxClearCalls();
  ResetRenderStateCache();
  EXPECT_EQ(gEngine.boundTextureId, 999u);
  EXPECT_EQ(gEngine.boundShader, 0xFFFFFFFFu);
  EXPECT_EQ(gEngine.boundZWrite, 1u);
  EXPECT_FLOAT_EQ(gEngine.shaderConstants[0][3], 0.1f);
  SetDefaultRenderStates();
  // Flags gather over the whole call list, so the states may be set in any order. For render
  // states, a is the state and b its value; for texture stages, a is the stage, b the state and c
  // the value.
  bool blendOn = false, cull = false, stage1Add = false;
  for (const GfxCall& c : GfxCalls()) {
    blendOn |= c.op == GfxOp::SetRenderState && c.a == kRsAlphaBlendEnable && c.b == 1;
    cull |= c.op == GfxOp::SetRenderState && c.a == kRsCullMode && c.b == 3;
    stage1Add |= c.op == GfxOp::SetTextureStageState && c.a == 1 && c.b == kTssColorOp && c.c == kTopAdd;
  }
  EXPECT_TRUE(blendOn && cull && stage1Add);
  // The cache knows the blend the device now holds.
  EXPECT_EQ(gEngine.boundDestBlend, 6u);
}

TEST_F(RenderCore, ShaderFailuresAreReportedAndTheOthersBuilt) {
  // The bad instruction sits on the second line of the file, which is the (2) in the expected
  // message. Only slot 2 may stay null; slot 3 shows that building goes on after the failure.
  scratch.Write("Data/vstype2.nvv", "vs.1.1\nfrobnicate r0, v0\n");
  ASSERT_TRUE(InitDirect3D());
  EXPECT_FALSE(CreateVertexShaders());
  EXPECT_NE(gEngine.vertexShaders[0], nullptr);
  EXPECT_EQ(gEngine.vertexShaders[2], nullptr);
  EXPECT_NE(gEngine.vertexShaders[3], nullptr);
  ASSERT_EQ(ShownErrorBoxes().size(), 1u);
  EXPECT_EQ(ShownErrorBoxes()[0], "Data\\vstype2.nvv(2): error: unknown instruction 'frobnicate'");
  // A second call (as recovery makes) keeps the one declaration.
  const uint32_t declarations = GfxLiveDeclarationCount();
  CreateVertexShaders();
  EXPECT_EQ(GfxLiveDeclarationCount(), declarations);
  // Now the device itself refuses shaders, which gives a different message from a source error.
  // Only the first box is compared, as the file for slot 2 still holds its bad instruction.
  NullDevice().refuseShaders = true;
  ClearShownErrorBoxes();
  ReleaseVertexShadersAndBuffer();
  CreateVertexShaders();
  EXPECT_EQ(ShownErrorBoxes().front(), "Failed To Create Vertex Shader");
}

TEST_F(RenderCore, NoVertexBufferIsReported) {
  ASSERT_TRUE(InitDirect3D());
  NullDevice().refuseVertexBuffer = true;
  EXPECT_FALSE(CreateModelVertexBuffer());
  EXPECT_EQ(gEngine.vertexBuffer, nullptr);
  EXPECT_EQ(ShownErrorBoxes().back(), "Failed To Create Vertex Buffer");
}

}  // namespace

namespace {

class DrawAnything : public GfxTest {};

// One shader in any slot is enough as long as the buffer exists, so the first three are taken away
// before the last one makes the difference.
TEST_F(DrawAnything, NeedsABufferAndOneShader) {
  BringUp();
  EXPECT_TRUE(CanDrawAnything());
  for (int i = 0; i < 3; ++i) {
    GfxReleaseVertexShader(gEngine.vertexShaders[i]);
    // Cleared by hand so that the engine keeps no pointer to a released shader.
    gEngine.vertexShaders[i] = nullptr;
  }
  EXPECT_TRUE(CanDrawAnything());
  GfxReleaseVertexShader(gEngine.vertexShaders[3]);
  gEngine.vertexShaders[3] = nullptr;
  EXPECT_FALSE(CanDrawAnything());
  // Shaders are rebuilt first, so the final false result comes from the release call and not from
  // the slots emptied above.
  CreateVertexShaders();
  ReleaseVertexShadersAndBuffer();
  EXPECT_FALSE(CanDrawAnything());
}

}  // namespace
