#include "engine/sprite_animation.h"

#include "engine/render_core.h"
#include "engine/sprite_lists.h"

void UpdateSpriteList() {
  SpriteNode** link = &gEngine.mainSprites;
  while (*link) {
    SpriteNode* n = *link;
    if (n->tag == 0) {
      *link = n->next;
      RecycleSprite(n);
      continue;
    }
    if (n->fadeRate != 0.0f) n->alpha += n->fadeRate;
    link = &n->next;
  }
}
