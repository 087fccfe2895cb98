// Records carried in another record's hangar list (a carrier's fighters, the ships docked at a
// station, an asteroid's fragments), their way out into gShipList, and the pods in which persons
// and cargo leave a ship.
#pragma once
#include <cstdint>

struct CrewMember;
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
// The person leaves the ship in a new life pod and pilots it; a captain leaving has the crew
// re-posted, and the player leaving takes the pod as the player's ship. Returns the pod; null,
// and nothing changed, when the person is not aboard or no pod could be made.
ShipRecord* BailOutInLifePod(ShipRecord* ship, CrewMember* person);
// Jettisons the stack into a new cargo pod beside the ship, as many units as the pod takes.
// Returns the pod; null when no pod could be made (nothing moved).
ShipRecord* SpawnCargoPodFromStack(ShipRecord* ship, ItemStack* stack);
