// How ships leave the world: a ship's death (the countdown, its crew bailing out, the explosion
// frame by frame with its debris, cargo pods, released craft and regenerated galaxy record), the
// life pods persons leave in, the tractor beam's pick-up, and the three ways a ship is cut loose
// from the scene without an explosion. A dying or detached record is freed by the caller
// (DestroyShip); a picked-up one here.
#pragma once
#include <cstdint>

struct CrewMember;
struct ShipRecord;

constexpr int32_t kDeathCountdownStart = 40;
// The explosion frame at which the ship is lost: sound, cargo pods, galaxy record, detach.
constexpr int32_t kExplosionLossFrame = 20;
// victimFinePoints of a killing that is nobody's murder.
constexpr int32_t kNoFineDue = -1;

// Each explosion alternates between the two explosion sounds of the hull's class.
extern uint32_t gExplosionSoundToggle;
void ClearExplosionSoundToggle();

// Starts the ship's death: 40 updates of dying, no controller, systems off, the crew of a hull
// that allows it bailing out. killer (or null) is credited; victimFinePoints is the murdered
// pilot's fine points, 0 for an innocent (the killer's captain is fined where police are
// present), kNoFineDue when no fine is due. The player's death ends the game unless the pilot
// got away. Nothing for a ship already dying.
void KillShip(ShipRecord* ship, ShipRecord* killer, int32_t victimFinePoints);
// One frame of a dying ship's explosion, deathCountdown already counted down (39..1): sparks
// while above 20 (the hangar released at 39), debris from 20 on, and at 20 the ship is lost
// and leaves the scene fading out.
void UpdateShipExplosion(ShipRecord* ship);

// The person leaves the ship in a new life pod and pilots it; a captain leaving has the crew
// re-posted, and the player leaving takes the pod as the player's ship (a ship left with nobody
// on duty dies). Returns the pod; null, and nothing changed, when the person is not aboard or
// no pod could be made.
ShipRecord* BailOutInLifePod(ShipRecord* ship, CrewMember* person);

// Cut loose from the scene, each with its own way for the sprites to vanish, then the same
// sequence: systems off, the HUD told, police presence recounted, its port given back, every
// reference in ships and shots cleared, the player's HUD gone. The record stays where it is.
// A dying ship keeps its fading body for the debris of its last frames.
void DetachShipFadingOut(ShipRecord* ship);
void DetachShipAtOnce(ShipRecord* ship);
void DetachShipAbsorbed(ShipRecord* ship);

// The tractor beam of ship takes obj in: its goods and people as the beam allows (told to the
// player when the player's beam took them), then obj is freed and its galaxy record regenerated.
// The player's ship taken in is arrested (police, fine paid: the simulation step takes it to a
// police station) or lost with the career. True when the career ended in it.
bool AbsorbObject(ShipRecord* ship, ShipRecord* obj);
