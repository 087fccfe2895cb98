// What a station does for a ship that has just docked in its hangar.
#pragma once

struct ShipRecord;

// The station is the ship's owner, the ship lies in its hangar. The player is shown the ship
// screens docked there; a computer ship is made ready to fly on.
void ServiceDockedShip(ShipRecord* ship);
