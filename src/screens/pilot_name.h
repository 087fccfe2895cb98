// The rules of a confirmed pilot's name on the title screens' character page: an empty name is
// filled in with one drawn for the next game id; and four phrases unlock their cheats once a run.
#pragma once
#include "engine/ui/ui_records.h"

constexpr uint32_t kCharacterPageWindow = 8;

// Runs after a field of any system was confirmed; acts on the title's character page only.
void ApplyPilotNameRules(UiSystem* ui);
