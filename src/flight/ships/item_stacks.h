// What a ship carries: cargo and fitted equipment alike are item stacks in the ship's one list,
// the equipment slots point into it, and every unit takes its size off the free cargo space.
// Nothing here shows a message: a refusal is a null result the caller words.
#pragma once
#include <cstddef>
#include <cstdint>

#include "catalogues/item_defs.h"

class ByteReader;
class ByteWriter;
struct ShipRecord;

// The most units one stack counts.
constexpr uint16_t kMaxStackCount = 65535;

// Adds one unit, joining the first stack of the same item id or starting a new one at the tail,
// and fits it. Null, and nothing changed, when the free space is smaller than the item's size,
// the stack already counts kMaxStackCount units, or memory ran out.
ItemStack* AddItemUnit(ShipRecord* ship, ItemDef* item);
// Unfits one unit of a stack of the ship, gives its size back and lowers the count; the stack
// is deleted with its last unit. Nothing for a stack that is not in the ship's list.
void RemoveItemUnit(ShipRecord* ship, ItemStack* stack);
// The ship's stack of the item (by id); null when it holds none.
ItemStack* HeldStackOf(ShipRecord* ship, const ItemDef* item);
// Empties the list, last stack first, each unfitted unit by unit; the free space is the
// empty hull's afterwards.
void ClearItemStacks(ShipRecord* ship);
inline void ClearShipItems(ShipRecord* ship) { ClearItemStacks(ship); }
// One unit of the stack into the ship's slots and state (AddItemUnit calls it, after counting).
void FitItemStack(ShipRecord* ship, ItemStack* stack);
// Undoes the fitting of one unit; the count and the list are the caller's, who calls it first.
void UnfitItem(ShipRecord* ship, ItemStack* stack);
// Moves src's stack into dest unit by unit while dest has room; the units arrive as new ones
// (no damage, no price paid, a fresh grade).
void TransferCargo(ShipRecord* dest, ShipRecord* src, ItemStack* stack);
// Jettisoning a stack into a cargo pod makes a new ship: SpawnCargoPodFromStack, with the life
// pods in flight/ships/hangar_craft.h.

// Armour item bonus of one quadrant: points x the hull's share / 100, truncated.
int32_t ArmourBonus(const ItemDef* armour, const ShipRecord* ship, uint32_t quadrant);

