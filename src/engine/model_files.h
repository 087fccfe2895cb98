// Models: one .hec file each (a vertex list with one primitive type, one transform kind,
// blend settings and at most one texture), loaded into the shared vertex buffer.
#pragma once
#include <cstdint>

struct ModelRecord {
  uint32_t loaded;           // non-zero once the slot holds a model
  uint32_t kind;             // ModelKind 0..3
  uint32_t primitiveType;
  uint32_t primitiveCount;
  uint32_t startVertex;      // first vertex in the vertex buffer
  uint32_t destBlend;
  uint32_t textureId;
  uint32_t stage1Texture;
  float radius;
};

inline bool ModelLoaded(const ModelRecord* m) { return m && m->loaded; }

// Loads a model file into the record; true also when the slot was already loaded.
bool LoadHecModel(ModelRecord* model, const char* path, uint32_t vertexBufferIndex);
bool LoadGlobalTextures();
void FreeAllModels();
