// What a station does for a ship that has just docked in its hangar: armour patched, and for the
// player a fresh board and prices before the ship screens; a computer ship unloads, lands its
// passengers and prisoners, is repaired and takes on a new load.
#pragma once
#include <cstdint>

struct ShipRecord;

// The station is the ship's owner, the ship lies in its hangar.
void ServiceDockedShip(ShipRecord* ship);
// The station's board of missions made anew by its role and its goods priced; nothing for a
// station without a market. Every way the player comes aboard runs it.
void RefreshStationOffers(ShipRecord* station);
// What patching up the player's armour took at the last docking, for the ship screens to tell
// as they open: given once, then 0 until the next docking.
int32_t TakeArmourRepairPaid();
