// Every instruction of the vertex-shader assembler run on the real device: each case puts its
// result in r0 from known constants, and the colour output shows r0 centred on the value the
// vs.1.1 definition gives, scaled so that a small window around it fills the 8-bit range. A
// read-back byte near the middle means the result lies within the tolerance; 0 or 255 means it
// lies outside, and the message says roughly where.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render_core.h"
#include "platform/graphics_device.h"
#include "platform/shader_assembler.h"
#include "platform/window.h"
#include "support/bring_up.h"
#include "support/real_device.h"
#include "support/test_support.h"

namespace {

using Vec4 = std::array<float, 4>;

// Expected values standing for "the largest float or beyond" and its negative.
constexpr float kHuge = 1e30f;

struct OpCase {
  const char* what;
  const char* code;           // puts its result in r0, from c0..c4
  std::array<Vec4, 5> c;
  Vec4 expected;
  const char* compared;       // the components the instruction writes
};

constexpr Vec4 kA = {1.5f, -2.0f, 0.25f, 3.0f};
constexpr Vec4 kB = {0.5f, 4.0f, 0.25f, -1.0f};
constexpr Vec4 kC = {1.0f, 1.0f, -1.0f, 0.5f};
constexpr Vec4 kS = {-1.25f, 10.0f, 0.375f, 0.0f};   // scalars for the exponent and log forms
// A vector and four matrix rows.
constexpr Vec4 kV = {1.0f, 2.0f, 3.0f, 4.0f};
constexpr Vec4 kR1 = {1.0f, 0.0f, 0.0f, 0.5f}, kR2 = {0.0f, 1.0f, 0.0f, -1.0f}, kR3 = {0.0f, 0.0f, 2.0f, 0.0f},
               kR4 = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kZ = {0, 0, 0, 0};

const OpCase kCases[] = {
    {"mov", "mov r0, c0", {kA, kZ, kZ, kZ, kZ}, {1.5f, -2.0f, 0.25f, 3.0f}, "xyzw"},
    {"mov negated and swizzled", "mov r0, -c0.wzyx", {kA, kZ, kZ, kZ, kZ}, {-3.0f, -0.25f, 2.0f, -1.5f}, "xyzw"},
    {"add", "add r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {2.0f, 2.0f, 0.5f, 2.0f}, "xyzw"},
    {"sub", "sub r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {1.0f, -6.0f, 0.0f, 4.0f}, "xyzw"},
    {"mul", "mul r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {0.75f, -8.0f, 0.0625f, -3.0f}, "xyzw"},
    {"mad", "mad r0, c0, c1, c2", {kA, kB, kC, kZ, kZ}, {1.75f, -7.0f, -0.9375f, -2.5f}, "xyzw"},
    {"dp3", "dp3 r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {-7.1875f, -7.1875f, -7.1875f, -7.1875f}, "xyzw"},
    {"dp4", "dp4 r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {-10.1875f, -10.1875f, -10.1875f, -10.1875f}, "xyzw"},
    {"max", "max r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {1.5f, 4.0f, 0.25f, 3.0f}, "xyzw"},
    {"min", "min r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {0.5f, -2.0f, 0.25f, -1.0f}, "xyzw"},
    {"slt", "slt r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {0.0f, 1.0f, 0.0f, 0.0f}, "xyzw"},
    {"sge", "sge r0, c0, c1", {kA, kB, kZ, kZ, kZ}, {1.0f, 0.0f, 1.0f, 1.0f}, "xyzw"},
    {"rcp of w", "rcp r0, c0", {kA, kZ, kZ, kZ, kZ}, {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f}, "xyzw"},
    {"rcp of a negative", "rcp r0, c0.y", {kA, kZ, kZ, kZ, kZ}, {-0.5f, -0.5f, -0.5f, -0.5f}, "xyzw"},
    {"rcp of 0", "rcp r0, c0.w", {kS, kZ, kZ, kZ, kZ}, {kHuge, kHuge, kHuge, kHuge}, "xyzw"},
    {"rsq", "rsq r0, c0.y", {kB, kZ, kZ, kZ, kZ}, {0.5f, 0.5f, 0.5f, 0.5f}, "xyzw"},
    {"rsq of a negative", "rsq r0, c0.y", {kA, kZ, kZ, kZ, kZ}, {0.70710678f, 0.70710678f, 0.70710678f, 0.70710678f},
     "xyzw"},
    {"rsq of 0", "rsq r0, c0.w", {kS, kZ, kZ, kZ, kZ}, {kHuge, kHuge, kHuge, kHuge}, "xyzw"},
    {"exp", "exp r0, c0.x", {kA, kZ, kZ, kZ, kZ}, {2.8284271f, 2.8284271f, 2.8284271f, 2.8284271f}, "xyzw"},
    {"exp of a negative", "exp r0, c0.w", {kB, kZ, kZ, kZ, kZ}, {0.5f, 0.5f, 0.5f, 0.5f}, "xyzw"},
    {"expp", "expp r0, c0.x", {kA, kZ, kZ, kZ, kZ}, {2.0f, 0.5f, 2.8284271f, 1.0f}, "xyzw"},
    {"expp of a negative", "expp r0, c0.x", {kS, kZ, kZ, kZ, kZ}, {0.25f, 0.75f, 0.42044821f, 1.0f}, "xyzw"},
    {"log", "log r0, c0.y", {kB, kZ, kZ, kZ, kZ}, {2.0f, 2.0f, 2.0f, 2.0f}, "xyzw"},
    {"log of a fraction", "log r0, c0.z", {kA, kZ, kZ, kZ, kZ}, {-2.0f, -2.0f, -2.0f, -2.0f}, "xyzw"},
    {"log of a negative", "log r0, c0.y", {kA, kZ, kZ, kZ, kZ}, {1.0f, 1.0f, 1.0f, 1.0f}, "xyzw"},
    {"log of 0", "log r0, c0.w", {kS, kZ, kZ, kZ, kZ}, {-kHuge, -kHuge, -kHuge, -kHuge}, "xyzw"},
    {"logp", "logp r0, c0.y", {kS, kZ, kZ, kZ, kZ}, {3.0f, 1.25f, 3.3219281f, 1.0f}, "xyzw"},
    {"logp of a fraction", "logp r0, c0.z", {kS, kZ, kZ, kZ, kZ}, {-2.0f, 1.5f, -1.4150375f, 1.0f}, "xyzw"},
    {"logp of a power of two", "logp r0, c0.y", {kB, kZ, kZ, kZ, kZ}, {2.0f, 1.0f, 2.0f, 1.0f}, "xyzw"},
    {"frc", "frc r0, c0", {kA, kZ, kZ, kZ, kZ}, {0.5f, 0.0f, 0.25f, 0.0f}, "xyzw"},
    {"frc of negatives", "frc r0, c0", {kS, kZ, kZ, kZ, kZ}, {0.75f, 0.0f, 0.375f, 0.0f}, "xyzw"},
    {"lit", "lit r0, c0", {Vec4{0.5f, 0.25f, 0.0f, 2.0f}, kZ, kZ, kZ, kZ}, {1.0f, 0.5f, 0.0625f, 1.0f}, "xyzw"},
    {"lit facing away", "lit r0, c0", {Vec4{-0.5f, 0.5f, 0.0f, 2.0f}, kZ, kZ, kZ, kZ}, {1.0f, 0.0f, 0.0f, 1.0f}, "xyzw"},
    {"lit without a highlight", "lit r0, c0", {Vec4{0.5f, -0.5f, 0.0f, 2.0f}, kZ, kZ, kZ, kZ}, {1.0f, 0.5f, 0.0f, 1.0f},
     "xyzw"},
    {"lit with a negative power", "lit r0, c0", {Vec4{1.0f, 0.5f, 0.0f, -2.0f}, kZ, kZ, kZ, kZ}, {1.0f, 1.0f, 4.0f, 1.0f},
     "xyzw"},
    // The power is held to about 128: 0.99^128, not 0.99^200.
    {"lit with the power held", "lit r0, c0", {Vec4{1.0f, 0.99f, 0.0f, 200.0f}, kZ, kZ, kZ, kZ},
     {1.0f, 1.0f, 0.2762625f, 1.0f}, "xyzw"},
    {"dst", "dst r0, c0, c1", {Vec4{9.0f, 2.0f, 3.0f, 9.0f}, Vec4{9.0f, 4.0f, 9.0f, 5.0f}, kZ, kZ, kZ},
     {1.0f, 8.0f, 3.0f, 5.0f}, "xyzw"},
    {"m4x4", "m4x4 r0, c0, c1", {kV, kR1, kR2, kR3, kR4}, {3.0f, -2.0f, 6.0f, 10.0f}, "xyzw"},
    {"m4x3", "m4x3 r0, c0, c1", {kV, kR1, kR2, kR3, kR4}, {3.0f, -2.0f, 6.0f, 0.0f}, "xyz"},
    {"m3x4", "m3x4 r0, c0, c1", {kV, kR1, kR2, kR3, kR4}, {1.0f, 2.0f, 6.0f, 6.0f}, "xyzw"},
    {"m3x3", "m3x3 r0, c0, c1", {kV, kR1, kR2, kR3, kR4}, {1.0f, 2.0f, 6.0f, 0.0f}, "xyz"},
    {"m3x2", "m3x2 r0, c0, c1", {kV, kR1, kR2, kR3, kR4}, {1.0f, 2.0f, 0.0f, 0.0f}, "xy"},
};

// The window around an expected value that the 8-bit output spans, and the scale and bias
// that map r0 into it (c8, c9).
float Window(float e) { return 0.02f + 0.004f * std::fabs(e); }
void Mapping(float e, float* scale, float* bias) {
  if (std::fabs(e) >= kHuge) {   // the largest floats land at 0 or 1, anything moderate at 0.5
    *scale = 1e-30f;
    *bias = 0.5f;
    return;
  }
  *scale = 0.5f / Window(e);
  *bias = 0.5f - e * *scale;
}

class ShaderOpcodes : public SharedRealDevice {
 protected:
  void SetUp() override {
    LinkGameFolders(scratch.path(), {"Data"});   // the game's own shaders, which bring-up makes
    ASSERT_TRUE(UseRealDevice(640, 480, DeviceModels::None));
    // A full-screen pair of triangles at mid depth, drawn with nothing but its colour.
    float* v = static_cast<float*>(GfxLockVertexBuffer(gEngine.vertexBuffer, 0, 6 * 32));
    ASSERT_NE(v, nullptr);
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::memset(v, 0, 6 * 32);
    for (int i = 0; i < 6; ++i) {
      v[i * 8 + 0] = corners[i][0];
      v[i * 8 + 1] = corners[i][1];
      v[i * 8 + 2] = 0.5f;
    }
    GfxUnlockVertexBuffer(gEngine.vertexBuffer);
  }
  // Its render states and the vertices it wrote over are not what a bring-up leaves.
  void TearDown() override { ReleaseSharedDevice(); }

  ScratchFolder scratch;

  // Runs one program and reads back the centre pixel's red, green, blue and alpha.
  bool Run(const std::string& source, const std::vector<float>& constants, uint8_t rgba[4], std::string* error) {
    AssembledShader out;
    if (!AssembleVertexShader("opcode", source, 10, &out, error)) return false;
    GfxVertexShader* shader = GfxCreateVertexShader(out.glsl, out.constantCount);
    if (!shader) {
      *error = "the device refused the program";
      return false;
    }
    GfxSetRenderState(kRsZEnable, 0);
    GfxSetRenderState(kRsCullMode, 1);
    GfxSetRenderState(kRsAlphaBlendEnable, 0);
    GfxSetTexture(0, nullptr);
    GfxSetTexture(1, nullptr);
    GfxSetTextureStageState(0, kTssColorOp, kTopDisable);
    GfxSetTextureStageState(0, kTssAlphaOp, kTopDisable);
    GfxSetVertexShader(shader);
    GfxSetVertexShaderConstantF(0, constants.data(), 10);
    GfxSetStreamSource(0, gEngine.vertexBuffer, 0, 32);
    GfxClear(0xFF000000u, 1.0f, 0);
    GfxBeginScene();
    GfxDrawPrimitive(kPrimTriangleList, 0, 2);
    GfxEndScene();
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    const bool read = GfxReadBackBuffer(&px, &w, &h);
    GfxSetVertexShader(nullptr);
    GfxReleaseVertexShader(shader);
    if (!read || w == 0 || h == 0) {
      *error = "nothing could be read back";
      return false;
    }
    const uint8_t* p = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    std::memcpy(rgba, p, 4);
    return true;
  }
};

TEST_F(ShaderOpcodes, EveryInstructionGivesItsDefinedValueOnTheDevice) {
  for (const OpCase& oc : kCases) {
    SCOPED_TRACE(oc.what);
    std::vector<float> constants(40, 0.0f);
    for (int r = 0; r < 5; ++r)
      for (int i = 0; i < 4; ++i) constants[static_cast<size_t>(r * 4 + i)] = oc.c[static_cast<size_t>(r)][static_cast<size_t>(i)];
    for (int i = 0; i < 4; ++i) Mapping(oc.expected[static_cast<size_t>(i)], &constants[32 + static_cast<size_t>(i)],
                                        &constants[36 + static_cast<size_t>(i)]);
    const std::string head = std::string("vs.1.1\ndcl_position v0\nmov oPos, v0\n") + oc.code + "\n";
    // x, y, z and w through red, green, blue and alpha.
    uint8_t got[4];
    std::string error;
    ASSERT_TRUE(Run(head + "mad oD0, r0, c8, c9\n", constants, got, &error)) << error;
    for (const char* comp = oc.compared; *comp; ++comp) {
      const size_t i = static_cast<size_t>(*comp == 'w' ? 3 : *comp - 'x');
      const float e = oc.expected[i];
      if (std::fabs(e) >= kHuge) {
        EXPECT_EQ(got[i], e > 0 ? 255 : 0) << oc.code << " ." << *comp << " is not " << (e > 0 ? "+" : "-") << "huge";
        continue;
      }
      float scale = 0, bias = 0;
      Mapping(e, &scale, &bias);
      const float seen = (static_cast<float>(got[i]) / 255.0f - bias) / scale;
      EXPECT_NEAR(static_cast<float>(got[i]), 127.5f, 64.0f)
          << oc.code << " ." << *comp << " gave about " << seen << " (" << (got[i] == 0 || got[i] == 255 ? "or beyond, " : "")
          << "expected " << e << " within " << Window(e) / 2 << ")";
    }
  }
}

}  // namespace
