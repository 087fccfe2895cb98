// The windows of the title system by number, for the code that opens or reads them.
#pragma once
#include <cstdint>

constexpr uint32_t kTitleMessageWindow = 0;
constexpr uint32_t kTitleMainMenu = 1;
constexpr uint32_t kTitleOptionsMenu = 2;
constexpr uint32_t kTitleNewGameMenu = 3;
constexpr uint32_t kTitleDisplayWindow = 4;
constexpr uint32_t kTitleControlsWindow = 5;
constexpr uint32_t kTitleSoundWindow = 6;
constexpr uint32_t kTitleGraveyardWindow = 7;
constexpr uint32_t kTitleCharacterWindow = 8;
constexpr uint32_t kTitleGalaxyWindow = 9;
constexpr uint32_t kTitleRandomCharacterWindow = 10;
constexpr uint32_t kTitleNewPilotWindow = 11;
constexpr uint32_t kTitleSavedGamesWindow = 12;
constexpr uint32_t kTitleGraveWindow = 14;
constexpr uint32_t kTitleOwnGraveWindow = 15;

// The character page's elements: the character (0..5, 6 random) and the quest switch (1 off).
constexpr uint32_t kCharacterChoiceElement = 0;
constexpr uint32_t kQuestChoiceElement = 1;
constexpr uint32_t kRandomCharacterChoice = 6;
