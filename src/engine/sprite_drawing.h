// Drawing one sprite through the render-state cache.
#pragma once
struct SpriteNode;

void DrawSprite(const SpriteNode* node);
// Every node of the main list in list order (the frame's drawing).
void DrawMainSpriteList();
