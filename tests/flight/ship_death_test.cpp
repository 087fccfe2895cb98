// A ship's death: the countdown, the crew bailing out, the explosion frame by frame with its
// cargo pods, released craft and regenerated galaxy record, and the three detach operations.
#include "flight/combat/ship_death.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/engine_record.h"
#include "flight/combat/damage.h"
#include "flight/combat/game_over.h"
#include "flight/combat_fixture.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/shots.h"
#include "galaxy/career.h"
#include "galaxy/traffic.h"

namespace {

// Deaths are driven by hand here: KillShip sets the countdown on a ship, RunExplosion steps it
// down, and each stretch of frames is followed by checks on the ship and on the global lists. The
// detach operations are called directly, or reached when the countdown gets to the frame on which
// the ship is lost. Results are read from shared state such as the ship, shot and sprite lists,
// the traffic table, the player state and the game-over timer, so a test sets the globals it
// depends on before the kill. KillShip has to come before RunExplosion, which only counts down
// from a value already set.
class ShipDeath : public CombatTest {
 protected:
  HullDef* hull = nullptr;

  void SetUp() override {
    CombatTest::SetUp();
    hull = ShipHull();
    ASSERT_NE(hull, nullptr);
    hull->crewBailsOut = 0;   // the tests that want a bail-out say so
  }
  // The record is zero-filled, so every field not set here reads as null or 0. It is pushed at the
  // head of gShotList, where a detach can find it and clear its firer or target; the returned
  // pointer lets a test look at those fields afterwards.
  static ShotRecord* AddShot(ShipRecord* firer, ShipRecord* target) {
    auto* shot = static_cast<ShotRecord*>(std::calloc(1, sizeof(ShotRecord)));
    shot->firer = firer;
    shot->target = target;
    shot->life = 10;
    shot->self = shot;
    shot->next = gShotList;
    gShotList = shot;
    return shot;
  }
  // The simulation step's side of the countdown: one frame per update, freed at 1.
  static void RunExplosion(ShipRecord* ship, int32_t downTo) {
    // The countdown drops before the update, so downTo is the last value UpdateShipExplosion sees:
    // going from 21 to 20 runs exactly one frame. Nothing happens if the countdown is already at
    // or below downTo, and the ship is not destroyed here, even at 1.
    while (ship->deathCountdown > downTo) {
      --ship->deathCountdown;
      UpdateShipExplosion(ship);
    }
  }
};

TEST_F(ShipDeath, KillingStartsTheCountdownOnceAndTheFirstKillerCounts) {
  ShipRecord* player = MakeShip(hull);
  AddPerson(player, 70);
  gPlayerState.playerShip = player;
  // Thrust and controller start out set, so the zero and kControllerNone checked after the kill
  // can only come from KillShip.
  player->thrustActive = -1;
  player->controller = kControllerPlayer;
  ShipRecord* first = MakeShip(hull, 5.0f, 0.0f);
  AddPerson(first, 71);
  std::strcpy(first->name, "First");
  ShipRecord* second = MakeShip(hull, -5.0f, 0.0f);
  std::strcpy(second->name, "Second");

  KillShip(player, first, kNoFineDue);
  EXPECT_EQ(player->deathCountdown, kDeathCountdownStart);
  EXPECT_EQ(player->flightMode, kFlightDying);
  EXPECT_EQ(player->controller, kControllerNone);
  EXPECT_EQ(player->thrustActive, 0);
  EXPECT_EQ(gGameOverTimer, kGameOverCountdown);
  // Cause 4 goes with a named killer; the same death with a null killer is recorded as cause 2.
  // The killer's pilot seed comes from the person put aboard, here 71.
  EXPECT_EQ(gLastGrave.cause, 4u);
  EXPECT_STREQ(gLastGrave.killerName, "First");
  EXPECT_EQ(gLastGrave.killerPilotSeed, 71u);

  // Both counters are moved to part-way values, so a second kill that restarted the death or the
  // game-over timer would overwrite them and show up.
  player->deathCountdown = 33;
  gGameOverTimer = 7;
  KillShip(player, second, kNoFineDue);
  EXPECT_EQ(player->deathCountdown, 33);
  EXPECT_EQ(gGameOverTimer, 7u);
  EXPECT_STREQ(gLastGrave.killerName, "First");
}

TEST_F(ShipDeath, ThePlayerDestroyedWithoutAKillerEndsWithCauseTwo) {
  ShipRecord* player = MakeShip(hull);
  gPlayerState.playerShip = player;
  KillShip(player, nullptr, kNoFineDue);
  EXPECT_EQ(gLastGrave.cause, 2u);
  EXPECT_EQ(gLastGrave.killerName[0], 0);
  // Another ship's death ends nothing.
  gGameOverTimer = 0;
  // The player is the killer here, not the victim: the timer reacts only to the loss of
  // gPlayerState.playerShip.
  KillShip(MakeShip(hull, 4.0f, 4.0f), player, kNoFineDue);
  EXPECT_EQ(gGameOverTimer, 0u);
}

TEST_F(ShipDeath, MurderIsFinedOnlyWherePoliceAreAndNeverWrapsTheFinePoints) {
  struct Case {
    int32_t victimFine;
    uint16_t police;
    uint16_t before, after;
  };
  // Murder adds 100 points when police are present and the victim's fine is exactly 0; a victim
  // with a fine of 5, or one passed as kNoFineDue, costs nothing. The sum stops at the 16-bit
  // limit: 65435 + 100 just reaches 65535, while 65500 + 100 = 65600 would wrap to 64 and is held
  // at 65535.
  const Case cases[] = {
      {0, 1, 0, 100},          {0, 0, 0, 0},           {kNoFineDue, 1, 0, 0},
      {5, 1, 0, 0},            {0, 1, 65435, 65535},   {0, 1, 65500, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.victimFine << " " << c.police << " " << c.before);
    gPoliceArrived = c.police;
    ShipRecord* killer = MakeShip(hull, 5.0f, 5.0f);
    CrewMember* captain = AddPerson(killer, 80, kCrewOnDuty, c.before);
    KillShip(MakeShip(hull), killer, c.victimFine);
    EXPECT_EQ(captain->finePoints, c.after);
  }
  // A killer without a captain is fined nothing, and nothing breaks.
  gPoliceArrived = 1;
  ShipRecord* drone = MakeShip(hull, 9.0f, 9.0f);
  KillShip(MakeShip(hull), drone, 0);
}

TEST_F(ShipDeath, TheSoundCrewBailsOutAndTheWoundedDieWithTheShip) {
  ASSERT_NE(ShipHull(1), nullptr);
  ShipRecord* ship = MakeShip(ShipHull(1));
  ship->hull->crewBailsOut = -1;
  CrewMember* captain = AddPerson(ship, 90);
  // The last argument makes the gunner wounded, the one difference that keeps a crew member on
  // duty aboard.
  CrewMember* gunner = AddPerson(ship, 91, kCrewOnDuty, 0, true);
  CrewMember* passenger = AddPerson(ship, 92, kCrewPassenger);
  KillShip(ship, nullptr, kNoFineDue);
  EXPECT_EQ(CountRole(kRoleLifePod), 2);
  EXPECT_FALSE(Aboard(ship, captain));
  EXPECT_FALSE(Aboard(ship, passenger));
  EXPECT_TRUE(Aboard(ship, gunner));
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s->role == kRoleLifePod) {
      // Two people leave in two pods, so each pod carries one person, who is both the head of its
      // crew list and its captain.
      EXPECT_EQ(s->captain, s->crew);
      EXPECT_TRUE(s->crew == captain || s->crew == passenger);
    }
  EXPECT_EQ(ship->controller, kControllerNone);
}

TEST_F(ShipDeath, APilotWhoBailsOutFliesOnAndTheWreckStaysUncontrolled) {
  HullDef* h = ShipHull(1);
  h->crewBailsOut = -1;
  ShipRecord* ship = MakeShip(h);
  gPlayerState.playerShip = ship;
  gPlayerState.hudActive = 1;
  CrewMember* pilot = AddPerson(ship, 100);
  pilot->flags |= kCrewIsPlayer;
  // With the pilot gone the wounded member becomes captain, which could give the wreck a working
  // controller again. The kControllerNone check below guards against that.
  CrewMember* hurt = AddPerson(ship, 101, kCrewOnDuty, 0, true);   // takes the helm, stays aboard
  KillShip(ship, nullptr, kNoFineDue);
  // The player follows the crew member flagged kCrewIsPlayer, so playerShip now points at the pod.
  // The wreck's death is then no longer the player's, and the game-over timer stays at 0.
  ShipRecord* pod = gPlayerState.playerShip;
  ASSERT_NE(pod, ship);
  EXPECT_EQ(pod->role, kRoleLifePod);
  EXPECT_EQ(pod->captain, pilot);
  EXPECT_EQ(pod->controller, kControllerPlayer);
  EXPECT_EQ(gGameOverTimer, 0u);
  EXPECT_EQ(ship->captain, hurt);
  EXPECT_EQ(ship->controller, kControllerNone);
  EXPECT_EQ(ship->deathCountdown, kDeathCountdownStart);
}

TEST_F(ShipDeath, TheExplosionSparksReleasesTheHangarAndDropsTheCargo) {
  // The hull needs two hangar places and at least 30 of size beyond its own tonnage, to leave room
  // for the cargo and the generator loaded below.
  HullDef* carrierHull = FindHull([](const HullDef* h) { return h->hangarCapacity >= 2 && h->size - h->hullTonnage >= 30; });
  ASSERT_NE(carrierHull, nullptr);
  carrierHull->releasesHangar = -1;
  carrierHull->dropsCargo = -1;
  ShipRecord* carrier = MakeShip(carrierHull, 3.0f, -2.0f);
  ShipRecord* craftA = CreateHangarCraft(carrier, hull, 0, 0);
  ShipRecord* craftB = CreateHangarCraft(carrier, hull, 0, 0);
  ASSERT_NE(craftB, nullptr);
  for (uint32_t k = 0; k < 3; ++k) ASSERT_NE(AddItemUnit(carrier, Commodity(k)), nullptr);
  // A second unit of a commodity already aboard: four units in three kinds must still give three
  // pods, so pods are counted by kind and not by unit.
  AddItemUnit(carrier, Commodity(0));
  ASSERT_NE(AddItemUnit(carrier, ItemOfType(kItemGenerator)), nullptr);
  carrier->traffic = &gTraffic[5];
  gTraffic[5] = TrafficRecord{};
  gTraffic[5].kind = kRoleTrader;
  gTraffic[5].seed = 77;
  gTraffic[5].bounty = 40;
  // One record targets the traffic entry about to be regenerated and the other its neighbour, so
  // clearing too many references fails as surely as clearing too few.
  gTraffic[9].target = &gTraffic[5];
  gTraffic[10].target = &gTraffic[6];
  gTrafficSeedCounter = 5000;
  ShipRecord* hunter = MakeShip(hull, -8.0f, 0.0f);
  hunter->targets[0] = carrier;
  ShotRecord* shot = AddShot(carrier, hunter);

  KillShip(carrier, nullptr, kNoFineDue);
  RunExplosion(carrier, 39);
  EXPECT_EQ(carrier->hangar, nullptr);
  EXPECT_TRUE(InShipList(craftA));
  EXPECT_TRUE(InShipList(craftB));
  EXPECT_EQ(craftA->aiState, kAiEvade);
  // The released craft still targets its carrier at this point. That reference must be gone once
  // the carrier is lost at frame 20.
  EXPECT_EQ(craftA->targets[0], carrier);

  RunExplosion(carrier, 21);
  // Frames 39 down to 21 are 19 steps, matching one explosion sprite for each. Debris, pods and
  // sound all wait for the next frame.
  EXPECT_EQ(CountSpritesOf(carrierHull->explosionModel), 19);
  EXPECT_EQ(CountSpritesOf(carrierHull->debrisModel), 0);
  EXPECT_EQ(CountRole(kRoleCargoPod), 0);
  EXPECT_EQ(gExplosionSoundToggle, 0u);

  RunExplosion(carrier, 20);   // the ship is lost
  EXPECT_EQ(CountSpritesOf(carrierHull->debrisModel), 1);
  EXPECT_EQ(gExplosionSoundToggle, 1u);
  EXPECT_EQ(CountRole(kRoleCargoPod), 3);
  for (const ItemStack* s = carrier->items; s; s = s->next) EXPECT_NE(s->item->type, kItemCommodity);
  // The regenerated record takes its seed from gTrafficSeedCounter and keeps its kind, while its
  // bounty is cleared.
  EXPECT_EQ(gTraffic[5].seed, 5000u);
  EXPECT_EQ(gTraffic[5].kind, uint32_t{kRoleTrader});
  EXPECT_EQ(gTraffic[5].bounty, 0);
  EXPECT_EQ(gTraffic[9].target, nullptr);
  EXPECT_EQ(gTraffic[10].target, &gTraffic[6]);
  EXPECT_EQ(carrier->traffic, nullptr);
  EXPECT_EQ(hunter->targets[0], nullptr);
  EXPECT_EQ(craftA->targets[0], nullptr);
  EXPECT_EQ(shot->firer, nullptr);
  ASSERT_NE(carrier->body, nullptr);   // kept, fading, for the debris
  EXPECT_FLOAT_EQ(carrier->body->fadeRate, -0.05f);

  RunExplosion(carrier, 1);
  // Debris starts on frame 20 itself and runs to frame 1, one piece a frame, hence 20. The sound
  // belongs to frame 20 alone, so its toggle stays at 1.
  EXPECT_EQ(CountSpritesOf(carrierHull->debrisModel), 20);
  EXPECT_EQ(gExplosionSoundToggle, 1u);
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) {
    if (s->model != carrierHull->debrisModel) continue;
    EXPECT_FLOAT_EQ(s->fadeRate, -0.01f);
    // The direction of a piece is free, but its speed is always the hull's debrisSpeed, so only
    // the length of the velocity is compared.
    EXPECT_NEAR(std::hypot(s->vx, s->vy), carrierHull->debrisSpeed, 1e-5f);
  }
  DestroyShip(carrier);
  EXPECT_FALSE(InShipList(carrier));
}

TEST_F(ShipDeath, WithoutTheHullsFlagsNothingIsDroppedOrReleased) {
  HullDef* carrierHull = FindHull([](const HullDef* h) { return h->hangarCapacity >= 1 && h->size - h->hullTonnage >= 30; });
  ASSERT_NE(carrierHull, nullptr);
  carrierHull->releasesHangar = 0;
  carrierHull->dropsCargo = 0;
  ShipRecord* carrier = MakeShip(carrierHull);
  CreateHangarCraft(carrier, hull, 0, 0);
  AddItemUnit(carrier, Commodity(0));
  KillShip(carrier, nullptr, kNoFineDue);
  // Stopping at 19 goes one step past frame 20, where cargo would have been dropped, and well past
  // the hangar's release.
  RunExplosion(carrier, 19);
  EXPECT_NE(carrier->hangar, nullptr);
  EXPECT_EQ(CountRole(kRoleCargoPod), 0);
  // Craft still in a hangar are not in gShipList, so the carrier is the only ship counted.
  EXPECT_EQ(CountShips(gShipList), 1u);
}

TEST_F(ShipDeath, ConsecutiveExplosionsAlternateTheirSound) {
  for (int i = 0; i < 3; ++i) {
    ShipRecord* s = MakeShip(hull, static_cast<float>(i) * 10.0f, 0.0f);
    KillShip(s, nullptr, kNoFineDue);
    RunExplosion(s, 20);
    // The toggle is a running count, going 1, 2, 3 over three deaths, and not a flag that flips
    // between 0 and 1.
    EXPECT_EQ(gExplosionSoundToggle, static_cast<uint32_t>(i + 1));
  }
}

TEST_F(ShipDeath, EachDetachHasItsOwnWayOutAndClearsEveryReference) {
  HullDef* sirenHull = FindHull([](const HullDef* h) { return h->sirenCount > 0; });
  ASSERT_NE(sirenHull, nullptr);
  struct Case {
    void (*detach)(ShipRecord*);
    float bodyAlpha, bodyFade, turretFade, sirenFade, flashFade;
    bool hitFlash;
  };
  const Case cases[] = {
      {DetachShipFadingOut, 1.0f, -0.05f, -0.5f, -0.25f, -0.2f, false},
      {DetachShipAtOnce, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, false},
      {DetachShipAbsorbed, 1.0f, -0.5f, -0.5f, -0.5f, -0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyFade);
    ShipRecord* ship = MakeShip(sirenHull, 4.0f, 6.0f);
    ship->shieldFlash = AddSprite(sirenHull->shieldModel, 1);
    ASSERT_NE(ship->shieldFlash, nullptr);
    ship->shieldFlash->alpha = 0.5f;
    // The sprite pointers are saved first because the detach clears the ship's own handles. The
    // nodes can still be read afterwards, as no sprite step runs in between.
    SpriteNode* body = ship->body;
    SpriteNode* siren = ship->sirenLights[0];
    SpriteNode* turret = ship->turretSprites[0];
    SpriteNode* flash = ship->shieldFlash;
    ASSERT_NE(siren, nullptr);
    ShipRecord* hunter = MakeShip(hull, -8.0f, 0.0f);
    hunter->targets[0] = ship;
    ShotRecord* shot = AddShot(hunter, ship);
    ship->thrustActive = -1;
    // Sprites of this model may be left from an earlier pass, so the count is compared with its
    // value before the detach. Only the absorbed case adds one.
    const int hits = CountSpritesOf(&gEngine.models[62]);

    c.detach(ship);
    EXPECT_FLOAT_EQ(body->alpha, c.bodyAlpha);
    EXPECT_FLOAT_EQ(body->fadeRate, c.bodyFade);
    EXPECT_FLOAT_EQ(siren->fadeRate, c.sirenFade);
    if (turret) {
      EXPECT_FLOAT_EQ(turret->fadeRate, c.turretFade);
    }
    EXPECT_FLOAT_EQ(flash->fadeRate, c.flashFade);
    EXPECT_EQ(CountSpritesOf(&gEngine.models[62]), hits + (c.hitFlash ? 1 : 0));
    EXPECT_EQ(ship->shieldFlash, nullptr);
    // A dying ship differs: at frame 20 it keeps its body handle, because later debris frames
    // still use it.
    EXPECT_EQ(ship->body, nullptr);   // not dying: no handle outlives its sprite
    EXPECT_EQ(ship->sirenLights[0], nullptr);
    EXPECT_EQ(ship->thrustActive, 0);
    EXPECT_EQ(hunter->targets[0], nullptr);
    EXPECT_EQ(shot->target, nullptr);
    EXPECT_TRUE(InShipList(ship));   // the record is the caller's
    DestroyShip(ship);
  }
}

// A ship stopped while thrusting (killed, its systems knocked out) leaves its flame to fade out
// and be recycled by the sprite step: it must let go of the handle, or the end of its death
// would vanish whatever sprite took the node meanwhile. Detached at once, the flame still goes
// at once.
TEST_F(ShipDeath, AStoppedShipLetsGoOfItsFadingFlame) {
  struct Stop {
    const char* what;
    void (*stop)(ShipRecord*);
  };
  const Stop stops[] = {
      {"killed", [](ShipRecord* s) { KillShip(s, nullptr, kNoFineDue); }},
      {"its systems stopped", StopShipSystems},
  };
  for (const Stop& c : stops) {
    SCOPED_TRACE(c.what);
    ShipRecord* ship = MakeShip(hull, 3.0f, 0.0f);
    SpriteNode* flame = AddSprite(&gEngine.models[62], 1);
    ASSERT_NE(flame, nullptr);
    ship->thrustFlame = flame;
    ship->thrustActive = -1;
    c.stop(ship);
    EXPECT_EQ(ship->thrustFlame, nullptr);
    EXPECT_FLOAT_EQ(flame->fadeRate, -0.1f);
    EXPECT_EQ(ship->thrustActive, 0);
    // The node recycled and handed to another sprite; the ship's way out must not touch it.
    flame->alpha = 1.0f;
    // These values stand for the node's new owner. If the ship still held the handle, the detach
    // would change the alpha or the fade rate.
    flame->fadeRate = 0.0f;
    DetachShipFadingOut(ship);
    EXPECT_FLOAT_EQ(flame->alpha, 1.0f);
    EXPECT_FLOAT_EQ(flame->fadeRate, 0.0f);
    DestroyShip(ship);
  }
  // This ship is never stopped first, so it still owns its flame when detached, and the flame's
  // alpha must drop to 0 in the same call.
  ShipRecord* ship = MakeShip(hull, 3.0f, 0.0f);
  SpriteNode* flame = AddSprite(&gEngine.models[62], 1);
  ASSERT_NE(flame, nullptr);
  ship->thrustFlame = flame;
  ship->thrustActive = -1;
  DetachShipAtOnce(ship);
  EXPECT_FLOAT_EQ(flame->alpha, 0.0f);
  EXPECT_EQ(ship->thrustFlame, nullptr);
  DestroyShip(ship);
}

TEST_F(ShipDeath, ThePlayersShipDetachedStaysThePlayersWithoutItsHud) {
  ShipRecord* ship = MakeShip(hull);
  gPlayerState.playerShip = ship;
  gPlayerState.hudActive = 1;
  ShipRecord* station = MakeShip(hull, 20.0f, 0.0f);
  // Docking is linked both ways, from the station's slot to the ship and from the ship to its
  // station. Both ends must be cut, or one would keep pointing at a ship that has left.
  station->portOccupants[1] = ship;
  ship->portStation = station;
  DetachShipAtOnce(ship);
  // The detach clears references held by other ships and shots, but not the player's own pointer;
  // only the HUD is switched off.
  EXPECT_EQ(gPlayerState.playerShip, ship);
  EXPECT_EQ(gPlayerState.hudActive, 0u);
  EXPECT_EQ(station->portOccupants[1], nullptr);
  EXPECT_EQ(ship->portStation, nullptr);
}

}  // namespace
