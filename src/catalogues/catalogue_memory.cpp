/*
 * Hands out calloc memory, counting down an optional limit that returns null at 0.
 */
#include "catalogues/catalogue_memory.h"

#include <cstdlib>

int32_t gCatalogueAllocationsLeft = -1;

void* AllocateCatalogueRecord(size_t size) {
  if (gCatalogueAllocationsLeft == 0) return nullptr;
  if (gCatalogueAllocationsLeft > 0) --gCatalogueAllocationsLeft;
  return std::calloc(1, size);
}
