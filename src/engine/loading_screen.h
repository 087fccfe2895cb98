// The loading screen shown while start-up loads models and sounds: glow, title and a bar
// that moves on every tenth load. The still picture is drawn once and kept by the device; each
// later frame puts it back and draws the bar over it.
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
