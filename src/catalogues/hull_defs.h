// Hull definitions: every ship, station, pod, flare and asteroid, in the list gHullList.
#pragma once
#include <cstdint>

struct HullDef {
  uint32_t id;
  uint32_t textLine;
  HullDef* next;
};

extern HullDef* gHullList;

bool BuildHullTable();
void FreeHullDefs();
HullDef* FindHullById(uint32_t id);
