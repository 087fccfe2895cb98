// Test fixtures for model slots: a slot that counts as loaded without any file behind it.
#pragma once
#include "engine/model_files.h"

inline void MarkModelLoaded(ModelRecord* m) { m->vertexCount = 4; }
inline void MarkModelUnloaded(ModelRecord* m) { m->vertexCount = 0; }
