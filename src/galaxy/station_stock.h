// A station's stock: the equipment, commodities, persons for hire and ships for sale of a trade
// station, a police station and a pirate base, drawn from the station's seeds.
#pragma once
#include <cstdint>

struct ShipRecord;

// Seeds of the stations that sell the quest item (0 for an empty entry).
extern uint32_t gQuestStations[4];
void ClearQuestStations();

// Each fills the station's market; nothing for a station without one. The equipment comes out
// the same at every visit; commodities, persons and ships follow contentsSeed and gRandState.
void StockTradeStation(ShipRecord* station);
void StockPoliceStation(ShipRecord* station);
void StockPirateBase(ShipRecord* station);
