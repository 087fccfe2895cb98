#include "galaxy/new_game.h"

// Starting a game is not built yet: until it is, the new-game buttons do nothing.
void StartStandardGalaxyGame(UiSystem*) {}
void StartCustomGalaxyGame(UiSystem*) {}
void StartArcadeGame(UiSystem*) {}
void ConfirmCharacterSelection(UiSystem*) {}
void ContinueAfterRandomCharacter(UiSystem*) {}
