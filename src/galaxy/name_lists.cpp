/*
 * Finds the name sections in the text bank and keeps each one's header line and length.
 * IndexNameLists does this through IndexList, leaving a zero entry for an absent section.
 */
#include "galaxy/name_lists.h"

#include <cstdio>

#include "engine/text_bank.h"

NameList gFirstNameLists[8];
NameList gLastNameLists[8];
NameList gNicknameList;
NameList gShipNameList;

namespace {
NameList IndexList(const char* key) {
  NameList list{0, 0};
  list.headerLine = FindTextSection(&gTextBank, key, 0);
  if (list.headerLine == 0) return list;   // the bank lacks the list
  uint32_t end = FindTextSection(&gTextBank, "[END]", list.headerLine);
  list.count = end > list.headerLine ? end - list.headerLine - 1 : 0;
  return list;
}
}  // namespace

void IndexNameLists() {
  char key[32];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(key, sizeof key, "[FIRSTNAME%d]", i + 1);
    gFirstNameLists[i] = IndexList(key);
    std::snprintf(key, sizeof key, "[LASTNAME%d]", i + 1);
    gLastNameLists[i] = IndexList(key);
  }
  gNicknameList = IndexList("[NICKNAMES]");
  gShipNameList = IndexList("[SHIPNAMES]");
}
