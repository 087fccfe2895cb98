// Drawing the flight scene: world-space sprites far from the listener point (the player's
// ship) are skipped before any work is done for them; screen-space sprites always draw.
#pragma once

struct SpriteNode;

// World units around the listener point within which world-space sprites are drawn.
constexpr float kCullRadius = 12.0f;

void DrawSpriteCulled(const SpriteNode* node);
// One scene: BeginScene, every main-list node through DrawSpriteCulled, EndScene.
void DrawMainSpriteList();
