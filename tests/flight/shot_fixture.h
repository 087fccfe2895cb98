// Armed ships for the weapon and shot tests: the catalogues and models of ShipTest, the null
// audio backend with a distinct buffer in every ship channel (so a test sees which channel
// played and at what volume), and weapon items of the test's own values.
#pragma once
#include <gtest/gtest.h>

#include <deque>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/combat/ship_simulation.h"
#include "flight/combat/weapons.h"
#include "flight/ship_fixture.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "flight/ships/shots.h"
#include "platform/audio_device.h"
#include "platform/null_backend.h"
#include "platform/window.h"

class ShotTest : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ASSERT_TRUE(CreateSoundSystem());
    ApplyEffectsVolume(4);
    gListenerPos[0] = gListenerPos[1] = 0.0f;
    ReleaseAllShots();
    hull = FindHullWith(2, 2);
    ASSERT_NE(hull, nullptr);
  }
  void TearDown() override {
    for (ShipRecord* s = gShipList; s; s = s->next) ReleaseChannels(s);
    ReleaseAllShots();
    ReleaseAllSoundSlots();
    ReleaseSoundSystem();
    PlatformShutdown();
    ShipTest::TearDown();
  }

  // A hull with a forward mount, at least that many turrets and launchers, and room aboard.
  static HullDef* FindHullWith(uint32_t turrets, uint32_t launchers) {
    return FindHull([=](const HullDef* h) {
      return h->turretCount >= turrets && h->launcherCount >= launchers && h->size - h->hullTonnage >= 40;
    });
  }

  // An armed ship at (x, y) facing the heading, its sprites made, energy to spare and every
  // channel a buffer of its own (a short one: nothing is mixed here, so no sound ever ends).
  ShipRecord* Ship(float x, float y, uint16_t heading, HullDef* h = nullptr) {
    ShipRecord* ship = AppendNewShip();
    ship->hull = h ? h : hull;
    ship->freeCargo = ship->hull->size - ship->hull->hullTonnage;
    ship->scanRangeSq = 36.0f;
    ship->energy = 1000;
    ship->energyMax = 1000;
    ship->flightMode = kFlightFlying;
    CreateShipSprites(ship, x, y, heading);
    for (SoundSlot* c : Channels(ship)) c->buffer = AudioCreateBuffer(64, 1);
    return ship;
  }
  static std::vector<SoundSlot*> Channels(ShipRecord* s) {
    std::vector<SoundSlot*> v = {&s->fireLoopSound, &s->fireStopSound, &s->shotSounds[0], &s->shotSounds[1]};
    for (uint32_t i = 0; i < kShipTurretSlots; ++i) {
      v.push_back(&s->turretLoopSounds[i]);
      v.push_back(&s->turretStopSounds[i]);
      v.push_back(&s->turretShotSounds[i][0]);
      v.push_back(&s->turretShotSounds[i][1]);
    }
    return v;
  }
  static void ReleaseChannels(ShipRecord* s) {
    for (SoundSlot* c : Channels(s)) ReleaseSoundSlot(c);
  }
  static bool Playing(const SoundSlot& c) { return AudioGetStatus(c.buffer) & kAudioStatusPlaying; }
  static bool Looping(const SoundSlot& c) { return AudioGetStatus(c.buffer) & kAudioStatusLooping; }
  // Every channel of the ship silent again, so the next step shows only what it plays.
  static void Hush(ShipRecord* s) {
    for (SoundSlot* c : Channels(s)) AudioStop(c->buffer);
  }

  // A copy of the first catalogue item of the type with the test's own numbers, its own id and
  // no size, so the tests know every value it fires with.
  ItemDef* Weapon(uint32_t type, int32_t energy, int32_t reload, int32_t life, float speed) {
    items.push_back(*FindFirstItemOfType(type));
    ItemDef* w = &items.back();
    w->id = 95000 + static_cast<uint32_t>(items.size());
    w->size = 1;
    w->energyCost = energy;
    w->reload = reload;
    w->lifetime = life;
    w->speed = speed;
    w->hitRangeSq = 0.25f;
    w->homing = 0.0f;
    w->explodes = 0;
    w->shotModel = ModelOfSlot(40);
    w->shotEffect = nullptr;
    w->flashModel = nullptr;
    w->trailModel = nullptr;
    w->next = nullptr;
    return w;
  }

  // One simulation step of the ship, which counts the cool-downs down and fires the missile,
  // the gun and each turret from the control block.
  static void Step(ShipRecord* s) { UpdateShip(s); }

  static uint32_t Count(const ShotRecord* list) {
    uint32_t n = 0;
    for (; list; list = list->next) ++n;
    return n;
  }

  HullDef* hull = nullptr;
  std::deque<ItemDef> items;
};
