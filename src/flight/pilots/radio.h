// The radio calls of the player's ship: hails, demands, requests for repair and help, reports to
// the police, police backup and the recall of fighters. Each answers with a radio reply and ends
// by closing the radio. A pilot answers from draws seeded by his own seed, so the same pilot in
// the same situation answers the same way again.
#pragma once
#include <cstdint>

struct ShipRecord;

// Closes the radio: the off sound, the panel gone, the ship's input back to flight.
void CloseRadio(ShipRecord* ship);

// The calls to the ship's first target; without a target they only close the radio.
void Hail(ShipRecord* ship);
void DemandAbandonShip(ShipRecord* ship);
void DemandRelease(ShipRecord* ship);
void DemandCargo(ShipRecord* ship);
void RequestRepair(ShipRecord* ship);
// The general calls.
void DistressCall(ShipRecord* ship);
void ReportToPolice(ShipRecord* ship);
void CallPoliceBackup(ShipRecord* ship);
void RecallFighters(ShipRecord* ship);
