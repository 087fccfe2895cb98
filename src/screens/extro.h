// The extro, the closing credits chosen from the title's main menu: over an orange background a
// thin tunnel twists endlessly while the "[EXTRO]" lines fade in one by one to their music.
#pragma once
#include <cstdint>

struct UiSystem;

extern uint32_t gExtroTextLine;   // the "[EXTRO]" section's line (0 when missing)
// As a new process has it.
void ClearExtroState();

// The main menu's action; the menu it came from is not used.
void EnterExtro(UiSystem* ui);
void RunExtroFrame();
void StepExtroTimeline();
