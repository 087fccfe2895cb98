// The actions of the title's new-game pages: the three kinds of game chosen from the menu, the
// character page's confirmation (with its random character's message) and the step on to the
// new pilot's page once the galaxy is made.
#pragma once

struct UiSystem;

void StartStandardGalaxyGame(UiSystem* ui);
void StartCustomGalaxyGame(UiSystem* ui);
void StartArcadeGame(UiSystem* ui);
void ConfirmCharacterSelection(UiSystem* ui);
void ContinueAfterRandomCharacter(UiSystem* ui);
