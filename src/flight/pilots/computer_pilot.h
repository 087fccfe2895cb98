// The computer pilot: once per world update it picks targets and keeps the state machine of
// every computer-flown ship, station and craft (aiState, aiTimer), and fills the control block
// that the simulation step then carries out. It moves nothing itself.
#pragma once
#include <cstdint>

struct ShipRecord;
struct SpriteNode;

// Anger a ship gains with every attack it starts.
constexpr uint32_t kAttackAnger = 1500;
// Updates between two launches of a docked ship by its station.
constexpr int32_t kStationLaunchInterval = 1000;
// Updates between two port requests while waiting close to a station.
constexpr int32_t kPortRequestInterval = 200;
// Updates a carrier waits when no port is free for its next fighter.
constexpr int32_t kFighterPortWait = 50;

// One update of a ship whose controller is the computer pilot.
void UpdateAiShip(ShipRecord* ship);
// Steps selectedLauncher to the next launcher slot holding a stack, 0 past slot 12; aboard the
// player's ship the HUD tells of it. A value outside 0..12 counts as 0 before stepping.
void ArmNextLauncher(ShipRecord* ship);
// Turns a turret sprite a step towards the target's body: its heading a becomes
// a + trunc(1024 x sin(b - a)), b the heading from the turret to the target; no turn while the
// turret sits on the target. The computer pilot and the player's controls aim alike.
void TurnTurretTowards(SpriteNode* turret, const ShipRecord* target);
// Anger raised by an amount, held at the top instead of wrapping round to calm.
uint32_t AddAnger(uint32_t anger, uint32_t amount);
