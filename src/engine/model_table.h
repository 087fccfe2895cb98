// The model table: which model file goes into which of the 936 slots.
#pragma once
#include <cstdint>

constexpr uint32_t kModelSlotCount = 936;

struct ModelSlotFile {
  uint32_t slot;
  const char* path;
};

// The table of object files loaded at start-up; empty until the model set is defined.
uint32_t ModelSlotFileCount();
const ModelSlotFile* ModelSlotFiles();

// Loads every slot of the table; false (after the loader's message) when a file fails.
bool LoadAllModels();
