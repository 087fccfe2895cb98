#include "screens/title_state.h"

#include <cstring>

#include "engine/engine_record.h"
#include "engine/sprite_lists.h"
#include "flight/ship_list.h"
#include "flight/shots.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "screens/intro.h"

void ReturnToTitleAfterGame() {
  EmptySpriteList(&gEngine.mainSprites);
  SwapParkedSprites();
  EmptySpriteList(&gEngine.mainSprites);
  EmptySpriteList(&gEngine.mapSprites);
  DeleteAllShips();
  while (gShotList) {
    ShotRecord** link = &gShotList;
    while ((*link)->next) link = &(*link)->next;
    ShotRecord* last = *link;
    *link = nullptr;
    ReleaseShotRecord(last);
  }
  std::memset(gSectors, 0, sizeof gSectors);
  std::memset(gTraffic, 0, sizeof gTraffic);
  ClearMostWantedList();
  EnterIntro();
}
