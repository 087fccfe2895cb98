// The name lists of the text bank: first names and surnames by culture, nicknames and ship
// names, each a section ended by "[END]".
#pragma once
#include <cstdint>

struct NameList {
  uint32_t headerLine;   // the section's line; 0 when the bank lacks it
  uint32_t count;        // lines up to "[END]"
};

extern NameList gFirstNameLists[8];
extern NameList gLastNameLists[8];
extern NameList gNicknameList;
extern NameList gShipNameList;

void IndexNameLists();
