// New games from the title menus: the three kinds of game, the character page's confirmation
// with its random character, and the step to the new pilot's page.
#pragma once

struct UiSystem;

void StartStandardGalaxyGame(UiSystem* ui);
void StartCustomGalaxyGame(UiSystem* ui);
void StartArcadeGame(UiSystem* ui);
void ConfirmCharacterSelection(UiSystem* ui);
void ContinueAfterRandomCharacter(UiSystem* ui);
