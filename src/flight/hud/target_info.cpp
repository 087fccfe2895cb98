// What the HUD shows of the player's target: its name in the top left corner (tag 2) with the
// scanner's hint, the bracket on it and the navigation box beside the player's ship (tag 9),
// and, on the scan key, the scanner's read-out of the target in place of the short text. Its
// calls are among the HUD's services (flight/hud/hud_services.h).
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/hud/hud_models.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"

namespace {

constexpr uint32_t kRadioPanelTag = 3;

// What a scanner reads, by the bits of its item's scan mask.
constexpr uint32_t kReadsWeapons = 0x01;
constexpr uint32_t kReadsDefences = 0x02;
constexpr uint32_t kReadsPilot = 0x04;
constexpr uint32_t kReadsKillReward = 0x08;
constexpr uint32_t kReadsCaptureReward = 0x10;
constexpr uint32_t kReadsEconomy = 0x20;
constexpr uint32_t kReadsCargo = 0x40;

// "[SCANNER]" lines.
constexpr uint32_t kLineScanHint = 1;
constexpr uint32_t kLinePilot = 2;
constexpr uint32_t kLineNoPilot = 3;
constexpr uint32_t kLineKillReward = 4;
constexpr uint32_t kLineCaptureReward = 5;
constexpr uint32_t kLineCargo = 6;
constexpr uint32_t kLineNoEconomy = 7;
constexpr uint32_t kLineTierBase = 8;       // + demanded tier 1..5
constexpr uint32_t kLineEconomyBase = 14;   // + economy type 1..5
constexpr uint32_t kLineWeapons = 20;
constexpr uint32_t kLineNoWeapon = 21;
constexpr uint32_t kLineTurretWord = 22;
constexpr uint32_t kLineShield = 23;
constexpr uint32_t kLineNoShield = 24;
constexpr uint32_t kLineCountermeasure = 25;
constexpr uint32_t kLinePowerWord = 26;
constexpr uint32_t kLineNoCountermeasure = 27;

// "[RADIO]" page 1 without its target line.
constexpr uint32_t kRadioPageOne = 1;
constexpr uint32_t kRadioPageTarget = 3;

constexpr float kTextX = -0.95f;
constexpr float kFirstLineY = 0.9f;
constexpr float kSecondLineY = 0.825f;
constexpr float kLineStep = 0.075f;

// The readout names what a slot holds, so a stack without its item counts as nothing fitted.
bool WorkingWithItem(const ItemStack* slot) { return Working(slot) && slot->item; }

uint32_t ScannerLine(uint32_t n) { return gScannerTextLine + n; }

const char* NameOf(const ItemDef* item) { return TextLine(&gTextBank, item->textLine + 1); }

void Scratch(uint32_t line) {
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, ScannerLine(line));
  AppendSpace(&gTextBank);
}

void DrawScratchLine(float y) { DrawScratchText(&gTextBank, kTargetTextTag, kTextX, y); }

// Steps 3 and 4 of the short text: the hull's name and, with a working scanner, the scan hint.
void DrawShortText(const ShipRecord* ship, const ShipRecord* target) {
  if (target->hull && target->hull->textLine)
    DrawTextLine(&gTextBank, kTargetTextTag, target->hull->textLine + 1, kTextX, kFirstLineY);
  if (WorkingWithItem(ship->scannerSlot)) DrawTextLine(&gTextBank, kTargetTextTag, ScannerLine(kLineScanHint), kTextX, kSecondLineY);
}

void ShowTargetEntry(PlayerState* player, uint32_t k) {
  if (!player) return;
  if (!player->hudActive) {
    if (player->radioMode != 0) DrawRadioPanel(player, player->radioMode);
    return;
  }
  ShipRecord* ship = player->playerShip;
  const ShipRecord* target = ship ? ship->targets[k] : nullptr;
  // Nothing to show: the display follows the list and clears.
  if (!target) {
    ClearTargetInfo(player);
    return;
  }
  RemoveSpritesByTag(kTargetTextTag);
  DrawShortText(ship, target);
  player->scanShown = 0;
  if (!player->hudTargetBox) {
    const bool armed = ship->selectedLauncher != 0;
    player->hudNavBox = AddSprite(ModelOfSlot(armed ? kHudNavBoxRedSlot : kHudNavBoxGreenSlot), kHudTag);
    player->hudTargetBox = AddSprite(ModelOfSlot(armed ? kHudTargetBoxRedSlot : kHudTargetBoxGreenSlot), kHudTag);
  }
  if (player->hudTargetBox && target->body) {
    player->hudTargetBox->x = target->body->x;
    player->hudTargetBox->y = target->body->y;
  }
  if (player->hudNavBox && ship->body) {
    player->hudNavBox->x = ship->body->x - ship->targetDirX[k];
    player->hudNavBox->y = ship->body->y - ship->targetDirY[k];
  }
  if (player->radioMode != 0) DrawRadioPanel(player, player->radioMode);
}

// Commodities aboard (and, at a station, on its market); an asteroid's rock is not cargo.
uint32_t CargoTonnes(const ShipRecord* target) {
  if (target->role == kRoleAsteroid) return 0;
  uint32_t n = 0;
  for (const ItemStack* s = target->items; s; s = s->next)
    if (s->item && s->item->type == kItemCommodity) n += s->count;
  if (IsStationRole(target->role) && target->market)
    for (const ItemStack* s = target->market->goods; s; s = s->next)
      if (s->item && s->item->type == kItemCommodity) n += s->count;
  return n;
}

void DrawWeapons(const ShipRecord* target, float y) {
  Scratch(kLineWeapons);
  if (WorkingWithItem(target->forwardWeaponSlot)) AppendString(&gTextBank, NameOf(target->forwardWeaponSlot->item));
  else AppendTextLine(&gTextBank, ScannerLine(kLineNoWeapon));
  const uint32_t mounts = target->hull ? target->hull->turretCount : 0;
  if (mounts > 0) {
    // A mount counts only with a sound weapon and someone at it.
    uint32_t manned = 0;
    for (uint32_t i = 0; i < mounts && i < kShipTurretSlots; ++i)
      if (WorkingWithItem(target->turretSlots[i]) && target->gunners[i]) ++manned;
    AppendSpace(&gTextBank);
    AppendChar(&gTextBank, '(');
    AppendUnsigned(&gTextBank, manned);
    AppendSpace(&gTextBank);
    AppendTextLine(&gTextBank, ScannerLine(kLineTurretWord));
    AppendChar(&gTextBank, ')');
  }
  DrawScratchLine(y);
}

void DrawDefences(const ShipRecord* target, float y) {
  Scratch(kLineShield);
  if (WorkingWithItem(target->shieldSlot)) AppendInt(&gTextBank, target->shieldSlot->item->shieldStrength);
  else AppendTextLine(&gTextBank, ScannerLine(kLineNoShield));
  DrawScratchLine(y);
  Scratch(kLineCountermeasure);
  if (WorkingWithItem(target->countermeasureSlot)) {
    const ItemDef* cm = target->countermeasureSlot->item;
    AppendString(&gTextBank, NameOf(cm));
    AppendSpace(&gTextBank);
    AppendChar(&gTextBank, '(');
    AppendTextLine(&gTextBank, ScannerLine(kLinePowerWord));
    AppendSpace(&gTextBank);
    AppendInt(&gTextBank, cm->countermeasurePower);
    AppendChar(&gTextBank, ')');
  } else {
    AppendTextLine(&gTextBank, ScannerLine(kLineNoCountermeasure));
  }
  DrawScratchLine(y - kLineStep);
}

// The demanded tier and economy type read lines 8 + tier and 14 + type; a value past 5 would
// read a line of another meaning, so it reads as none.
uint32_t TierLine(uint32_t tier) { return kLineTierBase + (tier <= 5 ? tier : 0); }
uint32_t EconomyLine(uint32_t type) { return kLineEconomyBase + (type <= 5 ? type : 0); }

}  // namespace

void ShowTargetInfo(PlayerState* player) { ShowTargetEntry(player, 0); }

void ShowNextTargetInfo(PlayerState* player) { ShowTargetEntry(player, 1); }

void ClearTargetInfo(PlayerState* player) {
  if (!player) return;
  if (player->hudActive) {
    RemoveSpritesByTag(kTargetTextTag);
    player->scanShown = 0;
    if (player->hudTargetBox) {
      RemoveSprite(player->hudTargetBox);
      RemoveSprite(player->hudNavBox);
      player->hudTargetBox = player->hudNavBox = nullptr;
    }
  }
  if (player->radioMode == kRadioPageOne) {
    // Page 1 again, without the line that named the target.
    RemoveSpritesByTag(kRadioPanelTag);
    DrawTextLineCentred(&gTextBank, kRadioPanelTag, gRadioTextLine + 1, 0.0f, 0.5f);
    DrawTextLineCentred(&gTextBank, kRadioPanelTag, gRadioTextLine + 2, 0.0f, 0.4f);
    DrawTextLine(&gTextBank, kRadioPanelTag, gRadioTextLine + 3, -0.5f, 0.3f);
  } else if (player->radioMode == kRadioPageTarget) {
    // Nobody left to talk to: the panel closes and the keys fly the ship again.
    RemoveSpritesByTag(kRadioPanelTag);
    player->radioMode = 0;
    if (player->playerShip) player->playerShip->inputMode = kInputFlight;
  }
}

void ScanTarget(PlayerState* player) {
  if (!player || !player->hudActive) return;
  RemoveSpritesByTag(kTargetTextTag);
  const ShipRecord* ship = player->playerShip;
  const ShipRecord* target = ship ? ship->targets[0] : nullptr;
  if (!target) return;
  const ItemDef* scanner = ship->scannerSlot ? ship->scannerSlot->item : nullptr;
  if (scanner && scanner->sound != 0 && scanner->sound < kSoundSlotCount) PlaySoundOnce(&gSoundSlots[scanner->sound]);
  player->scanShown = UINT32_MAX;
  DrawTextString(&gTextBank, kTargetTextTag, target->name, kTextX, kFirstLineY);

  const uint32_t mask = scanner ? scanner->scanFlags : 0;
  float y = kSecondLineY;
  if (mask & kReadsWeapons) {
    DrawWeapons(target, y);
    y -= kLineStep;
  }
  if (mask & kReadsDefences) {
    DrawDefences(target, y);
    y -= 2 * kLineStep;
  }
  if (mask & kReadsCargo) {
    Scratch(kLineCargo);
    AppendTonnes(&gTextBank, CargoTonnes(target));
    DrawScratchLine(y);
    y -= kLineStep;
  }
  if (mask & kReadsEconomy) {
    const StationMarket* m = target->market;
    if (m && (m->demandedTier != 0 || m->economyType != 0)) {
      DrawTextLine(&gTextBank, kTargetTextTag, ScannerLine(TierLine(m->demandedTier)), kTextX, y);
      y -= kLineStep;
      DrawTextLine(&gTextBank, kTargetTextTag, ScannerLine(EconomyLine(m->economyType)), kTextX, y);
    } else {
      DrawTextLine(&gTextBank, kTargetTextTag, ScannerLine(kLineNoEconomy), kTextX, y);
    }
    y -= kLineStep;
  }
  const CrewMember* captain = target->captain;
  if (mask & kReadsPilot) {
    if (captain) {
      char name[kPersonTextSize];
      MakePersonName(captain, name);
      Scratch(kLinePilot);
      AppendString(&gTextBank, name);
      DrawScratchLine(y);
    } else {
      DrawTextLine(&gTextBank, kTargetTextTag, ScannerLine(kLineNoPilot), kTextX, y);
    }
    y -= kLineStep;
  }
  if ((mask & kReadsKillReward) && captain) {
    Scratch(kLineKillReward);
    AppendMoney(&gTextBank, PersonBounty(captain));
    DrawScratchLine(y);
    y -= kLineStep;
  }
  if ((mask & kReadsCaptureReward) && captain) {
    Scratch(kLineCaptureReward);
    AppendMoney(&gTextBank, PersonCaptureReward(captain));
    DrawScratchLine(y);
  }
}

void HideScanReadout(PlayerState* player) {
  if (!player || !player->hudActive) return;
  player->scanShown = 0;
  RemoveSpritesByTag(kTargetTextTag);
  const ShipRecord* ship = player->playerShip;
  const ShipRecord* target = ship ? ship->targets[0] : nullptr;
  if (!target) return;
  PlaySoundOnce(&gSoundSlots[kSoundTarget]);
  DrawShortText(ship, target);
}
