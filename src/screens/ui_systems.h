// The three screen systems: the title menus, the docked ship screens and the in-flight popup.
#pragma once
#include "engine/ui/ui_records.h"

extern UiSystem gTitleUi;
extern UiSystem gShipUi;
extern UiSystem gGameloopUi;

// Title windows holding the option rows that the settings bridge reads and writes.
constexpr uint32_t kTitleDisplayWindow = 4;
constexpr uint32_t kTitleSoundWindow = 6;
constexpr uint32_t kTitleCharacterWindow = 8;
constexpr uint32_t kTitleGalaxyWindow = 9;

void InitTitleUi();
void InitShipUi();
void InitGameloopUi();

// The sprite tag of element i of window w: 100 + 34w + i. Tag 255 belongs to lens flares and
// particles, so element 19 of window 4 must never be defined: false (after a message) when a
// system defines it.
constexpr uint32_t UiElementTag(uint32_t window, uint32_t element) { return 100 + 34 * window + element; }
bool CheckScreenTags(const UiSystem* ui, const char* name);
