/*
 * Carries out the calls made over the radio: hails, demands, repair requests, calls for help and
 * the recall of fighters. Hails, demands and repairs speak to the ship in targets[0], while calls
 * for help search gShipList for a pilot nearby and then gTraffic for one in another sector. The
 * answer comes from random draws weighed against armour, fine points and damage, and it takes
 * effect by writing targets and AI states or by moving crew, cargo and equipment flags. Replies of
 * several pieces are built in the shared scratch of gTextBank, so it is reset first and shown
 * before another is begun. Every call ends in CloseRadio.
 */
#include "flight/pilots/radio.h"

#include <algorithm>
#include <iterator>

#include "catalogues/item_defs.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/docking_ports.h"
#include "flight/combat/ship_death.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"

namespace {


// The two radio voices: the plain one, and the one of a pilot who agrees.
constexpr uint32_t kVoice1 = 0, kVoice2 = 1;

// Compared with the groupId of a ship and the group of a traffic record. This is a separate test
// from the role kRolePolice: backup calls go by group, distress calls by role.
constexpr uint32_t kPoliceGroup = 1;
constexpr uint32_t kHarassmentFine = 15;
constexpr uint16_t kMostWanted = 200;   // fine points above which the police come for the caller

// Lines of "[RADIO]".
constexpr uint32_t kLineHailGreeting = 40, kLineHailCool = 41, kLineHailThreat = 42;
constexpr uint32_t kLineAbandoning = 50, kLineAbandonRefused = 51, kLineAbandonRefusedPolice = 55;
constexpr uint32_t kLineReleasing = 60, kLineNobodyAboard = 61, kLineReleaseRefused = 62,
                   kLineReleaseRefusedFirmly = 63;
constexpr uint32_t kLineNothingToRepair = 70, kLineRepairDeclined = 72, kLineRepaired = 74,
                   kLineBusyFighting = 76, kLineNoPowerToRepair = 77;
constexpr uint32_t kLineAllyEngages = 80, kLineAllyComing = 82, kLineDistantHelp = 84, kLinePirateAnswers = 88;
constexpr uint32_t kLinePoliceAttackYou = 90, kLinePatrolComing = 92, kLineArrest = 94, kLineReportLogged = 95,
                   kLinePoliceEngage = 96;
constexpr uint32_t kLineBackupFromAfar = 100, kLineNoBackup = 102, kLineBackupName = 104, kLineBackupEngage = 105,
                   kLineBackupComing = 108, kLineBackupRefused = 109;
constexpr uint32_t kLineFightersRecalled = 110;
constexpr uint32_t kLineDumpingCargo = 120, kLineNoCargo = 121, kLineCargoRefusedPolice = 122,
                   kLineCargoRefused = 123, kLineCargoMocked = 124, kLineCargoHostile = 125,
                   kLineCargoHostileToo = 126;

uint32_t Line(uint32_t n) { return gRadioTextLine + n; }

bool Alive(const ShipRecord* s) { return s->deathCountdown == 0; }
bool Fighting(const ShipRecord* s) { return s->aiState == kAiAttack || s->aiState == kAiLaunchFighters; }
// Slots are matched against x->self, not x. Empty slots are skipped first, so a ship whose self is
// null matches nobody.
bool Targets(const ShipRecord* s, const ShipRecord* x) {
  if (!x) return false;
  for (const ShipRecord* t : s->targets)
    if (t && t == x->self) return true;
  return false;
}
// A ship nobody captains carries no fine points.
uint16_t FinePoints(const ShipRecord* s) { return s && s->captain ? s->captain->finePoints : 0; }
// Unlike FinePoints() == 0, this is false for a ship without a captain: an empty ship owes nothing
// but does not count as innocent.
bool InnocentCaptain(const ShipRecord* s) { return s && s->captain && s->captain->finePoints == 0; }

// The predicate runs in list order and stops at the first match, so a predicate that draws random
// numbers draws only for the ships reached.
template <typename Pred>
ShipRecord* FirstShip(Pred pred) {
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (pred(s)) return s;
  return nullptr;
}
// Empty and hull-less records are dropped before the predicate sees them. The pointer leads into
// gTraffic itself, so writing through it redirects the live record.
template <typename Pred>
TrafficRecord* FirstTraffic(Pred pred) {
  for (TrafficRecord& r : gTraffic)
    if (r.state != kTrafficEmpty && r.hull && pred(r)) return &r;
  return nullptr;
}
bool ElsewhereThan(const TrafficRecord& r, const ShipRecord* ship) {
  return r.sectorX != ship->sectorX || r.sectorY != ship->sectorY;
}

// Restarts the generator from the captain's seed, so a pilot asked again under the same conditions
// gives the same answer instead of a fresh roll. The target must have a captain.
void LoadPilotDraw(const ShipRecord* target) { gGenState = target->captain->seed; }

void Reply(uint32_t line, uint32_t voice = kVoice1) { ShowRadioReplyLine(&gPlayerState, Line(line), voice); }
// Line a, a space, the name, a full stop, a space, line b.
void ComposedReply(uint32_t a, const char* name, uint32_t b, uint32_t voice = kVoice1) {
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, Line(a));
  AppendSpace(&gTextBank);
  AppendString(&gTextBank, name);
  AppendDot(&gTextBank);
  AppendSpace(&gTextBank);
  AppendTextLine(&gTextBank, Line(b));
  ShowRadioReplyText(&gPlayerState, voice);
}
// The captain's name, a comma, a space and the arrest warning.
void ArrestReply(const ShipRecord* ship) {
  char name[kPersonTextSize];
  MakePersonName(ship->captain, name);
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, name);
  AppendChar(&gTextBank, ',');
  AppendSpace(&gTextBank);
  AppendTextLine(&gTextBank, Line(kLineArrest));
  ShowRadioReplyText(&gPlayerState, kVoice1);
}

void TurnHostile(ShipRecord* target, ShipRecord* ship) { AddShipTarget(target, ship->self); }

// Only the given ship left to aim at, and no turret aiming anywhere.
void TargetOnly(ShipRecord* x, ShipRecord* target) {
  // Old targets have to go from every slot, or the ship would still count as aiming at them in
  // Targets().
  std::fill(std::begin(x->targets), std::end(x->targets), nullptr);
  std::fill(std::begin(x->turretTargets), std::end(x->turretTargets), nullptr);
  x->targets[0] = target;
}

// The caller fills the target slot as a destination, not an enemy. Since kAiIntercept is not a
// state Fighting() accepts, a ship on its way over is not mistaken for the caller's attacker.
void SendOver(ShipRecord* x, ShipRecord* ship) {
  TargetOnly(x, ship);
  x->aiState = kAiIntercept;
  x->aiTimer = 1;
}

// Making demands of a pilot with a clean record is itself a crime, where the police can see it.
void HarassInnocent(ShipRecord* ship, const ShipRecord* target) {
  // Callers have already checked target->captain, which is read here without a test. Police
  // callers and ships with no captain to charge are let off.
  if (target->captain->finePoints != 0 || ship->role == kRolePolice || !ship->captain) return;
  // The fine scales with gPoliceArrived: at 0 the demand costs nothing, at 1 it costs 15. The
  // product is taken in 64 bits so that it cannot overflow on the way.
  ship->captain->finePoints = AddFinePoints(ship->captain->finePoints, int64_t{kHarassmentFine} * gPoliceArrived);
}

// How hard the target resists a demand: below 5 it gives in. Stronger armour resists more; a
// police siren halves it for the lesser demands; a failing generator leaves little will to fight.
uint32_t ResistanceRoll(const ShipRecord* ship, const ShipRecord* target, bool sirenHalves) {
  int64_t armour = 0;
  for (int32_t a : target->armour) armour += a;
  // The added 1 keeps the bound above zero for a ship with no armour. With armour summing to 99
  // the roll is 0 to 99 and 5 in 100 give in; with a sum of 4 or less the target gives in every
  // time.
  const int64_t bound = std::clamp<int64_t>(armour + 1, 1, UINT32_MAX);
  LoadPilotDraw(target);
  uint32_t v = RandomBelow(&gGenState, static_cast<uint32_t>(bound));
  // Halving turns rolls up to 9 into 4 or less, which doubles the chance of yielding when the
  // bound is 10 or more.
  if (sirenHalves && ship->role == kRolePolice && ship->sirensOn) v /= 2;
  // This replaces the roll, siren or not, with 0 to 5, so five in six give in however strong the
  // armour is.
  if (target->generatorSlot && (target->generatorSlot->flags & kStackDamaged)) v = RandomBelow(&gGenState, 6);
  return v;
}

// A pilot with a record may answer a refused demand with his guns.
void MaybeTurnHostile(ShipRecord* ship, ShipRecord* target) {
  // Goes on from the state ResistanceRoll left instead of reloading the seed. A clean pilot stops
  // at the first test and uses up no draw.
  if (FinePoints(target) != 0 && RandomBelow(&gGenState, 100) < 50) TurnHostile(target, ship);
}

bool Damaged(const ItemStack* s) { return s && (s->flags & kStackDamaged); }
// Armour is left out, so a ship with nothing but damaged armour counts as having nothing to
// repair.
bool Repairable(const ItemStack* s) { return Damaged(s) && s->item && s->item->type != kItemArmour; }

// The first ship other than the caller flown by the computer, alive, matching.
template <typename Pred>
ShipRecord* FirstOtherPilot(const ShipRecord* ship, Pred pred) {
  return FirstShip([&](const ShipRecord* s) { return s != ship && s->controller == kControllerComputer && Alive(s) && pred(s); });
}

}  // namespace

// Gives the controls back to flight, so every path out of a call has to pass through here. A null
// ship is accepted and skips only the mode change.
void CloseRadio(ShipRecord* ship) {
  PlaySoundOnce(&gSoundSlots[kSoundRadioOff]);
  DrawRadioPanel(&gPlayerState, 0);
  if (ship) ship->inputMode = kInputFlight;
}

// One draw of 0 to 99 sets the tone: below 65 a greeting, 65 to 84 a cool answer, and from 85 up a
// second draw that threatens three times in four. Pirates go straight to the second draw. With no
// target, or nobody in command of it, the radio just closes.
void Hail(ShipRecord* ship) {
  ShipRecord* target = ship->targets[0];
  if (target && target->captain) {
    LoadPilotDraw(target);
    uint32_t r = RandomBelow(&gGenState, 100);
    // Trade and police stations always greet. The draw has been made by then, but its value is
    // thrown away.
    if (target->role == kRoleTradeStation || target->role == kRolePoliceStation) r = 0;
    const bool pirate = target->role == kRolePirate || target->role == kRolePirateBase;
    if (!pirate && r < 85) {
      if (r < 65) {
        ResetScratch(&gTextBank);
        AppendTextLine(&gTextBank, Line(kLineHailGreeting));
        AppendSpace(&gTextBank);
        AppendString(&gTextBank, target->name);
        AppendDot(&gTextBank);
        AppendChar(&gTextBank, '"');
        ShowRadioReplyText(&gPlayerState, kVoice2);
      } else {
        Reply(kLineHailCool);
      }
    } else {
      Reply(RandomBelow(&gGenState, 100) < 75 ? kLineHailThreat : kLineHailCool);
    }
  }
  CloseRadio(ship);
}

// The harassment fine is charged before the roll, so it is due whether or not the pilot gives in.
void DemandAbandonShip(ShipRecord* ship) {
  ShipRecord* target = ship->targets[0];
  if (target && target->captain) {
    HarassInnocent(ship, target);
    if (ResistanceRoll(ship, target, false) < 5) {
      // The captain gets out while the target still stands; once KillShip has run, nothing here
      // reads the target again.
      BailOutInLifePod(target, target->captain);
      KillShip(target, nullptr, kNoFineDue);
      Reply(kLineAbandoning, kVoice2);
    } else {
      const uint32_t k = RandomBelow(&gGenState, 4);
      // Police demanding this of a pilot with a record always provoke him. Otherwise a pilot with
      // a record turns hostile half the time and a clean one does not.
      if (ship->role == kRolePolice && FinePoints(target) != 0) {
        Reply(kLineAbandonRefusedPolice + k);
        TurnHostile(target, ship);
      } else {
        Reply(kLineAbandonRefused + k);
        MaybeTurnHostile(ship, target);
      }
    }
  }
  CloseRadio(ship);
}

void DemandRelease(ShipRecord* ship) {
  ShipRecord* target = ship->targets[0];
  if (target && target->captain) {
    HarassInnocent(ship, target);
    const uint32_t v = ResistanceRoll(ship, target, true);
    // Counted before the decision, so that a willing pilot with nobody to hand over gets his own
    // reply.
    uint32_t held = 0;
    for (const CrewMember* c = target->crew; c; c = c->next)
      if (c->state == kCrewPassenger || c->state == kCrewPrisoner) ++held;
    if (v < 5 && held > 0) {
      // A bail-out takes the person out of the list: the next one is read first.
      for (CrewMember* c = target->crew; c;) {
        CrewMember* next = c->next;
        if (c->state == kCrewPassenger || c->state == kCrewPrisoner) BailOutInLifePod(target, c);
        c = next;
      }
      Reply(kLineReleasing, kVoice2);
    } else if (v < 5) {
      Reply(kLineNobodyAboard);
    } else {
      // The firm line needs a roll of 10 or more and someone aboard. Rolls of 5 to 9, or an empty
      // cabin, get the plain refusal.
      Reply(v >= 10 && held > 0 ? kLineReleaseRefusedFirmly : kLineReleaseRefused);
      MaybeTurnHostile(ship, target);
    }
  }
  CloseRadio(ship);
}

void DemandCargo(ShipRecord* ship) {
  ShipRecord* target = ship->targets[0];
  if (target && target->captain) {
    HarassInnocent(ship, target);
    const uint32_t v = ResistanceRoll(ship, target, true);
    // A stack with no item definition is not cargo and is passed over in both the count and the
    // dumping.
    auto commodity = [](const ItemStack* s) { return s->item && s->item->type == kItemCommodity; };
    uint32_t stacks = 0;
    for (const ItemStack* s = target->items; s; s = s->next)
      if (commodity(s)) ++stacks;
    if (v < 5 && stacks > 0) {
      // An emptied stack is unlinked and deleted: the next one is read first.
      for (ItemStack* s = target->items; s;) {
        ItemStack* next = s->next;
        if (commodity(s)) SpawnCargoPodFromStack(target, s);
        s = next;
      }
      Reply(kLineDumpingCargo, kVoice2);
    } else if (v < 5) {
      Reply(kLineNoCargo);
    } else {
      // Two of the four refusals turn the target hostile whatever its record, unlike the other
      // demands, where a clean pilot holds his fire.
      switch (RandomBelow(&gGenState, 4)) {
        case 0: Reply(ship->role == kRolePolice ? kLineCargoRefusedPolice : kLineCargoRefused); break;
        case 1: Reply(kLineCargoMocked); break;
        case 2:
          Reply(kLineCargoHostile);
          TurnHostile(target, ship);
          break;
        default:
          Reply(kLineCargoHostileToo);
          TurnHostile(target, ship);
          break;
      }
    }
  }
  CloseRadio(ship);
}

void RequestRepair(ShipRecord* ship) {
  ShipRecord* target = ship->targets[0];
  if (!target || !target->captain) {
    CloseRadio(ship);
    return;
  }
  LoadPilotDraw(target);
  // Help needs a roll below 10, so the bound sets the odds: 10 in 30 with a damaged generator, 10
  // in 50 with a damaged thruster, 10 in 150 otherwise. The generator is tested first and decides
  // when both are damaged.
  const uint32_t v = Damaged(ship->generatorSlot)  ? RandomBelow(&gGenState, 30)
                     : Damaged(ship->thrusterSlot) ? RandomBelow(&gGenState, 50)
                                                   : RandomBelow(&gGenState, 150);
  if (target->targets[0] && Fighting(target)) {
    Reply(kLineBusyFighting);
  } else if (!target->generatorSlot || Damaged(target->generatorSlot)) {
    Reply(kLineNoPowerToRepair);
  } else if (v >= 10) {
    // Willingness is settled before the damage is looked at, so an undamaged caller is usually
    // declined rather than told there is nothing to repair.
    ComposedReply(kLineRepairDeclined, ship->name, kLineRepairDeclined + 1);
  } else {
    uint32_t count = 0;
    for (const ItemStack* s = ship->items; s; s = s->next)
      if (Repairable(s)) ++count;
    ItemStack* fixed = nullptr;
    if (count > 0) {
      // Drawn from gRandState, so the choice of item does not follow from the pilot's seed as his
      // willingness does.
      uint32_t k = RandomBelow(&gRandState, count);
      // k falls only on repairable stacks: with k at 2, two of them are passed and the third is
      // taken.
      for (ItemStack* s = ship->items; s && !fixed; s = s->next)
        if (Repairable(s) && k-- == 0) fixed = s;
    }
    if (!fixed) {
      ComposedReply(kLineNothingToRepair, ship->name, kLineNothingToRepair + 1);
    } else {
      fixed->flags = static_cast<uint16_t>(fixed->flags & ~kStackDamaged);
      // Clearing the flag does not undo what the ship itself holds: the spark sound has to be
      // stopped, and the scan range copied back from the radar's definition.
      if (fixed->item->type == kItemGenerator) StopSoundSlot(&ship->sparkSound);
      if (fixed->item->type == kItemRadar) ship->scanRangeSq = fixed->item->radarRangeSq;
      ResetScratch(&gTextBank);
      AppendTextLine(&gTextBank, Line(kLineRepaired));
      AppendSpace(&gTextBank);
      if (fixed->item->textLine) AppendTextLine(&gTextBank, fixed->item->textLine + 1);
      AppendSpace(&gTextBank);
      AppendTextLine(&gTextBank, Line(kLineRepaired + 1));
      ShowRadioReplyText(&gPlayerState, kVoice2);
    }
  }
  CloseRadio(ship);
}

void DistressCall(ShipRecord* ship) {
  ShipRecord* attacker = FirstShip([ship](const ShipRecord* s) { return Fighting(s) && Alive(s) && Targets(s, ship); });
  const bool cleanCaller = InnocentCaptain(ship);
  ShipRecord* ally = FirstShip([&](const ShipRecord* s) {
    if (s == ship || s == attacker || s->controller != kControllerComputer || !Alive(s)) return false;
    // A range test on the role values, so it depends on their order in the enumeration.
    const bool civil = s->role >= kRoleTrader && s->role <= kRoleMiner;
    if (!civil && !(s->role == kRolePolice && cleanCaller)) return false;
    if (!s->captain) return false;   // nobody aboard to answer
    LoadPilotDraw(s);
    uint32_t r = RandomBelow(&gGenState, 100);
    if (s->role != kRolePirate) {
      // The roll must end below 50, so each doubling halves the odds: 50 in 100 for a clean
      // caller, 25 with one doubling, 13 with two. Pirates skip these tests and keep the even
      // chance.
      if (FinePoints(ship) != 0) r *= 2;
      if (attacker && InnocentCaptain(attacker)) r *= 2;
      // Police get this far only for a clean caller and then always agree, unless the attacker is
      // police too, which the next test rules out for everyone but pirates.
      if (s->role == kRolePolice) r = 0;
      if (attacker && attacker->role == kRolePolice) return false;
    }
    return r < 50 && !(attacker && Targets(s, attacker));
  });
  if (ally) {
    // Half the pirates who answer come for the caller instead of the attacker.
    if (ally->role == kRolePirate && NextPercent() < 50) {
      Reply(kLinePirateAnswers);
      AddShipTarget(ally, ship);
    } else if (attacker) {
      ComposedReply(kLineAllyEngages, ally->name, kLineAllyEngages + 1, kVoice2);
      AddShipTarget(ally, attacker);
    } else {
      ComposedReply(kLineAllyComing, ship->name, kLineAllyComing + 1, kVoice2);
      SendOver(ally, ship);
    }
  } else if (TrafficRecord* far = FirstTraffic([ship](const TrafficRecord& r) {
               return (r.kind == kRolePirate || r.kind == kRolePolice || r.group == ship->groupId) && ElsewhereThan(r, ship);
             })) {
    // Reached only when nobody nearby would help. The distant record is aimed at the caller's own
    // traffic record; no ship is created here.
    far->target = ship->traffic;
    char callsign[kPersonTextSize];
    MakeTrafficCallsign(far, callsign);
    ResetScratch(&gTextBank);
    AppendTextLine(&gTextBank, Line(kLineDistantHelp));
    AppendSpace(&gTextBank);
    AppendString(&gTextBank, callsign);
    AppendSpace(&gTextBank);
    AppendTextLine(&gTextBank, Line(kLineDistantHelp + 1));
    ShowRadioReplyText(&gPlayerState, kVoice2);
  }
  CloseRadio(ship);
}

void ReportToPolice(ShipRecord* ship) {
  auto attacks = [ship](const ShipRecord* s) { return Fighting(s) && Alive(s) && Targets(s, ship); };
  // Checked before anything else: if police are already shooting at the caller, the report goes no
  // further.
  if (FirstShip([&](const ShipRecord* s) { return s->groupId == kPoliceGroup && attacks(s); })) {
    ComposedReply(kLinePoliceAttackYou, ship->name, kLinePoliceAttackYou + 1);
    CloseRadio(ship);
    return;
  }
  // Only an attacker with fine points counts. Under fire from a clean pilot, the patrol is merely
  // sent over and given no enemy.
  ShipRecord* attacker = FirstShip([&](const ShipRecord* s) { return FinePoints(s) != 0 && attacks(s); });
  ShipRecord* police = FirstOtherPilot(ship, [](const ShipRecord* s) {
    return s->role == kRolePolice && s->aiState != kAiAttack && s->aiState != kAiCollect;
  });
  // Strictly above the limit: 200 points still gets help, 201 brings the arrest.
  const bool wanted = FinePoints(ship) > kMostWanted;
  if (police) {
    if (wanted) {
      ArrestReply(ship);
      AddShipTarget(police, ship);
      CloseRadio(ship);
      return;
    }
    // Seeded from the ship, not its captain, so a patrol without a captain can answer too.
    gGenState = police->seed;
    if (RandomBelow(&gGenState, 100) < 75) {
      if (attacker) {
        ComposedReply(kLinePoliceEngage, ship->name, kLinePoliceEngage + 1, kVoice2);
        AddShipTarget(police, attacker);
      } else {
        ComposedReply(kLinePatrolComing, ship->name, kLinePatrolComing + 1, kVoice2);
        SendOver(police, ship);
      }
      CloseRadio(ship);
      return;
    }
  }
  // Nobody here, or the patrol here would not come: the call goes out to the galaxy.
  if (TrafficRecord* far = FirstTraffic([ship](const TrafficRecord& r) {
        return r.kind == kRolePolice && r.contentsKind == 0 && ElsewhereThan(r, ship);
      })) {
    far->target = ship->traffic;
    // A wanted caller gets here only when no free patrol is nearby, since one would already have
    // turned on him.
    if (wanted) ArrestReply(ship);
    else Reply(kLineReportLogged, kVoice2);
  }
  // Pirates listen in on the police band.
  if (NextPercent() < 20) {
    // The 10 percent draw stands last in the predicate, so each pirate record that fits gets its
    // own chance and the first to succeed comes. With three such records, about 27 in 100 of these
    // searches find one.
    if (TrafficRecord* pirate = FirstTraffic([ship](const TrafficRecord& r) {
          return r.kind == kRolePirate && r.contentsKind == 0 && ElsewhereThan(r, ship) && NextPercent() < 10;
        }))
      pirate->target = ship->traffic;
  }
  CloseRadio(ship);
}

void CallPoliceBackup(ShipRecord* ship) {
  auto attacks = [ship](const ShipRecord* s) { return Fighting(s) && Alive(s) && Targets(s, ship); };
  if (FinePoints(ship) > kMostWanted ||
      FirstShip([&](const ShipRecord* s) { return s->groupId == kPoliceGroup && attacks(s); })) {
    Reply(kLineBackupRefused);
    CloseRadio(ship);
    return;
  }
  ShipRecord* enemy = FirstShip([&](const ShipRecord* s) { return s->groupId != kPoliceGroup && attacks(s); });
  // With nobody attacking, the caller's own first target serves as the enemy, provided it is alive
  // and not police.
  if (!enemy) {
    ShipRecord* t = ship->targets[0];
    if (t && t->groupId != kPoliceGroup && Alive(t)) enemy = t;
  }
  ShipRecord* backup = FirstOtherPilot(ship, [enemy](const ShipRecord* s) {
    return s->groupId == kPoliceGroup && !(enemy && Targets(s, enemy));
  });
  if (backup) {
    // Backup opens fire only on an enemy with fine points; against a clean one, or none, it just
    // flies over to the caller.
    if (enemy && FinePoints(enemy) != 0) {
      ResetScratch(&gTextBank);
      AppendTextLine(&gTextBank, Line(kLineBackupName));
      AppendSpace(&gTextBank);
      AppendString(&gTextBank, backup->name);
      AppendDot(&gTextBank);
      AppendSpace(&gTextBank);
      AppendTextLine(&gTextBank, Line(kLineBackupEngage + RandomBelow(&gRandState, 4)));
      ShowRadioReplyText(&gPlayerState, kVoice2);
      AddShipTarget(backup, enemy);
    } else {
      ComposedReply(kLineBackupName, backup->name, kLineBackupComing, kVoice2);
      SendOver(backup, ship);
    }
  } else if (TrafficRecord* far = FirstTraffic([ship](const TrafficRecord& r) {
               return r.group == kPoliceGroup && ElsewhereThan(r, ship);
             })) {
    far->target = ship->traffic;
    ComposedReply(kLineBackupFromAfar, ship->name, kLineBackupFromAfar + 1, kVoice2);
  } else {
    ComposedReply(kLineNoBackup, ship->name, kLineNoBackup + 1);
  }
  CloseRadio(ship);
}

void RecallFighters(ShipRecord* ship) {
  // The carrier's own launch is called off first, so that it does not stay in the launching state
  // while its fighters are called in.
  if (ship->aiState == kAiLaunchFighters) {
    ship->aiState = kAiDecide;
    ship->aiTimer = 0;
  }
  uint32_t recalled = 0;
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (s->role != kRoleCraft || s->owner != ship || s->controller == kControllerAutopilot) continue;
    // The owner becomes the sole target, which drops the fighter's enemies and gives kAiApproach
    // the ship to return to.
    TargetOnly(s, s->owner);
    s->aiState = kAiApproach;
    s->aiTimer = 0;
    ++recalled;
  }
  if (recalled > 0) Reply(kLineFightersRecalled, kVoice2);
  CloseRadio(ship);
}
