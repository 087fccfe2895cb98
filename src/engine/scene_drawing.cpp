/*
 * Walks the main sprite list inside one scene and hands DrawSprite the nodes near enough to the
 * listener position.
 */
#include "engine/scene_drawing.h"

#include "engine/engine_record.h"
#include "engine/sound.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"

void DrawSpriteCulled(const SpriteNode* node) {
  if (!node || !node->model) return;
  if (node->model->kind != kModelScreen) {
    // Height plays no part: offsets of 9 and 8 give 145, just past 144, so that node is skipped.
    const float dx = gListenerPos[0] - node->x;
    const float dy = gListenerPos[1] - node->y;
    // A culled node leaves every cached state and constant alone.
    if (dx * dx + dy * dy > kCullRadius * kCullRadius) return;
  }
  DrawSprite(node);
}

void DrawMainSpriteList() {
  GfxBeginScene();
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) DrawSpriteCulled(n);
  GfxEndScene();
}
