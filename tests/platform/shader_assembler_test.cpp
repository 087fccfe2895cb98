/*
 * Assembles vs.1.1 vertex shader text into GLSL and checks the result by searching for fragments
 * of the generated source or of the error message, so the exact spelling of both matters here. The
 * number passed with each source is how many constant registers the caller uploads; reading past
 * it is an error unless the shader defines that constant itself. Tests interested only in the
 * error pass a null output.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/shader_assembler.h"
#include "support/test_support.h"

namespace {

// Reads from the data directory named by the macro, not from a scratch folder, so these tests need
// the real data files in place.
std::string Shipped(int i) {
  return ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/vstype" + std::to_string(i) + ".nvv");
}

TEST(ShaderAssembler, TheFourShippedShadersAssembleWithinTheirConstants) {
  // These are exact counts, not just upper bounds: each must come back as constantCount and as the
  // size of the uniform array.
  const uint32_t limits[4] = {6, 19, 6, 3};
  for (int i = 0; i < 4; ++i) {
    AssembledShader out;
    std::string error;
    ASSERT_TRUE(AssembleVertexShader("vstype" + std::to_string(i), Shipped(i), limits[i], &out, &error)) << error;
    EXPECT_EQ(out.constantCount, limits[i]);
    EXPECT_NE(out.glsl.find("gl_Position"), std::string::npos);
    EXPECT_NE(out.glsl.find("uniform vec4 c[" + std::to_string(limits[i]) + "]"), std::string::npos);
  }
  // Only the lit kind reads past c5: it cannot be given fewer registers.
  std::string error;
  EXPECT_FALSE(AssembleVertexShader("vstype1", Shipped(1), 6, nullptr, &error));
  EXPECT_NE(error.find("c6"), std::string::npos) << error;
}

TEST(ShaderAssembler, TranslationKeepsSwizzlesMasksAndDepthConvention) {
  AssembledShader out;
  std::string error;
  // The limit of 6 just fits, since m4x4 from c2 reads four rows, c2 to c5.
  ASSERT_TRUE(AssembleVertexShader("t", "vs.1.1\ndcl_position v0\nmov oPos.zw, c0.xxxy\nadd oPos.xy, v0, -c2.yx\n"
                                   "m4x4 r1, v0, c2\nmov oD0, r1.w\n", 6, &out, &error)) << error;
  EXPECT_NE(out.glsl.find("oPos.zw = tmp.zw"), std::string::npos);
  // A short swizzle repeats its last letter to fill four components, so yx becomes yxxx, and the
  // negation goes around the whole operand.
  EXPECT_NE(out.glsl.find("(-c[2].yxxx)"), std::string::npos);
  // The fourth row of the m4x4, which shows the instruction was expanded in full.
  EXPECT_NE(out.glsl.find("dot(v0, c[5])"), std::string::npos);
  // Direct3D clip depth runs from 0 to w and OpenGL's from -w to w: z = 0 becomes -w, and z = w
  // stays w.
  EXPECT_NE(out.glsl.find("2.0 * oPos.z - oPos.w"), std::string::npos);
}

TEST(ShaderAssembler, BadInputsNameTheirLine) {
  struct Case {
    const char* source;
    int line;
    const char* says;
  };
  // Blank and comment lines count towards the line number, as the row with frobnicate shows.
  // Operand counts include the destination, write masks must keep xyzw order, and m4x4 from c4
  // needs c4 to c7, so c6 is the first one reported. A missing oPos write is reported at the last
  // instruction.
  const Case cases[] = {
      {"", 1, "empty"},
      {"mov oPos, c0\n", 1, "vs.1.1"},
      {"vs.1.1\n; a comment\n\nfrobnicate r0, c0\n", 4, "unknown instruction 'frobnicate'"},
      {"vs.1.1\nmov oPos, c7\n", 2, "c7 is outside the 6 registers"},
      {"vs.1.1\nm4x4 oPos, v0, c4\n", 2, "input register v0 is not declared"},
      {"vs.1.1\ndcl_position v0\nm4x4 oPos, v0, c4\n", 3, "c6 is outside"},
      {"vs.1.1\nmov r12, c0\nmov oPos, r12\n", 2, "r12 does not exist"},
      {"vs.1.1\ndcl_position v16\n", 2, "v16 does not exist"},
      {"vs.1.1\nmov c1, c0\n", 2, "cannot be written"},
      {"vs.1.1\nmov oPos, oD0\n", 2, "cannot be read"},
      {"vs.1.1\nmov oPos.xq, c0\n", 2, "bad write mask"},
      {"vs.1.1\nmov oPos.yx, c0\n", 2, "bad write mask"},
      {"vs.1.1\nmov oPos, c0.xyzwx\n", 2, "bad swizzle"},
      {"vs.1.1\nmov oPos, c0, c1\n", 2, "takes 2 operands"},
      {"vs.1.1\nmad oPos, c0, c1\n", 2, "takes 4 operands"},
      {"vs.1.1\nmov oPos, \n", 2, "operand is missing"},
      {"vs.1.1\nmov oPos, q3\n", 2, "bad register 'q3'"},
      {"vs.1.1\nmov oPos, c[a0.x]\n", 2, "relative addressing"},
      {"vs.1.1\nmov oD0, c0\n", 2, "never writes oPos"},
      {"vs.1.1\ndcl_fog v1\n", 2, "unknown input usage"},
      {"vs.1.1\ndcl_position v0\ndcl_normal v0\n", 3, "declared twice"},
      {"vs.1.1\ndef c4, 1, 2, x, 4\n", 2, "is not a number"},
      {"vs.1.1\nvs.1.1\n", 2, "second version"},
      {"vs.2.0\n", 1, "vs.1.1"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AssembleVertexShader("Data\\vstype9.nvv", c.source, 6, nullptr, &error)) << c.source;
    // Finding the prefix at position 0 means the message must start with the file name and line,
    // not merely contain them.
    EXPECT_EQ(error.rfind("Data\\vstype9.nvv(" + std::to_string(c.line) + "): error: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(ShaderAssembler, DefinedConstantsMayLieBeyondTheUploadedOnes) {
  AssembledShader out;
  std::string error;
  ASSERT_TRUE(AssembleVertexShader("t", "vs.1.1\ndef c20, 0.5, 1, 2, -3\ndcl_position v0\nmul oPos, v0, c20\n", 3, &out, &error))
      << error;
  // A def becomes a GLSL constant of its own rather than a slot in the uniform array, so c20 is
  // accepted with only 3 registers uploaded.
  EXPECT_NE(out.glsl.find("const vec4 k20 = vec4(0.5, 1, 2, -3)"), std::string::npos);
}

TEST(ShaderAssembler, MissingOrHugeFile) {
  ScratchFolder scratch;
  std::string error;
  EXPECT_FALSE(AssembleVertexShaderFile("Data\\vstype0.nvv", 6, nullptr, &error));
  EXPECT_NE(error.find("Data\\vstype0.nvv"), std::string::npos);
  // A semicolon starts a comment, so this text has no bad instruction to trip over; the size is
  // what must be refused.
  scratch.Write("Data/vstype0.nvv", std::string(200000, ';'));
  EXPECT_FALSE(AssembleVertexShaderFile("Data\\vstype0.nvv", 6, nullptr, &error));
  EXPECT_NE(error.find("too large"), std::string::npos);
}

}  // namespace
