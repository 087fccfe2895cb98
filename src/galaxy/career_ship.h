// The player's ship at the start of a career: made from the player's galaxy record and fitted
// out by character.
#pragma once

struct PlayerState;
struct TrafficRecord;

// The player's live ship from record 0, at the tail of gShipList: the captain becomes the
// pilot, the hull is emptied and given the core systems and the character's starting kit,
// sound channels and the star backdrop follow. Called by the launch after a new game.
void CreatePlayerShipForCareer(PlayerState* player, TrafficRecord* rec);
