// The busy sector the flight benchmarks stand on: 150 outfitted ships of mixed roles flying on
// scripted control blocks (thrust, turns, guns and turrets firing), about 500 shots in flight
// and some 3,000 live sprites, brought into its steady state by 100 updates.
#pragma once
#include <cstdint>

struct HullDef;
struct ItemDef;
struct ShipRecord;

constexpr uint32_t kBusyShips = 150;
constexpr uint32_t kBusyShots = 500;
constexpr uint32_t kBusySprites = 3000;

// Hull number pick (counted round) among those with a spawn weight for the traffic role; the
// last such hull when there are fewer, null when none.
HullDef* HullForRole(uint32_t role, uint32_t pick);
// Ship i of the mixed traffic: traders, police, pirates, liners, miners and hunters in turn,
// from galaxy record i with the seed stepped once (*seed), on a grid of 15 a row across the
// sector.
ShipRecord* AppendMixedTrafficShip(uint32_t i, uint32_t* seed);
// Fills the sector (the world of LoadBenchWorld and the models must be there) and runs it
// into its steady state.
void PrepareBusySector();
// The gun whose shots TopUpBusyShots makes (PrepareBusySector sets it).
extern ItemDef* gBenchWeapon;
// The scripted control blocks of one update, and the shots and drifting sprites topped up.
void ScriptBusyControls(uint32_t tick);
void TopUpBusyShots();
void TopUpBusySprites();
// Every ship's simulation step, in list order.
void WalkBusyShips();
uint32_t LiveShots();
uint32_t LiveSprites();
// Every ship, shot and sprite gone.
void TearDownBusySector();
