// The title menus' own actions: leaving the grave page after a death, the control-key page
// (more help, three ready-made key sets, rebinding one key), the language change, launching
// the new game, a row of the saved games and quitting. Each is a callback of gTitleUi and
// receives it.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// Closes the dead pilot's own grave over the graveyard list and settles the saves of the career
// that ended (gFinishedCareer, galaxy/career.h, whatever the player block now holds): arcade
// games leave none, a career with quests off keeps its own, a career that entered the graveyard
// loses them through the save listing, any other loses them with a message.
void ClosePlayerGravePage(UiSystem* ui);
// The main menu's graveyard button: the graveyard read again (other copies may have filed
// graves since), then its page in the menu's place.
void OpenGraveyardPage(UiSystem* ui);
void ShowMoreControlHelp(UiSystem* ui);
void ApplyKeyboardControlPreset(UiSystem* ui);
void ApplyMouseControlPreset(UiSystem* ui);
void ApplyJoystickControlPreset(UiSystem* ui);
// The focused row's control action waits for a key; its binding shows as no key meanwhile.
void BeginKeyRebind(UiSystem* ui);
// Reloads both text banks in the language of the `language` setting (a bank whose file cannot
// be read stays as it is), finds every cached section line again and opens the main menu.
void ApplyLanguageSelection(UiSystem* ui);
void LaunchNewGame(UiSystem* ui);
// The load page's rows: the focused row's saved game, checked whole before it replaces the
// world and resumed where it was saved; a file that is no saved game leaves everything as it
// was and says so (load_game_action.cpp).
void LoadSavedGame(UiSystem* ui);
// Lets the menu sound finish, then ends the main loop after the current pass.
void QuitGame(UiSystem* ui);

// The three key sets: the code each stores for a control action, or kPresetUnchanged.
enum ControlPreset : uint32_t { kPresetKeyboard = 0, kPresetMouse = 1, kPresetJoystick = 2 };
constexpr uint32_t kPresetUnchanged = 0xFFFFFFFFu;
uint32_t ControlPresetCode(ControlPreset preset, uint32_t action);
