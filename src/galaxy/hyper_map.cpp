#include "galaxy/hyper_map.h"

#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/ship_record.h"

HyperMapState gHyperMap;

namespace {
constexpr uint32_t kSoundRadioOn = 50;
constexpr uint32_t kSoundRadioOff = 51;
}  // namespace

void ToggleHyperMap(ShipRecord* ship, SectorRecord* grid) {
  if (!ship) return;
  if (gHyperMap.open) {
    PlaySoundOnce(&gSoundSlots[kSoundRadioOff]);
    gHyperMap.open = gHyperMap.legendShown = 0;
    gHyperMap.ship = nullptr;
    gHyperMap.sectors = nullptr;
    RemoveSpritesByTag(4);
    RemoveSpritesByTag(5);
    ship->inputMode = kInputFlight;
    return;
  }
  PlaySoundOnce(&gSoundSlots[kSoundRadioOn]);
  gHyperMap.open = UINT32_MAX;
  gHyperMap.ship = ship;
  gHyperMap.sectors = grid;
  ship->thrustInput = ship->hooverInput = ship->fireInput = ship->launchInput = 0;
  for (int32_t& t : ship->turretFireInput) t = 0;
  ship->inputMode = kInputHyperMap;
}

void UpdateHyperMapInput(HyperMapState*) {}
void DrawHyperMap(HyperMapState*) {}
void DrawHyperMapLegend(HyperMapState*) {}
