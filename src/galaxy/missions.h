// Missions on offer at police stations and accepted by the player. For now only the record, the
// clearing of its lists, which every owner of a list needs, and the places where flight tells
// missions of a death (they do not react yet).
#pragma once
#include <cstdint>

struct ItemDef;
struct ShipRecord;
struct StationMarket;
struct TrafficRecord;

enum MissionKind : uint32_t {
  kMissionDeliver = 1,
  kMissionRescue = 2,
  kMissionKill = 3,
  kMissionCapture = 4,
  kMissionBringIn = 5,
};

constexpr uint32_t kMissionTextBytes = 256;

struct MissionRecord {
  uint32_t kind;               // MissionKind
  ItemDef* cargo;              // the cargo of a delivery (kind 1)
  uint32_t subject;            // the seed of the person concerned (other kinds)
  uint32_t seed;               // the client's seed
  int32_t targetKilled;        // kind 5: -1 once the player has killed the person
  TrafficRecord* target;       // kinds 3-5: the record that holds the person
  TrafficRecord* destination;  // the station record where the mission is finished
  char text[kMissionTextBytes];   // kinds 3-5: the target's callsign and sector; terminated
  uint32_t targetSeed;         // kinds 3-5: the target record's seed when offered
  int32_t reward;
  MissionRecord* next;
};

// Deletes every record of the list, the last first; the head is null afterwards.
void FreeMissionList(MissionRecord** head);
void ClearMissionOffers(StationMarket* market);

// Every player mission about the person reacts to the death; the killer may be null.
void UpdateMissionsOnPersonDeath(ShipRecord* killer, uint32_t personSeed);
// Each fills the station's board of offers anew (the caller has emptied it).
void GenerateTradeStationMissions(ShipRecord* station);
void GeneratePoliceStationMissions(ShipRecord* station);
void GeneratePirateBaseMissions(ShipRecord* station);
// A ship or station left the world for good: every mission bound for its record fails.
void FailMissionsOnStationLoss(ShipRecord* station);
// A traffic record has just lost an encounter off screen: the player's missions about it fail.
void FailMissionsOnTrafficLoss(TrafficRecord* rec);
