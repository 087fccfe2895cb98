// The set-up shared by the tests that draw a flight scene on the real device: the renderer, the
// models, the texts and the catalogues, the scene camera and the hand clock; and a hull for a
// traffic role.
#pragma once
#include <cstdint>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_table.h"
#include "engine/text_bank.h"
#include "galaxy/person_names.h"
#include "platform/clock.h"
#include "support/bring_up.h"
#include "support/real_device.h"

// The first hull whose spawn weight for the role is above 0, or null.
inline HullDef* HullForRole(uint32_t role) {
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->spawnWeight[role - 4] > 0) return h;
  return nullptr;
}

// An 800 x 600 device (the suite's shared one) with everything a flight scene draws loaded;
// false when a step fails.
inline bool BringUpFlightSceneDevice() {
  if (!UseRealDevice(800, 600, DeviceModels::All) || !LoadTextBank()) return false;
  MeasureTextLines(&gTextBank, &gTahomaFont);
  FindCachedSectionLines();
  IndexNameLists();
  if (!(BuildItemTable() && BuildHullTable() && LinkItemTable())) return false;
  SetSceneCamera();
  SetHandClock(true, 0);
  return true;
}
