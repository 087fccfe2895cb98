/*
 * Keeps the radio's page number in step with its panel sprites. The calls share one path,
 * CloseRadio, which goes to page 0 on the global player state and then gives the ship back to
 * flight input.
 */
#include "flight/radio.h"

#include "engine/sprite_lists.h"
#include "flight/ship_record.h"
#include "galaxy/player_state.h"

namespace {
constexpr uint32_t kRadioPanelTag = 3;
}

void DrawRadioPanel(PlayerState* player, uint32_t page) {
  // The old sprites go before the player is tested, so a null player still loses the panel.
  RemoveSpritesByTag(kRadioPanelTag);
  if (player) player->radioMode = page;
}

void CloseRadio(ShipRecord* ship) {
  DrawRadioPanel(&gPlayerState, 0);
  if (ship) ship->inputMode = kInputFlight;
}

void Hail(ShipRecord* ship) { CloseRadio(ship); }
void DemandAbandonShip(ShipRecord* ship) { CloseRadio(ship); }
void DemandRelease(ShipRecord* ship) { CloseRadio(ship); }
void DemandCargo(ShipRecord* ship) { CloseRadio(ship); }
void RequestRepair(ShipRecord* ship) { CloseRadio(ship); }
void DistressCall(ShipRecord* ship) { CloseRadio(ship); }
void ReportToPolice(ShipRecord* ship) { CloseRadio(ship); }
void CallPoliceBackup(ShipRecord* ship) { CloseRadio(ship); }
void RecallFighters(ShipRecord* ship) { CloseRadio(ship); }
