// Drawing one sprite: the transform its model kind calls for, written with its alpha into
// the shader constants, the six cached device states brought in line, one draw call.
#pragma once
struct SpriteNode;

// Skips a node whose model is not loaded, and every draw that has nothing to draw from (no
// vertex buffer, or no working shader for the model's kind).
void DrawSprite(const SpriteNode* node);
// Every node of a list in list order, without culling (menus, intro, loading screen).
void DrawSpriteList(const SpriteNode* head);
void DrawMapSpriteList();
