/*
 * Advances the sprites of the main list by one update per pass. Each live node gets a motion step
 * for angles, position, velocity and fade, then, if it belongs to an effect, a step that lets
 * emitters spawn particles and moves particles along their orbits. Death is a mark: Die sets tag
 * to 0, and UpdateSpriteList unlinks and discards such a node when it next reaches it.
 */
#include "engine/sprite_animation.h"

#include "engine/effects.h"
#include "engine/engine_record.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"

namespace {

void Die(SpriteNode* n) {
  n->alpha = 0.0f;
  n->fadeRate = 0.0f;
  n->tag = 0;
  if (n->effect && n->isEmitter && n->effect->lensFlare) {
    for (SpriteNode*& f : n->flares) {
      RemoveSprite(f);
      f = nullptr;
    }
  }
  // Cleared last because the flare test reads it. A null effect also keeps the effect step from
  // running on the dead node in the same pass.
  n->effect = nullptr;
}

void Fade(SpriteNode* n) {
  // A rate of 0 means no fade is running, so such a node does not die here even at alpha 0. Alpha
  // 0.5 with rate -0.25 dies on the second update.
  if (n->fadeRate == 0.0f) return;
  n->alpha += n->fadeRate;
  if (n->alpha >= 1.0f) {
    n->alpha = 1.0f;
    n->fadeRate = 0.0f;
  } else if (n->alpha <= 0.0f) {
    Die(n);
  }
}

float Orbit(uint16_t phase, float radius, float centre) { return gSinTable[phase] * radius + centre; }

void SpawnParticle(SpriteNode* emitter, EffectDefinition* def) {
  SpriteNode* p = AddSprite(def->particleModel, 255);
  if (!p) return;
  p->alpha = emitter->alpha * def->particleAlpha;
  p->fadeRate = def->particleFadeRate;
  const float at[3] = {emitter->x, emitter->y, emitter->z};
  for (int a = 0; a < 3; ++a) {
    p->orbitCentre[a] = at[a];
    p->orbitRadius[a] = def->orbitRadius[a];
    p->radiusGrowth[a] = def->radiusGrowth[a];
  }
  for (int a = 0; a < 3; ++a) p->orbitPhase[a] = NextRandomAngle();
  p->x = Orbit(p->orbitPhase[0], p->orbitRadius[0], emitter->x);
  p->y = Orbit(p->orbitPhase[1], p->orbitRadius[1], emitter->y);
  p->z = Orbit(p->orbitPhase[2], p->orbitRadius[2], emitter->z);
  p->vx = def->particleVelocity[0];
  p->vy = def->particleVelocity[1];
  p->vz = def->particleVelocity[2];
  p->ax = def->particleAcceleration[0];
  p->ay = def->particleAcceleration[1];
  p->az = def->particleAcceleration[2];
  p->angleZ = def->inheritAngle ? emitter->angleZ : NextRandomAngle();
  p->life = def->particleLife;
  p->effect = def;
  p->isEmitter = 0;
}

void UpdateEmitter(SpriteNode* n) {
  EffectDefinition* def = n->effect;
  n->spawnCountdown -= 1;
  // A template without a particle model spawns nothing; a countdown that a damaged save left
  // below zero counts as due; no update spawns more than the cap.
  const bool canSpawn = ModelLoaded(def->particleModel);
  for (int spawned = 0; canSpawn && n->particlesLeft != 0 && n->spawnCountdown <= 0 && spawned < kMaxSpawnsPerUpdate;
       ++spawned) {
    // An interval of 3 spawns on every third update; an interval of 0 leaves the countdown due, so
    // the loop repeats until the particles or the cap run out.
    n->spawnCountdown = def->spawnInterval;
    SpawnParticle(n, def);
    // Counted even when AddSprite gave no node, so a failed spawn uses up its particle.
    n->particlesLeft -= 1;
  }
  if (def->lensFlare) PlaceLensFlares(n);
}

void UpdateParticle(SpriteNode* n) {
  const EffectDefinition* def = n->effect;
  // Replaces the position the motion step has just computed. The radius and phase are advanced
  // afterwards, so their new values show on the next update.
  n->x = Orbit(n->orbitPhase[0], n->orbitRadius[0], n->orbitCentre[0]);
  n->y = Orbit(n->orbitPhase[1], n->orbitRadius[1], n->orbitCentre[1]);
  n->z = Orbit(n->orbitPhase[2], n->orbitRadius[2], n->orbitCentre[2]);
  // For particles the velocity carries the orbit's centre, not the sprite itself.
  const float v[3] = {n->vx, n->vy, n->vz};
  for (int a = 0; a < 3; ++a) {
    n->orbitRadius[a] += n->radiusGrowth[a];
    n->radiusGrowth[a] += def->growthAcceleration[a];
    n->orbitPhase[a] = static_cast<uint16_t>(n->orbitPhase[a] + def->phaseStep[a]);
    n->orbitCentre[a] += v[a];
  }
  n->life -= 1;
  // Set once, when life reaches exactly 0; the next motion step is the first to apply it.
  if (n->life == 0) n->fadeRate = def->lateFadeRate;
}

}  // namespace

void UpdateSprite3D(SpriteNode* n) {
  // Angles wrap at 16 bits: 65530 plus 10 becomes 4.
  n->angleX = static_cast<uint16_t>(n->angleX + n->spinX);
  n->angleY = static_cast<uint16_t>(n->angleY + n->spinY);
  n->angleZ = static_cast<uint16_t>(n->angleZ + n->spinZ);
  // The position moves by the old velocity before acceleration is added: from 0 with speed 2 and
  // acceleration 1 it goes to 2, then 5.
  n->x += n->vx;
  n->y += n->vy;
  n->z += n->vz;
  n->vx += n->ax;
  n->vy += n->ay;
  n->vz += n->az;
  Fade(n);
}

// Leaves z and its velocity untouched, unlike UpdateSprite3D.
void UpdateSprite2D(SpriteNode* n) {
  n->angleX = static_cast<uint16_t>(n->angleX + n->spinX);
  n->angleY = static_cast<uint16_t>(n->angleY + n->spinY);
  n->angleZ = static_cast<uint16_t>(n->angleZ + n->spinZ);
  n->x += n->vx;
  n->y += n->vy;
  n->vx += n->ax;
  n->vy += n->ay;
  Fade(n);
}

void UpdateSpriteEffect(SpriteNode* n) {
  if (!n->effect) return;
  if (n->isEmitter) UpdateEmitter(n);
  else UpdateParticle(n);
}

void UpdateSpriteList(bool withDepth) {
  SpriteNode** link = &gEngine.mainSprites;
  while (*link) {
    SpriteNode* n = *link;
    if (n->tag == 0) {
      *link = n->next;   // unlinked here: the pass holds the link that points at it
      DiscardSprite(n);
      continue;
    }
    // Called before the motion step, so it sees the node where the last pass left it.
    NoteSpritePlace(n);
    if (withDepth) UpdateSprite3D(n);
    else UpdateSprite2D(n);
    // The node to go on with is read after the motion step (a dying emitter has removed its
    // flares by then); particles the effect step puts between the two wait for the next pass.
    SpriteNode* next = n->next;
    // Tested after the motion step, because a fade that ended there has cleared the effect.
    if (n->effect) UpdateSpriteEffect(n);
    link = &n->next;
    while (*link != next) link = &(*link)->next;
  }
}
