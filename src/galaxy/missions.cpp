#include "galaxy/missions.h"

#include "flight/ship_record.h"

void FreeMissionList(MissionRecord** head) {
  if (!head) return;
  while (*head) {
    MissionRecord** link = head;
    while ((*link)->next) link = &(*link)->next;
    delete *link;
    *link = nullptr;
  }
}

void ClearMissionOffers(StationMarket* market) {
  if (market) FreeMissionList(&market->missionOffers);
}

// Stand-ins until the missions themselves come: no mission reacts, none is offered.
void UpdateMissionsOnPersonDeath(ShipRecord* /*killer*/, uint32_t /*personSeed*/) {}
void GenerateTradeStationMissions(ShipRecord* /*station*/) {}
void GeneratePoliceStationMissions(ShipRecord* /*station*/) {}
void GeneratePirateBaseMissions(ShipRecord* /*station*/) {}
void FailMissionsOnStationLoss(ShipRecord* /*station*/) {}
void FailMissionsOnTrafficLoss(TrafficRecord* /*rec*/) {}
