// A new standard or custom galaxy: the sector grid, the career start, the 6000 stations and
// ships of the traffic with what the pilot knows of them, the four quest stations and the order
// in which the traffic acts. The standard galaxy's stations are the same in every game.
#pragma once
#include <cstdint>

// Uses gPlayerState's game mode, character and quest switch and the galaxy settings.
void GenerateGalaxy();
// The four quest stations around the galaxy's centre (all 0 with quests off).
void ChooseQuestStations();
