/*
 * Keeps the player's HUD state: a flag that says the HUD is up, an alert timer with its colour,
 * the docking ring and the key-help flag. CreateHUD has to run first, because the ring and the
 * alerts are ignored while hudActive is 0. UpdateHUD passes each update on to the message line.
 */
#include "flight/hud.h"

#include "engine/fonts.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "catalogues/item_defs.h"
#include "flight/message_line.h"
#include "flight/ship_record.h"
#include "galaxy/player_state.h"

namespace {
constexpr uint32_t kHudTag = 9;
constexpr int32_t kDockingRingSlot = 272;   // HUD\HUDDockingRing

}  // namespace

void CreateHUD(PlayerState* player) {
  if (player) player->hudActive = 1;
}

void DestroyHUD(PlayerState* player) {
  if (player) player->hudActive = 0;
}

// Least HUD for now: the ring is placed once at the approach point.
void ShowDockingApproachMarker(PlayerState* player) {
  if (!player || !player->hudActive) return;
  const ShipRecord* ship = player->playerShip;
  const ShipRecord* station = ship ? ship->portStation : nullptr;
  if (!station || !station->body) return;
  SpriteNode* ring = AddSprite(ModelOfSlot(kDockingRingSlot), kHudTag);
  if (!ring) return;
  const float s = station->headingSin, c = station->headingCos;
  // Turns the approach offset by the station's heading before adding it to the station's position:
  // with sine 1 and cosine 0, an offset of (10, 0) lands at (0, +10) from the station.
  ring->x = station->body->x + ship->approachX * c - ship->approachY * s;
  ring->y = station->body->y + ship->approachX * s + ship->approachY * c;
  // The old ring goes only once the new one exists, so a failed AddSprite leaves the old one
  // standing.
  if (player->hudDockingRing) RemoveSprite(player->hudDockingRing);
  player->hudDockingRing = ring;
}

void RaiseAlert(PlayerState* player, int32_t red, uint32_t duration) {
  if (!player || !player->hudActive) return;
  // A red left over from an alert that has run out must not colour a new yellow one; while the
  // timer still runs, red stays.
  if (player->alertTimer == 0) player->alertRed = 0;
  if (red) player->alertRed = 1;
  player->alertTimer += duration;
}

// Stand-in until the HUD itself comes: the armed missile is not shown yet.
void ShowMissileArmed(PlayerState* /*player*/) {}

void ToggleKeyHelp(PlayerState* player) {
  if (!player) return;
  constexpr uint32_t kKeyHelpTag = 7;
  if (player->keyHelpShown) RemoveSpritesByTag(kKeyHelpTag);
  player->keyHelpShown = player->keyHelpShown ? 0 : 1;
}

void UpdateHUD(PlayerState* player) { CountDownMessageLine(player); }
