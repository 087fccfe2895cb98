// Records carried in another record's hangar list (a carrier's fighters, the ships docked at a
// station, an asteroid's fragments), their way out into gShipList, and the cargo pods in which
// cargo leaves a ship. (The life pods in which persons leave are with a ship's death.)
#pragma once
#include <cstdint>

struct HullDef;
struct ItemStack;
struct ShipRecord;

constexpr int32_t kHangarCraftEvadeTime = 200;

// A new craft at the tail of the owner's hangar list: named after the owner's ship name with its
// place in the hangar, computer-piloted, outfitted from its hull; with withCrew set and crew
// posts on the hull, 1 to crewPosts persons posted. The fourth argument is not read. Null when
// memory ran out.
ShipRecord* CreateHangarCraft(ShipRecord* owner, HullDef* hull, int32_t withCrew, uint32_t ignored);
// A zeroed record at the tail of the parent's hangar list, for the caller to fill whole (an
// asteroid's fragments); null when memory ran out.
ShipRecord* AppendHangarRecord(ShipRecord* parent);
// Out of the carrier's hangar through the port the craft holds, into gShipList under the
// docking autopilot. Nothing for a craft that is not in the carrier's hangar.
void LaunchFromHangar(ShipRecord* carrier, ShipRecord* craft);
// Out of a dying carrier's hangar into space beside it: a fragment drifts away, a ship evades.
void ReleaseHangarShipOnDeath(ShipRecord* carrier, ShipRecord* craft);
// Jettisons the stack into a new cargo pod beside the ship, as many units as the pod takes.
// Returns the pod; null when no pod could be made (nothing moved).
ShipRecord* SpawnCargoPodFromStack(ShipRecord* ship, ItemStack* stack);
