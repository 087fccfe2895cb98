#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "engine/fonts.h"
#include "engine/load_progress.h"
#include "engine/loading_screen.h"
#include "engine/model_table.h"
#include "platform/clock.h"
#include "gfx_fixture.h"

namespace {

class LoadingScreen : public GfxTest {
 protected:
  // Every test ends the screen it showed, so presents wait again for the next.
  void TearDown() override {
    EndLoadingScreen();
    GfxTest::TearDown();
  }
  // The intro's models, each textured as the shipped ones are (ids rising from the glow to the
  // bar, so the bar sorts last in the list), or all of one texture (the bar, newest, first).
  void WriteIntroModels(bool oneTexture = false) {
    scratch.Write("t.bmp", Bmp24(4, 4, [](int, int) { return 0x112233u; }));
    for (uint32_t slot = kIntroGlowBackSlot; slot <= kProgressBarSlot; ++slot) {
      std::string p = ModelSlotPath(slot);
      for (char& c : p)
        if (c == '\\') c = '/';
      HecFixture h;
      h.colour = "t.bmp";
      h.textureId = oneTexture ? 7 : 4000 + slot;
      scratch.Write(p, HecFile(h));
    }
  }
  static std::vector<uint32_t> SpriteSlots() {
    std::vector<uint32_t> v;
    for (SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
      EXPECT_EQ(n->tag, 10u);
      v.push_back(static_cast<uint32_t>(n->model - gEngine.models));
    }
    return v;
  }
};

TEST_F(LoadingScreen, FirstRunShowsOnlyTheBars) {
  BringUp();
  WriteIntroModels();
  gFirstRun = 1;
  ShowLoadingScreen();
  EXPECT_EQ(gEngine.models[kIntroGlowBackSlot].vertexCount, 0u);
  const std::vector<uint32_t> slots = SpriteSlots();
  EXPECT_EQ(slots.size(), 2u);
  ASSERT_NE(gProgressBarSprite, nullptr);
  EXPECT_EQ(gProgressBarSprite->model, &gEngine.models[kProgressBarSlot]);
  EXPECT_FLOAT_EQ(gProgressBarSprite->alpha, 0.4f);
  EXPECT_EQ(Count(GfxOp::Present), 1u);
  EXPECT_EQ(Count(GfxOp::DrawPrimitive), 2u);
  gProgressBarSprite = nullptr;
}

TEST_F(LoadingScreen, ItsFramesDoNotWaitForTheDisplayUntilItEnds) {
  BringUp();
  WriteIntroModels();
  gFirstRun = 0;
  ASSERT_TRUE(GfxPresentWaits());
  ShowLoadingScreen();
  EXPECT_FALSE(GfxPresentWaits());
  EndLoadingScreen();
  EXPECT_TRUE(GfxPresentWaits());
  EXPECT_EQ(gProgressBarSprite, nullptr);
}

TEST_F(LoadingScreen, LaterRunsShowGlowTitleAndBarsAndTickEveryTenth) {
  BringUp();
  WriteIntroModels();
  gFirstRun = 0;
  SetHandClock(true, 1000);
  ShowLoadingScreen();
  EXPECT_EQ(SpriteSlots().size(), 6u);
  EXPECT_FLOAT_EQ(gEngine.projection[1], 8.0f / 3.0f);
  EXPECT_FLOAT_EQ(gEngine.view[2][3], 7.0f);
  EXPECT_FLOAT_EQ(gEngine.lights[2].z, -7.0f);
  const float x0 = gProgressBarSprite->x;
  // Every tenth load draws a frame with the bar moved on, however soon after the last: the
  // still picture the first frame kept, put back, and the bar drawn over it.
  for (uint32_t frame = 1; frame <= 3; ++frame) {
    GfxClearCalls();
    for (int i = 0; i < 9; ++i) TickLoadingScreen();
    EXPECT_EQ(Count(GfxOp::Present), 0u);
    TickLoadingScreen();
    EXPECT_EQ(Count(GfxOp::Present), 1u);
    EXPECT_EQ(Count(GfxOp::RestoreBackBuffer), 1u);
    EXPECT_EQ(Count(GfxOp::DrawPrimitive), 1u);
    EXPECT_FLOAT_EQ(gProgressBarSprite->x, x0 + frame * 0.11976048f);
  }
  SetHandClock(false);
  // Without a progress sprite nothing moves and nothing is drawn.
  gProgressBarSprite = nullptr;
  const uint32_t counter = gLoadCounter;
  GfxClearCalls();
  for (int i = 0; i < 20; ++i) TickLoadingScreen();
  EXPECT_EQ(gLoadCounter, counter);
  EXPECT_TRUE(GfxCalls().empty());
}

// The first frame draws the still picture and keeps it before the bar goes over it. A later
// frame is drawn whole, and the picture kept again, whenever the kept one would not be what the
// list draws now: the device lost it, a node came or went, or the bar is not drawn last.
TEST_F(LoadingScreen, AFrameIsDrawnWholeWhenTheKeptPictureWouldBeWrong) {
  struct Case {
    const char* what;
    bool oneTexture;
    void (*between)();   // done before the second frame
    size_t secondDraws, thirdDraws;
  };
  const Case cases[] = {
      {"nothing changed", false, [] {}, 1, 1},
      {"the device was lost", false, [] { GfxSimulateDeviceLoss(0); }, 6, 6},
      {"the kept copy was dropped", false, [] { GfxDropKeptBackBuffer(); }, 6, 1},
      {"a node was added", false, [] { AddSprite(&gEngine.models[kIntroGlowBackSlot], 10); }, 7, 1},
      {"a node was taken away", false, [] { RemoveSprite(gEngine.mainSprites); }, 5, 1},
      {"the bar is drawn first", true, [] {}, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BringUp();
    WriteIntroModels(c.oneTexture);
    gFirstRun = 0;
    ShowLoadingScreen();
    EXPECT_EQ(Count(GfxOp::DrawPrimitive), 6u);
    EXPECT_EQ(Count(GfxOp::KeepBackBuffer), c.oneTexture ? 0u : 1u);
    c.between();
    for (size_t draws : {c.secondDraws, c.thirdDraws}) {
      GfxClearCalls();
      for (int i = 0; i < 10; ++i) TickLoadingScreen();
      EXPECT_EQ(Count(GfxOp::DrawPrimitive), draws);
      EXPECT_EQ(Count(GfxOp::Clear), draws == 1 ? 0u : 1u);   // a picture put back covers every pixel
      EXPECT_EQ(Count(GfxOp::Present), 1u);
    }
    TearDown();   // each case on a device of its own
    SetUp();
  }
}

TEST_F(LoadingScreen, AMissingSlotStopsTheTableAndLeavesTheRestEmpty) {
  BringUp();
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    if (slot == 100) continue;
    std::string p = ModelSlotPath(slot);
    for (char& c : p)
      if (c == '\\') c = '/';
    scratch.Write(p, HecFile(HecFixture{}));
  }
  EXPECT_FALSE(LoadAllModels());
  EXPECT_NE(gEngine.models[99].vertexCount, 0u);
  for (uint32_t slot = 100; slot < kModelSlotCount; ++slot) EXPECT_EQ(gEngine.models[slot].vertexCount, 0u) << slot;
  EXPECT_EQ(ShownErrorBoxes()[1], "Objects\\Ships\\TradestationMkII2.hec");
}

// The table reports one load per object slot and one per font to the hook start-up installs,
// and stops reporting where it stops loading; without a hook it loads just the same. The
// extra models past the object slots load with them, unreported.
TEST_F(LoadingScreen, TheModelTableReportsEachLoadToTheHook) {
  static uint32_t reports;
  reports = 0;
  BringUp();
  std::vector<uint32_t> slots;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) slots.push_back(slot);
  for (const ExtraModel& e : kExtraModels) slots.push_back(e.slot);
  for (uint32_t slot : slots) {
    std::string p = ModelSlotPath(slot);
    for (char& c : p)
      if (c == '\\') c = '/';
    if (slot != 100) scratch.Write(p, HecFile(HecFixture{}));
  }
  SetLoadProgressHook([] { ++reports; });
  EXPECT_FALSE(LoadAllModels());
  EXPECT_EQ(reports, 100u);
  std::string missing = ModelSlotPath(100);
  for (char& c : missing)
    if (c == '\\') c = '/';
  scratch.Write(missing, HecFile(HecFixture{}));
  reports = 0;
  EXPECT_TRUE(LoadAllModels());
  EXPECT_EQ(reports, kObjectSlotCount + kGlyphRunCount);
  SetLoadProgressHook(nullptr);
  reports = 0;
  FreeAllModels();
  EXPECT_TRUE(LoadAllModels());
  EXPECT_EQ(reports, 0u);
  EXPECT_NE(gEngine.models[kObjectSlotCount - 1].vertexCount, 0u);
  for (const ExtraModel& e : kExtraModels) EXPECT_NE(gEngine.models[e.slot].vertexCount, 0u) << e.name;
}

TEST(ModelSlots, NamesAndGlyphRuns) {
  EXPECT_EQ(ModelSlotPath(0), "Objects\\Flares\\Flare1.hec");
  EXPECT_EQ(ModelSlotPath(61), "Objects\\Weapons\\Mine02.hec");
  EXPECT_EQ(ModelSlotPath(93), "Objects\\Ships\\CargoStore1.hec");
  EXPECT_EQ(ModelSlotPath(204), "Objects\\Ships\\PoliceTransporter.hec");
  EXPECT_EQ(ModelSlotPath(231), "Objects\\Shields\\Shield400.hec");
  EXPECT_EQ(ModelSlotPath(256), "Objects\\Explosion\\Spark800.hec");
  EXPECT_EQ(ModelSlotPath(257), "Objects\\Flares\\HyperFlare150.hec");
  EXPECT_EQ(ModelSlotPath(302), "Objects\\HUD\\Sweep17.hec");
  EXPECT_EQ(ModelSlotPath(303), "Objects\\HUD\\Sweep19.hec");
  EXPECT_EQ(ModelSlotPath(304), "Objects\\HUD\\Sweep18.hec");
  EXPECT_EQ(ModelSlotPath(305), "Objects\\HUD\\Sweep20.hec");
  EXPECT_EQ(ModelSlotPath(348), "Objects\\HUD\\Sweep63.hec");
  EXPECT_EQ(ModelSlotPath(361), "Objects\\HUD\\HUDDamageShield.hec");
  EXPECT_EQ(ModelSlotPath(368), "Objects\\Icons\\Icon0100x0100LeftOff.hec");
  EXPECT_EQ(ModelSlotPath(391), "Objects\\Icons\\IconSub0400x0100On.hec");
  EXPECT_EQ(ModelSlotPath(402), "Objects\\Map\\GalaxyNebula.hec");
  EXPECT_EQ(ModelSlotPath(415), "Objects\\Clouds\\NebulaFore4.hec");
  EXPECT_EQ(ModelSlotPath(kIntroGlowBackSlot), "Objects\\Intro\\IntroGlowBack.hec");
  EXPECT_EQ(ModelSlotPath(kProgressBarSlot), "Objects\\Intro\\Progress2.hec");
  EXPECT_EQ(ModelSlotPath(kTitleMessageBackgroundSlot), "Objects\\Icons\\SubWindow16x5Title.hec");
  EXPECT_EQ(ModelSlotPath(kObjectSlotCount), "");
  // The named slots hold what their names say.
  const std::pair<uint32_t, const char*> named[] = {
      {kFlareFirstSlot, "Flares\\Flare1"},           {kFlareFirstSlot + kFlareCount - 1, "Flares\\Flare8"},
      {kIntroTunnelThinSlot, "Intro\\IntroTunnelThin"}, {kIntroTunnelSlot, "Intro\\IntroTunnel"},
      {kIntroFlareSlot, "Intro\\IntroFlare"},         {kIntroGlowFrontSlot, "Intro\\IntroGlowFront"},
      {kIntroTitleSlot, "Intro\\IntroTitle"},         {kProgressFrameSlot, "Intro\\Progress1"},
      {kHitModelSlot, "Explosion\\Hit"},            {kScreenWhiteSlot, "Intro\\ScreenWhite"},
      {kStarsSlot, "Clouds\\Stars"},
  };
  for (const auto& [slot, name] : named) EXPECT_EQ(ModelSlotPath(slot), std::string("Objects\\") + name + ".hec");
  // Slot numbers are kept in saved games: the glyph runs never move.
  EXPECT_EQ(kTahomaFirstSlot, 424u);
  EXPECT_EQ(kSubTahomaFirstSlot, 552u);
  EXPECT_EQ(kHeadingFirstSlot, 680u);
  for (const GlyphRun& r : kGlyphRuns) {
    uint32_t n = 0;
    for (int c = 0; c < 128; ++c) n += r.widths[c] > 0.0f;
    EXPECT_EQ(n, r.glyphCount);
  }
  EXPECT_FLOAT_EQ(gTahomaWidths[32], -0.015f);
  EXPECT_FLOAT_EQ(gTahomaWidths[65], 17 * 0.00175f);
  EXPECT_FLOAT_EQ(gHeadingWidths[32], -0.033f);
  EXPECT_EQ(gHeadingWidths[48], 0.0f);
}

}  // namespace

namespace {

class GlyphRuns : public GfxTest {};

TEST_F(GlyphRuns, ConsecutiveSlotsInCodeOrderAndAMissingGlyphDoesNotStopTheRun) {
  BringUp();
  for (int code : {65, 66, 68}) scratch.Write("Fonts/Heading/Char0" + std::to_string(code) + ".hec", HecFile(HecFixture{}));
  FontGlyphTable font{};
  const uint32_t end = LoadFontGlyphs(&font, "Fonts\\Heading\\", gHeadingWidths.data(), kHeadingFirstSlot, 0);
  EXPECT_EQ(end, 680u + 88u);
  // Codes 1..31 come first (31 slots), then 65 at 711, 66 at 712, 67 (missing) at 713, 68 at 714.
  EXPECT_EQ(font.modelSlot[65], 711u);
  EXPECT_EQ(font.modelSlot[68], 714u);
  EXPECT_EQ(font.modelSlot[67], 713u);
  EXPECT_TRUE(ModelLoaded(&gEngine.models[711]));
  EXPECT_FALSE(ModelLoaded(&gEngine.models[713]));   // a missing glyph draws nothing
  EXPECT_FLOAT_EQ(font.advance[32], 0.033f);
  // A font whose folder has no glyph at all is told once, by its folder, and keeps its slots.
  ClearShownErrorBoxes();
  FontGlyphTable none{};
  EXPECT_EQ(LoadFontGlyphs(&none, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0), 550u);
  EXPECT_EQ(ShownErrorBoxes(), (std::vector<std::string>{"Following File Not Found", "Fonts\\Tahoma\\"}));
}

}  // namespace
