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
