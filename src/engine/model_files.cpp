#include "engine/model_files.h"

#include <cstring>

#include "engine/render_core.h"

// The .hec reader and the texture loader are not built yet: no model loads, and callers
// see the slot stay empty.
bool LoadHecModel(ModelRecord* model, const char* path, uint32_t vertexBufferIndex) {
  (void)path;
  (void)vertexBufferIndex;
  return model && model->loaded;
}

bool LoadGlobalTextures() { return false; }

void FreeAllModels() { std::memset(gEngine.models, 0, sizeof gEngine.models); }
