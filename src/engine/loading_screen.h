// The loading screen shown while start-up loads models and sounds: glow, title and a bar
// that moves, drawn anew, on every tenth load.
#pragma once
#include <cstdint>

struct SpriteNode;
extern SpriteNode* gProgressBarSprite;
extern uint32_t gLoadCounter;

void ShowLoadingScreen();
void TickLoadingScreen();
// Start-up is over: the bar is forgotten and presents wait for the display again.
void EndLoadingScreen();
// No bar and no load counted: as a new process has them.
void ClearLoadingScreen();
