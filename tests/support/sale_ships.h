// A ship for sale comes back from a saved game as its seed and hull make it, its armour count and
// its drive's charge drawn afresh from RANMAR. To compare a world before a save with the world
// after its load, the ships for sale are first drawn again as the load will draw them, and
// RANMAR set back to where it stood: the load that follows then draws them alike.
#pragma once
#include <cstring>
#include <vector>

#include "engine/random.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/save_loader.h"

namespace sale_ships_detail {
inline void Collect(ShipRecord* list, std::vector<ShipRecord*>* out, int depth) {
  for (ShipRecord* s = list; s && depth < 300; s = s->next) {
    if (s->market)
      for (ShipRecord* f = s->market->shipsForSale; f; f = f->next) out->push_back(f);
    Collect(s->hangar, out, depth + 1);
  }
}
}   // namespace sale_ships_detail

// Every ship for sale of the markets of the ship list (and of the ships in its hangars), in the
// order a saved game holds them.
inline std::vector<ShipRecord*> ShipsForSale() {
  std::vector<ShipRecord*> out;
  sale_ships_detail::Collect(gShipList, &out, 0);
  return out;
}

// The ships for sale drawn again as the next load will draw them (from RANMAR as it stands now),
// and RANMAR put back.
inline void RedrawShipsForSaleAsALoadWill() {
  const RanmarState r = GetRanmarState();
  for (ShipRecord* s : ShipsForSale()) RebuildShipForSale(s);
  SetRanmarState(r);
}
