// The radio: its panel and the calls the player makes from it. For now the panel's page and
// calls that only close the radio again.
#pragma once
#include <cstdint>

struct PlayerState;
struct ShipRecord;

// Shows page 1 (main), 2 (general calls) or 3 (calls to the target) of the panel; 0 closes it.
void DrawRadioPanel(PlayerState* player, uint32_t page);
// Closes the radio: the panel goes and the ship's input returns to flight.
void CloseRadio(ShipRecord* ship);

void Hail(ShipRecord* ship);
void DemandAbandonShip(ShipRecord* ship);
void DemandRelease(ShipRecord* ship);
void DemandCargo(ShipRecord* ship);
void RequestRepair(ShipRecord* ship);
void DistressCall(ShipRecord* ship);
void ReportToPolice(ShipRecord* ship);
void CallPoliceBackup(ShipRecord* ship);
void RecallFighters(ShipRecord* ship);
