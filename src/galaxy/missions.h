// Missions: the boards of offers a station makes anew at each docking, the player's accepted
// missions, how they are finished at their destination, and how events in the galaxy (a death,
// a lost station, a record lost off screen) make them fail.
#pragma once
#include <cstdint>

struct ItemDef;
struct ShipRecord;
struct StationMarket;
struct TrafficRecord;

enum MissionKind : uint32_t {
  kMissionDeliver = 1,        // carry mission cargo to the destination
  kMissionPassenger = 2,      // carry a passenger there
  kMissionFreePrisoner = 3,   // free a prisoner held by the target
  kMissionBringInPilot = 4,   // bring in the target's pilot
  kMissionKillCrew = 5,       // kill a crew member of the target
};

constexpr uint32_t kMissionTextBytes = 256;

struct MissionRecord {
  uint32_t kind;               // MissionKind
  ItemDef* cargo;              // the cargo of a delivery (kind 1)
  uint32_t subject;            // kind 1: the cargo's item id; else the seed of the person concerned
  uint32_t seed;               // the offer's own seed
  int32_t targetKilled;        // kind 5: -1 once the player has killed the person
  TrafficRecord* target;       // kinds 3-5: the record that holds the person
  TrafficRecord* destination;  // the station record where the mission is finished
  char text[kMissionTextBytes];   // kinds 3-5: the target's callsign and sector; terminated
  uint32_t targetSeed;         // kinds 3-5: the target record's seed when offered
  int32_t reward;
  MissionRecord* next;
};

// A "near" destination or target lies less than this from the station (SectorDistance units).
constexpr int32_t kMissionNearDistance = 3800;
// The most offers one board makes.
constexpr uint32_t kMissionMostOffers = 30;

// Deletes every record of the list, the last first; the head is null afterwards.
void FreeMissionList(MissionRecord** head);
void ClearMissionOffers(StationMarket* market);

// Each fills the station's board of offers (the caller has emptied it): gGenState takes the
// next gRandState value, and 0 to 30 offers are drawn on it, each of a kind of the station's
// role tried in turn until one finds a candidate.
void GenerateTradeStationMissions(ShipRecord* station);
void GeneratePoliceStationMissions(ShipRecord* station);
void GeneratePirateBaseMissions(ShipRecord* station);

// The five kinds of offer, for a station in sector (x, y); false, and m zeroed but for its next
// link, when there is no candidate. Every draw is on gGenState. For kinds 3-5, station is the
// offering station's record, which becomes the destination.
bool GenerateDeliveryMission(MissionRecord* m, int32_t x, int32_t y);
bool GeneratePassengerMission(MissionRecord* m, int32_t x, int32_t y);
bool GenerateFreePrisonerMission(MissionRecord* m, int32_t x, int32_t y, TrafficRecord* station);
bool GenerateBringInPilotMission(MissionRecord* m, int32_t x, int32_t y, TrafficRecord* station);
bool GenerateKillCrewMission(MissionRecord* m, int32_t x, int32_t y, TrafficRecord* station);

// True when the mission can be finished at this station: its destination is the station's
// record and the ship has what it asks for aboard (or, kind 5, the person is dead by its hand).
bool CheckMissionDone(const MissionRecord* m, const ShipRecord* ship, const ShipRecord* station);
// Finishes a mission of the ship's list: the cargo unit or the person leaves, the reward is
// paid, the mission (and, for a person brought out, every other mission about that person) is
// deleted. 1 when the delivered cargo was damaged and the reward was cut, else 0. Nothing, and
// 0, for a mission that is not in the ship's list.
int32_t CompleteMission(MissionRecord* m, ShipRecord* ship);
// Unlinks m from the ship's missions and deletes it; nothing when m is not in that list.
void RemoveShipMission(ShipRecord* ship, MissionRecord* m);

// A person died in the player's sector; the killer may be null. The player's missions about
// that person fail, but for a kill by the player's own hand, which is then done.
void UpdateMissionsOnPersonDeath(ShipRecord* killer, uint32_t personSeed);
// A live station (or any ship with a record) left the world for good: every player mission
// bound for its record fails.
void FailMissionsOnStationLoss(ShipRecord* station);
// A traffic record has just lost an encounter off screen: the player's missions about it, or
// bound for it, fail.
void FailMissionsOnTrafficLoss(TrafficRecord* rec);
