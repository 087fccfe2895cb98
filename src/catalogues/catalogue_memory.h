// The one allocator of the catalogues' records (items, hulls and their kit stacks).
#pragma once
#include <cstddef>
#include <cstdint>

// Zeroed memory for a catalogue record or kit stack; null when memory ran out. A count of 0 or
// more in gCatalogueAllocationsLeft lets only that many more succeed, so that the
// out-of-memory path can be followed on purpose; -1 (the start value) sets no limit.
void* AllocateCatalogueRecord(size_t size);
extern int32_t gCatalogueAllocationsLeft;
