// The hyper map: the overlay of the 7 by 7 sectors around the player's, laid on a tilted plane,
// with marks for what the player knows of them, on which the hyperspace jump target is chosen
// with the mouse or the four map keys. Its symbols are sprites of the map list; its texts are
// main-list text sprites (tag 5, the legend in the map list).
#pragma once
#include <cstdint>

struct ShipRecord;
struct SectorRecord;
struct SpriteNode;

struct HyperMapState {
  uint32_t open;              // -1 while shown
  uint32_t legendShown;
  uint32_t centreX, centreY;  // the sector the map is centred on
  uint32_t hasHyperdrive;     // -1 with a hyperdrive fitted
  uint32_t hyperdriveDamaged; // -1 when it is damaged
  uint32_t rangePercent;      // jump reach in hundredths of a map unit
  ShipRecord* ship;           // the ship whose jump target is chosen
  SectorRecord* sectors;
  SpriteNode* cursor;
};

extern HyperMapState gHyperMap;
// Closed and pointing at nothing, as before the first flight; its sprites are the lists'.
void ClearHyperMap();
// The ship about to be freed (null: every ship) is no longer the one the map serves.
void ForgetHyperMapShip(const ShipRecord* ship);

// The map's marks in a sector's flags (bits 3..10), rebuilt at every opening.
constexpr uint32_t kMapMarkJumpTarget = 1u << 3;
constexpr uint32_t kMapMarkShip = 1u << 4;
constexpr uint32_t kMapMarkKnownShip = 1u << 5;
constexpr uint32_t kMapMarkTradeStation = 1u << 6;
constexpr uint32_t kMapMarkPoliceStation = 1u << 7;
constexpr uint32_t kMapMarkPirateBase = 1u << 8;
constexpr uint32_t kMapMarkAsteroids = 1u << 9;
constexpr uint32_t kMapMarkNebula = 1u << 10;

// Sprite tags: the map list's cursor and symbols; the main list's lines under the map and its
// own texts.
constexpr uint32_t kMapCursorTag = 1;
constexpr uint32_t kMapSymbolTag = 2;
constexpr uint32_t kMapCaptionTag = 4;
constexpr uint32_t kMapTextTag = 5;

// The map's models (object slots of the Map folder) and the pointer.
constexpr int32_t kGalaxyBackdropSlot = 392;
constexpr int32_t kGalaxyUnexploredSlot = 393;
constexpr int32_t kGalaxySectorSlot = 394;
constexpr int32_t kGalaxyPlayerSlot = 395;
constexpr int32_t kGalaxyTargetSlot = 396;
constexpr int32_t kGalaxyAsteroidsSlot = 397;
constexpr int32_t kGalaxyShipSlot = 398;
constexpr int32_t kGalaxyBaseSlot = 399;
constexpr int32_t kGalaxyPoliceBaseSlot = 400;
constexpr int32_t kGalaxyPirateBaseSlot = 401;
constexpr int32_t kGalaxyNebulaSlot = 402;
constexpr int32_t kMapPointerSlot = 363;

// Where a point of the map plane lands on the screen through the map's fixed view (45 degrees
// tilt, 9 units away); (0, 0) for a point in the eye's plane.
void ProjectMapPoint(float x, float y, float* sx, float* sy);

// Sets the state for the ship and rebuilds the marks in the grid; the caller then draws.
void OpenHyperMap(HyperMapState* map, ShipRecord* ship, SectorRecord* grid);
// The captions and the symbols of the 7 by 7 cells.
void DrawHyperMap(HyperMapState* map);
// One label for each kind of mark on the map, at the first cell that shows it.
void DrawHyperMapLegend(HyperMapState* map);
// The map-legend key while the map is open: the legend shown or hidden, the map redrawn.
void ToggleHyperMapLegend(HyperMapState* map);
// The map's sprites through the view the caller set, its pointer last: over the cells, as a
// cursor stands over everything.
void DrawHyperMapSprites();
// One input step while the map is open: the mouse and the four map keys move the jump target.
void UpdateHyperMapInput(HyperMapState* map);

// The lines that tell the map's keys (tag 4), each a "[HYPERMAP]" line centred at a height:
// in flight all three under the map; on the ship screens, where the page's footers take the
// bottom of the screen, the first and the last (how the map closes) between the two.
struct MapCaption {
  uint32_t line;
  float y;
};
constexpr MapCaption kFlightMapCaptions[3] = {{1, -0.75f}, {2, -0.825f}, {3, -0.9f}};
constexpr MapCaption kShipScreenMapCaptions[2] = {{1, -0.665f}, {3, -0.74f}};
void DrawHyperMapCaptions(const MapCaption* captions, uint32_t count);

// The map closed wherever it is open: its sprites, captions and texts gone, and it points at
// no ship and no grid. The ship's input mode is the caller's.
void CloseHyperMap(HyperMapState* map);
// The map key in flight: opens the map over the scene for the player's ship (its fire and
// thrust inputs cleared, input mode 3) or closes it (input mode 1).
void ToggleHyperMap(ShipRecord* ship, SectorRecord* grid);
