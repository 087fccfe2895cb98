#include "catalogues/item_defs.h"

#include <cstdlib>

ItemDef* gItemList;
ItemDef* gFirstCommodity;

// The catalogue's contents are not transcribed yet: the list stays empty.
bool BuildItemTable() { return gItemList != nullptr; }

bool LinkItemTable() { return gItemList != nullptr; }

void FreeItemDefs() {
  while (gItemList) {
    ItemDef* next = gItemList->next;
    std::free(gItemList);
    gItemList = next;
  }
  gFirstCommodity = nullptr;
}

ItemDef* FindItemById(uint32_t id) {
  for (ItemDef* d = gItemList; d; d = d->next)
    if (d->id == id) return d;
  return nullptr;
}
