// Item definitions: every trade good, weapon, missile, piece of equipment, mission cargo, pet
// and curiosity, built once at start-up in the list gItemList.
#pragma once
#include <cstdint>

struct HullDef;

struct ItemDef {
  uint32_t id;
  uint32_t textLine;   // line of the item's section key in the text bank
  ItemDef* nextCommodity;
  ItemDef* next;
};

extern ItemDef* gItemList;
extern ItemDef* gFirstCommodity;

// Each returns false when the table could not be built.
bool BuildItemTable();
bool LinkItemTable();
void FreeItemDefs();
ItemDef* FindItemById(uint32_t id);
