// Leaving a lost ship without dying with it: the escape capsule that saves its captain.
#pragma once

struct ShipRecord;

// Builds the capsule of the fitted escape pod behind the ship, moves the captain into it with
// the ship's credits, group, seed and galaxy record, and kills the ship. The player flies on in
// the capsule. Returns the capsule; null, and nothing changed, when no capsule can be made: no
// pod fitted, its hull missing from the catalogue, a captain and no berth for him, or no memory.
ShipRecord* EjectEscapeCapsule(ShipRecord* ship);
