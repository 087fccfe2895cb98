// The hyper map as data: the marks an opening writes into the sector table, the symbols and
// texts drawn for them, the legend, and the jump target moved by the map keys and the mouse
// through the player's controls in map mode (input mode 3).
#include "galaxy/hyper_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/model_slots.h"
#include "engine/settings.h"
#include "flight/pilots/player_controls.h"
#include "flight/ship_fixture.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "platform/input_devices.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "support/drawn_text.h"

namespace {

// Both are fractions of a cell. Every sector gets the same pair, so they cancel out in the
// distance between two sectors.
constexpr float kJitterX = 0.25f, kJitterY = 0.75f;

// Tests drive the map as a player would: they put keys and mouse motion into the hand-fed input,
// run one control update, then read the sector flags, the player's jump target and the sprite
// lists. The hull, the drive and the stacks are members, because the ship only points at them and
// they must last as long as the test.
class HyperMapTest : public ShipTest {
 protected:
  ShipRecord* player = nullptr;
  HullDef hull{};
  ItemDef drive{};
  ItemStack driveStack{}, gunStack{}, thrusterStack{};

  void SetUp() override {
    ShipTest::SetUp();
    // The font comes before the text bank, because the bank's lines are measured with that font's
    // glyphs. The caption positions checked below depend on those measurements.
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    MeasureTextLines(&gTextBank, &gTahomaFont);
    FindCachedSectionLines();
    PlatformInit(PlatformBackend::Null);
    ResetHandInput();
    ResetSettingsToNoFileDefaults();
    gScreenSizeF[0] = 320.0f;
    gScreenSizeF[1] = 240.0f;
    // The two scales stand in the ratio 4 to 3, as 320 to 240 does: 2.0 * 4 / 3 = 8 / 3.
    gEngine.projection[0] = 2.0f;
    gEngine.projection[1] = 8.0f / 3.0f;
    // Off the grid, a traffic record marks no sector. A test sees only the records it places
    // itself.
    for (TrafficRecord& t : gTraffic) t.sectorX = t.sectorY = -1;
    // Every map point a quarter cell right of the cell's left side and a quarter above its
    // bottom: on the map plane (c - cx - 0.25, cy - r - 0.25).
    for (int32_t r = 0; r < kSectorColumns; ++r)
      for (int32_t c = 0; c < kSectorColumns; ++c) {
        // Neighbouring cells lie 8 map units apart. Cell (10,10) gets map point (82,86) and cell
        // (11,9) gets (90,78).
        SectorRecord& s = gSectors[SectorIndex(c, r)];
        // The reset also clears the flags, so every sector starts unexplored and without marks. It
        // has to come before the jitter and map point are written.
        s = SectorRecord{};
        s.jitterX = kJitterX;
        s.jitterY = kJitterY;
        s.mapX = (static_cast<float>(c) + kJitterX) * 8.0f;
        s.mapY = (static_cast<float>(r) + kJitterY) * 8.0f;
      }
    // A copy, so that the test can change the mass without touching the shared list. It is cut off
    // from the list by the null link.
    hull = *gHullList;
    hull.next = nullptr;
    hull.mass = 1.0f;
    // Also a copy: the status test rewrites the power for each case, and the item in the shared
    // list must keep its own.
    drive = *FindFirstItemOfType(kItemHyperdrive);
    drive.power = 50.0f;   // reach 5000
    driveStack.count = 1;
    driveStack.item = &drive;
    player = AppendNewShip();
    player->hull = &hull;
    player->body = AddSprite(&gEngine.models[1], 1);
    player->controller = kControllerPlayer;
    player->inputMode = kInputFlight;
    player->hyperdriveSlot = &driveStack;
    gunStack = {1, 0, 0, FindFirstItemOfType(kItemForwardWeapon), nullptr};
    thrusterStack = {1, 0, 0, FindFirstItemOfType(kItemThruster), nullptr};
    player->forwardWeaponSlot = &gunStack;
    player->thrusterSlot = &thrusterStack;
    player->energy = 100;
    gPlayerState.playerShip = player;
    gPlayerState.thrustTapCounter = 100;
    // A failure here skips the test body but TearDown still runs, so the player must already be
    // set by this point.
    ASSERT_TRUE(CreateInputDevices());
    // The first reading is taken with every key up, before a test presses anything.
    PollInput();
  }
  void TearDown() override {
    // These slots point at members of the fixture, not at stacks the ship could own, so they are
    // unhooked before the base class tears the ships down.
    player->hyperdriveSlot = player->forwardWeaponSlot = player->thrusterSlot = nullptr;
    ReleaseInputDevices();
    // Some tests end with keys still held down. Clearing the hand-fed input keeps them out of the
    // next test.
    ResetHandInput();
    PlatformShutdown();
    ShipTest::TearDown();
  }

  // Sets the ship's sector first, then its jump target. The map takes its centre from the ship's
  // sector when it opens, so call this before opening.
  void Place(int32_t x, int32_t y, int32_t jx, int32_t jy) {
    player->sectorX = x;
    player->sectorY = y;
    player->jumpSectorX = jx;
    player->jumpSectorY = jy;
  }
  // Both corners are included, so (9,9) to (12,11) is 4 by 3 = 12 cells. Cells off the grid are
  // skipped, and the other flags of a cell stay as they were.
  static void Know(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t r = y0; r <= y1; ++r)
      for (int32_t c = x0; c <= x1; ++c)
        if (SectorInGrid(c, r)) gSectors[SectorIndex(c, r)].flags |= kSectorKnown;
  }
  // Returns a reference, so tests both set and read flags through it. The cell must lie on the
  // grid: nothing here checks it.
  static uint32_t& Flags(int32_t x, int32_t y) { return gSectors[SectorIndex(x, y)].flags; }
  // Fills traffic slot i, replacing what an earlier call put there. As the opening test shows,
  // reveal -1 is known, -2 is tracked and also counts as known, and 0 is hidden.
  static void Record(uint32_t i, uint32_t kind, int32_t reveal, int32_t x, int32_t y) {
    gTraffic[i].state = kTrafficInSector;
    gTraffic[i].kind = kind;
    gTraffic[i].reveal = reveal;
    gTraffic[i].sectorX = x;
    gTraffic[i].sectorY = y;
  }

  static void Key(ControlAction a, bool down) {
    // An action may be bound to a key or to a mouse button. Codes from kKeyMouse0 up are buttons,
    // and the difference is the button's index.
    const uint32_t code = gControlKeys[a];
    // 0x80 is the bit that marks a key or button as down. Nothing acts on it until the next Step
    // polls the devices.
    if (code >= kKeyMouse0) HandInput().mouse.buttons[code - kKeyMouse0] = down ? 0x80 : 0;
    else HandInput().keys[code] = down ? 0x80 : 0;
  }
  // One update of the game's controls. The poll must come first, since the controls act on the
  // state it has read.
  void Step() {
    PollInput();
    UpdatePlayerShipControls(player);
  }
  // The release gets an update of its own, so that the next Tap of the same action counts as a new
  // press. Five taps are therefore five separate moves.
  void Tap(ControlAction a) {
    Key(a, true);
    Step();
    Key(a, false);
    Step();
  }
  // The motion is relative, so it is set back to zero after one update. Left in place, every later
  // Step would move the pointer again. Positive dy is downwards.
  void Mouse(int32_t dx, int32_t dy) {
    HandInput().mouse.lX = dx;
    HandInput().mouse.lY = dy;
    Step();
    HandInput().mouse.lX = HandInput().mouse.lY = 0;
    Step();
  }

  // The map-list symbols of one model.
  static std::vector<const SpriteNode*> Symbols(int32_t slot) {
    // Legend letters sit in the same list under the same tag, so the model is what tells a symbol
    // apart. The pointers lead into the live list: fetch them again after anything that redraws or
    // closes the map.
    std::vector<const SpriteNode*> v;
    for (const SpriteNode* n = gEngine.mapSprites; n; n = n->next)
      if (n->tag == kMapSymbolTag && n->model == &gEngine.models[slot]) v.push_back(n);
    return v;
  }
  // Where a cell's map point and the cell itself lie on the map plane, from the map's centre.
  static void Point(int32_t c, int32_t r, float* x, float* y) {
    *x = static_cast<float>(c - static_cast<int32_t>(gHyperMap.centreX)) - 0.5f + kJitterX;
    *y = static_cast<float>(static_cast<int32_t>(gHyperMap.centreY) - r) + 0.5f - kJitterY;
  }
  // Compares with a small tolerance because the points are fractions. With the centre at (10,10),
  // cell (11,9) has its point at (0.75, 0.75).
  static bool SymbolAtPoint(int32_t slot, int32_t c, int32_t r) {
    float x, y;
    Point(c, r, &x, &y);
    for (const SpriteNode* n : Symbols(slot))
      if (std::fabs(n->x - x) < 1e-5f && std::fabs(n->y - y) < 1e-5f) return true;
    return false;
  }
  // Looks for a symbol on the cell itself, without jitter. These are whole numbers, which floats
  // hold exactly, so plain equality will do: with the centre at (10,10), cell (13,13) lies at
  // (3,-3).
  static bool SymbolOnCell(int32_t slot, int32_t c, int32_t r) {
    // The centre is unsigned. Without the cast, a cell left of it would wrap round to a huge
    // number instead of going negative.
    const float x = static_cast<float>(c - static_cast<int32_t>(gHyperMap.centreX));
    const float y = static_cast<float>(static_cast<int32_t>(gHyperMap.centreY) - r);
    for (const SpriteNode* n : Symbols(slot))
      if (n->x == x && n->y == y) return true;
    return false;
  }
  // n counts from the first text line of the map's section, so the tests do not depend on where
  // that section lies in the text bank.
  static std::string Line(uint32_t n) { return TextLine(&gTextBank, gHyperMapTextLine + n); }
  static std::vector<std::string> MapTexts() { return DrawnTexts(gEngine.mainSprites, kMapTextTag); }
  // Counts cells that bear at least one of the given bits. With the mask of all marks, a cell with
  // two marks still counts once.
  static uint32_t CellsWith(uint32_t mark) {
    uint32_t n = 0;
    for (const SectorRecord& s : gSectors) n += (s.flags & mark) != 0;
    return n;
  }
};

// The other tests find symbols by slot number. If the table and the constants drifted apart, they
// would be looking at the wrong models.
TEST(HyperMapModels, TheSlotsNameTheMapModels) {
  const struct {
    int32_t slot;
    const char* name;
  } table[] = {{kGalaxyBackdropSlot, "GalaxyBackdrop"},     {kGalaxyUnexploredSlot, "GalaxyUnexplored"},
               {kGalaxySectorSlot, "GalaxySector"},         {kGalaxyPlayerSlot, "GalaxyPlayer"},
               {kGalaxyTargetSlot, "GalaxyTarget"},         {kGalaxyAsteroidsSlot, "GalaxyAsteroids"},
               {kGalaxyShipSlot, "GalaxyShip"},             {kGalaxyBaseSlot, "GalaxyBase"},
               {kGalaxyPoliceBaseSlot, "GalaxyPoliceBase"}, {kGalaxyPirateBaseSlot, "GalaxyPirateBase"},
               {kGalaxyNebulaSlot, "GalaxyNebula"},         {kMapPointerSlot, "MousePointer"}};
  for (const auto& e : table) EXPECT_EQ(ModelSlotNames()[static_cast<size_t>(e.slot)].name, e.name);
}

TEST_F(HyperMapTest, OpeningMarksWhatThePlayerKnowsAndDrawsIt) {
  Place(10, 10, 11, 9);
  Know(9, 9, 12, 11);
  Flags(9, 9) |= kSectorAsteroids;
  Flags(12, 12) |= kSectorAsteroids;   // unexplored: no mark
  Flags(10, 11) |= kSectorNebula;
  // This cell lies outside the 7 by 7 around (10,10), which spans 7 to 13. Its old marks must go
  // all the same, so the clearing has to cover the whole grid.
  Flags(20, 20) = kSectorKnown | kSectorMapMarks;   // marks of an earlier opening
  Record(0, kRoleTradeStation, -1, 9, 10);
  Record(1, kRolePoliceStation, -2, 11, 11);   // tracked counts as known
  Record(2, kRolePirateBase, 0, 12, 10);       // hidden
  Record(3, kRoleTrader, -1, 12, 9);
  Record(4, kRolePirate, -1, 13, 13);          // in a sector nobody has seen
  Record(5, kRolePirate, -1, -1, -1);          // a record off the grid
  gTransparentWindows = 0;

  Tap(kActionMap);
  ASSERT_NE(gHyperMap.open, 0u);
  EXPECT_EQ(player->inputMode, kInputHyperMap);
  EXPECT_EQ(gHyperMap.centreX, 10u);
  EXPECT_EQ(gHyperMap.centreY, 10u);
  EXPECT_EQ(gHyperMap.ship, player);
  EXPECT_EQ(gHyperMap.sectors, gSectors);
  EXPECT_NE(gHyperMap.hasHyperdrive, 0u);
  EXPECT_EQ(gHyperMap.hyperdriveDamaged, 0u);
  // The range is kept in hundredths: power 50 gives 5000, which stands for 50.00.
  EXPECT_EQ(gHyperMap.rangePercent, 5000u);

  const struct {
    int32_t x, y;
    uint32_t flags;
  } expected[] = {
      {9, 9, kSectorKnown | kSectorAsteroids | kMapMarkAsteroids},
      {12, 12, kSectorAsteroids},
      {10, 11, kSectorKnown | kSectorNebula | kMapMarkNebula},
      {20, 20, kSectorKnown},
      {9, 10, kSectorKnown | kMapMarkTradeStation},
      {11, 11, kSectorKnown | kMapMarkPoliceStation},
      {12, 10, kSectorKnown},
      {12, 9, kSectorKnown | kMapMarkKnownShip},
      {13, 13, 0},
      {11, 9, kSectorKnown | kMapMarkJumpTarget},
      {10, 10, kSectorKnown | kMapMarkShip},
  };
  // The whole flag word is compared, so a mark too many fails just as a missing one does.
  for (const auto& e : expected) EXPECT_EQ(Flags(e.x, e.y), e.flags) << e.x << "," << e.y;
  // The seven are the asteroids, the nebula, the two stations, the known ship, the target and the
  // player's own sector.
  EXPECT_EQ(CellsWith(kSectorMapMarks), 7u);

  // One symbol per mark, at the sector's point; the target's cell lit, the unexplored cells
  // of the 7 by 7 covered, the backdrop behind all.
  EXPECT_TRUE(SymbolAtPoint(kGalaxyTargetSlot, 11, 9));
  EXPECT_TRUE(SymbolOnCell(kGalaxySectorSlot, 11, 9));
  EXPECT_TRUE(SymbolAtPoint(kGalaxyPlayerSlot, 10, 10));
  EXPECT_TRUE(SymbolAtPoint(kGalaxyBaseSlot, 9, 10));
  EXPECT_TRUE(SymbolAtPoint(kGalaxyPoliceBaseSlot, 11, 11));
  EXPECT_TRUE(SymbolAtPoint(kGalaxyShipSlot, 12, 9));
  EXPECT_TRUE(SymbolAtPoint(kGalaxyAsteroidsSlot, 9, 9));
  EXPECT_TRUE(SymbolAtPoint(kGalaxyNebulaSlot, 10, 11));
  // Together with the positions above, a count of one proves that no second symbol was drawn
  // elsewhere, for instance for the pirate in the unseen sector.
  for (int32_t slot : {kGalaxyTargetSlot, kGalaxySectorSlot, kGalaxyPlayerSlot, kGalaxyBaseSlot, kGalaxyPoliceBaseSlot,
                       kGalaxyShipSlot, kGalaxyAsteroidsSlot, kGalaxyNebulaSlot, kGalaxyBackdropSlot})
    EXPECT_EQ(Symbols(slot).size(), 1u) << ModelSlotNames()[static_cast<size_t>(slot)].name;
  EXPECT_TRUE(Symbols(kGalaxyPirateBaseSlot).empty());
  // The map shows 7 by 7 = 49 cells, and the 4 by 3 block made known above lies wholly inside it.
  // The known cell (20,20) is outside and does not count.
  EXPECT_EQ(Symbols(kGalaxyUnexploredSlot).size(), 49u - 12u);
  EXPECT_TRUE(SymbolOnCell(kGalaxyUnexploredSlot, 13, 13));
  EXPECT_FALSE(SymbolOnCell(kGalaxyUnexploredSlot, 12, 9));
  // Opaque because transparent windows were switched off above. The last test covers the other
  // setting.
  EXPECT_FLOAT_EQ(Symbols(kGalaxyBackdropSlot)[0]->alpha, 1.0f);

  // The pointer rests on the target's cell.
  ASSERT_NE(gHyperMap.cursor, nullptr);
  EXPECT_EQ(gHyperMap.cursor->model, &gEngine.models[kMapPointerSlot]);
  EXPECT_EQ(gHyperMap.cursor->tag, kMapCursorTag);
  float sx, sy;
  // Cell (11,9) is one right and one up from the centre (10,10). The pointer goes to the cell, not
  // to its jittered point at (0.75, 0.75).
  ProjectMapPoint(1.0f, 1.0f, &sx, &sy);
  EXPECT_FLOAT_EQ(gHyperMap.cursor->x, sx);
  EXPECT_FLOAT_EQ(gHyperMap.cursor->y, sy);

  // The captions, right-aligned at the top; the three lines under the map, centred.
  const std::vector<DrawnLine> texts = DrawnLines(gEngine.mainSprites, kMapTextTag);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, Line(4) + " [10,10]");
  EXPECT_EQ(texts[1].text, Line(5) + " [11,9]");
  // One cell across and one up is 8 units each way: the square root of 64 + 64 is 11.3137, shown
  // with two decimals.
  EXPECT_EQ(texts[2].text, Line(6) + " 11.31pc");
  const float ys[] = {0.9f, 0.825f, 0.75f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(texts[i].end, 0.95f, 1e-4f) << texts[i].text;
    EXPECT_NEAR(texts[i].y, ys[i], 1e-6f);
  }
  const std::vector<DrawnLine> under = DrawnLines(gEngine.mainSprites, kMapCaptionTag);
  ASSERT_EQ(under.size(), 3u);
  const float underY[] = {-0.75f, -0.825f, -0.9f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(under[i].y, underY[i], 1e-6f);
    // The middle of a line is halfway between its start and its end. The tolerance is wide
    // compared with that of the right-aligned captions.
    EXPECT_NEAR((under[i].x + under[i].end) * 0.5f, 0.0f, 0.02f) << under[i].text;
  }
}

// Checks which warning, if any, follows the three captions. A missing drive and a damaged one both
// have range 0, yet each gets its own line instead of the out-of-reach one.
TEST_F(HyperMapTest, StatusLineByTheDriveAndTheDistance) {
  const struct {
    const char* what;
    bool fitted, damaged;
    float power;
    // The number of the warning's text line, counted as in Line.
    int32_t status;   // 0 none
    uint32_t range;
  } cases[] = {
      {"no hyperdrive", false, false, 0.0f, 9, 0},
      {"a damaged hyperdrive", true, true, 50.0f, 7, 0},
      {"the target exactly at the reach", true, false, 11.31f, 0, 1131},
      {"one hundredth beyond it", true, false, 11.3f, 8, 1130},
  };
  // The true distance, 11.3137, is slightly more than 11.31, yet that power must give no warning.
  // So the comparison works in hundredths, 1131 against 1131, and equal still counts as within
  // reach. At 11.3 it is 1131 against 1130, and the warning appears.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Place(10, 10, 11, 9);   // 11.31 apart
    // The drive is set up before the map opens, because the opening works out the range and the
    // warning.
    player->hyperdriveSlot = c.fitted ? &driveStack : nullptr;
    driveStack.flags = c.damaged ? kStackDamaged : 0;
    drive.power = c.power;
    ToggleHyperMap(player, gSectors);
    EXPECT_EQ(gHyperMap.rangePercent, c.range);
    EXPECT_EQ(gHyperMap.hasHyperdrive != 0, c.fitted);
    EXPECT_EQ(gHyperMap.hyperdriveDamaged != 0, c.damaged);
    const std::vector<DrawnLine> texts = DrawnLines(gEngine.mainSprites, kMapTextTag);
    ASSERT_EQ(texts.size(), c.status ? 4u : 3u);
    if (c.status) {
      EXPECT_EQ(texts[3].text, Line(static_cast<uint32_t>(c.status)));
      EXPECT_NEAR(texts[3].y, 0.675f, 1e-6f);
      EXPECT_NEAR(texts[3].end, 0.95f, 1e-4f);
    }
    // The same call closes an open map. Without it, the next case would close the map instead of
    // opening it with its own drive.
    ToggleHyperMap(player, gSectors);
    EXPECT_EQ(gHyperMap.open, 0u);
  }
}

TEST_F(HyperMapTest, MapKeysKeepTheTargetInTheGridAndWithinThreeCells) {
  // The bottom left corner: only a 4 by 4 corner of the map lies on the grid.
  Place(0, 28, 0, 28);
  Tap(kActionMap);
  // Around (0,28) the map spans columns -3 to 3 and rows 25 to 31, of which only columns 0 to 3
  // and rows 25 to 28 exist. No cell was made known, so all 16 are covered.
  EXPECT_EQ(Symbols(kGalaxyUnexploredSlot).size(), 16u);
  // Both moves would leave the grid, so the target must stay where it is.
  Tap(kActionMapLeft);
  Tap(kActionMapDown);
  EXPECT_EQ(player->jumpSectorX, 0);
  EXPECT_EQ(player->jumpSectorY, 28);
  // Five taps each way are two more than the map allows. The target stops three cells from the
  // centre, at column 0 + 3 and row 28 - 3.
  for (int i = 0; i < 5; ++i) Tap(kActionMapRight);
  for (int i = 0; i < 5; ++i) Tap(kActionMapUp);
  EXPECT_EQ(player->jumpSectorX, 3);
  EXPECT_EQ(player->jumpSectorY, 25);
  // Each move redrew the map for the new target, and only its cell bears the mark.
  EXPECT_EQ(CellsWith(kMapMarkJumpTarget), 1u);
  // Nobody has explored this cell: the target is marked regardless of what the player knows.
  EXPECT_NE(Flags(3, 25) & kMapMarkJumpTarget, 0u);
  EXPECT_TRUE(SymbolAtPoint(kGalaxyTargetSlot, 3, 25));
  EXPECT_TRUE(SymbolOnCell(kGalaxySectorSlot, 3, 25));
  EXPECT_EQ(Symbols(kGalaxyTargetSlot).size(), 1u);
  EXPECT_EQ(MapTexts()[1], Line(5) + " [3,25]");
  // Two keys in one update both move it.
  Key(kActionMapLeft, true);
  Key(kActionMapDown, true);
  Step();
  // Left takes the column from 3 to 2, and down takes the row from 25 to 26, since rows are
  // numbered from the top.
  EXPECT_EQ(player->jumpSectorX, 2);
  EXPECT_EQ(player->jumpSectorY, 26);
  EXPECT_EQ(Symbols(kGalaxyTargetSlot).size(), 1u);
  // The keys steer the map, not the ship.
  EXPECT_EQ(player->thrustInput, 0);
}

TEST_F(HyperMapTest, MouseChoosesTheNearestCellAndStaysOnTheGrid) {
  Place(28, 0, 28, 0);   // the top right corner
  Know(25, 0, 28, 3);
  Tap(kActionMap);
  // Towards the cell two columns left and one row down.
  float tx, ty;
  // Two columns left and one row down from the centre (28,0) is cell (26,1). Down is negative on
  // the map plane.
  ProjectMapPoint(-2.0f, -1.0f, &tx, &ty);
  const float dx = tx - gHyperMap.cursor->x, dy = ty - gHyperMap.cursor->y;
  // Turns a screen distance into mouse counts. One count moves the pointer 1.6 / 320 = 0.005
  // across and 1.2 / 240 = 0.005 up or down. The sign of dy flips because mouse y grows downwards
  // and screen y upwards. Cutting to whole counts loses less than one step, too little to change
  // the nearest cell.
  Mouse(static_cast<int32_t>(dx * 320.0f / 1.6f), static_cast<int32_t>(-dy * 240.0f / 1.2f));
  EXPECT_EQ(player->jumpSectorX, 26);
  EXPECT_EQ(player->jumpSectorY, 1);
  EXPECT_EQ(CellsWith(kMapMarkJumpTarget), 1u);
  EXPECT_TRUE(SymbolAtPoint(kGalaxyTargetSlot, 26, 1));

  // A small motion that leaves the same cell nearest redraws nothing.
  const_cast<SpriteNode*>(Symbols(kGalaxyTargetSlot)[0])->alpha = 0.5f;
  Mouse(1, 1);
  EXPECT_EQ(player->jumpSectorX, 26);
  ASSERT_EQ(Symbols(kGalaxyTargetSlot).size(), 1u);
  // The 0.5 written by hand serves as a tracer: a redraw would have made a new symbol without it.
  EXPECT_FLOAT_EQ(Symbols(kGalaxyTargetSlot)[0]->alpha, 0.5f);

  // Far up and right: the pointer stops at the screen's corner and the target at the grid's.
  Mouse(100000, -100000);
  EXPECT_FLOAT_EQ(gHyperMap.cursor->x, 1.0f);
  EXPECT_FLOAT_EQ(gHyperMap.cursor->y, 1.0f);
  EXPECT_TRUE(SectorInGrid(player->jumpSectorX, player->jumpSectorY));
  // Around (28,0) the map also shows places right of and above the grid. The pointer may go there,
  // but the target stays on the nearest real cell.
  EXPECT_EQ(player->jumpSectorX, 28);
  EXPECT_EQ(player->jumpSectorY, 0);
  EXPECT_EQ(CellsWith(kMapMarkJumpTarget), 1u);
  // Far down and left: the farthest cell of the map on the grid.
  Mouse(-100000, 100000);
  // Three cells from the centre each way: column 28 - 3 and row 0 + 3.
  EXPECT_EQ(player->jumpSectorX, 25);
  EXPECT_EQ(player->jumpSectorY, 3);
}

// A cell gets one label at most, and a kind is labelled only once, so the cells are set up to
// compete. Cell (12,12) holds asteroids and both stations, and its label goes to the trade
// station. The police station is then labelled at (16,13), and the asteroids, found nowhere else,
// get no label. At (13,15) the trade station is already labelled, which leaves the label to the
// nebula.
TEST_F(HyperMapTest, LegendLabelsEachKindOnceAtItsFirstCell) {
  Place(14, 14, 14, 13);
  Know(11, 11, 17, 17);
  Flags(12, 12) |= kSectorAsteroids;
  Record(0, kRoleTradeStation, -1, 12, 12);
  Record(1, kRolePoliceStation, -1, 12, 12);
  Record(2, kRolePoliceStation, -1, 16, 13);
  Record(3, kRoleTradeStation, -1, 13, 15);
  Flags(13, 15) |= kSectorNebula;
  Tap(kActionMap);
  Tap(kActionMapLegend);
  ASSERT_NE(gHyperMap.legendShown, 0u);

  // In the order the labels are drawn: row by row from the top, and left to right within a row.
  // line is the text line counted as in Line.
  const struct {
    int32_t c, r;
    uint32_t line;
  } expected[] = {{12, 12, 13}, {14, 13, 10}, {16, 13, 14}, {14, 14, 11}, {13, 15, 17}};
  const std::vector<DrawnLine> labels = DrawnLines(gEngine.mapSprites, kMapSymbolTag);
  // Fatal on a mismatch, since the loop below indexes expected by the label's number.
  ASSERT_EQ(labels.size(), std::size(expected));
  for (size_t i = 0; i < labels.size(); ++i) {
    float px, py, sx, sy;
    Point(expected[i].c, expected[i].r, &px, &py);
    ProjectMapPoint(px, py, &sx, &sy);
    EXPECT_EQ(labels[i].text, Line(expected[i].line));
    // A label sits just above the projected point of its cell and is centred on it.
    EXPECT_NEAR(labels[i].y, sy + 0.025f, 1e-5f) << labels[i].text;
    EXPECT_NEAR((labels[i].x + labels[i].end) * 0.5f, sx, 1e-4f) << labels[i].text;
  }

  // The legend follows a new target; toggled off it goes.
  Tap(kActionMapLeft);
  // The target is now at (13,13), a cell with no other mark, so its label moves along and the
  // count stays the same.
  EXPECT_EQ(DrawnLines(gEngine.mapSprites, kMapSymbolTag).size(), std::size(expected));
  Tap(kActionMapLegend);
  EXPECT_TRUE(DrawnLines(gEngine.mapSprites, kMapSymbolTag).empty());
}

// With 29 columns, column 29 of row 14 has the same index as column 0 of row 15, and column -1 of
// row 1 the same as column 28 of row 0. A legend that read past a side would find the bases there
// and label them.
TEST_F(HyperMapTest, LegendAtTheGridEdgeReadsNoCellBeyondIt) {
  // Cells past a side of the grid would alias cells of the next or previous row; each case
  // puts pirate bases where those would be, well outside the map.
  const struct {
    const char* what;
    int32_t x, y;
    int32_t baseX[3], baseY[3];
  } cases[] = {
      {"right edge", 28, 13, {0, 1, 2}, {15, 15, 15}},
      {"top left corner", 0, 0, {28, 28, 28}, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every sector is known, so that the bases do get their marks. In unexplored sectors they
    // would have none, and the test would pass without proving anything.
    for (SectorRecord& s : gSectors) s.flags = kSectorKnown;
    ClearTraffic();
    for (uint32_t i = 0; i < 3; ++i) Record(i, kRolePirateBase, -1, c.baseX[i], c.baseY[i]);
    Place(c.x, c.y, c.x, c.y);
    ToggleHyperMap(player, gSectors);
    // The map was opened by a direct call with no control update, so the legend is switched on and
    // drawn by hand as well.
    gHyperMap.legendShown = 1;
    DrawHyperMapLegend(&gHyperMap);
    for (const DrawnLine& l : DrawnLines(gEngine.mapSprites, kMapSymbolTag)) EXPECT_NE(l.text, Line(15));
    ToggleHyperMap(player, gSectors);
  }
}

TEST_F(HyperMapTest, OpeningWhileFiringStopsFireAndThrustAndClosingLeavesThemStopped) {
  Place(5, 5, 5, 5);
  Key(kActionFire, true);
  Key(kActionThrust, true);
  Step();
  ASSERT_NE(player->fireInput, 0);
  ASSERT_NE(player->thrustInput, 0);
  Key(kActionMap, true);
  Step();   // the map key in the same update as the held buttons
  Key(kActionMap, false);
  EXPECT_EQ(player->inputMode, kInputHyperMap);
  EXPECT_EQ(player->fireInput, 0);
  EXPECT_EQ(player->thrustInput, 0);
  // Fire and thrust are still held down here. The map must keep ignoring them in later updates,
  // not just in the one that opened it.
  Step();
  EXPECT_EQ(player->fireInput, 0);
  EXPECT_EQ(player->thrustInput, 0);

  // Every input that acts behind the map, set by hand, is cleared by the opening alone.
  Tap(kActionMap);
  ASSERT_EQ(gHyperMap.open, 0u);
  Key(kActionFire, false);
  Key(kActionThrust, false);
  // No Step follows before the map opens, so only the opening itself can have cleared these.
  player->fireInput = player->thrustInput = player->launchInput = player->hooverInput = 1;
  for (int32_t& t : player->turretFireInput) t = -1;
  ToggleHyperMap(player, gSectors);
  EXPECT_EQ(player->fireInput, 0);
  EXPECT_EQ(player->thrustInput, 0);
  EXPECT_EQ(player->launchInput, 0);
  EXPECT_EQ(player->hooverInput, 0);
  for (int32_t t : player->turretFireInput) EXPECT_EQ(t, 0);
  EXPECT_NE(gEngine.mapSprites, nullptr);

  // Closing takes the map away and gives the keys back to flight, without firing again.
  gHyperMap.legendShown = 1;
  ToggleHyperMap(player, gSectors);
  EXPECT_EQ(player->inputMode, kInputFlight);
  EXPECT_EQ(player->fireInput, 0);
  EXPECT_EQ(player->thrustInput, 0);
  EXPECT_EQ(gEngine.mapSprites, nullptr);
  EXPECT_TRUE(DrawnLines(gEngine.mainSprites, kMapTextTag).empty());
  EXPECT_TRUE(DrawnLines(gEngine.mainSprites, kMapCaptionTag).empty());
  EXPECT_EQ(gHyperMap.open, 0u);
  EXPECT_EQ(gHyperMap.legendShown, 0u);
  // The closed map keeps no pointer to the ship, the sectors or its cursor sprite, so none can be
  // used after the things they pointed at are gone.
  EXPECT_EQ(gHyperMap.ship, nullptr);
  EXPECT_EQ(gHyperMap.sectors, nullptr);
  EXPECT_EQ(gHyperMap.cursor, nullptr);
}

TEST_F(HyperMapTest, TransparentWindowsShowTheSceneThroughTheBackdrop) {
  gTransparentWindows = 1;
  Place(5, 5, 5, 5);
  ToggleHyperMap(player, gSectors);
  ASSERT_EQ(Symbols(kGalaxyBackdropSlot).size(), 1u);
  // With transparent windows on, the backdrop is drawn at 0.4 instead of the 1.0 seen in the
  // opening test, and it is still centred.
  EXPECT_FLOAT_EQ(Symbols(kGalaxyBackdropSlot)[0]->alpha, 0.4f);
  EXPECT_FLOAT_EQ(Symbols(kGalaxyBackdropSlot)[0]->x, 0.0f);
  ToggleHyperMap(player, gSectors);
}

}  // namespace
