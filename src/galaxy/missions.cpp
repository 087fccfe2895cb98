#include "galaxy/missions.h"

#include "catalogues/item_defs.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"

namespace {

// "[MISSIONS]" lines, as offsets from the section's header.
enum MissionLine : uint32_t {
  kLineKilledByPlayer = 1,
  kLineKilledByAnother = 2,
  kLinePersonDied = 3,
  kLineDestinationLost = 4,
  kLineDeliveryDestinationLost = 5,
  kLineTargetLostOffScreen = 6,
  kLineDeliveryDestinationLostOffScreen = 7,
  kLineDestinationLostOffScreen = 8,
};

void ShowMissionLine(uint32_t line) {
  // Without the section there is no line to show; a bare offset would show some other text.
  if (gMissionsTextLine == 0) return;
  ShowMessageTextLine(&gPlayerState, gMissionsTextLine + line, kSoundMessageSlot);
}

bool AboutAPerson(uint32_t kind) { return kind >= kMissionPassenger && kind <= kMissionKillCrew; }
bool AboutATarget(uint32_t kind) { return kind >= kMissionFreePrisoner && kind <= kMissionKillCrew; }

// The link that points at m (the head or its predecessor's next); null when m is not in the list.
MissionRecord** LinkTo(MissionRecord** head, const MissionRecord* m) {
  for (MissionRecord** at = head; *at; at = &(*at)->next)
    if (*at == m) return at;
  return nullptr;
}

ItemStack* CargoStack(const ShipRecord* ship, const ItemDef* cargo) {
  if (!cargo) return nullptr;
  for (ItemStack* s = ship->items; s; s = s->next)
    if (s->item && s->item->id == cargo->id) return s;
  return nullptr;
}

CrewMember* PersonAboard(const ShipRecord* ship, uint32_t seed, bool onlyCarried) {
  for (CrewMember* p = ship->crew; p; p = p->next)
    if (p->seed == seed && (!onlyCarried || p->state == kCrewPassenger || p->state == kCrewPrisoner)) return p;
  return nullptr;
}

// A failed delivery costs the hold one unit of its cargo, when any is aboard.
void DropOneCargoUnit(ShipRecord* ship, const MissionRecord* m) {
  if (ItemStack* stack = CargoStack(ship, m->cargo)) RemoveItemUnit(ship, stack);
}

// A mission whose destination is gone: a delivery costs the hold one unit of its cargo.
void FailForLostDestination(ShipRecord* player, const MissionRecord* m, uint32_t deliveryLine, uint32_t otherLine) {
  if (m->kind == kMissionDeliver) {
    ShowMissionLine(deliveryLine);
    DropOneCargoUnit(player, m);
  } else {
    ShowMissionLine(otherLine);
  }
}

// A tracked target stops being tracked; a record made anew since the offer is someone else's.
void StopTracking(const MissionRecord* m) {
  TrafficRecord* t = m->target;
  if (t && TrafficIndex(t) < kTrafficCount && t->seed == m->targetSeed && t->reveal == -2) t->reveal = 0;
}

// Every other mission of the list about the same person in a ship's keeping.
void RemoveMissionsAbout(ShipRecord* ship, const MissionRecord* done) {
  for (MissionRecord** at = &ship->missions; *at;) {
    MissionRecord* m = *at;
    if (m != done && AboutATarget(m->kind) && m->subject == done->subject) {
      *at = m->next;
      delete m;
    } else {
      at = &m->next;
    }
  }
}

// The player's missions, walked with the power to drop the one at hand.
template <class Visit>
void WalkPlayerMissions(Visit visit) {
  ShipRecord* player = gPlayerState.playerShip;
  if (!player) return;
  for (MissionRecord** at = &player->missions; *at;) {
    MissionRecord* m = *at;
    if (visit(player, m)) {
      *at = m->next;
      delete m;
    } else {
      at = &m->next;
    }
  }
}

}  // namespace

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

bool CheckMissionDone(const MissionRecord* m, const ShipRecord* ship, const ShipRecord* station) {
  if (!m || !ship || !station) return false;
  // A mission without a destination is finished nowhere, not at every station without a record.
  if (!m->destination || m->destination != station->traffic) return false;
  switch (m->kind) {
    case kMissionDeliver: return CargoStack(ship, m->cargo) != nullptr;
    case kMissionPassenger:
    case kMissionFreePrisoner:
    case kMissionBringInPilot: return PersonAboard(ship, m->subject, false) != nullptr;
    case kMissionKillCrew: return m->targetKilled != 0;
    default: return false;
  }
}

int32_t CompleteMission(MissionRecord* m, ShipRecord* ship) {
  if (!m || !ship) return 0;
  MissionRecord** link = LinkTo(&ship->missions, m);
  if (!link) return 0;
  // Out of the list before the missions about its subject are dropped: one of them may be the
  // record whose next points at m.
  *link = m->next;
  int32_t result = 0;
  int32_t reward = m->reward;
  switch (m->kind) {
    case kMissionDeliver:
      if (ItemStack* stack = CargoStack(ship, m->cargo)) {
        if (stack->flags & kStackDamaged) {
          if (reward > 0) reward -= static_cast<int32_t>(RandomBelow(&gRandState, static_cast<uint32_t>(reward) + 1));
          result = 1;
        }
        RemoveItemUnit(ship, stack);
      }
      break;
    case kMissionPassenger:
      if (CrewMember* p = PersonAboard(ship, m->subject, true)) RemoveCrewMember(ship, p);
      break;
    case kMissionFreePrisoner:
    case kMissionBringInPilot:
      StopTracking(m);
      if (CrewMember* p = PersonAboard(ship, m->subject, false)) RemoveCrewMember(ship, p);
      RemoveMissionsAbout(ship, m);
      break;
    case kMissionKillCrew:
      StopTracking(m);
      break;
    default:
      break;
  }
  ship->credits = AddCredits(ship->credits, reward);
  gPlayerState.earnings = AddEarnings(gPlayerState.earnings, reward);
  delete m;
  return result;
}

void RemoveShipMission(ShipRecord* ship, MissionRecord* m) {
  if (!ship || !m) return;
  MissionRecord** link = LinkTo(&ship->missions, m);
  if (!link) return;
  *link = m->next;
  delete m;
}

void UpdateMissionsOnPersonDeath(ShipRecord* killer, uint32_t personSeed) {
  WalkPlayerMissions([&](ShipRecord* player, MissionRecord* m) {
    if (!AboutAPerson(m->kind) || m->subject != personSeed) return false;
    if (m->kind == kMissionKillCrew) {
      if (killer && killer == player) {
        ShowMissionLine(kLineKilledByPlayer);
        m->targetKilled = -1;
        return false;
      }
      ShowMissionLine(kLineKilledByAnother);
      return true;
    }
    ShowMissionLine(kLinePersonDied);
    return true;
  });
}

void FailMissionsOnStationLoss(ShipRecord* station) {
  if (!station || !station->traffic) return;
  const TrafficRecord* rec = station->traffic;
  WalkPlayerMissions([&](ShipRecord* player, MissionRecord* m) {
    if (m->destination != rec) return false;
    FailForLostDestination(player, m, kLineDeliveryDestinationLost, kLineDestinationLost);
    return true;
  });
}

void FailMissionsOnTrafficLoss(TrafficRecord* rec) {
  if (!rec) return;
  WalkPlayerMissions([&](ShipRecord* player, MissionRecord* m) {
    if (m->target == rec && m->targetSeed == rec->seed && AboutATarget(m->kind)) {
      ShowMissionLine(kLineTargetLostOffScreen);
      return true;
    }
    if (m->destination != rec) return false;
    FailForLostDestination(player, m, kLineDeliveryDestinationLostOffScreen, kLineDestinationLostOffScreen);
    return true;
  });
}
