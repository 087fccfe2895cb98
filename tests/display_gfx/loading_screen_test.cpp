// The real OpenGL device under a display: the loading screen is drawn (its bar read back
// from the frame buffer) into a window shown only from then on, every slot loads from the
// generated data, and a lost-then-resettable device reloads every model into its own slot.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/device_recovery.h"
#include "engine/loading_screen.h"
#include "engine/model_files.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "shell/app_shell.h"
#include "support/bring_up.h"
#include "support/model_fixture.h"
#include "support/real_device.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct ModelSnapshot {
  uint32_t kind, vertexCount, startVertex, textureId, primitiveType, primitiveCount;
  bool textured;
};

TEST_F(RealDevice, LoadingScreenAllSlotsAndDeviceLoss) {
  ReleaseSharedDevice();   // this test brings its device up step by step
  ScratchFolder scratch;
  for (const char* dir : {"Data", "Objects", "Textures"})
    fs::create_directory_symlink(fs::path(KELDRAVIN_GAME_DIR) / dir, fs::path(scratch.path()) / dir);
  ASSERT_TRUE(PlatformInit(PlatformBackend::Sdl));
  ASSERT_TRUE(CreateMainWindow("Keldravin"));
  ResetSettingsToNoFileDefaults();
  gFirstRun = 0;
  gScreenWidth = 800;
  gScreenHeight = 600;
  gScreenDepth = 32;
  ClearShownErrorBoxes();

  ASSERT_TRUE(InitDirect3D());
  EXPECT_EQ(gEngine.displayMode.width, 800u);
  EXPECT_EQ(gEngine.textureFormat, static_cast<uint32_t>(kFmtA8R8G8B8));
  EXPECT_TRUE(gEngine.canAlphaBlend && gEngine.canAdditiveGlow && gEngine.canMultiTexture && gEngine.canVertexShaders);
  SeedRanmar(1802, 9373);
  BuildTrigAndRandomTables();
  const RenderObjects made = CreateRenderObjects();
  ASSERT_TRUE(made.vertexBuffer);
  ASSERT_TRUE(made.shaders);
  // The window stays hidden while the device comes up, and shows from the first frame on.
  EXPECT_FALSE(MainWindowShown());
  ShowLoadingScreen();
  EXPECT_TRUE(MainWindowShown());
  EXPECT_TRUE(ShownErrorBoxes().empty()) << ShownErrorBoxes()[0];

  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(GfxReadBackBuffer(&px, &w, &h));
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 600u);
  EXPECT_TRUE(SaveScreenshot(px, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/loading-screen.bmp"));
  auto at = [&](uint32_t x, uint32_t y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
  // The bar lies near the bottom, centred: its row is lit blue across the middle.
  uint32_t lit = 0;
  for (uint32_t x = 260; x < 540; ++x) lit += at(x, 585)[2] > 25;
  EXPECT_GT(lit, 250u) << "the progress bar is missing";
  EXPECT_LT(at(100, 585)[2], 15) << "the bar reaches too far";
  // The corners stay black and the glow lights the middle.
  EXPECT_LT(at(2, 2)[0] + at(2, 2)[1] + at(2, 2)[2], 30);
  EXPECT_GT(at(400, 300)[2], 60);

  // A later frame puts the kept still picture back and draws the bar over it: pixel for pixel
  // the frame drawn whole with the bar at the same place.
  for (int i = 0; i < 30; ++i) TickLoadingScreen();
  std::vector<uint8_t> cheap;
  ASSERT_TRUE(GfxReadBackBuffer(&cheap, &w, &h));
  EXPECT_TRUE(
      SaveScreenshot(cheap, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/loading-screen-later.bmp"));
  GfxDropKeptBackBuffer();
  gProgressBarSprite->x -= 0.11976048f;
  for (int i = 0; i < 10; ++i) TickLoadingScreen();
  std::vector<uint8_t> whole;
  ASSERT_TRUE(GfxReadBackBuffer(&whole, &w, &h));
  ASSERT_EQ(cheap.size(), whole.size());
  size_t differ = 0;
  for (size_t i = 0; i < cheap.size(); ++i) differ += cheap[i] != whole[i];
  EXPECT_EQ(differ, 0u) << "the frame drawn over the kept picture is not the frame drawn whole";
  // Against the first frame only the bar's strip at the bottom changed: the bar moved on.
  size_t above = 0, strip = 0;
  for (size_t i = 0; i < whole.size(); ++i) (i / 4 / w < h * 9 / 10 ? above : strip) += whole[i] != px[i];
  EXPECT_EQ(above, 0u) << "the still picture changed";
  EXPECT_GT(strip, 0u) << "the bar did not move on";

  ASSERT_TRUE(LoadAllModels());
  std::vector<ModelSnapshot> before;
  for (uint32_t s = 0; s < kObjectSlotCount; ++s) {
    const ModelRecord& m = gEngine.models[s];
    ASSERT_NE(m.vertexCount, 0u) << "slot " << s << " is empty";
    before.push_back({m.kind, m.vertexCount, m.startVertex, m.textureId, m.primitiveType, m.primitiveCount, m.texture != nullptr});
    if (m.textureId != kUntexturedId) {
      EXPECT_NE(m.texture, nullptr) << "slot " << s << " lost its texture";
    }
  }
  // The fonts come later: their slots stay empty and the objects leave them room.
  EXPECT_LT(gEngine.vertexBufferUsed, kVertexBufferBytes / 4);

  SpriteNode* ship = AddSprite(&gEngine.models[150], 1);
  ASSERT_NE(ship, nullptr);
  GfxSimulateDeviceLoss(3);
  RecoverLostDevice();
  EXPECT_EQ(GfxTestCooperativeLevel(), kGfxOk);
  EXPECT_EQ(ship->model, &gEngine.models[150]);
  for (uint32_t s = 0; s < kObjectSlotCount; ++s) {
    const ModelRecord& m = gEngine.models[s];
    const ModelSnapshot& b = before[s];
    EXPECT_EQ(m.vertexCount, b.vertexCount) << s;
    EXPECT_EQ(m.kind, b.kind) << s;
    EXPECT_EQ(m.primitiveType, b.primitiveType) << s;
    EXPECT_EQ(m.primitiveCount, b.primitiveCount) << s;
    EXPECT_EQ(m.textureId, b.textureId) << s;
    EXPECT_EQ(m.texture != nullptr, b.textured) << s;
  }
  // The rebuilt device draws again.
  ASSERT_TRUE(DrawMainListAndReadBack(&px, &w, &h));
  EXPECT_TRUE(SaveScreenshot(px, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/after-recovery.bmp"));
  EXPECT_GT(at(400, 585)[2], 25) << "nothing drawn after the recovery";

  gProgressBarSprite = nullptr;
  FreeAllModels();
  ReleaseEngine();
  PlatformShutdown();
}

}  // namespace

namespace {

// The program's own start-up, loop and shut-down on the real device: every slot loads, a
// device loss in the middle of the loop is survived, and the program ends cleanly.
TEST(RealProgram, StartsSurvivesADeviceLossAndShutsDown) {
  ScratchFolder scratch;
  for (const char* dir : {"Objects", "Textures"})
    fs::create_directory_symlink(fs::path(KELDRAVIN_GAME_DIR) / dir, fs::path(scratch.path()) / dir);
  fs::copy(fs::path(KELDRAVIN_GAME_DIR) / "Data", fs::path(scratch.path()) / "Data", fs::copy_options::recursive);
  scratch.Write("Config.cfg", "firstrun=false\r\nscreenwidth=640\r\nscreenheight=480\r\n");
  ASSERT_TRUE(PlatformInit(PlatformBackend::Sdl));
  ASSERT_TRUE(CreateMainWindow("Keldravin"));
  ClearShownErrorBoxes();
  StartUp();
  ASSERT_EQ(gQuitRequested, 0) << (ShownErrorBoxes().empty() ? "" : ShownErrorBoxes()[0]);
  EXPECT_TRUE(gInitMask & kInitModels);
  EXPECT_EQ(gProgressBarSprite, nullptr);
  for (uint32_t s = 0; s < kObjectSlotCount; ++s) ASSERT_NE(gEngine.models[s].vertexCount, 0u) << s;
  for (int i = 0; i < 5; ++i) RunLoopPass();
  GfxSimulateDeviceLoss(2);
  RecoverLostDevice();
  EXPECT_EQ(GfxTestCooperativeLevel(), kGfxOk);
  for (uint32_t s = 0; s < kObjectSlotCount; ++s) ASSERT_NE(gEngine.models[s].vertexCount, 0u) << s;
  for (int i = 0; i < 5; ++i) RunLoopPass();
  PlatformRequestClose();
  RunLoopPass();
  EXPECT_EQ(gQuitRequested, 1);
  ShutDown();
  PlatformShutdown();
  EXPECT_TRUE(scratch.Exists("Data/Text0.xtx"));
}

}  // namespace

namespace {

// A model of one clip-space quad over the whole screen showing c.bmp, with a.bmp as its alpha
// when asked, blended over what is there.
std::vector<uint8_t> FullScreenQuadHec(uint32_t textureId, bool withAlpha) {
  const float quad[4][8] = {{-1, -1, 0, 0, 0, -1, 0, 1}, {-1, 1, 0, 0, 0, -1, 0, 0}, {1, -1, 0, 0, 0, -1, 1, 1}, {1, 1, 0, 0, 0, -1, 1, 0}};
  // The vertices go in at their place, not by an insert at the end, which GCC 12 at -O3 takes
  // for a copy out of bounds.
  std::vector<uint8_t> hec(268 + sizeof quad, 0);
  const uint32_t header[] = {0, 1, 4, 3, 32, 5, 2};
  std::memcpy(hec.data(), header, sizeof header);
  const uint32_t blend = 6, tex[] = {textureId, 2, 0};
  std::memcpy(&hec[0x34], &blend, 4);
  std::memcpy(&hec[0x3C], tex, sizeof tex);
  std::memcpy(&hec[0x4C], "c.bmp", 5);
  if (withAlpha) std::memcpy(&hec[0x8C], "a.bmp", 5);
  std::memcpy(&hec[268], quad, sizeof quad);
  return hec;
}

// Loads q.hec into slot 0, draws it alone over the clear colour and gives the R, G, B at the
// middle of the screen; the slot and its texture are released again.
std::array<int, 3> DrawAloneAndReadMiddle(uint32_t clear) {
  std::array<int, 3> rgb{-1, -1, -1};
  ModelRecord& m = gEngine.models[0];
  std::memset(&m, 0, sizeof m);
  if (!LoadHecModel(&m, "q.hec", 0) || !m.texture) return rgb;
  SpriteNode* n = AddSprite(&m, 1);
  GfxClear(clear, 1.0f, 0);
  GfxBeginScene();
  DrawSprite(n);
  GfxEndScene();
  GfxPresent();
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  if (GfxReadBackBuffer(&px, &w, &h)) {
    const uint8_t* c = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    rgb = {c[0], c[1], c[2]};
  }
  RemoveSprite(n);
  GfxReleaseTexture(m.texture);
  std::memset(&m, 0, sizeof m);
  return rgb;
}

// Every texture format of the list reaches the screen with its channels in the right place:
// what WriteTexel stores is what the OpenGL upload reads.
TEST_F(RealDevice, EveryTextureFormatShowsTheRightColour) {
  ScratchFolder scratch;
  for (const char* dir : {"Data", "Textures"})
    fs::create_directory_symlink(fs::path(KELDRAVIN_GAME_DIR) / dir, fs::path(scratch.path()) / dir);
  // A 2 x 2 image of R 0xF0, G 0x8C, B 0x3A, and a full-screen clip-space quad showing it.
  scratch.Write("c.bmp", Bmp24(2, 2, [](int, int) { return 0x3A8CF0u; }));
  ASSERT_TRUE(UseRealDevice(640, 480, DeviceModels::None));
  struct Format {
    uint32_t format;
    int r, g, b;   // bits kept per channel
  };
  const Format formats[] = {{kFmtA8R8G8B8, 8, 8, 8}, {kFmtA8B8G8R8, 8, 8, 8}, {kFmtA4R4G4B4, 4, 4, 4}, {kFmtA8R3G3B2, 3, 3, 2},
                            {kFmtA1R5G5B5, 5, 5, 5}, {kFmtX8R8G8B8, 8, 8, 8}, {kFmtX8B8G8R8, 8, 8, 8}, {kFmtR5G6B5, 5, 6, 5},
                            {kFmtX1R5G5B5, 5, 5, 5}, {kFmtX4R4G4B4, 4, 4, 4}, {kFmtR8G8B8, 8, 8, 8}, {kFmtR3G3B2, 3, 3, 2}};
  auto expect = [](int value, int bits) { return ((value >> (8 - bits)) * 255) / ((1 << bits) - 1); };
  uint32_t id = 1;
  for (const Format& f : formats) {
    SCOPED_TRACE(f.format);
    gEngine.textureFormat = f.format;
    scratch.Write("q.hec", FullScreenQuadHec(id++, false));
    const std::array<int, 3> c = DrawAloneAndReadMiddle(0xFF000000u);
    EXPECT_NEAR(c[0], expect(0xF0, f.r), 3);
    EXPECT_NEAR(c[1], expect(0x8C, f.g), 3);
    EXPECT_NEAR(c[2], expect(0x3A, f.b), 3);
  }
  FreeAllModels();
}

// Once filled, a texture keeps only its GL copy (for one colour, white or black, under a
// varying alpha, only its alpha): locking it again still gives the texels last written, a
// change made then shows, and it draws as its texels say.
TEST_F(RealDevice, ATextureLockedAgainHoldsWhatWasWritten) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Textures"});
  ASSERT_TRUE(UseRealDevice(640, 480, DeviceModels::None));
  struct Case {
    const char* what;
    uint32_t colour;     // 0xRRGGBB of every texel but the first, whose is firstColour
    uint32_t firstColour;
    uint32_t changed;    // written over texel 0 on the second lock
  } cases[] = {
      {"many colours", 0x0B0705, 0x000000, 0x80FF0000u},   // texel i: i * colour
      {"white glyphs", 0xFFFFFF, 0xFFFFFF, 0x40FFFFFFu},
      {"black shadow", 0x000000, 0x000000, 0x80000000u},
      {"white then a colour", 0xFFFFFF, 0xFFFFFF, 0x80102030u},   // no longer one colour
      {"one grey", 0x808080, 0x808080, 0x10808080u},
      {"white but the first", 0xFFFFFF, 0x00FF00, 0xFF00FF00u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool ramp = std::strcmp(c.what, "many colours") == 0;
    auto texelAt = [&](uint32_t i) {
      const uint32_t rgb = ramp ? i * c.colour : (i == 0 ? c.firstColour : c.colour);
      return (i * 16u + 15u) << 24 | rgb;   // every texel a different alpha
    };
    GfxTexture* t = GfxCreateTexture(4, 0, 0, kFmtA8R8G8B8);
    ASSERT_NE(t, nullptr);
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(GfxLockTexture(t, &bits, &pitch));
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t texel = texelAt(i);
      std::memcpy(bits + (i / 4) * pitch + (i % 4) * 4, &texel, 4);
    }
    GfxUnlockTexture(t);
    ASSERT_TRUE(GfxLockTexture(t, &bits, &pitch));
    for (uint32_t i = 0; i < 16; ++i) {
      uint32_t texel = 0;
      std::memcpy(&texel, bits + (i / 4) * pitch + (i % 4) * 4, 4);
      EXPECT_EQ(texel, texelAt(i)) << i;
    }
    std::memcpy(bits, &c.changed, 4);
    GfxUnlockTexture(t);
    ASSERT_TRUE(GfxLockTexture(t, &bits, &pitch));
    uint32_t first = 0, second = 0;
    std::memcpy(&first, bits, 4);
    std::memcpy(&second, bits + 4, 4);
    EXPECT_EQ(first, c.changed);
    EXPECT_EQ(second, texelAt(1));
    GfxUnlockTexture(t);
    GfxReleaseTexture(t);
  }
}

// A texture kept as its alpha alone draws exactly as the full one would: white and black
// under half alpha, blended over grey, beside a coloured one as the yardstick.
TEST_F(RealDevice, OneColourTexturesDrawAsTheirTexels) {
  ScratchFolder scratch;
  for (const char* dir : {"Data", "Textures"})
    fs::create_directory_symlink(fs::path(KELDRAVIN_GAME_DIR) / dir, fs::path(scratch.path()) / dir);
  scratch.Write("a.bmp", Bmp24(2, 2, [](int, int) { return 0x808080u; }));   // alpha one half
  ASSERT_TRUE(UseRealDevice(640, 480, DeviceModels::None));
  const struct {
    uint32_t bgr;  // the image's colour, 0x00BBGGRR
    int r, g, b;   // expected over 0x40 grey: colour * a + 0x40 * (1 - a)
  } cases[] = {{0xFFFFFF, 0xA0, 0xA0, 0xA0}, {0x000000, 0x20, 0x20, 0x20}, {0x3A8CF0, 0x98, 0x66, 0x3D}};
  uint32_t id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bgr);
    scratch.Write("c.bmp", Bmp24(2, 2, [&](int, int) { return c.bgr; }));
    scratch.Write("q.hec", FullScreenQuadHec(id++, true));
    const std::array<int, 3> p = DrawAloneAndReadMiddle(0xFF404040u);
    EXPECT_NEAR(p[0], c.r, 3);
    EXPECT_NEAR(p[1], c.g, 3);
    EXPECT_NEAR(p[2], c.b, 3);
  }
  FreeAllModels();
}

}  // namespace
