/*
 * Creates records inside another record's hangar list and brings them out into gShipList, by
 * launch or when the carrier dies; cargo pods are made directly as new ships. The hangar lists and
 * gShipList use the same next field, so a record can be in only one of them. Each release
 * therefore unlinks the record first, does nothing if it was not in that hangar, then appends it
 * to gShipList and gives it sound channels and sprites before it is steered or set drifting.
 */
#include "flight/ships/hangar_craft.h"

#include <cstdlib>
#include <cstring>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"

namespace {

// Unlinks the record from a list; false when it is not there.
bool Unlink(ShipRecord** head, const ShipRecord* record) {
  for (ShipRecord** at = head; *at; at = &(*at)->next) {
    if (*at == record) {
      *at = record->next;
      return true;
    }
  }
  return false;
}

void AppendToShipList(ShipRecord* record) {
  ShipRecord** at = &gShipList;
  while (*at) at = &(*at)->next;
  // After Unlink, next still points at the old hangar neighbour; without this the rest of the
  // hangar would be chained into gShipList too.
  record->next = nullptr;
  *at = record;
}

// Returns the empty link at the end, ready to be written, and adds the number of records passed to
// *count.
ShipRecord** TailLink(ShipRecord** head, uint32_t* count) {
  ShipRecord** at = head;
  while (*at) {
    ++*count;
    at = &(*at)->next;
  }
  return at;
}

void CopyBoundedName(char (&dest)[kShipNameBytes], const char* text) {
  // Takes at most one byte less than the array holds, so the zero fill below always ends the name;
  // null text gives an empty name.
  const size_t n = text ? strnlen(text, sizeof dest - 1) : 0;
  if (n) std::memcpy(dest, text, n);
  std::memset(dest + n, 0, sizeof dest - n);
}

// The ship name of the owner's craft, then a blank and the craft's number; the generator is left
// at the step that drew the name.
void NameCraft(ShipRecord* craft, const ShipRecord* owner, uint32_t number) {
  // Restarted from the owner's seed on each call, so the craft of one owner share the drawn name
  // and differ by their number.
  gGenState = StepGenerator(StepGenerator(owner->seed));
  const uint32_t k = RandomBelow(&gGenState, gShipNameCount);
  ResetScratch(&gTextBank);
  if (gShipNameCount) {
    AppendString(&gTextBank, TextLine(&gTextBank, gShipNameStart + 1 + k));
    AppendSpace(&gTextBank);
  }
  AppendInt(&gTextBank, static_cast<int32_t>(number));
  CopyBoundedName(craft->name, gTextBank.scratch);
}

ShipRecord* SelfOf(ShipRecord* ship) { return ship->self ? ship->self : ship; }

uint16_t HeadingOf(const ShipRecord* ship) { return ship->body ? ship->body->angleZ : 0; }

void SetSpins(ShipRecord* ship, uint16_t x, uint16_t y, uint16_t z) {
  if (!ship->body) return;
  ship->body->spinX = x;
  ship->body->spinY = y;
  ship->body->spinZ = z;
}

}  // namespace

ShipRecord* CreateHangarCraft(ShipRecord* owner, HullDef* hull, int32_t withCrew, uint32_t /*ignored*/) {
  if (!owner || !hull) return nullptr;
  uint32_t carried = 0;
  ShipRecord** tail = TailLink(&owner->hangar, &carried);
  ShipRecord* craft = NewShipRecord();
  if (!craft) return nullptr;
  *tail = craft;

  // The number is the place in the hangar at this moment: with two records already carried, the
  // new craft is 3.
  NameCraft(craft, owner, carried + 1);
  craft->role = kRoleCraft;
  craft->flightMode = kFlightFlying;
  craft->hull = hull;
  craft->owner = SelfOf(owner);
  craft->groupId = owner->groupId;
  craft->destSectorX = -1;
  craft->destSectorY = -1;
  craft->controller = kControllerComputer;
  craft->inputMode = kInputFlight;
  craft->aiState = kAiDecide;
  // The craft's seed stays 0: its outfit follows from its hull alone.
  OutfitShipForRole(craft);
  // Has to be set before the crew is added, because AddCrewMember refuses when no berth is free.
  craft->freeBerths = hull->berths;
  if (!withCrew || hull->crewPosts <= 0) return craft;

  // With 4 posts the draw gives 0 to 3, so 1 to 4 persons.
  const uint32_t crew = RandomBelow(&gGenState, static_cast<uint32_t>(hull->crewPosts)) + 1;
  for (uint32_t i = 0; i < crew; ++i) {
    gRandState = StepGenerator(gRandState);
    CrewMember* person = AddCrewMember(craft, gRandState, kCrewOnDuty);
    // With no berth or memory left the craft is still returned, with the crew it has so far.
    if (!person) break;
    // The first person gets the captain seat, the later ones the free gunner posts in order.
    AssignCrewToPost(craft, person);
  }
  return craft;
}

ShipRecord* AppendHangarRecord(ShipRecord* parent) {
  if (!parent) return nullptr;
  uint32_t carried = 0;
  ShipRecord** tail = TailLink(&parent->hangar, &carried);
  // Zeroed, and allocated as every ship record is, so the usual free takes it.
  auto* record = static_cast<ShipRecord*>(std::calloc(1, sizeof(ShipRecord)));
  if (!record) return nullptr;
  *tail = record;
  return record;
}

void LaunchFromHangar(ShipRecord* carrier, ShipRecord* craft) {
  if (!carrier || !craft || !Unlink(&carrier->hangar, craft)) return;
  AppendToShipList(craft);
  CreateShipSoundChannels(craft);

  const float cx = carrier->body ? carrier->body->x : 0.0f;
  const float cy = carrier->body ? carrier->body->y : 0.0f;
  const float c = carrier->headingCos, s = carrier->headingSin;
  // The port offset is turned by the carrier's heading and added to its position: with cosine 0
  // and sine 1, a port at (10, 0) lies 10 further along y.
  const float x = cx + craft->portX * c - craft->portY * s;
  const float y = cy + craft->portX * s + craft->portY * c;
  // The cast wraps the angle into 16 bits: 100 - 200 becomes 65436.
  const uint16_t heading = static_cast<uint16_t>(HeadingOf(carrier) - craft->portAngle);
  CreateShipSprites(craft, x, y, heading);

  craft->hyperdriveCooldown = 0;
  craft->owner = SelfOf(carrier);
  craft->sectorX = carrier->sectorX;
  craft->sectorY = carrier->sectorY;
  craft->controller = kControllerAutopilot;
  craft->aiState = kAiLaunchOut;
  // Craft and carrier do not collide while it clears the port.
  craft->tag = carrier->tag;
  if (craft == gPlayerState.playerShip) CreateHUD(&gPlayerState);
}

void ReleaseHangarShipOnDeath(ShipRecord* carrier, ShipRecord* craft) {
  if (!carrier || !craft || !Unlink(&carrier->hangar, craft)) return;
  AppendToShipList(craft);
  CreateShipSoundChannels(craft);
  // Created at the origin and moved beside the carrier by the next call.
  CreateShipSprites(craft, 0.0f, 0.0f, 0);
  PlaceShipBeside(craft, carrier);

  if (craft->role == kRoleAsteroid) {
    const uint16_t a = gRandomAngleTable[gRandomAngleIndex];
    SetSpins(craft, 400, 300, 200);
    const float mass = craft->hull ? craft->hull->mass : 0.0f;
    // The push is divided by the mass, so heavy fragments drift more slowly: the factor is 0.05
    // for mass 10 and 0.005 for mass 100. Without a positive mass no velocity is set.
    if (mass > 0.0f) SetShipVelocity(craft, -0.5f * gSinTable[a] / mass, 0.5f * gCosTable[a] / mass);
    // The next fragment released reads the following table entry.
    ++gRandomAngleIndex;
    return;
  }
  if (craft != gPlayerState.playerShip) {
    craft->controller = kControllerComputer;
    // The dying carrier becomes the first target of a craft that starts out evading.
    craft->targets[0] = SelfOf(carrier);
    craft->aiState = kAiEvade;
    craft->aiTimer = kHangarCraftEvadeTime;
    return;
  }
  // The player's own ship gets no evade order and goes straight to the player's control.
  craft->controller = kControllerPlayer;
  craft->inputMode = kInputFlight;
}

ShipRecord* SpawnCargoPodFromStack(ShipRecord* ship, ItemStack* stack) {
  if (!ship || !stack || !gCargoPodHull) return nullptr;
  ShipRecord* pod = AppendNewShip();
  if (!pod) return nullptr;
  pod->role = kRoleCargoPod;
  pod->flightMode = kFlightCoasting;
  pod->hull = gCargoPodHull;
  pod->owner = ship->self ? ship->self : ship;
  // Must be set before TransferCargo, which moves units only while they fit: with 8 free and units
  // of size 3, two go into the pod and the rest stay aboard.
  pod->freeCargo = gCargoPodHull->size - gCargoPodHull->hullTonnage;
  CopyBoundedName(pod->name, TextLine(&gTextBank, gCargoPodHull->textLine + 1));
  ResetShipDamagePools(pod);
  CreateShipSprites(pod, 0.0f, 0.0f, 0);
  PlaceShipBeside(pod, ship);
  // The angle the placement used, not a new draw: the pod drifts straight away from the ship.
  const uint16_t a = gRandomAngleTable[gRandomAngleIndex];
  SetShipVelocity(pod, -0.01f * gSinTable[a], 0.01f * gCosTable[a]);
  SetSpins(pod, 800, 600, 400);
  // When every unit fits, this deletes the stack, so the caller must not use its pointer
  // afterwards.
  TransferCargo(pod, ship, stack);
  return pod;
}
