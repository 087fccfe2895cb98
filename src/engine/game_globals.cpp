/*
 * Looks up section headings in gTextBank and keeps their line numbers, so that readers need not
 * search for them again. The bank must be filled before the call, and the numbers hold only while
 * its text stays the same.
 */
#include "engine/game_globals.h"

#include "engine/text_bank.h"

uint32_t gScannerTextLine, gHudTextLine, gCrewMessagesTextLine, gHyperMapTextLine, gRadioTextLine,
    gMissionsTextLine, gEquipmentDamagedTextLine, gArcadeTextLine;
float gFadeRamp[100];
float gCountdownTable[60];

void FindCachedSectionLines() {
  gScannerTextLine = FindTextSection(&gTextBank, "[SCANNER]", 0);
  gHudTextLine = FindTextSection(&gTextBank, "[HUD]", 0);
  gCrewMessagesTextLine = FindTextSection(&gTextBank, "[CREW MESSAGES]", 0);
  gHyperMapTextLine = FindTextSection(&gTextBank, "[HYPERMAP]", 0);
  gRadioTextLine = FindTextSection(&gTextBank, "[RADIO]", 0);
  gMissionsTextLine = FindTextSection(&gTextBank, "[MISSIONS]", 0);
  gEquipmentDamagedTextLine = FindTextSection(&gTextBank, "[EQUIPMENT DAMAGED]", 0);
  gArcadeTextLine = FindTextSection(&gTextBank, "[ARCADE]", 0);
}
