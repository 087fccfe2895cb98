// Ship equipment chosen reproducibly from a ship's seed and role, a new career ship's core
// systems, a career's starting kit, and the value of a ship with its equipment and craft.
#pragma once
#include <cstdint>

struct HullDef;
struct ShipRecord;

// Needs hull, role and seed; the same three always give the same items in the same order,
// save for two draws from RANMAR: the armour count (and so which extras after it still fit)
// and the starting hyperdrive charge. gGenState is left as found.
void OutfitShipForRole(ShipRecord* ship);
// The armour count of an outfit is RanmarBelow of this: 0 to a fifth of the hull's size.
uint32_t ArmourDrawSpan(const HullDef* hull);
// The default kit plus a hyperdrive, generator and thruster of the hull's default sizes.
void OutfitShipCoreSystems(ShipRecord* ship);
// One item of the ten ids (0 ends the list) that fits a free slot, in a count fitting its kind.
void AddRandomItemFromList(ShipRecord* ship, const uint32_t itemIds[10]);
// Empties the ship's stacks, resets its pools and free space, and adds the hull's default kit.
void StripShip(ShipRecord* ship);
// The sale price of the ship with its equipment and carried craft, less the trade-in value of
// tradeIn when given; may be negative. Sums are taken wide and kept within 32 bits.
int32_t ComputeShipPrice(const ShipRecord* ship, const ShipRecord* tradeIn);
int32_t ComputeShipTradeInValue(const ShipRecord* ship);
// What a ship pays for a ship for sale when it trades itself in: the sale price less the
// trade-in value of its hull and equipment. The craft it carries stay with it, so they are not
// paid for. Below 0 the yard pays the player. The yard's list and the purchase both use it.
int32_t PriceAfterTradeIn(const ShipRecord* forSale, const ShipRecord* tradedIn);
