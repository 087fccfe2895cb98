// The career panels: the current game in the ship screens' save-and-quit popup, the new pilot
// on the title's new-pilot page, and a dead pilot's grave (an entry of the graveyard list, or
// the career that has just ended).
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

struct GraveRecord;

void DrawSaveQuitInfoPanel(UiSystem* ui);   // kind 20
void DrawNewbornInfoPanel(UiSystem* ui);    // kind 21
// fromList -1: the graveyard entry chosen in the list under the page (nothing for an entry
// past the graveyard); 0: the grave of the career that ended last (gFinishedCareer), with the
// wave it reached when it was an arcade game. The grave is copied, and what it holds
// range-checked.
void DrawGraveInfoPanel(UiSystem* ui, int32_t fromList);
void DrawChosenGraveInfoPanel(UiSystem* ui);   // kind 22
void DrawLastGraveInfoPanel(UiSystem* ui);     // kind 23
// The line of "[GRAVE INFO]" that tells the cause, and the one that names the killer's kind
// after the killer's name; 0 for none.
uint32_t GraveCauseLine(uint32_t cause);
uint32_t GraveKillerLine(uint32_t cause, uint32_t killerKind);
