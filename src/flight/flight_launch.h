// The launch of a new career into flight: the player's ship from galaxy record 0, the HUD,
// the sector and the flight frame. On the first run of an installation a two-page welcome
// popup shows over the standing world first; later launches greet the pilot on the message line.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// The screen system of the popup shown over flight (its one window is the welcome popup);
// built by the screens at start-up.
extern UiSystem gGameloopUi;

// Elements of the popup's window 0: the button that turns the page and the one that closes.
constexpr uint32_t kWelcomeNextButton = 0;
constexpr uint32_t kWelcomeCloseButton = 1;

void StartFlight();
// The popup's two buttons, both on gGameloopUi.
void ShowNextWelcomePage(UiSystem* ui);
void CloseWelcomePopup(UiSystem* ui);
// The frame function while the popup shows: sprites animate and the popup takes input, but
// no ship, shot, traffic or HUD step runs and the game tick stands.
void RunGameLoopMenuFrame();
