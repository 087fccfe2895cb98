// The hyper map: the overlay of the sectors around the player on which the jump target is
// chosen. For now only its state record, which the end of a career closes.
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

// Opens the map over flight for the ship (its inputs cleared, input mode 3) or closes it
// (input mode 1). For now the map draws nothing and its keys move nothing.
void ToggleHyperMap(ShipRecord* ship, SectorRecord* grid);
void UpdateHyperMapInput(HyperMapState* map);
void DrawHyperMap(HyperMapState* map);
void DrawHyperMapLegend(HyperMapState* map);
