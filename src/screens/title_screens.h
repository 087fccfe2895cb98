// The title menus as a screen system: the main menu, the option pages, the control keys, the
// new-game pages, the saved games, the graveyard and its popups. Built once at start-up.
#pragma once
#include <cstdint>

// The windows of the title system that code outside the definition opens or reads.
constexpr uint32_t kTitleMessageWindow = 0;
constexpr uint32_t kTitleMainMenu = 1;
constexpr uint32_t kTitleOptionsMenu = 2;
constexpr uint32_t kTitleNewGameMenu = 3;
constexpr uint32_t kTitleControlsWindow = 5;
constexpr uint32_t kTitleGraveyardWindow = 7;
constexpr uint32_t kTitleRandomCharacterWindow = 10;
constexpr uint32_t kTitleNewPilotWindow = 11;
constexpr uint32_t kTitleSavedGamesWindow = 12;
constexpr uint32_t kTitleGraveWindow = 14;
constexpr uint32_t kTitleOwnGraveWindow = 15;

// Fills gTitleUi (after the text banks and the models are loaded).
void InitTitleUi();
