/*
 * Walks gItemList twice. The first pass turns stored ids into pointers and chains the commodities
 * through nextCommodity; the second recounts items by type into counters set to 0 just before.
 */
#include "catalogues/catalogue_link.h"

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"

bool LinkItemTable() {
  gFirstCommodity = nullptr;
  for (ItemDef* item = gItemList; item; item = item->next) {
    if (item->type == kItemCommodity) {
      // Id 0 stands for no refined product and gives null without a search.
      item->refinedInto = item->refinedIntoId ? FindItemById(item->refinedIntoId) : nullptr;
      item->trend = 0;
      item->priceFactor = 1.0f;
      item->smoothedFactor = 128.0f;
      if (!gFirstCommodity) gFirstCommodity = item;
      item->nextCommodity = nullptr;
      // Stops at the nearest later commodity; the last one keeps null.
      for (ItemDef* later = item->next; later; later = later->next) {
        if (later->type == kItemCommodity) {
          item->nextCommodity = later;
          break;
        }
      }
    } else if (item->type == kItemEscapePod) {
      item->podHull = FindHullById(item->podHullId);
    }
  }
  gCommodityCount = 0;
  gMissionCargoCount = 0;
  gMineableCommodityCount = 0;
  for (const ItemDef* item = gItemList; item; item = item->next) {
    if (item->type == kItemCommodity) {
      ++gCommodityCount;
      if (item->flags & kItemMineable) ++gMineableCommodityCount;
    } else if (item->type == kItemMissionCargo) {
      ++gMissionCargoCount;
    }
  }
  return true;
}
