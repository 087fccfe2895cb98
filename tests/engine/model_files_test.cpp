/*
 * Writes small .hec model files and .bmp images into a scratch folder, loads them through
 * LoadHecModel on the null device, and checks what the load leaves behind: the model record, the
 * vertex buffer's fill count, the textures, the recorded device calls and the error boxes. The
 * tests share the global gEngine. Device limits are set on NullDevice before BringUp, while the
 * switches in gEngine are changed after it. A loaded slot is not read again, so a test that loads
 * a second file takes a fresh slot or calls FreeAllModels first.
 */
#include <gtest/gtest.h>

#include "engine/model_files.h"
#include "gfx_fixture.h"

namespace {

// Compares raw bytes, so one field left over from a refused load fails the check, including any
// field added to the record later.
bool Zeroed(const ModelRecord& m) {
  static const ModelRecord kZero{};
  return std::memcmp(&m, &kZero, sizeof m) == 0;
}

class ModelFiles : public GfxTest {};

TEST_F(ModelFiles, TableOfFixtureFiles) {
  BringUp();
  struct Case {
    const char* what;
    HecFixture file;
    bool loads;
    const char* message;   // first box shown when refused
  };
  // Applies one change to a default fixture, so each case differs from a file that loads only in
  // the fields it names. The default is a strip of 4 vertices of 32 bytes each.
  auto variant = [](auto change) {
    HecFixture s;
    change(s);
    return s;
  };
  // Vertices needed by n primitives: n points, 2n for a line list, n + 1 for a line strip, 3n for
  // a triangle list, n + 2 for a strip or fan. Three strip triangles thus need 5 of the 4 there.
  // 0x10000 blocks of 0x10000 vertices make 2^32, which is 0 in 32 bits, so that product has its
  // own refusal; 0x1000000 vertices of 32 bytes still fit in 32 bits and fail on the missing data
  // instead.
  const Case cases[] = {
      {"good strip", HecFixture{}, true, nullptr},
      {"point list", variant([](HecFixture& s) { s.primitive = 1; s.primitives = 4; }), true, nullptr},
      {"line list", variant([](HecFixture& s) { s.primitive = 2; s.primitives = 2; }), true, nullptr},
      {"line strip", variant([](HecFixture& s) { s.primitive = 3; s.primitives = 3; }), true, nullptr},
      {"triangle list", variant([](HecFixture& s) { s.count = 6; s.primitive = 4; s.primitives = 2; }), true, nullptr},
      {"triangle fan", variant([](HecFixture& s) { s.primitive = 6; s.primitives = 2; }), true, nullptr},
      {"two blocks", variant([](HecFixture& s) { s.blocks = 2; s.count = 3; s.primitive = 4; s.primitives = 2; }), true, nullptr},
      {"no vertices", variant([](HecFixture& s) { s.vertexBytes = 0; s.count = 0; }), false, "Model File Refused: Too Few Vertices For Its Primitives"},
      {"truncated vertices", variant([](HecFixture& s) { s.vertexBytes = 100; }), false, "Model File Refused: Vertex Data Cut Short"},
      {"huge counts", variant([](HecFixture& s) { s.blocks = 0x10000; s.count = 0x10000; s.vertexBytes = 64; }), false, "Model File Refused: Impossible Vertex Count"},
      {"huge but no overflow", variant([](HecFixture& s) { s.blocks = 1; s.count = 0x1000000; s.vertexBytes = 64; }), false, "Model File Refused: Vertex Data Cut Short"},
      {"stride 0", variant([](HecFixture& s) { s.stride = 0; }), false, "Model File Refused: Vertex Size Is Not 32"},
      {"stride 24", variant([](HecFixture& s) { s.stride = 24; }), false, "Model File Refused: Vertex Size Is Not 32"},
      {"kind 4", variant([](HecFixture& s) { s.kind = 4; }), false, "Model File Refused: Unknown Model Kind"},
      {"primitive 0", variant([](HecFixture& s) { s.primitive = 0; }), false, "Model File Refused: Unknown Primitive Type"},
      {"primitive 7", variant([](HecFixture& s) { s.primitive = 7; }), false, "Model File Refused: Unknown Primitive Type"},
      {"stage-1 texture 3", variant([](HecFixture& s) { s.stage1 = 3; }), false, "Model File Refused: Unknown Stage-1 Texture"},
      {"too many primitives", variant([](HecFixture& s) { s.primitives = 3; }), false, "Model File Refused: Too Few Vertices For Its Primitives"},
      {"primitive count overflow", variant([](HecFixture& s) { s.primitive = 4; s.primitives = 0xFFFFFFFFu; }), false, "Model File Refused: Too Few Vertices For Its Primitives"},
  };
  uint32_t slot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearShownErrorBoxes();
    // The loader is given a backslash path while the file is written with forward slashes, so each
    // good case also proves that the path is converted.
    const std::string path = std::string("Objects\\T\\") + std::to_string(slot) + ".hec";
    scratch.Write("Objects/T/" + std::to_string(slot) + ".hec", HecFile(c.file));
    // A refused file must not take room in the vertex buffer: the fill count is compared with this
    // value after the failure.
    const uint32_t usedBefore = gEngine.vertexBufferUsed;
    ModelRecord& m = gEngine.models[slot++];
    EXPECT_EQ(LoadHecModel(&m, path.c_str(), 0), c.loads);
    if (c.loads) {
      // The record's count is that of one block: the case of two blocks with 3 vertices each
      // expects 3 here, though its two triangles use all 6.
      EXPECT_EQ(m.vertexCount, c.file.count);
      EXPECT_TRUE(ShownErrorBoxes().empty());
    } else {
      EXPECT_TRUE(Zeroed(m));
      EXPECT_EQ(gEngine.vertexBufferUsed, usedBefore);
      // A refusal shows exactly two boxes, the reason and then the path as the caller gave it,
      // backslashes included.
      ASSERT_EQ(ShownErrorBoxes().size(), 2u);
      EXPECT_EQ(ShownErrorBoxes()[0], c.message);
      EXPECT_EQ(ShownErrorBoxes()[1], path);
    }
  }
  // A file shorter than its header.
  scratch.Write("Objects/T/short.hec", std::string(100, '\0'));
  ClearShownErrorBoxes();
  // A file of 100 bytes ends inside the 268-byte header, so it must be refused before any field is
  // judged; zeros alone would otherwise be refused for their vertex size.
  EXPECT_FALSE(LoadHecModel(&gEngine.models[100], "Objects\\T\\short.hec", 0));
  EXPECT_TRUE(Zeroed(gEngine.models[100]));
  EXPECT_EQ(ShownErrorBoxes()[0], "Model File Refused: Shorter Than Its Header");
  // A missing file names itself.
  ClearShownErrorBoxes();
  EXPECT_FALSE(LoadHecModel(&gEngine.models[101], "Objects\\T\\none.hec", 0));
  ASSERT_EQ(ShownErrorBoxes().size(), 2u);
  EXPECT_EQ(ShownErrorBoxes()[0], "Following File Not Found");
}

// Image names fill their whole fields with no terminator: each is cut inside its own field and
// never runs into the next one (or past the header).
TEST(ModelHeader, ImageNamesWithoutTerminatorStayInTheirFields) {
  std::vector<uint8_t> header(kHecHeaderBytes, 0);
  header[0x10] = 32;
  header[0x14] = 5;
  // The 64 bytes from 0x4C to 0x8C hold C and all the rest hold A, with no zero byte after either.
  // A copy that looked for a terminator would run from the Cs into the As and then off the end of
  // the vector.
  std::fill(header.begin() + 0x4C, header.begin() + 0x8C, 'C');
  std::fill(header.begin() + 0x8C, header.end(), 'A');
  HecHeader h{};
  ParseHecHeader(header.data(), header.size(), &h);
  // One byte of each field is kept for the terminator, hence the size less one. An A in the first
  // name would show that it ran into its neighbour.
  EXPECT_EQ(std::string(h.colourImage), std::string(sizeof h.colourImage - 1, 'C'));
  EXPECT_EQ(std::string(h.alphaImage), std::string(sizeof h.alphaImage - 1, 'A'));
}

TEST_F(ModelFiles, RecordFieldsPlacementAndPadding) {
  BringUp();
  HecFixture a;
  a.count = 6;
  a.primitive = 4;
  a.kind = 1;
  a.destBlend = 2;
  a.stage1 = 1;
  scratch.Write("a.hec", HecFile(a));
  HecFixture b;
  b.kind = 3;
  scratch.Write("b.hec", HecFile(b));
  ModelRecord& ma = gEngine.models[0];
  // With no depth word set, kind 1 gives zWrite 1 here, and kind 3 gives 0 for the second model.
  ASSERT_TRUE(LoadHecModel(&ma, "a.hec", 0));
  EXPECT_EQ(ma.startVertex, 0u);
  EXPECT_EQ(ma.zWrite, 1u);
  EXPECT_EQ(ma.destBlend, 2u);
  EXPECT_EQ(ma.stage1Texture, 1u);
  EXPECT_EQ(ma.textureId, kUntexturedId);
  EXPECT_EQ(ma.texture, nullptr);
  // 6 vertices take 192 bytes; the fill count rises to 256 so the next model starts at 8.
  EXPECT_EQ(gEngine.vertexBufferUsed, 256u);
  ModelRecord& mb = gEngine.models[1];
  ASSERT_TRUE(LoadHecModel(&mb, "b.hec", 0));
  // 256 bytes at 32 a vertex is vertex 8. The second model's 4 vertices take 128 bytes and end at
  // 384, where no padding is added.
  EXPECT_EQ(mb.startVertex, 8u);
  EXPECT_EQ(mb.zWrite, 0u);
  EXPECT_EQ(gEngine.vertexBufferUsed, 384u);
  // The bytes after the header are in the buffer at the model's place.
  const std::vector<uint8_t> file = HecFile(b);
  // Locks just the second model's range, 128 bytes from offset 256. In the file the same bytes
  // start at 268, after the header.
  const auto* bytes = static_cast<const uint8_t*>(GfxLockVertexBuffer(gEngine.vertexBuffer, 256, 128));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, file.data() + 268, 128), 0);
  GfxUnlockVertexBuffer(gEngine.vertexBuffer);
  // A loaded slot is not read again, even when its file has gone.
  GfxClearCalls();
  // The file is emptied, which would be refused as shorter than its header, so a true result can
  // only come from the record already loaded.
  scratch.Write("a.hec", "");
  EXPECT_TRUE(LoadHecModel(&ma, "a.hec", 0));
  EXPECT_EQ(gEngine.vertexBufferUsed, 384u);
}

TEST_F(ModelFiles, BlendFollowsTheDevice) {
  // Set before BringUp. A blend value v has the capability bit 1 << (v - 1): 0x20 stands for value
  // 6, and the additive value 2 would need 0x02, so the model's 2 becomes 6.
  NullDevice().caps.destBlendCaps = 0x20;   // inverse source alpha only: no additive glow
  BringUp();
  HecFixture s;
  s.destBlend = 2;
  scratch.Write("g.hec", HecFile(s));
  ASSERT_TRUE(LoadHecModel(&gEngine.models[0], "g.hec", 0));
  EXPECT_EQ(gEngine.models[0].destBlend, 6u);
  // Empties slot 0; without this the next load would return at once with the old blend value.
  FreeAllModels();
  gEngine.canAlphaBlend = 0;
  ASSERT_TRUE(LoadHecModel(&gEngine.models[0], "g.hec", 0));
  // With blending off the record holds all ones, which is no blend value, whatever the file asked
  // for.
  EXPECT_EQ(gEngine.models[0].destBlend, 0xFFFFFFFFu);
}

// Header word 14 says whether a model writes depth; without it (0, or a value the loader does
// not know) the kind decides as it always did: kinds 1 and 2 write, 0 and 3 do not. A window
// background of kind 3 writes, a flat hull of kind 2 does not.
TEST_F(ModelFiles, DepthWordOverridesTheKindsZWrite) {
  BringUp();
  struct Case {
    uint32_t kind, depthWrite, zWrite;
  };
  // The first three rows pair every kind with every known word. The last row holds unknown words:
  // 7 on kind 1 still writes and on kind 3 still does not, so they act like kHecDepthByKind.
  const Case cases[] = {
      {0, kHecDepthByKind, 0}, {1, kHecDepthByKind, 1}, {2, kHecDepthByKind, 1}, {3, kHecDepthByKind, 0},
      {0, kHecDepthNever, 0},  {1, kHecDepthNever, 0},  {2, kHecDepthNever, 0},  {3, kHecDepthNever, 0},
      {0, kHecDepthAlways, 1}, {1, kHecDepthAlways, 1}, {2, kHecDepthAlways, 1}, {3, kHecDepthAlways, 1},
      {1, 7, 1},               {3, 7, 0},               {3, 0xFFFFFFFFu, 0},
  };
  uint32_t slot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", word " << c.depthWrite);
    HecFixture s;
    s.kind = c.kind;
    s.depthWrite = c.depthWrite;
    const std::vector<uint8_t> file = HecFile(s);
    HecHeader h{};
    // The header is parsed on its own first, which tells a misread word from a wrong decision by
    // the loader. The parser hands on unknown words such as 7 unchanged; only the load falls back
    // to the kind.
    ASSERT_EQ(ParseHecHeader(file.data(), file.size(), &h), HecCheck::Ok);
    EXPECT_EQ(h.depthWrite, c.depthWrite);
    scratch.Write("d.hec", file);
    // The file d.hec is overwritten for each case, so each needs a slot not yet loaded.
    ModelRecord& m = gEngine.models[slot++];
    ASSERT_TRUE(LoadHecModel(&m, "d.hec", 0));
    EXPECT_EQ(m.zWrite, c.zWrite);
  }
}

TEST_F(ModelFiles, FailedLoadsLeaveTheRecordEmpty) {
  BringUp();
  HecFixture s;
  scratch.Write("m.hec", HecFile(s));
  // A refused lock.
  NullDevice().refuseVertexBufferLock = true;
  // Slot 0 serves all three failures: a failed load leaves it empty, so the next call tries the
  // file again instead of taking it as loaded.
  EXPECT_FALSE(LoadHecModel(&gEngine.models[0], "m.hec", 0));
  EXPECT_TRUE(Zeroed(gEngine.models[0]));
  EXPECT_EQ(ShownErrorBoxes().back(), "Vertex Buffer Lock Failed");
  NullDevice().refuseVertexBufferLock = false;
  // A full buffer, measured by its real capacity.
  gEngine.vertexBufferUsed = kVertexBufferBytes - 64;
  // 64 bytes are left and the model needs 4 * 32 = 128. The fill count must stay where it was, or
  // later models would be placed wrongly.
  EXPECT_FALSE(LoadHecModel(&gEngine.models[0], "m.hec", 0));
  EXPECT_TRUE(Zeroed(gEngine.models[0]));
  EXPECT_EQ(ShownErrorBoxes().back(), "Not Enough Space In The Vertex Buffer");
  EXPECT_EQ(gEngine.vertexBufferUsed, kVertexBufferBytes - 64);
  // No vertex buffer at all.
  ReleaseVertexShadersAndBuffer();
  // The earlier failures have left boxes behind; they are cleared so that a box found below
  // belongs to this load.
  ClearShownErrorBoxes();
  EXPECT_FALSE(LoadHecModel(&gEngine.models[0], "m.hec", 0));
  EXPECT_TRUE(Zeroed(gEngine.models[0]));
  EXPECT_FALSE(ShownErrorBoxes().empty());
}

TEST_F(ModelFiles, TexturesSharedByIdAndReleasedOnce) {
  BringUp();
  // Textures may already be live after BringUp, so the counts below are measured against this base
  // rather than zero.
  const uint32_t live0 = GfxLiveTextureCount();
  scratch.Write("Textures/seven.bmp", Bmp24(8, 8, [](int x, int) { return x < 4 ? 0x0000FFu : 0xFF0000u; }));
  HecFixture s;
  s.textureId = 7;
  s.textureSize = 8;
  s.colour = "Textures\\seven.bmp";
  scratch.Write("t.hec", HecFile(s));
  s.textureId = 8;
  s.colour = "Textures\\missing.bmp";
  scratch.Write("u.hec", HecFile(s));
  ASSERT_TRUE(LoadHecModel(&gEngine.models[3], "t.hec", 0));
  ASSERT_TRUE(LoadHecModel(&gEngine.models[9], "t.hec", 0));
  ASSERT_TRUE(LoadHecModel(&gEngine.models[5], "u.hec", 0));
  EXPECT_NE(gEngine.models[3].texture, nullptr);
  EXPECT_EQ(gEngine.models[9].texture, gEngine.models[3].texture);
  // Three models make one texture: slot 9 has the same id 7 as slot 3 and takes its pointer, and
  // the missing image of id 8 creates none.
  EXPECT_EQ(Count(GfxOp::CreateTexture), 1u);
  // A missing image loads the model untextured.
  EXPECT_EQ(gEngine.models[5].texture, nullptr);
  EXPECT_EQ(gEngine.models[5].textureId, 8u);
  EXPECT_EQ(GfxLiveTextureCount(), live0 + 1);
  // The texels: red on the left, blue on the right, alpha 255 without an alpha image.
  uint8_t* bits = nullptr;
  uint32_t pitch = 0;
  // Bytes lie in the order blue, green, red, alpha. Texel 0 is red, so byte 0 is 0 and byte 2 is
  // 255; texel 7, the last of the row, is blue, so its byte 0 is 255.
  ASSERT_TRUE(GfxLockTexture(gEngine.models[3].texture, &bits, &pitch));
  EXPECT_EQ(bits[0], 0);
  EXPECT_EQ(bits[2], 255);
  EXPECT_EQ(bits[3], 255);
  EXPECT_EQ(bits[7 * 4 + 0], 255);
  GfxUnlockTexture(gEngine.models[3].texture);
  // Slots 3 and 9 hold the same pointer, so freeing must release it once and clear it from both
  // records.
  FreeAllModels();
  EXPECT_EQ(GfxLiveTextureCount(), live0);
  for (const ModelRecord& m : gEngine.models) EXPECT_TRUE(Zeroed(m));
}

TEST_F(ModelFiles, TextureEdgeHalvedToTheDeviceLimitAndAlphaFromRed) {
  NullDevice().caps.maxTextureWidth = 4;
  NullDevice().caps.maxTextureHeight = 4;
  BringUp();
  scratch.Write("c.bmp", Bmp24(16, 16, [](int, int) { return 0x00FF00u; }));
  scratch.Write("a.bmp", Bmp24(16, 16, [](int x, int) { return x < 8 ? 0x000040u : 0x0000C0u; }));
  HecFixture s;
  s.textureId = 3;
  s.textureSize = 16;
  s.colour = "c.bmp";
  s.alpha = "a.bmp";
  scratch.Write("t.hec", HecFile(s));
  ASSERT_TRUE(LoadHecModel(&gEngine.models[0], "t.hec", 0));
  GfxTexture* t = gEngine.models[0].texture;
  ASSERT_NE(t, nullptr);
  // The edge of 16 is halved until it fits the limit: 16, 8, 4.
  EXPECT_EQ(GfxTextureEdge(t), 4u);
  uint8_t* bits = nullptr;
  uint32_t pitch = 0;
  ASSERT_TRUE(GfxLockTexture(t, &bits, &pitch));
  EXPECT_EQ(bits[1], 255);        // green
  EXPECT_EQ(bits[3], 0x40);       // alpha from the red of the alpha image, left half
  // Texel 3 of 4 comes from the right half of the 16-pixel image, where red is 0xC0.
  EXPECT_EQ(bits[3 * 4 + 3], 0xC0);
  GfxUnlockTexture(t);
}

TEST_F(ModelFiles, WriteTexelForEveryFormat) {
  // colour 0x00BBGGRR = R 0xF0, G 0x8C, B 0x3A; alpha 0x9B
  const uint32_t colour = 0x003A8CF0u;
  struct Case {
    uint32_t format;
    std::vector<uint8_t> bytes;
  };
  // Bytes are listed lowest first, and channels lose their low bits without rounding: red 0xF0 in
  // five bits is 0xF0 >> 3 = 30. In the 4-bit format alpha 9, red F, green 8 and blue 3 make
  // 0x9F83, stored as 83 9F.
  const Case cases[] = {
      {kFmtR8G8B8, {0x3A, 0x8C, 0xF0}},
      {kFmtA8R8G8B8, {0x3A, 0x8C, 0xF0, 0x9B}},
      {kFmtX8R8G8B8, {0x3A, 0x8C, 0xF0, 0xEE}},   // the fourth byte is not written
      {kFmtR5G6B5, {0x67, 0xF4}},                  // 11110 100011 00111
      {kFmtX1R5G5B5, {0x27, 0x7A}},                // 0 11110 10001 00111
      {kFmtA1R5G5B5, {0x27, 0xFA}},
      {kFmtA4R4G4B4, {0x83, 0x9F}},
      {kFmtR3G3B2, {0xF0}},                        // 111 100 00
      {kFmtA8R3G3B2, {0xF0, 0x9B}},
      {kFmtX4R4G4B4, {0x83, 0x0F}},
      {kFmtA8B8G8R8, {0xF0, 0x8C, 0x3A, 0x9B}},
      {kFmtX8B8G8R8, {0xF0, 0x8C, 0x3A, 0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The 0xEE fill makes any byte the writer touches outside its texel visible.
    std::vector<uint8_t> bits(64, 0xEE);
    gEngine.textureFormat = c.format;
    const uint32_t bpt = GfxFormatBytes(c.format);
    // Column 1 of row 1 with a pitch of 16 starts at 16 + bpt, for example byte 18 in a 2-byte
    // format. Using neither coordinate as zero catches a swapped or ignored pitch.
    WriteTexel(bits.data(), 1, 1, 16, colour, 0x9B);
    EXPECT_EQ(std::vector<uint8_t>(bits.begin() + 16 + bpt, bits.begin() + 16 + bpt + static_cast<long>(c.bytes.size())), c.bytes);
    EXPECT_EQ(bits[16 + bpt - 1], 0xEE) << "wrote before its texel";
    EXPECT_EQ(bits[0], 0xEE);
  }
  std::vector<uint8_t> bits(16, 0xEE);
  // 99 is none of the formats in the table: the writer must leave the buffer untouched.
  gEngine.textureFormat = 99;
  WriteTexel(bits.data(), 0, 0, 4, colour, 0);
  EXPECT_EQ(bits, std::vector<uint8_t>(16, 0xEE));
}

TEST_F(ModelFiles, GlobalTexturesOnlyWithMultiTexture) {
  // The images must exist before BringUp, which loads the global textures itself.
  scratch.Write("Textures/GlobalBlack.bmp", Bmp24(2, 2, [](int, int) { return 0u; }));
  scratch.Write("Textures/GlobalReflective.bmp", Bmp24(4, 4, [](int, int) { return 0x808080u; }));
  scratch.Write("Textures/GlobalShields.bmp", Bmp24(4, 4, [](int, int) { return 0x800000u; }));
  BringUp();
  for (GfxTexture* t : gEngine.globalTextures) EXPECT_NE(t, nullptr);
  // The edge is 128 though the image is only 4 pixels wide: it does not follow the image's size.
  EXPECT_EQ(GfxTextureEdge(gEngine.globalTextures[1]), 128u);
  ReleaseGlobalTextures();
  gEngine.canMultiTexture = 0;
  LoadGlobalTextures();
  for (GfxTexture* t : gEngine.globalTextures) EXPECT_EQ(t, nullptr);
}

// A device that keeps no texels has the images checked, not decoded: the same models end
// textured or untextured, through the same device calls, as on a device that keeps them.
TEST_F(ModelFiles, ImagesRefusedAlikeWhenTheDeviceKeepsNoTexels) {
  const std::vector<uint8_t> good = Bmp24(8, 8, [](int x, int) { return x < 4 ? 0x0000FFu : 0xFF0000u; });
  scratch.Write("good.bmp", good);
  // Ten bytes short, this image has whole headers but incomplete pixels. The next one, at 40
  // bytes, ends inside the 54 bytes of a BMP's headers.
  scratch.Write("cut.bmp", std::vector<uint8_t>(good.begin(), good.end() - 10));
  scratch.Write("flat.bmp", std::vector<uint8_t>(good.begin(), good.begin() + 40));
  const std::pair<const char*, const char*> images[] = {
      {"good.bmp", ""}, {"good.bmp", "cut.bmp"}, {"cut.bmp", ""}, {"flat.bmp", "good.bmp"}, {"missing.bmp", ""},
  };
  for (uint32_t i = 0; i < std::size(images); ++i) {
    HecFixture s;
    // Each model has its own id; with a shared one, a later model would take the earlier texture
    // and its own image would go untested.
    s.textureId = 20 + i;
    s.textureSize = 8;
    s.colour = images[i].first;
    s.alpha = images[i].second;
    scratch.Write("m" + std::to_string(i) + ".hec", HecFile(s));
  }
  std::vector<bool> textured[2];
  std::vector<GfxOp> ops[2];
  BringUp();
  for (int discard = 0; discard < 2; ++discard) {
    NullDevice().discardTexels = discard == 1;
    GfxClearCalls();
    for (uint32_t i = 0; i < std::size(images); ++i) {
      ASSERT_TRUE(LoadHecModel(&gEngine.models[i], ("m" + std::to_string(i) + ".hec").c_str(), 0));
      textured[discard].push_back(gEngine.models[i].texture != nullptr);
    }
    // The calls are copied before FreeAllModels, so only those made by loading are compared.
    // Freeing also empties the slots, without which the second pass would read no file.
    for (const GfxCall& c : GfxCalls()) ops[discard].push_back(c.op);
    FreeAllModels();
    NullDevice().discardTexels = false;
  }
  // The colour image decides: a cut alpha image still leaves the second model textured, while a
  // good alpha image does not save the fourth, whose colour image is refused.
  EXPECT_EQ(textured[0], (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(textured[1], textured[0]);
  EXPECT_EQ(ops[1], ops[0]);
}

}  // namespace
