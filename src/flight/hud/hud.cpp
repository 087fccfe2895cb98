/*
 * Builds, refreshes and removes the sprites of the flight display, whose handles are kept in the
 * player block. CreateHUD sets hudActive and adds the sprites that the ship's equipment calls for;
 * UpdateHUD then works out their places, pictures and alphas from the ship record; DestroyHUD
 * drops them and clears the flag. Alerts, the docking ring and the missile marks are ignored while
 * the flag is 0, so the build comes first. A handle may be null after a failed AddSprite or for
 * equipment not fitted, and the helpers allow for that. The message timer, the backdrop and the
 * key help run without the flag.
 */
#include "flight/hud/hud.h"

#include <algorithm>
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/hud/hud_services.h"
#include "flight/hud/message_line.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"

namespace {
constexpr uint32_t kArmedLine = 7;   // of "[HUD]"

constexpr float kGaugeX = -0.3f, kHyperdriveX = -0.4f, kAlertX = 0.3f, kIconsX = 0.8f, kRowY = -0.8f;
constexpr float kRadarY = -0.75f;
// The radar's disc spans this much of the screen for its full range.
constexpr float kRadarScaleX = 0.1725f, kRadarScaleY = 0.23f;
constexpr float kBlipFadeRate = -0.025f;   // 40 updates

constexpr uint32_t kKeyHelpColumnLines = 13;
constexpr float kKeyHelpLeftX = -0.8f, kKeyHelpRightX = 0.8f, kKeyHelpTopY = 0.575f, kKeyHelpStep = 0.075f;
constexpr float kKeyHelpTitleY = 0.675f, kKeyHelpFootY = -0.45f;

// Indexed by alertRed ? 1 : 0, so yellow has to stay first.
constexpr uint32_t kSoundAlertSlot[2] = {kSoundYellowAlert, kSoundRedAlert};

bool Active(const PlayerState* p) { return p && p->hudActive != 0; }

float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }

SpriteNode* AddHudSprite(int32_t slot, float x, float y) {
  SpriteNode* n = AddSprite(ModelOfSlot(slot), kHudTag);
  if (n) {
    n->x = x;
    n->y = y;
  }
  return n;
}

// Nulling the handle keeps later updates off the removed sprite and makes a second call do
// nothing.
void Drop(SpriteNode** handle) {
  if (*handle) RemoveSprite(*handle);
  *handle = nullptr;
}

void SetModel(SpriteNode* n, int32_t slot) {
  if (n) n->model = ModelOfSlot(slot);
}

void PlayLooping(uint32_t slot) { PlaySoundLoopAt(&gSoundSlots[slot], gListenerPos[0], gListenerPos[1]); }

const ItemDef* FittedItem(const ItemStack* stack) { return stack ? stack->item : nullptr; }

// A damaged radar stops sweeping but keeps its disc, since the disc depends on the slot being
// filled and not on this test.
bool RadarWorks(const ShipRecord* ship) {
  return ship->radarSlot && ship->radarSlot->item && !(ship->radarSlot->flags & kStackDamaged);
}

// State 1 without armour, 3 above half the maximum, else 2.
int32_t ArmourState(int32_t armour, int32_t armourMax) {
  if (armour == 0) return 1;
  // The halving is in whole numbers: with a maximum of 5 the half is 2, so armour 3 gives state 3
  // and armour 2 gives state 2.
  return armour > armourMax / 2 ? 3 : 2;
}

// The handles are listed in the order of the armour array, N, E, S, W, which is also the order of
// the pictures. Quadrant 2 in state 3 takes slot 349 + 4 * 2 + 2 = 359.
void SetArmourIcons(PlayerState* p, const ShipRecord* ship) {
  SpriteNode* icons[4] = {p->hudArmourN, p->hudArmourE, p->hudArmourS, p->hudArmourW};
  for (int32_t q = 0; q < 4; ++q)
    SetModel(icons[q], kHudDamageFirstSlot + 4 * (ArmourState(ship->armour[q], ship->armourMax[q]) - 1) + q);
}

float ShieldAlpha(const ShipRecord* ship) {
  if (!ship->shieldSlot) return 0.0f;
  if (ship->shield == ship->shieldMax) return 1.0f;
  if (ship->shieldMax <= 0) return 0.0f;   // a broken maximum shows an empty shield
  // The maximum is above 0 here, so the division holds; a shield of 30 out of 120 shows at alpha
  // 0.25.
  return Clamp01(static_cast<float>(ship->shield) / static_cast<float>(ship->shieldMax));
}

void PlaceDockingRing(PlayerState* p, const ShipRecord* ship) {
  const ShipRecord* station = ship->portStation;
  if (!p->hudDockingRing || !station || !station->body) return;
  const float s = station->headingSin, c = station->headingCos;
  // The approach offset is given in the station's own frame, so it is turned by the station's
  // heading and then added to its position. This has to be redone as the station moves or turns.
  p->hudDockingRing->x = station->body->x + ship->approachX * c - ship->approachY * s;
  p->hudDockingRing->y = station->body->y + ship->approachX * s + ship->approachY * c;
}

// Angle and frame start from 0 together because UpdateRadar advances them in step; resetting one
// alone would leave the drawn line off the angle that finds the blips.
void AddRadar(PlayerState* p) {
  p->hudRadar = AddHudSprite(kHudRadarSlot, 0.0f, kRadarY);
  p->hudRadarSweep = AddHudSprite(kHudSweepFirstSlot, 0.0f, kRadarY);
  p->radarSweepAngle = 0;
  p->radarSweepFrame = 0;
}

void UpdateGenerator(PlayerState* p, const ShipRecord* ship, float blink) {
  SpriteNode* g = p->hudGenerator;
  if (!g) return;
  const ItemDef* gen = FittedItem(ship->generatorSlot);
  if (!gen) {
    // Without a generator the lowest charge picture blinks, the same one as for energy at or below
    // the low level.
    SetModel(g, kHudGeneratorChargeFirstSlot + 3);
    g->alpha = blink;
    return;
  }
  // A full store needs no gauge, so the sprite is hidden by its alpha and kept for when energy
  // drops again.
  if (ship->energy == ship->energyMax) {
    g->alpha = 0.0f;
    return;
  }
  int32_t k = 3;
  // The levels are tried from the highest down and the first one exceeded wins. Energy exactly on
  // the three-quarter level is not above it and falls to the next picture.
  if (ship->energy > gen->threeQuarterEnergyLevel) k = 0;
  else if (ship->energy > gen->halfEnergyLevel) k = 1;
  else if (ship->energy > gen->lowEnergyLevel) k = 2;
  SetModel(g, kHudGeneratorChargeFirstSlot + k);
  g->alpha = blink;
}

void UpdateAlert(PlayerState* p, float blink) {
  if (p->alertTimer == 0) return;
  // A timer of 1 reaches 0 in this update and ends the alert at once; a timer of 2 blinks for one
  // more update.
  if (--p->alertTimer > 0) {
    if (p->hudAlert) p->hudAlert->alpha = blink;
    return;
  }
  // alertRed still tells which of the two sirens is looping, as RaiseAlert stops the other one
  // when the colour changes.
  StopSoundSlot(&gSoundSlots[kSoundAlertSlot[p->alertRed ? 1 : 0]]);
  Drop(&p->hudAlert);
}

// One step of the sweep, and a blip for each ship the line has just passed within range.
void UpdateRadar(PlayerState* p, const ShipRecord* ship) {
  if (!RadarWorks(ship) || !ship->body) return;
  const ItemDef* radar = ship->radarSlot->item;
  // The 16-bit angle wraps by itself: 64 steps of 1024 make 65536, one full turn, which matches
  // the 64 sweep frames.
  p->radarSweepAngle = static_cast<uint16_t>(p->radarSweepAngle + 1024);
  p->radarSweepFrame = (p->radarSweepFrame + 1) % kHudSweepFrames;
  SetModel(p->hudRadarSweep, kHudSweepFirstSlot + static_cast<int32_t>(p->radarSweepFrame));
  const float c = gCosTable[p->radarSweepAngle], s = gSinTable[p->radarSweepAngle];
  const float range = radar->radarRange;
  const float px = ship->body->x, py = ship->body->y;
  for (ShipRecord* x = gShipList; x; x = x->next) {
    if (!x->body) continue;
    const float dx = x->body->x - px, dy = x->body->y - py;
    // The sign tells on which side of the sweep line the ship lies. The player's own ship has
    // offset (0, 0), which gives 0 and never counts as beyond, so it gets no blip.
    const bool beyond = dx * c - dy * s < 0.0f;
    // radarContact holds the side found in the last update, so a blip comes only when the line
    // crosses the ship, not in each update after it. The range must be above 0 because the blip's
    // place is divided by it.
    if (beyond && x->radarContact == 0 && dx * dx + dy * dy < radar->radarRangeSq && range > 0.0f) {
      if (radar->sound != 0 && radar->sound < kSoundSlotCount) PlaySoundOnce(&gSoundSlots[radar->sound]);
      if (x->hull) {
        if (SpriteNode* blip = AddSprite(x->hull->radarBlipModel, kHudTag)) {
          // The offset is scaled from the radar's range to the disc: a ship half the range away in
          // x shows 0.08625 from the centre.
          blip->x = dx / range * kRadarScaleX;
          blip->y = dy / range * kRadarScaleY + kRadarY;
          blip->fadeRate = kBlipFadeRate;
        }
      }
    }
    // The side is stored for ships out of range too, so one that comes into range behind the line
    // waits for the next pass.
    x->radarContact = beyond ? 1 : 0;
  }
}

// Moves a backdrop layer against the ship's velocity and wraps it at the edges. With edge 0.5, a
// coordinate that reaches 0.51 continues at -0.49. One wrap is made per call, which is enough
// while a step is shorter than twice the edge.
void ScrollLayer(SpriteNode* layer, float vx, float vy, float factor, float edge) {
  if (!layer) return;
  float* coords[2] = {&layer->x, &layer->y};
  const float v[2] = {vx, vy};
  for (int i = 0; i < 2; ++i) {
    float& a = *coords[i];
    a -= v[i] * factor;
    if (a >= edge) a -= 2.0f * edge;
    else if (a <= -edge) a += 2.0f * edge;
  }
}
}  // namespace

float HudBlinkAlpha(uint32_t tick) {
  static constexpr float kBlink[8] = {1.0f, 1.0f, 0.7f, 0.7f, 0.4f, 0.4f, 0.7f, 0.7f};
  return kBlink[tick % 8];
}

void CreateHUD(PlayerState* player) {
  if (!player || !player->playerShip) return;
  // A second build over a live HUD would leave the first one's sprites behind unhandled.
  if (player->hudActive) DestroyHUD(player);
  ShipRecord* ship = player->playerShip;
  // Set before the elements are built, because ShowDockingApproachMarker below returns at once
  // while the flag is 0.
  player->hudActive = UINT32_MAX;
  player->hudGyroBox = AddHudSprite(ship->selectedLauncher != 0 ? kHudGyroBoxRedSlot : kHudGyroBoxGreenSlot, 0, 0);
  if (ship->portStation) ShowDockingApproachMarker(player);
  player->hudGenerator = AddHudSprite(kHudGeneratorChargeFirstSlot, kGaugeX, kRowY);
  if (ship->hyperdriveSlot) player->hudHyperdrive = AddHudSprite(kHudHyperdriveChargeSlot, kHyperdriveX, kRowY);
  // DestroyHUD leaves alertTimer and alertRed alone, and the timer does not count while the HUD is
  // down, so an unfinished alert gets its light and siren back here with the time it had left.
  if (player->alertTimer != 0) {
    player->hudAlert = AddHudSprite(player->alertRed ? kHudAlertRedSlot : kHudAlertYellowSlot, kAlertX, kRowY);
    PlayLooping(kSoundAlertSlot[player->alertRed ? 1 : 0]);
  }
  if (ship->radarSlot) AddRadar(player);
  if (ship->targets[0]) ShowTargetInfo(player);
  SpriteNode** icons[4] = {&player->hudArmourN, &player->hudArmourE, &player->hudArmourS, &player->hudArmourW};
  // The icons start with the state 1 pictures, and SetArmourIcons gives them their real state
  // right after.
  for (int32_t q = 0; q < 4; ++q) *icons[q] = AddHudSprite(kHudDamageFirstSlot + q, kIconsX, kRowY);
  SetArmourIcons(player, ship);
  player->hudShield = AddHudSprite(kHudDamageShieldSlot, kIconsX, kRowY);
  if (player->hudShield) player->hudShield->alpha = ShieldAlpha(ship);
}

void DestroyHUD(PlayerState* player) {
  if (!player) return;
  Drop(&player->hudGyroBox);
  if (player->hudTargetBox) {
    Drop(&player->hudTargetBox);
    Drop(&player->hudNavBox);
  }
  Drop(&player->hudDockingRing);
  Drop(&player->hudGenerator);
  Drop(&player->hudHyperdrive);
  // The sirens loop until they are stopped, so they must end together with the light.
  if (player->hudAlert) {
    StopSoundSlot(&gSoundSlots[kSoundRedAlert]);
    StopSoundSlot(&gSoundSlots[kSoundYellowAlert]);
    Drop(&player->hudAlert);
  }
  Drop(&player->hudRadar);
  Drop(&player->hudRadarSweep);
  Drop(&player->hudArmourN);
  Drop(&player->hudArmourE);
  Drop(&player->hudArmourS);
  Drop(&player->hudArmourW);
  Drop(&player->hudShield);
  ClearTargetInfo(player);
  player->hudActive = 0;
}

void UpdateHUD(PlayerState* player) {
  // Comes before the checks so that a message still runs out when there is no ship or no HUD.
  CountDownMessageLine(player);
  if (!player || !player->playerShip) return;
  ShipRecord* ship = player->playerShip;
  if (Active(player)) {
    const float blink = HudBlinkAlpha(gGameTick);
    if (const ShipRecord* station = ship->portStation) {
      PlaceDockingRing(player, ship);
      const uint16_t portHeading = static_cast<uint16_t>(station->body ? station->body->angleZ : 0);
      // The port faces out along the station's heading less the port's angle, as the launch and
      // the autopilot fly it; with a plus here a ship leaving a side port would turn to face the
      // station once the controls came back.
      const uint16_t facing = static_cast<uint16_t>(portHeading - ship->portAngle);
      // A docking ship faces into the port, half a turn (32768) from the way the port faces. With
      // station angle 0 and port angle 16384, facing wraps to 49152 and the docking heading to
      // 16384. In other AI states the player's heading is left alone.
      if (ship->aiState == kAiDockIn) player->heading = static_cast<uint16_t>(facing + 32768);
      else if (ship->aiState == kAiLaunchOut) player->heading = facing;
    }
    if (ship->body) {
      if (SpriteNode* gyro = player->hudGyroBox) {
        // The marker floats off the ship by the steering vector: steerSin 0 and steerCos 1 put it
        // at +1 in y.
        gyro->x = ship->body->x - ship->steerSin;
        gyro->y = ship->body->y + ship->steerCos;
        gyro->angleZ = player->heading;
      }
      const ShipRecord* target = ship->targets[0];
      if (target && target->body && player->hudTargetBox) {
        player->hudTargetBox->x = target->body->x;
        player->hudTargetBox->y = target->body->y;
      }
      if (target && player->hudNavBox) {
        player->hudNavBox->x = ship->body->x - ship->targetDirX[0];
        player->hudNavBox->y = ship->body->y - ship->targetDirY[0];
      }
    }
    UpdateGenerator(player, ship, blink);
    // The indicator shows only during the cooldown and is hidden by alpha once the drive is ready.
    if (player->hudHyperdrive) player->hudHyperdrive->alpha = ship->hyperdriveCooldown != 0 ? blink : 0.0f;
    UpdateAlert(player, blink);
    UpdateRadar(player, ship);
    if (player->hudShield) player->hudShield->alpha = ShieldAlpha(ship);
    SetArmourIcons(player, ship);
  }
  if (!ship->body) return;
  const float vx = ship->body->vx, vy = ship->body->vy;
  // The three factors rise from stars to front clouds, so nearer layers move faster and give
  // depth. This part needs only the ship's body, not an active HUD.
  ScrollLayer(player->starLayer, vx, vy, 0.025f, 0.5f);
  ScrollLayer(player->cloudLayerRear, vx, vy, 0.05f, 1.0f);
  ScrollLayer(player->cloudLayerFront, vx, vy, 0.075f, 1.0f);
}

// Both sprites go first, so a radar that was taken out leaves nothing behind; one still fitted
// starts its sweep again from angle 0.
void RefreshRadarDisplay(PlayerState* player) {
  if (!Active(player)) return;
  Drop(&player->hudRadar);
  Drop(&player->hudRadarSweep);
  if (player->playerShip && player->playerShip->radarSlot) AddRadar(player);
}

void ShowDockingApproachMarker(PlayerState* player) {
  if (!Active(player) || !player->playerShip) return;
  // The new ring is made before the old one is dropped, so a failure keeps the old ring. UpdateHUD
  // moves it along for as long as the ship holds a port.
  SpriteNode* ring = AddSprite(ModelOfSlot(kHudDockingRingSlot), kHudTag);
  if (!ring) return;
  Drop(&player->hudDockingRing);
  player->hudDockingRing = ring;
  PlaceDockingRing(player, player->playerShip);
}

void RaiseAlert(PlayerState* player, int32_t red, uint32_t duration) {
  if (!Active(player)) return;
  // A light with no time on it would never be taken down again.
  duration = std::max<uint32_t>(duration, 1);
  bool nowRed = red != 0;
  if (player->alertTimer != 0) {
    // Red holds while an alert is running, so a yellow request then only adds its time.
    nowRed = nowRed || player->alertRed != 0;
    // Stops the siren of the other colour, so that a change from yellow to red does not leave both
    // looping.
    StopSoundSlot(&gSoundSlots[kSoundAlertSlot[nowRed ? 0 : 1]]);
  }
  PlayLooping(kSoundAlertSlot[nowRed ? 1 : 0]);
  const int32_t light = nowRed ? kHudAlertRedSlot : kHudAlertYellowSlot;
  if (player->hudAlert) SetModel(player->hudAlert, light);
  else player->hudAlert = AddHudSprite(light, kAlertX, kRowY);
  player->alertRed = nowRed ? 1 : 0;
  // The sum stops at the largest value instead of wrapping to a short alert. With 4294967290 on
  // the timer there is room for 5, so a request for 10 fills it.
  player->alertTimer = duration > UINT32_MAX - player->alertTimer ? UINT32_MAX : player->alertTimer + duration;
}

void ShowMissileArmed(PlayerState* player) {
  if (!Active(player) || !player->playerShip) return;
  const ShipRecord* ship = player->playerShip;
  const int32_t k = ship->selectedLauncher;
  // A launcher slot emptied under the selection has no missile to tell of.
  if (k < 1 || k > static_cast<int32_t>(kShipLauncherSlots)) return;
  // Launchers are numbered from 1, with 0 for none armed, hence the - 1 into the slots.
  const ItemDef* missile = FittedItem(ship->launcherSlots[k - 1]);
  if (!missile) return;
  PlaySoundOnce(&gSoundSlots[kSoundMissileArm]);
  SetModel(player->hudGyroBox, kHudGyroBoxRedSlot);
  SetModel(player->hudNavBox, kHudNavBoxRedSlot);
  SetModel(player->hudTargetBox, kHudTargetBoxRedSlot);
  // The scratch string is emptied first, then takes the missile's name, a space and the armed text
  // in the order they are read.
  ResetScratch(&gTextBank);
  if (missile->textLine) AppendTextLine(&gTextBank, missile->textLine + 1);
  AppendChar(&gTextBank, ' ');
  if (gHudTextLine) AppendTextLine(&gTextBank, gHudTextLine + kArmedLine);
  // Silent because the arming sound above already goes with the line.
  ShowMessageText(player, gTextBank.scratch, kMessageLineSilent);
}

void ShowNoMissileArmed(PlayerState* player) {
  if (!Active(player)) return;
  SetModel(player->hudGyroBox, kHudGyroBoxGreenSlot);
  SetModel(player->hudNavBox, kHudNavBoxGreenSlot);
  SetModel(player->hudTargetBox, kHudTargetBoxGreenSlot);
}

void ToggleKeyHelp(PlayerState* player) {
  if (!player) return;
  if (player->keyHelpShown) {
    // The page's lines have no handles of their own; their shared tag is what takes them all down.
    RemoveSpritesByTag(kKeyHelpTag);
    player->keyHelpShown = 0;
    return;
  }
  const uint32_t left = FindTextSection(&gTextBank, "[KEYHELP1]", 0);
  const uint32_t right = FindTextSection(&gTextBank, "[KEYHELP2]", 0);
  const uint32_t centre = FindTextSection(&gTextBank, "[KEYHELP3]", 0);
  // A missing section is line 0: the columns and lines of one that is there only.
  if (left) {
    // Starts at 1 to skip the section's heading line. The 13 rows run from y 0.575 down to -0.325.
    for (uint32_t k = 1; k <= kKeyHelpColumnLines; ++k) {
      const float y = kKeyHelpTopY - kKeyHelpStep * static_cast<float>(k - 1);
      DrawTextLine(&gTextBank, kKeyHelpTag, left + k, kKeyHelpLeftX, y);
      if (right) DrawTextLineRightAligned(&gTextBank, kKeyHelpTag, right + k, kKeyHelpRightX, y);
    }
  }
  if (centre) {
    DrawTextLineCentred(&gTextBank, kKeyHelpTag, centre + 1, 0.0f, kKeyHelpTitleY);
    DrawTextLineCentred(&gTextBank, kKeyHelpTag, centre + 2, 0.0f, kKeyHelpFootY);
  }
  // Any value but 0 counts as shown, even when no section was found and nothing was drawn.
  player->keyHelpShown = UINT32_MAX;
}
