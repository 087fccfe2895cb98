// The one bring-up of the render objects: the same steps in the same order at start-up and
// after a reset, each failure reported and the rest still built.
#include <gtest/gtest.h>

#include "engine/device_recovery.h"
#include "engine/render_bring_up.h"

#include "gfx_fixture.h"

namespace {

class RenderBringUp : public GfxTest {
 protected:
  // The device calls that mark each step, in the order they came.
  static std::vector<GfxOp> Steps() {
    std::vector<GfxOp> steps;
    for (const GfxCall& c : GfxCalls()) {
      GfxOp op = c.op;
      if (op == GfxOp::SetTextureStageState || op == GfxOp::SetSamplerState) op = GfxOp::SetRenderState;
      if (op != GfxOp::CreateVertexBuffer && op != GfxOp::SetVertexDeclaration && op != GfxOp::CreateVertexShader &&
          op != GfxOp::SetRenderState)
        continue;
      if (steps.empty() || steps.back() != op) steps.push_back(op);
    }
    return steps;
  }
};

TEST_F(RenderBringUp, StartUpAndRecoveryBuildInTheSameOrder) {
  ASSERT_TRUE(InitDirect3D());
  GfxClearCalls();
  const RenderObjects made = CreateRenderObjects();
  EXPECT_TRUE(made.vertexBuffer);
  EXPECT_TRUE(made.shaders);
  EXPECT_TRUE(CanDrawAnything());
  EXPECT_EQ(gEngine.boundTextureId, 999u);   // the cache was reset first
  const std::vector<GfxOp> expected = {GfxOp::CreateVertexBuffer, GfxOp::SetVertexDeclaration,
                                       GfxOp::CreateVertexShader, GfxOp::SetRenderState};
  EXPECT_EQ(Steps(), expected);
  // A loss and a reset: the same steps again, after the reset.
  GfxSimulateDeviceLoss(0);
  GfxClearCalls();
  RecoverLostDevice();
  std::vector<GfxCall> calls = GfxCalls();
  const auto reset = std::find_if(calls.begin(), calls.end(), [](const GfxCall& c) { return c.op == GfxOp::Reset; });
  ASSERT_NE(reset, calls.end());
  for (auto c = calls.begin(); c != reset; ++c) EXPECT_NE(c->op, GfxOp::CreateVertexBuffer);
  EXPECT_EQ(Steps(), expected);
  EXPECT_NE(gEngine.vertexBuffer, nullptr);
}

TEST_F(RenderBringUp, EachFailureIsReportedAndTheOtherStepsStillRun) {
  struct Case {
    bool refuseBuffer, refuseShaders;
  };
  for (const Case& k : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "buffer refused " << k.refuseBuffer << ", shaders refused " << k.refuseShaders);
    ResetNullDevice();
    NullDevice().refuseVertexBuffer = k.refuseBuffer;
    NullDevice().refuseShaders = k.refuseShaders;
    ASSERT_TRUE(InitDirect3D());
    ClearShownErrorBoxes();
    const RenderObjects made = CreateRenderObjects();
    EXPECT_EQ(made.vertexBuffer, !k.refuseBuffer);
    EXPECT_EQ(made.shaders, !k.refuseShaders);
    EXPECT_EQ(gEngine.vertexBuffer != nullptr, !k.refuseBuffer);
    for (GfxVertexShader* s : gEngine.vertexShaders) EXPECT_EQ(s != nullptr, !k.refuseShaders);
    EXPECT_FALSE(ShownErrorBoxes().empty());
    // The default states come last whatever failed before them.
    EXPECT_EQ(gEngine.boundDestBlend, 6u);
    ReleaseEngine();
  }
}

}  // namespace
