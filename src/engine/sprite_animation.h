// The per-update pass over the main sprite list: dead nodes are recycled, live ones move by
// their spins, velocities and fades, emitters spawn particles and particles orbit.
#pragma once

struct SpriteNode;

// Most particles an emitter may spawn in one update, whatever its template or saved state.
constexpr int kMaxSpawnsPerUpdate = 64;

// withDepth: the intro and extro move sprites in z too; every other state keeps z fixed.
void UpdateSpriteList(bool withDepth = false);
void UpdateSprite3D(SpriteNode* node);
void UpdateSprite2D(SpriteNode* node);
void UpdateSpriteEffect(SpriteNode* node);
