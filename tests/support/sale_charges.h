// A ship for sale is rebuilt from its seed and hull when a saved game is loaded, and its
// hyperdrive charge is drawn afresh: a comparison of the world before a save with the world
// after its load puts the saved charges back before it compares, and checks that each fresh
// one is a charge the ship's drive can hold.
#pragma once
#include <cstdint>
#include <vector>

#include "catalogues/item_defs.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"

namespace sale_charges_detail {
inline void Collect(ShipRecord* list, std::vector<ShipRecord*>* out, int depth) {
  for (ShipRecord* s = list; s && depth < 300; s = s->next) {
    if (s->market)
      for (ShipRecord* f = s->market->shipsForSale; f; f = f->next) out->push_back(f);
    Collect(s->hangar, out, depth + 1);
  }
}
}  // namespace sale_charges_detail

// Every ship for sale of the markets of the ship list (and of the ships in its hangars), in
// list order.
inline std::vector<ShipRecord*> ShipsForSale() {
  std::vector<ShipRecord*> out;
  sale_charges_detail::Collect(gShipList, &out, 0);
  return out;
}

inline std::vector<int32_t> SaleCharges() {
  std::vector<int32_t> out;
  for (const ShipRecord* s : ShipsForSale()) out.push_back(s->hyperdriveCooldown);
  return out;
}

// Puts the charges back on the ships for sale as they now stand. False when their number
// differs or a fresh charge is none the ship's drive can hold (below 0, above its charge time,
// or any charge without a drive).
inline bool PutBackSaleCharges(const std::vector<int32_t>& charges) {
  const std::vector<ShipRecord*> ships = ShipsForSale();
  if (ships.size() != charges.size()) return false;
  bool ok = true;
  for (size_t i = 0; i < ships.size(); ++i) {
    ShipRecord* s = ships[i];
    const ItemStack* drive = s->hyperdriveSlot;
    const int32_t most = drive && drive->item ? drive->item->chargeTime : 0;
    ok &= s->hyperdriveCooldown >= 0 && s->hyperdriveCooldown <= most;
    s->hyperdriveCooldown = charges[i];
  }
  return ok;
}
