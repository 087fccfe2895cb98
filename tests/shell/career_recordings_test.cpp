// The career recordings replayed with a look after every pass: that each travels the road its
// comment tells (a hash alone would pass a script that went astray as well as one that did not).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogues/item_defs.h"
#include "engine/frame.h"
#include "flight/combat/game_over.h"
#include "flight/flight_frame.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/replay.h"
#include "support/test_support.h"

namespace {

// A parse failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns
// a value. The script is returned all the same, and the caller goes on to replay it.
ReplayScript LoadRecording(const std::string& name) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ParseRecording(ReadHostFile(std::string(KELDRAVIN_RECORDINGS) + "/" + name + ".txt"), &script, &error))
      << error;
  return script;
}

// Whatever is neither goods nor mission cargo counts as equipment; a null item does not.
bool IsEquipment(const ItemDef* item) {
  return item && item->type != kItemCommodity && item->type != kItemMissionCargo;
}

// Gives one id per stack whatever its count, so a change of count alone does not alter the size
// that AfterDeliveryPass compares. A null ship gives an empty list.
std::vector<uint32_t> EquipmentIds(const ShipRecord* ship) {
  std::vector<uint32_t> ids;
  for (const ItemStack* i = ship ? ship->items : nullptr; i; i = i->next)
    if (IsEquipment(i->item)) ids.push_back(i->item->id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Adds up units, not stacks: stacks of 3 and 1 give 4. A null ship gives 0.
uint32_t MissionCargoUnits(const ShipRecord* ship) {
  uint32_t n = 0;
  for (const ItemStack* i = ship ? ship->items : nullptr; i; i = i->next)
    if (i->item && i->item->type == kItemMissionCargo) n += i->count;
  return n;
}

// What the delivery recording did, as seen between passes.
struct DeliveryRoad {
  // The first docking: the station, the equipment at the docking, and at each change of it.
  const TrafficRecord* firstStation = nullptr;
  int32_t firstSectorX = -1, firstSectorY = -1;
  std::vector<uint32_t> equipment;
  bool equipmentRemoved = false, equipmentFitted = false;
  // The mission as accepted.
  bool accepted = false;
  // Copied when the mission is first seen, because the finish is recognised by an empty mission
  // list, when there is no record left to read.
  uint32_t kind = 0;
  const TrafficRecord* destination = nullptr;
  int32_t reward = 0;
  uint32_t cargoAboard = 0;
  bool launched = false;
  // The docking at the destination and the finish there.
  bool dockedThere = false;
  int32_t destSectorX = -1, destSectorY = -1;
  int32_t creditsBefore = 0, creditsAfter = 0;
  bool finished = false;
  uint32_t cargoLeft = 0;
};

// Follows the road in stages: first docking, the stay until launch, docking at the destination,
// finish. Each stage returns before the next is looked at, so one pass closes at most one of them.
// At the destination this means the credits are noted on the docking pass and the finish on a
// later one.
bool AfterDeliveryPass(uint32_t, void* ctx) {
  DeliveryRoad& r = *static_cast<DeliveryRoad*>(ctx);
  const ShipRecord* p = gPlayerState.playerShip;
  const bool inScreens = gSystemFrameFn == &RunShipScreenFrame;
  // The station counts only while the ship screens run the frame, so a pointer held there during
  // flight is not taken for a docking.
  const ShipRecord* docked = inScreens ? gShipUi.dockedStation : nullptr;
  if (!p) return true;
  if (!r.firstStation) {
    if (docked && docked->traffic) {
      r.firstStation = docked->traffic;
      r.firstSectorX = p->sectorX;
      r.firstSectorY = p->sectorY;
      r.equipment = EquipmentIds(p);
    }
    return true;
  }
  if (!r.launched) {
    const std::vector<uint32_t> now = EquipmentIds(p);
    // Compared with the previous pass, not with the docking: going from 3 stacks to 2 and back to
    // 3 sets both flags, though the stay ends as it began. A swap within a single pass keeps the
    // size and sets neither.
    if (now.size() < r.equipment.size()) r.equipmentRemoved = true;
    if (now.size() > r.equipment.size()) r.equipmentFitted = true;
    r.equipment = now;
    if (!r.accepted && p->missions) {
      r.accepted = true;
      r.kind = p->missions->kind;
      r.destination = p->missions->destination;
      r.reward = p->missions->reward;
      r.cargoAboard = MissionCargoUnits(p);
    }
    // Tested last, so that a mission first seen on the launch pass is still recorded. One taken
    // after the launch is not.
    if (gSystemFrameFn == &RunFlightFrame) r.launched = true;
    return true;
  }
  if (!r.dockedThere) {
    if (docked && docked->traffic == r.destination) {
      r.dockedThere = true;
      r.destSectorX = p->sectorX;
      r.destSectorY = p->sectorY;
      r.creditsBefore = p->credits;
    }
    return true;
  }
  // The finish is an empty mission list while docked, so the recording must not carry a second
  // mission.
  if (!r.finished && docked && !p->missions) {
    r.finished = true;
    r.creditsAfter = p->credits;
    r.cargoLeft = MissionCargoUnits(p);
  }
  return true;
}

// The delivery's checks, shared by the two recordings that fly it.
void ExpectTheDelivery(const DeliveryRoad& road) {
  // ASSERT leaves only this function. The career test carries on with its own checks after a
  // failure here.
  ASSERT_NE(road.firstStation, nullptr) << "never docked";
  EXPECT_TRUE(road.equipmentRemoved) << "no equipment sold back";
  EXPECT_TRUE(road.equipmentFitted) << "no equipment fitted";
  ASSERT_TRUE(road.accepted) << "no mission accepted";
  EXPECT_EQ(road.kind, kMissionDeliver);
  EXPECT_EQ(road.cargoAboard, 1u) << "the delivery's cargo is not aboard";
  EXPECT_GT(road.reward, 0);
  ASSERT_TRUE(road.launched);
  ASSERT_TRUE(road.dockedThere) << "never docked at the destination";
  EXPECT_NE(road.destination, road.firstStation);
  // A difference in either coordinate makes it another sector.
  EXPECT_TRUE(road.destSectorX != road.firstSectorX || road.destSectorY != road.firstSectorY)
      << "the destination is in the sector of the start";
  ASSERT_TRUE(road.finished) << "the mission was not finished";
  // The sum must be exact: 1000 credits at the docking and a reward of 250 must give 1250. Any
  // other payment between the two passes would fail the check.
  EXPECT_EQ(road.creditsAfter, road.creditsBefore + road.reward);
  EXPECT_EQ(road.cargoLeft, 0u);
}

// Named among the recordings' own tests, so that each runs in a process of its own.
class DeliveryRecordingRoad : public testing::TestWithParam<std::string> {};

TEST_P(DeliveryRecordingRoad, IsOutfittedForAcceptedFlownToAnotherSectorAndFinished) {
  const ReplayScript script = LoadRecording(GetParam());
  DeliveryRoad road;
  ReplayHooks hooks;
  hooks.afterPass = AfterDeliveryPass;
  // The hook writes into this local through the pointer, so it has to outlive the call to Replay.
  hooks.ctx = &road;
  const ReplayResult run = Replay(script, hooks);
  ASSERT_EQ(run.error, "");
  ExpectTheDelivery(road);
}

// The recording's name serves both as file name and as test name, so it may hold only letters,
// digits and underscores, and must be unique within its suite.
std::string RoadName(const testing::TestParamInfo<std::string>& param) { return param.param; }

INSTANTIATE_TEST_SUITE_P(Recordings, DeliveryRecordingRoad, testing::Values("delivery_mission_flown"), RoadName);

// The whole career: a trade at the first station before its outfitting, the delivery, the
// career saved at its destination and quit to the title, loaded back, and the ship lost.
struct CareerRoad {
  DeliveryRoad delivery;
  // Goods and credits as of the previous pass, kept until the delivery is finished, for telling a
  // sale from a purchase.
  uint32_t units = 0;
  int32_t credits = 0;
  bool sold = false, bought = false;
  uint32_t unitsAtQuit = 0;
  int32_t creditsAtQuit = 0;
  bool titleAfterQuit = false;
  bool resumed = false, resumedAtTheDestination = false;
  uint32_t resumedUnits = 0;
  int32_t resumedCredits = 0;
  bool flightAfterLoad = false, gameOver = false, titleAfterDeath = false;
  uint32_t windowAfterDeath = 0;
};

uint32_t CommodityUnits(const ShipRecord* ship) {
  uint32_t n = 0;
  for (const ItemStack* i = ship ? ship->items : nullptr; i; i = i->next)
    if (i->item && i->item->type == kItemCommodity) n += i->count;
  return n;
}

// Hands each pass to AfterDeliveryPass until the delivery is finished, then follows the quit to
// the title, the docking after the load, the game over and the return to the title. As there, a
// stage returns before the next is tested.
bool AfterCareerPass(uint32_t pass, void* ctx) {
  CareerRoad& r = *static_cast<CareerRoad*>(ctx);
  const std::string state = FrameStateName();
  const ShipRecord* p = gPlayerState.playerShip;
  const ShipRecord* docked = gSystemFrameFn == &RunShipScreenFrame ? gShipUi.dockedStation : nullptr;
  if (!r.delivery.finished) {
    // Read before the call below, which may set the first station on this very pass; the docking
    // pass itself is then not judged as a trade.
    const bool before = r.delivery.firstStation != nullptr;
    AfterDeliveryPass(pass, &r.delivery);
    // At the first station, before the outfitting began: a unit of goods each way.
    if (before && p && !r.delivery.launched && !r.delivery.equipmentRemoved) {
      const uint32_t units = CommodityUnits(p);
      // Goods and credits must move in opposite directions within one pass: 5 units to 4 with 1000
      // credits to 1080 is a sale. A loss of goods without payment does not count.
      r.sold |= units < r.units && p->credits > r.credits;
      r.bought |= units > r.units && p->credits < r.credits;
    }
    if (p) r.units = CommodityUnits(p), r.credits = p->credits;
    return true;
  }
  if (!r.titleAfterQuit) {
    // The figures are overwritten on each pass until the title appears, so they are those of the
    // last pass before it, not of the save. The recording must therefore change neither between
    // saving and quitting.
    if (state == "title") r.titleAfterQuit = true;
    else if (p) r.unitsAtQuit = CommodityUnits(p), r.creditsAtQuit = p->credits;
    return true;
  }
  if (!r.resumed) {
    if (docked && p) {
      r.resumed = true;
      // Compared by address, so this holds only if the station's traffic record is at the same
      // address after the load.
      r.resumedAtTheDestination = docked->traffic == r.delivery.destination;
      r.resumedUnits = CommodityUnits(p);
      r.resumedCredits = p->credits;
    }
    return true;
  }
  if (!r.gameOver) {
    r.flightAfterLoad |= state == "flight";
    // The timer counts only once flight has been seen after the load, so the loss must belong to
    // the resumed career.
    r.gameOver = r.flightAfterLoad && gGameOverTimer != 0;
    return true;
  }
  if (!r.titleAfterDeath && state == "title") {
    r.titleAfterDeath = true;
    // The title comes up with the pilot's own grave page over the graveyard, so the graveyard is
    // the previous window, not the current one.
    r.windowAfterDeath = gTitleUi.previousWindow;
  }
  return true;
}

class CareerRecordingRoad : public testing::TestWithParam<std::string> {};

TEST_P(CareerRecordingRoad, TradesOutfitsDeliversSavesQuitsLoadsAndIsLost) {
  const ReplayScript script = LoadRecording(GetParam());
  CareerRoad road;
  ReplayHooks hooks;
  hooks.afterPass = AfterCareerPass;
  hooks.ctx = &road;
  const ReplayResult run = Replay(script, hooks);
  ASSERT_EQ(run.error, "");
  EXPECT_TRUE(road.sold) << "no goods sold at the first station";
  EXPECT_TRUE(road.bought) << "no goods bought at the first station";
  ExpectTheDelivery(road.delivery);
  // Fatal, because the later fields would still hold their defaults and comparing them would say
  // nothing.
  ASSERT_TRUE(road.titleAfterQuit) << "never quit to the title";
  ASSERT_TRUE(road.resumed) << "the saved career was not resumed";
  EXPECT_TRUE(road.resumedAtTheDestination);
  EXPECT_EQ(road.resumedUnits, road.unitsAtQuit);
  EXPECT_EQ(road.resumedCredits, road.creditsAtQuit);
  EXPECT_TRUE(road.flightAfterLoad);
  ASSERT_TRUE(road.gameOver) << "the ship was not lost";
  EXPECT_TRUE(road.titleAfterDeath);
  EXPECT_EQ(road.windowAfterDeath, kTitleGraveyardWindow);
}

INSTANTIATE_TEST_SUITE_P(Recordings, CareerRecordingRoad, testing::Values("career_saved_loaded_lost"), RoadName);

// The trade and crew recording: goods bought and a person hired at the first station, the ship
// flown to a station of another sector, the goods sold there.
struct TradeRoad {
  const TrafficRecord* firstStation = nullptr;
  int32_t firstSectorX = -1, firstSectorY = -1;
  std::vector<uint32_t> forHire;   // the seeds on the first station's hiring page at the docking
  uint32_t crewAtDocking = 0;
  uint32_t units = 0;
  int32_t credits = 0;
  // Running sums over all purchases at the first station; goods sold back there are not
  // subtracted.
  uint32_t unitsBought = 0;
  int32_t paid = 0;
  bool hired = false;
  uint32_t hiredSeed = 0;
  bool launched = false;
  const TrafficRecord* secondStation = nullptr;
  int32_t secondSectorX = -1, secondSectorY = -1;
  bool hiredAboardThere = false;
  uint32_t unitsSold = 0;
  int32_t earned = 0;
};

uint32_t CrewCount(const ShipRecord* ship) {
  uint32_t n = 0;
  for (const CrewMember* c = ship ? ship->crew : nullptr; c; c = c->next) ++n;
  return n;
}

// A person is recognised by seed, not by address, because hiring puts a copy aboard.
bool HasCrewSeed(const ShipRecord* ship, uint32_t seed) {
  for (const CrewMember* c = ship ? ship->crew : nullptr; c; c = c->next)
    if (c->seed == seed) return true;
  return false;
}

// Judges each pass by its difference from the one before: purchases and the hire until launch,
// then the docking at another station, then the sales there. Passes without a player ship are
// skipped and leave the stored figures alone.
bool AfterTradePass(uint32_t, void* ctx) {
  TradeRoad& r = *static_cast<TradeRoad*>(ctx);
  const ShipRecord* p = gPlayerState.playerShip;
  const ShipRecord* docked = gSystemFrameFn == &RunShipScreenFrame ? gShipUi.dockedStation : nullptr;
  if (!p) return true;
  const uint32_t units = CommodityUnits(p);
  if (!r.firstStation) {
    if (docked && docked->traffic && docked->market) {
      r.firstStation = docked->traffic;
      r.firstSectorX = p->sectorX;
      r.firstSectorY = p->sectorY;
      // The seeds are noted at the docking because a hire takes the person off the station's list.
      for (const CrewMember* c = docked->market->crewForHire; c; c = c->next) r.forHire.push_back(c->seed);
      r.crewAtDocking = CrewCount(p);
    }
  } else if (!r.launched) {
    // Going from 10 units to 13 while credits fall from 1000 to 910 adds 3 to the units and 90 to
    // the price paid.
    if (units > r.units) r.unitsBought += units - r.units, r.paid += r.credits - p->credits;
    // Exactly one more person than at the docking is required, and the seed must be from the
    // hiring page, so a newcomer from elsewhere does not count.
    if (!r.hired && CrewCount(p) == r.crewAtDocking + 1) {
      for (const CrewMember* c = p->crew; c; c = c->next)
        if (std::find(r.forHire.begin(), r.forHire.end(), c->seed) != r.forHire.end()) r.hired = true, r.hiredSeed = c->seed;
    }
    r.launched = gSystemFrameFn == &RunFlightFrame;
  } else if (!r.secondStation) {
    // Docking again at the first station does not count as arriving.
    if (docked && docked->traffic && docked->traffic != r.firstStation) {
      r.secondStation = docked->traffic;
      r.secondSectorX = p->sectorX;
      r.secondSectorY = p->sectorY;
      r.hiredAboardThere = HasCrewSeed(p, r.hiredSeed);
    }
  } else if (docked && units < r.units) {
    r.unitsSold += r.units - units;
    r.earned += p->credits - r.credits;
  }
  // Must stay after the branches: stored earlier, the figures would equal the current ones and no
  // trade would be noticed.
  r.units = units;
  r.credits = p->credits;
  return true;
}

class TradeRecordingRoad : public testing::TestWithParam<std::string> {};

TEST_P(TradeRecordingRoad, BuysHiresFliesToAnotherStationAndSells) {
  const ReplayScript script = LoadRecording(GetParam());
  TradeRoad road;
  ReplayHooks hooks;
  hooks.afterPass = AfterTradePass;
  hooks.ctx = &road;
  const ReplayResult run = Replay(script, hooks);
  ASSERT_EQ(run.error, "");
  ASSERT_NE(road.firstStation, nullptr) << "never docked";
  EXPECT_GT(road.unitsBought, 0u) << "no goods bought at the first station";
  EXPECT_GT(road.paid, 0) << "the goods cost nothing";
  EXPECT_TRUE(road.hired) << "nobody from the hiring page came aboard";
  ASSERT_TRUE(road.launched);
  ASSERT_NE(road.secondStation, nullptr) << "never docked at a second station";
  EXPECT_TRUE(road.secondSectorX != road.firstSectorX || road.secondSectorY != road.firstSectorY);
  EXPECT_TRUE(road.hiredAboardThere) << "the person hired is not aboard at the second station";
  // Any goods leaving the ship at this stage are counted, so the recording must sell exactly as
  // many units as it bought, and sell none back before the launch.
  EXPECT_EQ(road.unitsSold, road.unitsBought) << "the goods bought were not all sold";
  EXPECT_GT(road.earned, 0) << "the sale brought no credits";
}

INSTANTIATE_TEST_SUITE_P(Recordings, TradeRecordingRoad, testing::Values("trade_crew_flown"), RoadName);

}  // namespace
