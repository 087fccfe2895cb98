// The 12-byte image of a crew member or passenger in a saved game: seed, fine points, state,
// flags, and a next word of 0.
#pragma once
#include <cstddef>

#include "flight/ships/crew.h"

class ByteReader;
class ByteWriter;

constexpr size_t kCrewMemberImageSize = 12;
bool WriteCrewMemberImage(ByteWriter& w, const CrewMember& person);
// Reads one image into person (next left null); false when the image ran short.
bool ReadCrewMemberImage(ByteReader& r, CrewMember* person);
