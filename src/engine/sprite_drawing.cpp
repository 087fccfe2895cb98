#include "engine/sprite_drawing.h"

#include "engine/render_core.h"
#include "engine/sprite_lists.h"

// Nothing can be drawn without a vertex buffer and shaders, which are not built yet: a node
// whose model is not loaded is always skipped.
void DrawSprite(const SpriteNode* node) {
  if (!node || !node->model || !node->model->loaded || !gEngine.vertexBuffer) return;
}

void DrawMainSpriteList() {
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) DrawSprite(n);
}
