// The 292-byte image of a mission in a saved game: the record's fields in order, the target and
// the destination as traffic indexes (-1 for none), a delivery's cargo as its item id in the
// subject word (the other kinds keep their person seed there), next as 0.
#pragma once
#include <cstdint>

#include "galaxy/missions.h"

class ByteReader;
class ByteWriter;

constexpr uint32_t kMissionImageSize = 292;
constexpr uint32_t kMissionImageText = 24;
constexpr uint32_t kMissionImageTargetSeed = 280;

bool WriteMissionImage(ByteWriter& w, const MissionRecord& mission);
// Reads one image into mission (next left null), the records taken from gTraffic and a
// delivery's cargo from gItemList. False, with mission zeroed, when the image is short or names
// no mission the game makes: a kind outside 1..5, a traffic index outside the table, a
// delivery's item id of no item. The text comes back terminated whatever the image held.
bool ReadMissionImage(ByteReader& r, MissionRecord* mission);
