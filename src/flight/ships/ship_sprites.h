// A ship's sprites (body, turrets, siren lights; shield flash and thrust flame while shown), its
// pose and common velocity, and finding free places for new ships in the sector.
#pragma once
#include <cstdint>

struct ShipRecord;

// Every sprite of a ship carries this group tag.
constexpr uint32_t kShipSpriteTag = 1;

// Adds the body, turret and siren-light sprites at the pose. When the sprite pool cannot give
// a body the ship is left without sprites (body null) and everything later treats it so.
void CreateShipSprites(ShipRecord* ship, float x, float y, uint16_t angle);
// Moves the ship and its mount sprites to a pose at rest.
void SetShipPose(ShipRecord* ship, float x, float y, uint16_t angle);
// A free random point of the ring rMin..rMax around the centre, facing away from it.
void PlaceShipRandomly(ShipRecord* ship, float rMin, float rMax);
// Just beside another object (life pods, cargo pods, released craft).
void PlaceShipBeside(ShipRecord* ship, ShipRecord* other);
// One velocity for the body, the turrets, the siren lights and the shield flash.
void SetShipVelocity(ShipRecord* ship, float vx, float vy);
void StopShip(ShipRecord* ship);
// Fades the body, turret, siren and shield-flash sprites out (the sprite update recycles them)
// and forgets the shield flash; the other handles stay for the caller to finish with.
void FadeOutShipSprites(ShipRecord* ship);
