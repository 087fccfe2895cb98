#include "catalogues/hull_defs.h"

#include <cstdlib>

HullDef* gHullList;

// The catalogue's contents are not transcribed yet: the list stays empty.
bool BuildHullTable() { return gHullList != nullptr; }

void FreeHullDefs() {
  while (gHullList) {
    HullDef* next = gHullList->next;
    std::free(gHullList);
    gHullList = next;
  }
}

HullDef* FindHullById(uint32_t id) {
  for (HullDef* d = gHullList; d; d = d->next)
    if (d->id == id) return d;
  return nullptr;
}
