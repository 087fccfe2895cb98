#include "engine/model_table.h"

#include "engine/model_files.h"
#include "engine/render_core.h"
#include "engine/loading_screen.h"

uint32_t ModelSlotFileCount() { return 0; }
const ModelSlotFile* ModelSlotFiles() { return nullptr; }

bool LoadAllModels() {
  const ModelSlotFile* files = ModelSlotFiles();
  for (uint32_t i = 0; i < ModelSlotFileCount(); ++i) {
    if (!LoadHecModel(&gEngine.models[files[i].slot], files[i].path, 0)) return false;
    TickLoadingScreen();
  }
  return true;
}
