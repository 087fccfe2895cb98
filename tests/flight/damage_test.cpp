// Hits on shields and each armour quadrant, equipment damage, stun hits and the crew's losses.
#include "flight/combat/damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/engine_record.h"
#include "flight/combat/escape.h"
#include "flight/combat/ship_collisions.h"
#include "flight/combat_fixture.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/person_names.h"

namespace {

// Gives each test one ship on the hull from ShipHull(). A ship fresh from MakeShip has neither
// shield nor armour, and the casualty tests below build on that: a hit of 60 on such a ship
// overflows by the full 60.
class Damage : public CombatTest {
 protected:
  HullDef* hull = nullptr;
  ShipRecord* ship = nullptr;

  void SetUp() override {
    CombatTest::SetUp();
    hull = ShipHull();
    ASSERT_NE(hull, nullptr);
    ship = MakeShip(hull);
  }
  void SetArmour(int32_t each) {
    for (int32_t& a : ship->armour) a = each;
  }
  // Needed before the hit in tests that read the message line, the alert or the earnings. Credits
  // need no such call: a bounty goes to the ship passed as the attacker.
  void MakePlayer(ShipRecord* s) {
    gPlayerState.playerShip = s;
    gPlayerState.hudActive = 1;
  }
  // A seed for the casualty draws over the on-duty people (n, pick) in order.
  void SeedDraws(std::initializer_list<std::pair<uint32_t, uint32_t>> draws) { gRandState = SeedForDraws(draws); }
};

TEST_F(Damage, TheShieldTakesTheHitFirstAndShowsWhatIsLeft) {
  struct Case {
    int32_t shield, damage;
    int32_t shieldAfter, frontAfter;
    float flashAlpha;   // < 0: no flash
  };
  // The shield absorbs what it can and the rest reaches the front armour: shield 10 against damage
  // 11 lets 1 through, so 50 becomes 49. The flash alpha follows the shield left, 0.1 + left / 99
  // x 0.9, held at 1: 30 left gives about 0.373, while 130 left would give about 1.28.
  const Case cases[] = {
      {10, 10, 0, 50, -1.0f},   // emptied exactly: nothing reaches the hull
      {10, 11, 0, 49, -1.0f},   // one point through
      {50, 20, 30, 50, 0.1f + 30 * 0.01010101f * 0.9f},
      {150, 20, 130, 50, 1.0f},
      {40, 0, 40, 50, 0.1f + 40 * 0.01010101f * 0.9f},   // a gentle collision refreshes the flash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shield * 1000 + c.damage);
    ship->shield = c.shield;
    SetArmour(50);
    ship->shieldFlash = nullptr;
    // The pair 0, 1 points from the ship to where the hit came from, at heading 0 the nose, so
    // armour[0] pays. After it come the damage, the stun flag (0 here, -1 in the stun tests) and
    // the attacker, who may be null.
    ApplyDamage(ship, 0.0f, 1.0f, c.damage, 0, nullptr);
    EXPECT_EQ(ship->shield, c.shieldAfter);
    EXPECT_EQ(ship->armour[0], c.frontAfter);
    if (c.flashAlpha < 0) {
      EXPECT_EQ(ship->shieldFlash, nullptr);
    } else {
      ASSERT_NE(ship->shieldFlash, nullptr);
      EXPECT_EQ(ship->shieldFlash->model, hull->shieldModel);
      EXPECT_FLOAT_EQ(ship->shieldFlash->alpha, c.flashAlpha);
      EXPECT_EQ(ship->shieldFlash->x, ship->body->x);
    }
  }
}

TEST_F(Damage, TheSideThatWasHitTakesTheDamage) {
  // At heading 0 the nose points along +y, so for a unit direction dy is the cosine of the angle
  // off the nose. edge is the cosine of 45 degrees and across completes it to length 1, which puts
  // the hit right on the line between two quadrants.
  const float edge = 0.70710677f;
  const float across = std::sqrt(1.0f - edge * edge);
  struct Case {
    uint16_t heading;
    float dx, dy;
    uint32_t quadrant;
  };
  // Headings count 65536 to the full turn: at 16384 the nose lies along -x, and a hit from +y
  // lands on the right side. A zero or NaN direction has no usable angle and must still give a
  // valid armour index.
  const Case cases[] = {
      {0, 0.0f, 1.0f, kQuadrantFront},     {0, 0.0f, -1.0f, kQuadrantRear},
      {0, 1.0f, 0.0f, kQuadrantRight},     {0, -1.0f, 0.0f, kQuadrantLeft},
      {0, across, edge, kQuadrantFront},   // exactly on the boundary: front
      {0, across, -edge, kQuadrantRear},   // and rear
      {16384, -1.0f, 0.0f, kQuadrantFront},   // nose turned a quarter to the left
      {16384, 0.0f, 1.0f, kQuadrantRight},
      {0, 0.0f, 0.0f, kQuadrantFront},     // no direction at all
      {0, std::numeric_limits<float>::quiet_NaN(), 0.0f, kQuadrantFront},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " " << c.dx << "," << c.dy);
    SetShipPose(ship, 0.0f, 0.0f, c.heading);
    EXPECT_EQ(HitQuadrant(ship, c.dx, c.dy), c.quadrant);
    // Refilled for each case, so just one quadrant may show 1000 - 30 = 970. HitQuadrant and
    // ApplyDamage must agree on which.
    SetArmour(1000);
    ApplyDamage(ship, c.dx, c.dy, 30, 0, nullptr);
    for (uint32_t q = 0; q < 4; ++q) EXPECT_EQ(ship->armour[q], q == c.quadrant ? 970 : 1000) << q;
  }
}

TEST_F(Damage, AHullHitSoundsSparksAndMarksTheArmour) {
  AddItemUnit(ship, ItemOfType(kItemArmour));
  ASSERT_NE(ship->armourSlot, nullptr);
  SetArmour(1000);
  const int before = CountSpritesOf(&gEngine.models[62]);
  ApplyDamage(ship, 1.0f, 0.0f, 5, 0, nullptr);
  EXPECT_EQ(CountSpritesOf(&gEngine.models[62]), before + 1);
  EXPECT_TRUE(ship->armourSlot->flags & kStackDamaged);
  // The spark sits on the hull where it was hit.
  for (SpriteNode* s = gEngine.mainSprites; s; s = s->next)
    if (s->model == &gEngine.models[62]) {
      // The place is the ship's centre plus the hit direction times the hull radius: from (0, 0)
      // with direction (1, 0) that is (radius, 0).
      EXPECT_FLOAT_EQ(s->x, hull->radius);
      EXPECT_FLOAT_EQ(s->y, 0.0f);
      EXPECT_FLOAT_EQ(s->fadeRate, -0.1f);
    }
}

TEST_F(Damage, AQuadrantAboutToBreakWarnsThePlayerAndCertainlyDamagesSomething) {
  MakePlayer(ship);
  ItemStack* radar = AddItemUnit(ship, ItemOfType(kItemRadar));
  ASSERT_NE(radar, nullptr);
  ASSERT_GT(ship->scanRangeSq, 36.0f);
  // 5 points against 5 leave exactly 0: nothing reaches the crew, but item damage is certain. The
  // draw runs below armour left + 1, here below 1, so it can only be 0, and the radar is the one
  // item aboard to be picked.
  SetArmour(5);
  ApplyDamage(ship, 0.0f, 1.0f, 5, 0, nullptr);
  EXPECT_EQ(ship->armour[0], 0);
  EXPECT_EQ(gPlayerState.alertTimer, 500u);
  EXPECT_EQ(gPlayerState.alertRed, 0u);
  EXPECT_TRUE(radar->flags & kStackDamaged);
  EXPECT_EQ(ship->scanRangeSq, 36.0f);
  EXPECT_EQ(Message(), std::string(TextLine(&gTextBank, radar->item->textLine + 1)) + " " + CrewLine(9));
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  // Armour to spare: no alert.
  gPlayerState.alertTimer = 0;
  SetArmour(50);
  ApplyDamage(ship, 0.0f, 1.0f, 5, 0, nullptr);
  EXPECT_EQ(gPlayerState.alertTimer, 0u);
}

TEST_F(Damage, ADamagedGeneratorCutsTheEnergyAndStopsTheSystems) {
  ItemStack* generator = AddItemUnit(ship, ItemOfType(kItemGenerator));
  ASSERT_EQ(ship->generatorSlot, generator);
  ship->energy = 80;
  ship->thrustActive = -1;
  ship->fireActive = -1;
  ship->thrustInput = -1;
  SetArmour(7);
  // The scratch text is emptied first, so a first character of 0 after the hit shows that no
  // message was written. MakePlayer is not called here, which makes this another pilot's ship.
  ResetScratch(&gTextBank);
  ApplyDamage(ship, 0.0f, 1.0f, 7, 0, nullptr);
  EXPECT_TRUE(generator->flags & kStackDamaged);
  EXPECT_EQ(ship->energy, 0);
  EXPECT_EQ(ship->thrustActive, 0);
  EXPECT_EQ(ship->fireActive, 0);
  EXPECT_EQ(ship->thrustInput, -1);   // the inputs stay
  EXPECT_EQ(gTextBank.scratch[0], 0);  // not the player's: no message
}

// A scrape against a station's hull is a hit like a shot's: the player's ship nosing into the
// rim loses front armour, and what the hit breaks (here the generator, the one thing aboard)
// is told on the message line, the yellow alert raised before the quadrant goes.
TEST_F(Damage, AScrapeOnAStationsHullTellsThePlayerWhatItBroke) {
  HullDef* stationHull = FindHull([](const HullDef* h) { return h->portCount > 0 && h->radius >= 3.0f; });
  ASSERT_NE(stationHull, nullptr);
  ShipRecord* station = MakeShip(stationHull, 0.0f, 0.0f, 0);
  station->role = kRoleTradeStation;
  for (int32_t& a : station->armour) a = 100000;
  // The ship just inside the rim north of the station, nose down into it, moving in.
  const float reach = std::sqrt(stationHull->radiusSq + hull->radiusSq);
  // reach is the root of the two squared radii added, and 0.01 less puts the ship just in contact.
  // Heading 32768 is half a turn, nose along -y towards the station, so the front takes the hit.
  SetShipPose(ship, 0.0f, reach - 0.01f, 32768);
  ship->body->vy = -0.02f;
  ItemStack* generator = AddItemUnit(ship, ItemOfType(kItemGenerator));
  ship->energy = 80;
  MakePlayer(ship);
  SetArmour(1);   // the hit leaves the front at 0 or breaks it: at 0 something certainly breaks
  // Sized to what a closing speed of 0.02 should cost, 0.02 x hull size x 8 cut to a whole number:
  // size 100 gives 16. On a very small hull the cut reaches 0 (size 6 gives 0.96), which the next
  // check rules out.
  ship->armour[0] = static_cast<int32_t>(0.02f * static_cast<float>(hull->size) * 8.0f);
  ASSERT_GT(ship->armour[0], 0);
  ResetScratch(&gTextBank);
  ResolveShipCollisions();
  EXPECT_EQ(ship->armour[0], 0);
  EXPECT_TRUE(generator->flags & kStackDamaged);
  EXPECT_EQ(ship->energy, 0);
  EXPECT_EQ(Message(), std::string(TextLine(&gTextBank, generator->item->textLine + 1)) + " " + CrewLine(9));
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  EXPECT_EQ(gPlayerState.alertTimer, 500u);
}

// The one item aboard is already damaged, so although 3 against 3 leaves the rear at 0 and makes
// item damage certain, there is nothing left to pick.
TEST_F(Damage, WithEverythingAlreadyDamagedTheArmourHitHurtsNothingElse) {
  ItemStack* cargo = AddItemUnit(ship, Commodity(0));
  cargo->flags |= kStackDamaged;
  ship->energy = 80;
  SetArmour(3);
  ApplyDamage(ship, 0.0f, -1.0f, 3, 0, nullptr);
  EXPECT_EQ(ship->armour[2], 0);
  EXPECT_EQ(ship->energy, 80);
}

TEST_F(Damage, ArmourLeftMakesItemDamageTheRarer) {
  // One draw below armour-left + 1 decides; with 9 left a draw of 0 damages, any other spares.
  ItemStack* cargo = AddItemUnit(ship, Commodity(0));
  for (uint32_t pick : {0u, 4u}) {
    // Pick 0 damages the cargo, and the mark would still be there in the round with pick 4 if it
    // were not cleared.
    cargo->flags = 0;
    SetArmour(10);
    gRandState = SeedForDraws({{10, pick}});
    ApplyDamage(ship, 0.0f, 1.0f, 1, 0, nullptr);
    EXPECT_EQ((cargo->flags & kStackDamaged) != 0, pick == 0) << pick;
  }
}

TEST_F(Damage, AStunHitThroughTheArmourKnocksOutTheGeneratorAndSparesTheCrew) {
  ItemStack* generator = AddItemUnit(ship, ItemOfType(kItemGenerator));
  CrewMember* captain = AddPerson(ship, 11);
  ship->energy = 60;
  SetArmour(10);
  // The 90 points beyond the armour would cost casualties in an ordinary hit. With the stun flag
  // at -1 and a working generator aboard, they take out the generator instead.
  ApplyDamage(ship, 0.0f, 1.0f, 100, -1, nullptr);
  EXPECT_TRUE(generator->flags & kStackDamaged);
  EXPECT_EQ(ship->energy, 0);
  EXPECT_EQ(captain->flags, 0);
  EXPECT_EQ(ship->armour[0], 0);
  // Already knocked out: a further stun hit does nothing more.
  ship->energy = 5;
  ApplyDamage(ship, 0.0f, 1.0f, 100, -1, nullptr);
  EXPECT_EQ(ship->energy, 5);
  EXPECT_EQ(captain->flags, 0);
  EXPECT_EQ(ship->deathCountdown, 0);
}

TEST_F(Damage, AStunHitOnAShipWithoutGeneratorHurtsTheCrew) {
  CrewMember* captain = AddPerson(ship, 11);
  SetArmour(0);
  ApplyDamage(ship, 0.0f, 1.0f, 10, -1, nullptr);
  EXPECT_TRUE(captain->flags & kCrewWounded);
}

TEST_F(Damage, ABreachWithNobodyOnDutyKillsTheShip) {
  // A passenger is aboard but not on duty, so he neither counts as a casualty to draw nor keeps
  // the ship alive: both rounds end the same way.
  for (bool withPassenger : {false, true}) {
    ShipRecord* s = MakeShip(hull);
    if (withPassenger) AddPerson(s, 5, kCrewPassenger);
    ApplyDamage(s, 0.0f, 1.0f, 1, 0, nullptr);
    EXPECT_EQ(s->deathCountdown, kDeathCountdownStart) << withPassenger;
    EXPECT_EQ(s->flightMode, kFlightDying);
  }
}

TEST_F(Damage, EachTwentyFivePointsBeyondTheArmourCostsACasualty) {
  // Overflow 60 on two unwounded people: three draws (60, 35, 10). The gunner drawn twice is
  // wounded and then killed; the last draw, over the captain alone, wounds him.
  ShipRecord* s = MakeShip(ShipHull(1));
  // Order matters: the draws pick by position among the people on duty, so the captain, added
  // first, is 0 and the gunner is 1.
  CrewMember* captain = AddPerson(s, 20);
  CrewMember* gunner = AddPerson(s, 21);
  ASSERT_EQ(s->gunners[0], gunner);
  s->turretFireInput[0] = -1;
  const int32_t berths = s->freeBerths;
  gRandState = SeedForDraws({{2, 1}, {2, 1}, {1, 0}});
  ApplyDamage(s, 0.0f, 1.0f, 60, 0, nullptr);
  EXPECT_FALSE(Aboard(s, gunner));
  EXPECT_EQ(s->gunners[0], nullptr);
  EXPECT_EQ(s->turretFireInput[0], 0);
  EXPECT_EQ(s->freeBerths, berths + 1);
  EXPECT_EQ(s->captain, captain);
  EXPECT_TRUE(captain->flags & kCrewWounded);
  EXPECT_EQ(s->deathCountdown, 0);
}

TEST_F(Damage, AWoundedGunnerLeavesTheTurretAWoundedCaptainKeepsTheSeat) {
  ShipRecord* s = MakeShip(ShipHull(1));
  CrewMember* captain = AddPerson(s, 20);
  CrewMember* gunner = AddPerson(s, 21);
  s->turretFireInput[0] = -1;
  // Overflow 30 makes two draws, at 30 and at 5. Both are over two people, because a wounded
  // gunner gives up the turret but still counts among those on duty.
  gRandState = SeedForDraws({{2, 1}, {2, 0}});
  ApplyDamage(s, 0.0f, 1.0f, 30, 0, nullptr);
  EXPECT_TRUE(gunner->flags & kCrewWounded);
  EXPECT_EQ(s->gunners[0], nullptr);
  EXPECT_EQ(s->turretFireInput[0], 0);
  EXPECT_TRUE(captain->flags & kCrewWounded);
  EXPECT_EQ(s->captain, captain);
}

TEST_F(Damage, TheCasualtiesStopWhenNobodyIsLeftOnDuty) {
  // The captain is off duty, the one person on duty dies at the first draw: the rest of the
  // overflow finds nobody to draw from and the ship, still captained, lives on.
  CrewMember* captain = AddPerson(ship, 30, kCrewOffDuty);
  ship->captain = captain;
  // The last argument adds him already wounded, so the first draw kills rather than wounds.
  CrewMember* hand = AddPerson(ship, 31, kCrewOnDuty, 0, true);
  ApplyDamage(ship, 0.0f, 1.0f, 200, 0, nullptr);
  EXPECT_FALSE(Aboard(ship, hand));
  EXPECT_EQ(ship->captain, captain);
  EXPECT_EQ(ship->deathCountdown, 0);
}

TEST_F(Damage, TheDeathOfAWoundedCaptainKillsTheShipUnlessTheEscapePodWorks) {
  struct Case {
    int32_t percent;
    bool podDamaged;
    bool saved;
  };
  // The pod works when the percent drawn is below its reliability of 90: 89 saves, 90 does not. A
  // damaged pod fails even at 0.
  const Case cases[] = {{89, false, true}, {90, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    ShipRecord* s = MakeShip(hull);
    ItemStack* pod = AddItemUnit(s, ItemOfType(kItemEscapePod));
    ASSERT_NE(s->escapePodSlot, nullptr);
    ASSERT_EQ(pod->item->reliability, 90);
    if (c.podDamaged) pod->flags |= kStackDamaged;
    CrewMember* captain = AddPerson(s, 40, kCrewOnDuty, 7, true);
    const uint16_t percentAt = gPercentIndex;
    SetNextPercent(c.percent);
    const uint32_t shipsBefore = CountShips(gShipList);
    ApplyDamage(s, 0.0f, 1.0f, 10, 0, nullptr);
    EXPECT_EQ(s->deathCountdown, kDeathCountdownStart);
    // A damaged pod is turned down before a percent is drawn, so the index stays; otherwise
    // exactly one is used up.
    EXPECT_EQ(gPercentIndex, c.podDamaged ? percentAt : static_cast<uint16_t>(percentAt + 1));
    if (c.saved) {
      EXPECT_EQ(CountShips(gShipList), shipsBefore + 1);
      // The capsule joins the ship list as a new ship at the tail and takes the captain with it;
      // the ship he left dies all the same.
      ShipRecord* capsule = gShipList;
      while (capsule->next) capsule = capsule->next;
      EXPECT_EQ(capsule->captain, captain);
      EXPECT_EQ(s->captain, nullptr);
    } else {
      EXPECT_FALSE(Aboard(s, captain));
      EXPECT_EQ(s->captain, nullptr);
    }
  }
}

TEST_F(Damage, KillingAWantedPersonPaysTheAttacker) {
  ShipRecord* player = MakeShip(hull, 5.0f, 5.0f);
  MakePlayer(player);
  player->credits = 1000;
  gPlayerState.earnings = 70;
  struct Case {
    uint32_t seed;
    uint16_t fine;
    int32_t bounty;
  };
  // Seeds with bit 0 or 1 pay 10 a point, bit 2 alone 25, none nothing.
  const Case cases[] = {{0x101, 10, 100}, {0x102, 10, 100}, {0x104, 10, 250}, {0x108, 10, 0}, {0x101, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    ShipRecord* s = MakeShip(ShipHull(1));
    AddPerson(s, 50);
    CrewMember* gunner = AddPerson(s, c.seed, kCrewOnDuty, c.fine, true);
    ASSERT_EQ(PersonBounty(gunner), c.bounty);
    const int32_t credits = player->credits;
    const uint32_t earnings = gPlayerState.earnings;
    const std::string name = NicknameOf(gunner);
    ResetScratch(&gTextBank);
    gRandState = SeedForDraws({{2, 1}});
    ApplyDamage(s, 0.0f, 1.0f, 10, 0, player);
    EXPECT_FALSE(Aboard(s, gunner));
    EXPECT_EQ(player->credits, credits + c.bounty);
    EXPECT_EQ(gPlayerState.earnings, earnings + static_cast<uint32_t>(c.bounty));
    if (c.bounty) {
      const std::string shown = Message();
      // The message was copied out above, so the scratch can be emptied and used to format the
      // expected sum.
      ResetScratch(&gTextBank);
      AppendMoney(&gTextBank, c.bounty);
      EXPECT_EQ(shown, name + " " + CrewLine(17) + " " + gTextBank.scratch + ".");
    }
  }
}

TEST_F(Damage, KillingAMostWantedCaptainNamesHisPlace) {
  ShipRecord* player = MakeShip(hull, 5.0f, 5.0f);
  MakePlayer(player);
  ShipRecord* s = MakeShip(hull);
  s->traffic = &gTraffic[7];
  // Index 2 in the list is shown as place 3. The bounty is 150 fine points at 10 each, as seed
  // 0x201 has bit 0 set, which makes the 1,500 of the message.
  gMostWanted[2] = &gTraffic[7];
  CrewMember* captain = AddPerson(s, 0x201, kCrewOnDuty, 150, true);
  ApplyDamage(s, 0.0f, 1.0f, 10, 0, player);
  EXPECT_EQ(s->deathCountdown, kDeathCountdownStart);
  (void)captain;
  EXPECT_EQ(Message(), CrewLine(18) + " 3 " + CrewLine(17) + " $1,500.");
  EXPECT_EQ(player->credits, 1500);
}

TEST_F(Damage, ABountyNeverWrapsTheMoney) {
  ShipRecord* hunter = MakeShip(hull, 5.0f, 5.0f);
  // Only 10 below the top, while the bounty is 100 points x 10 = 1000: the credits must stop at
  // the limit rather than wrap to a negative sum. The unsigned earnings get the same test further
  // down, 5 below their top.
  hunter->credits = std::numeric_limits<int32_t>::max() - 10;
  ShipRecord* s = MakeShip(hull);
  AddPerson(s, 0x301, kCrewOnDuty, 100, true);
  ApplyDamage(s, 0.0f, 1.0f, 10, 0, hunter);
  EXPECT_EQ(hunter->credits, std::numeric_limits<int32_t>::max());

  ShipRecord* player = MakeShip(hull, -5.0f, 5.0f);
  MakePlayer(player);
  gPlayerState.earnings = std::numeric_limits<uint32_t>::max() - 5;
  ShipRecord* t = MakeShip(hull);
  AddPerson(t, 0x301, kCrewOnDuty, 100, true);
  ApplyDamage(t, 0.0f, 1.0f, 10, 0, player);
  EXPECT_EQ(gPlayerState.earnings, std::numeric_limits<uint32_t>::max());
}

TEST_F(Damage, TheMurderOfAnInnocentCaptainIsFinedWhereThePoliceAre) {
  // victim fine points 0 (innocent captain): fined; a ship that never had a captain: no fine.
  struct Case {
    bool hasCaptain;
    uint16_t policeArrived;
    uint16_t killerFine;
    uint16_t expected;
  };
  const Case cases[] = {
      {true, 1, 5, 105}, {true, 0, 5, 5}, {false, 1, 5, 5}, {true, 1, 65500, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hasCaptain << c.policeArrived << " " << c.killerFine);
    gPoliceArrived = c.policeArrived;
    ShipRecord* killer = MakeShip(hull, 5.0f, 5.0f);
    CrewMember* killerCaptain = AddPerson(killer, 60, kCrewOnDuty, c.killerFine);
    ShipRecord* s = MakeShip(ShipHull(1));
    if (c.hasCaptain) {
      AddPerson(s, 61, kCrewOnDuty, 0, true);
    } else {
      // He is not wounded beforehand, so the single draw only wounds him, yet the ship is lost
      // because nobody holds the captain's seat.
      CrewMember* hand = AddPerson(s, 62);
      s->captain = nullptr;   // nobody at the helm: only a hand on duty
      (void)hand;
    }
    ApplyDamage(s, 0.0f, 1.0f, 10, 0, killer);
    EXPECT_EQ(s->deathCountdown, kDeathCountdownStart);
    // The fine adds 100: 5 becomes 105, while 65500 would become 65600 and is held at 65535, the
    // top of the 16-bit field.
    EXPECT_EQ(killerCaptain->finePoints, c.expected);
  }
}

TEST_F(Damage, AWoundedGuardMayLetTheLastPrisonerGo) {
  // The security specialist on guard is wounded: one prisoner against the one guard count left
  // goes free as a passenger; with two prisoners nobody does.
  uint32_t guardSeed = 0, captainSeed = 0;
  // The speciality follows from the seed, so the loop looks for one seed that gives 0 and one that
  // gives something else. A seed of 0 marks not found yet, which works because the search starts
  // at 100.
  for (uint32_t seed = 100; !guardSeed || !captainSeed; ++seed) {
    CrewMember p{seed, 0, 0, 0, nullptr};
    if (CrewSpeciality(&p) == 0 && !guardSeed) guardSeed = seed;
    if (CrewSpeciality(&p) != 0 && !captainSeed) captainSeed = seed;
  }
  for (int prisoners : {1, 2}) {
    SCOPED_TRACE(prisoners);
    ShipRecord* s = MakeShip(hull, 0.0f, 0.0f);
    MakePlayer(s);
    // The captain is off duty, which leaves the guard as the one person the draw can hit, so the
    // random numbers need no seeding.
    CrewMember* captain = AddPerson(s, captainSeed, kCrewOffDuty);
    s->captain = captain;
    CrewMember* guard = AddPerson(s, guardSeed);
    ASSERT_NE(s->captain, guard);
    CrewMember* first = AddPerson(s, 900, kCrewPrisoner);
    CrewMember* last = prisoners == 2 ? AddPerson(s, 901, kCrewPrisoner) : first;
    ApplyDamage(s, 0.0f, 1.0f, 10, 0, nullptr);
    EXPECT_TRUE(guard->flags & kCrewWounded);
    EXPECT_EQ(last->state, prisoners == 1 ? kCrewPassenger : kCrewPrisoner);
    EXPECT_EQ(first->state, prisoners == 1 ? kCrewPassenger : kCrewPrisoner);
    gPlayerState.playerShip = nullptr;
  }
}

TEST_F(Damage, StopShipSystemsSwitchesOffWhatRunsAndLetsTheBeamLoad) {
  ShipRecord* s = MakeShip(ShipHull(1));
  ItemStack* beam = AddItemUnit(s, FindItem([](const ItemDef* i) { return i->type == kItemBeam && i->pullSize > 0; }));
  ASSERT_EQ(s->hooverSlot, beam);
  ShipRecord* pod = MakeShip(gCargoPodHull, 2.0f, 0.0f);
  s->targets[0] = pod;
  // A load held by the beam carries the ship's tag. Switching off gives it the next unused tag, so
  // the counter goes up by exactly one.
  pod->tag = s->tag;
  s->thrustActive = s->hooverActive = s->fireActive = -1;
  s->turretFireActive[0] = -1;
  s->turretFireInput[0] = -1;
  const uint32_t nextTag = gNextShipTag;
  StopShipSystems(s);
  EXPECT_EQ(s->thrustActive, 0);
  EXPECT_EQ(s->hooverActive, 0);
  EXPECT_EQ(s->fireActive, 0);
  EXPECT_EQ(s->turretFireActive[0], 0);
  EXPECT_EQ(s->turretFireInput[0], -1);
  EXPECT_EQ(pod->tag, nextTag);
  EXPECT_EQ(gNextShipTag, nextTag + 1);
}

}  // namespace
