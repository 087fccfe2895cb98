/*
 * Runs the map on which the player picks a hyperspace jump target. Opening binds the single shared
 * state to a ship and a sector grid and writes mark bits into the grid's flags; drawing turns
 * those bits into sprites and texts, and input moves the target and redraws. Symbols lie in map
 * plane units, while the cursor and the legend labels lie in projected screen units. Drawing only
 * adds sprites, so whoever redraws must first remove the old ones by tag. Opening must come before
 * drawing, and closing drops both the sprites and the borrowed pointers.
 */
#include "galaxy/hyper_map.h"

#include <algorithm>
#include <cmath>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/ships/ship_record.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"

HyperMapState gHyperMap;

void ClearHyperMap() { gHyperMap = HyperMapState{}; }

// With the ship gone the open flag stays set, but drawing, the legend key and input all return
// early on the null ship. ToggleHyperMap can still close the map.
void ForgetHyperMapShip(const ShipRecord* ship) {
  if (!ship || gHyperMap.ship == ship) gHyperMap.ship = nullptr;
}

namespace {

// An index into the sine and cosine tables, where a full turn is 65536 steps.
constexpr uint16_t kMapTilt = 8192;   // 45 degrees
constexpr float kMapDepth = 9.0f;
// Reach 3 gives 2 * 3 + 1 = 7 cells a side. The map keys use the same number as their limit from
// the ship's sector.
constexpr int32_t kMapReach = 3;      // cells shown on each side of the centre

// "[HYPERMAP]" lines.
constexpr uint32_t kLineShipSector = 4;
constexpr uint32_t kLineTargetSector = 5;
constexpr uint32_t kLineDistance = 6;
constexpr uint32_t kLineDriveDamaged = 7;
constexpr uint32_t kLineOutOfRange = 8;
constexpr uint32_t kLineNoDrive = 9;
constexpr uint32_t kLineFirstLegend = 10;   // 10..17 for the marks of bits 3..10

constexpr uint32_t kFirstMarkBit = 3;
constexpr uint32_t kLastMarkBit = 10;

// The symbol each mark draws at the sector's point, bits 5..10 in drawing order.
constexpr int32_t kPointSymbols[6] = {kGalaxyShipSlot,         kGalaxyBaseSlot,      kGalaxyPoliceBaseSlot,
                                      kGalaxyPirateBaseSlot, kGalaxyAsteroidsSlot, kGalaxyNebulaSlot};

ModelRecord* Model(int32_t slot) { return &gEngine.models[slot]; }

// The centre is stored unsigned. Made signed first, centre 1 less 3 gives -2, which the grid test
// rejects, instead of wrapping to a huge number.
int32_t Centre(uint32_t c) { return static_cast<int32_t>(c); }

// When no sprite can be had the symbol is simply left out.
void AddSymbol(int32_t slot, float x, float y) {
  if (SpriteNode* n = AddMapSprite(Model(slot), kMapSymbolTag)) {
    n->x = x;
    n->y = y;
  }
}

// The cell's place on the map plane, and its point (the cell plus its jitter).
void CellPlace(const HyperMapState* map, int32_t c, int32_t r, float* x, float* y) {
  *x = static_cast<float>(c - Centre(map->centreX));
  *y = static_cast<float>(Centre(map->centreY) - r);
}
// Reads the sector record, so the cell must be inside the grid. Rows grow downwards and the
// plane's y upwards, hence the opposite signs. With the centre at (10,10), cell (12,8) and both
// jitters 0.25, the place is (2, 2) and the point (1.75, 2.25).
void CellPoint(const HyperMapState* map, int32_t c, int32_t r, float* x, float* y) {
  const SectorRecord& s = map->sectors[SectorIndex(c, r)];
  CellPlace(map, c, r, x, y);
  *x = *x - 0.5f + s.jitterX;
  *y = *y + 0.5f - s.jitterY;
}

void AppendSectorName(int32_t x, int32_t y) {
  AppendChar(&gTextBank, '[');
  AppendInt(&gTextBank, x);
  AppendChar(&gTextBank, ',');
  AppendInt(&gTextBank, y);
  AppendChar(&gTextBank, ']');
}

// The scratch string := a caption line and a blank, for the value that follows.
void StartCaption(uint32_t line) {
  // The scratch string is shared, so each caption must be drawn before the next one is started.
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, gHyperMapTextLine + line);
  AppendSpace(&gTextBank);
}

// Moves the jump target to a cell of the grid and redraws the map for it. A cell outside the
// grid is never taken, whatever state the map was opened in.
void ChangeJumpTarget(HyperMapState* map, int32_t x, int32_t y) {
  if (!SectorInGrid(x, y)) return;
  ShipRecord* ship = map->ship;
  // The legend's labels carry the symbol tag and go too, which is why they are drawn again below.
  // The cursor has its own tag and stays.
  RemoveMapSpritesByTag(kMapSymbolTag);
  RemoveSpritesByTag(kMapTextTag);
  // The old mark is found through the ship's old target, so it must be cleared before the new
  // coordinates are stored.
  if (SectorRecord* old = SectorAt(map->sectors, ship->jumpSectorX, ship->jumpSectorY))
    old->flags &= ~kMapMarkJumpTarget;
  map->sectors[SectorIndex(x, y)].flags |= kMapMarkJumpTarget;
  ship->jumpSectorX = x;
  ship->jumpSectorY = y;
  DrawHyperMap(map);
  if (map->legendShown) DrawHyperMapLegend(map);
}

bool MapKeyPressed(ControlAction action) { return IsKeyNewlyPressed(gControlKeys[action]); }

}  // namespace

void ProjectMapPoint(float x, float y, float* sx, float* sy) {
  const float s = gSinTable[kMapTilt], c = gCosTable[kMapTilt];
  // Depth grows with y, so farther rows shrink and rise. At y = 0 the depth is 9 and the height
  // factor 1/9 = 0.111; at y = 1 the depth is about 9.707 and the factor 1.707/9.707 = 0.176.
  const float q = s * y + kMapDepth;
  // Guards the division. The cells shown have y within about 3.5 of zero, where the depth stays
  // well above zero.
  if (q == 0.0f) {
    *sx = *sy = 0.0f;
    return;
  }
  *sx = gEngine.projection[0] * x / q;
  *sy = gEngine.projection[1] * (c * y + 1.0f) / q;
}

void OpenHyperMap(HyperMapState* map, ShipRecord* ship, SectorRecord* grid) {
  if (!map || !ship || !grid) return;
  map->sectors = grid;
  map->open = UINT32_MAX;
  map->ship = ship;
  for (uint32_t i = 0; i < kSectorCount; ++i) {
    uint32_t& f = grid[i].flags;
    // Keeps just the lasting facts of the sector, so marks from an earlier opening, such as a ship
    // that has since moved on, do not linger.
    f &= kSectorKnown | kSectorAsteroids | kSectorNebula;
    // Asteroids and nebulae in a sector not yet known stay unmarked, so the map does not give them
    // away.
    if (!(f & kSectorKnown)) continue;
    if (f & kSectorAsteroids) f |= kMapMarkAsteroids;
    if (f & kSectorNebula) f |= kMapMarkNebula;
  }
  // The target and the player's own sector are marked even when unknown.
  if (SectorRecord* s = SectorAt(grid, ship->jumpSectorX, ship->jumpSectorY)) s->flags |= kMapMarkJumpTarget;
  if (SectorRecord* s = SectorAt(grid, ship->sectorX, ship->sectorY)) s->flags |= kMapMarkShip;
  for (const TrafficRecord& t : gTraffic) {
    // Traffic shows only once revealed, and only in a known sector. Several records in one sector
    // simply combine their bits.
    if (t.reveal == 0) continue;
    SectorRecord* s = SectorAt(grid, t.sectorX, t.sectorY);
    if (!s || !(s->flags & kSectorKnown)) continue;
    switch (t.kind) {
      case kRoleTradeStation: s->flags |= kMapMarkTradeStation; break;
      case kRolePoliceStation: s->flags |= kMapMarkPoliceStation; break;
      case kRolePirateBase: s->flags |= kMapMarkPirateBase; break;
      default: s->flags |= kMapMarkKnownShip; break;
    }
  }
  const ItemStack* drive = ship->hyperdriveSlot;
  if (drive && drive->item) {
    const bool damaged = (drive->flags & kStackDamaged) != 0;
    map->hasHyperdrive = UINT32_MAX;
    map->hyperdriveDamaged = damaged ? UINT32_MAX : 0;
    // A damaged drive gets range 0, and a ship without a hull record counts as having no mass.
    map->rangePercent =
        damaged ? 0 : static_cast<uint32_t>(HyperdriveRange(drive->item, ship->hull ? ship->hull->mass : 0.0f));
  } else {
    map->hasHyperdrive = map->hyperdriveDamaged = map->rangePercent = 0;
  }
  map->centreX = static_cast<uint32_t>(ship->sectorX);
  map->centreY = static_cast<uint32_t>(ship->sectorY);
  map->cursor = AddMapSprite(Model(kMapPointerSlot), kMapCursorTag);
  if (map->cursor) {
    // Needs the centre set just above. The pointer starts on the target's cell place, without
    // jitter, the same spot the mouse search measures against, so a first small movement tends to
    // keep the target.
    ProjectMapPoint(static_cast<float>(ship->jumpSectorX - Centre(map->centreX)),
                    static_cast<float>(Centre(map->centreY) - ship->jumpSectorY), &map->cursor->x, &map->cursor->y);
  }
}

void DrawHyperMap(HyperMapState* map) {
  if (!map || !map->ship || !map->sectors) return;
  const ShipRecord* ship = map->ship;
  const int32_t d = SectorDistance(map->sectors, ship->sectorX, ship->sectorY, ship->jumpSectorX, ship->jumpSectorY);

  StartCaption(kLineShipSector);
  AppendSectorName(ship->sectorX, ship->sectorY);
  DrawScratchTextRightAligned(&gTextBank, kMapTextTag, 0.95f, 0.9f);
  StartCaption(kLineTargetSector);
  AppendSectorName(ship->jumpSectorX, ship->jumpSectorY);
  DrawScratchTextRightAligned(&gTextBank, kMapTextTag, 0.95f, 0.825f);
  StartCaption(kLineDistance);
  AppendParsecs(&gTextBank, d);
  DrawScratchTextRightAligned(&gTextBank, kMapTextTag, 0.95f, 0.75f);
  uint32_t status = 0;
  if (!map->hasHyperdrive) status = kLineNoDrive;
  else if (map->hyperdriveDamaged) status = kLineDriveDamaged;
  else if (d < 0 || static_cast<uint32_t>(d) > map->rangePercent) status = kLineOutOfRange;
  if (status) DrawTextLineRightAligned(&gTextBank, kMapTextTag, gHyperMapTextLine + status, 0.95f, 0.675f);

  const int32_t cx = Centre(map->centreX), cy = Centre(map->centreY);
  for (int32_t r = cy + kMapReach; r >= cy - kMapReach; --r) {
    for (int32_t c = cx + kMapReach; c >= cx - kMapReach; --c) {
      if (!SectorInGrid(c, r)) continue;
      const uint32_t f = map->sectors[SectorIndex(c, r)].flags;
      float px, py, qx, qy;
      CellPlace(map, c, r, &qx, &qy);
      CellPoint(map, c, r, &px, &py);
      // Drawn before the test for known sectors, so the target and the player show on unexplored
      // cells as well. The target symbol sits on the jittered point, the sector symbol on the
      // cell's regular place.
      if (f & kMapMarkJumpTarget) {
        AddSymbol(kGalaxyTargetSlot, px, py);
        AddSymbol(kGalaxySectorSlot, qx, qy);
      }
      if (f & kMapMarkShip) AddSymbol(kGalaxyPlayerSlot, px, py);
      if (!(f & kSectorKnown)) {
        AddSymbol(kGalaxyUnexploredSlot, qx, qy);
        continue;
      }
      // Shifting bit 5 by k walks the marks in step with the symbol table: k = 3 tests bit 8, the
      // pirate base, and draws the fourth symbol.
      for (uint32_t k = 0; k < 6; ++k)
        if (f & (kMapMarkKnownShip << k)) AddSymbol(kPointSymbols[k], px, py);
    }
  }
  // Added after the symbols. DrawHyperMapSprites follows the list's order, so moving this step
  // could change what covers what.
  if (SpriteNode* backdrop = AddMapSprite(Model(kGalaxyBackdropSlot), kMapSymbolTag)) {
    if (gTransparentWindows) backdrop->alpha = 0.4f;
  }
}

void ToggleHyperMapLegend(HyperMapState* map) {
  if (!map || !map->open || !map->ship || !map->sectors) return;
  map->legendShown = map->legendShown ? 0 : UINT32_MAX;
  RemoveMapSpritesByTag(kMapSymbolTag);
  RemoveSpritesByTag(kMapTextTag);
  const ShipRecord* ship = map->ship;
  if (SectorRecord* s = SectorAt(map->sectors, ship->jumpSectorX, ship->jumpSectorY)) s->flags |= kMapMarkJumpTarget;
  DrawHyperMap(map);
  if (map->legendShown) DrawHyperMapLegend(map);
}

void DrawHyperMapLegend(HyperMapState* map) {
  if (!map || !map->sectors) return;
  // One bit for each mark already labelled, so a kind of mark seen in several cells is named once.
  uint32_t labelled = 0;
  const int32_t cx = Centre(map->centreX), cy = Centre(map->centreY);
  for (int32_t r = cy - kMapReach; r <= cy + kMapReach; ++r) {
    for (int32_t c = cx - kMapReach; c <= cx + kMapReach; ++c) {
      // Cells off the grid have no record to read.
      if (!SectorInGrid(c, r)) continue;
      const uint32_t f = map->sectors[SectorIndex(c, r)].flags;
      for (uint32_t bit = kFirstMarkBit; bit <= kLastMarkBit; ++bit) {
        const uint32_t mark = 1u << bit;
        if (!(f & mark) || (labelled & mark)) continue;
        labelled |= mark;
        float px, py, sx, sy;
        CellPoint(map, c, r, &px, &py);
        ProjectMapPoint(px, py, &sx, &sy);
        DrawMapTextLineCentred(&gTextBank, kMapSymbolTag, gHyperMapTextLine + kLineFirstLegend + (bit - kFirstMarkBit),
                               sx, sy + 0.025f);
        // A cell gets at most one label, since two would land on the same spot. Its other marks
        // are left for later cells that show them.
        break;
      }
    }
  }
}

void UpdateHyperMapInput(HyperMapState* map) {
  if (!map || !map->open || !map->ship || !map->sectors) return;
  ShipRecord* ship = map->ship;
  const int32_t cx = Centre(map->centreX), cy = Centre(map->centreY);

  SpriteNode* cursor = map->cursor;
  const float hw = gScreenSizeF[0], hh = gScreenSizeF[1];
  // Acts only when the mouse has moved; otherwise the resting pointer would pull the target back
  // after each key press.
  if (cursor && hw > 0.0f && hh > 0.0f && (gMouseState.lX != 0 || gMouseState.lY != 0)) {
    // The step is cut to whole units of the screen size before scaling back. With hw = 320, a
    // movement of 3 gives 4.8, cut to 4, so the pointer moves 4/320 = 0.0125.
    cursor->x += std::trunc(static_cast<float>(gMouseState.lX) * hw * 0.005f) / hw;
    cursor->y -= std::trunc(static_cast<float>(gMouseState.lY) * hh * 0.005f) / hh;
    cursor->x = std::clamp(cursor->x, -1.0f, 1.0f);
    cursor->y = std::clamp(cursor->y, -1.0f, 1.0f);
    int32_t bestX = -1, bestY = -1;
    float best = 0.0f;
    for (int32_t r = cy - kMapReach; r <= cy + kMapReach; ++r) {
      for (int32_t c = cx - kMapReach; c <= cx + kMapReach; ++c) {
        if (!SectorInGrid(c, r)) continue;
        float sx, sy;
        ProjectMapPoint(static_cast<float>(c - cx), static_cast<float>(cy - r), &sx, &sy);
        const float dx = sx - cursor->x, dy = sy - cursor->y;
        const float d2 = dx * dx + dy * dy;
        // The first cell inside the grid is taken whatever its distance. On a tie the earlier cell
        // stays, because the comparison is strict.
        if (bestX < 0 || d2 < best) {
          best = d2;
          bestX = c;
          bestY = r;
        }
      }
    }
    // Redraws only when the nearest cell differs from the present target, not on every mouse
    // movement.
    if (bestX >= 0 && (bestX != ship->jumpSectorX || bestY != ship->jumpSectorY)) ChangeJumpTarget(map, bestX, bestY);
  }

  // Each key stops at the grid's edge and three cells from the ship. The target is read afresh for
  // each key, so left and up pressed together move it diagonally. The pointer is not moved along.
  if (MapKeyPressed(kActionMapLeft) && ship->jumpSectorX > 0 && ship->jumpSectorX > ship->sectorX - kMapReach)
    ChangeJumpTarget(map, ship->jumpSectorX - 1, ship->jumpSectorY);
  if (MapKeyPressed(kActionMapRight) && ship->jumpSectorX < kSectorColumns - 1 &&
      ship->jumpSectorX < ship->sectorX + kMapReach)
    ChangeJumpTarget(map, ship->jumpSectorX + 1, ship->jumpSectorY);
  if (MapKeyPressed(kActionMapUp) && ship->jumpSectorY > 0 && ship->jumpSectorY > ship->sectorY - kMapReach)
    ChangeJumpTarget(map, ship->jumpSectorX, ship->jumpSectorY - 1);
  if (MapKeyPressed(kActionMapDown) && ship->jumpSectorY < kSectorColumns - 1 &&
      ship->jumpSectorY < ship->sectorY + kMapReach)
    ChangeJumpTarget(map, ship->jumpSectorX, ship->jumpSectorY + 1);
}

void DrawHyperMapCaptions(const MapCaption* captions, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    DrawTextLineCentred(&gTextBank, kMapCaptionTag, gHyperMapTextLine + captions[i].line, 0.0f, captions[i].y);
}

// The map must not be null, unlike in the functions above. The marks stay in the grid's flags
// until the next opening clears them.
void CloseHyperMap(HyperMapState* map) {
  map->open = map->legendShown = 0;
  map->ship = nullptr;
  map->sectors = nullptr;
  EmptySpriteList(&gEngine.mapSprites);
  map->cursor = nullptr;   // recycled with the list
  RemoveSpritesByTag(kMapCaptionTag);
  RemoveSpritesByTag(kMapTextTag);
}

void ToggleHyperMap(ShipRecord* ship, SectorRecord* grid) {
  // The grid is needed only to open; an open map can be closed without one.
  if (!ship || (!gHyperMap.open && !grid)) return;
  if (gHyperMap.open) {
    PlaySoundOnce(&gSoundSlots[kSoundRadioOff]);
    CloseHyperMap(&gHyperMap);
    ship->inputMode = kInputFlight;
    return;
  }
  PlaySoundOnce(&gSoundSlots[kSoundRadioOn]);
  // Must come before drawing, which does nothing until the ship and the grid are set.
  OpenHyperMap(&gHyperMap, ship, grid);
  DrawHyperMap(&gHyperMap);
  DrawHyperMapCaptions(kFlightMapCaptions, 3);
  // Nothing keeps firing or thrusting behind the map.
  ClearShipInputs(ship);
  ship->inputMode = kInputHyperMap;
}

void DrawHyperMapSprites() {
  // Two passes over one list, because the pointer is added at opening and symbols are added again
  // at each redraw, so its place in the list says nothing about being on top.
  for (const SpriteNode* n = gEngine.mapSprites; n; n = n->next)
    if (n->tag != kMapCursorTag) DrawSprite(n);
  for (const SpriteNode* n = gEngine.mapSprites; n; n = n->next)
    if (n->tag == kMapCursorTag) DrawSprite(n);
}
