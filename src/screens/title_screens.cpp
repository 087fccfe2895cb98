/*
 * Builds the title's menus as data, once, into gTitleUi. InitTitleUi resets the system, sets its
 * cursor, input state and text section, then has each Define function fill its own windows by
 * number. Elements are placed by explicit index, so a helper that fills several, such as ListRows,
 * fixes where the page's own elements may start. Navigation is stored as an action with an
 * argument: To names the window to show, Call the function to run. A language change does not
 * rebuild the windows, so the text line numbers given here must suit the text of each language.
 */
#include "screens/title_screens.h"

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/model_slots.h"
#include "engine/settings.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_records.h"
#include "galaxy/player_state.h"
#include "screens/extro.h"
#include "screens/new_game_pages.h"
#include "screens/screen_rows.h"
#include "screens/title_actions.h"
#include "screens/ui_systems.h"

namespace {

// Gives a reference into gTitleUi, so what the Define functions set takes effect in place. The
// number is not range-checked.
UiWindow& Window(uint32_t w) { return gTitleUi.windows[w]; }

// The frames the windows share.
void MenuPage(UiWindow& w, UiActionKind back, UiArgument backArgument) {
  w.originX = -1;
  w.originY = 1;
  w.background = nullptr;
  w.font = &gTahomaFont;
  w.backAction = back;
  w.backArgument = backArgument;
}

// Leaves the back action unset: the two grave windows close differently, so each caller must set
// its own after this call.
void GravePopup(UiWindow& w, float x, float y, UiPanelKind panel) {
  w.originX = x;
  w.originY = y;
  w.background = &gEngine.models[kUiPopupBackgroundSlot];
  w.font = &gSubTahomaFont;
  w.panelKind = panel;
}

// An option row: the previous arrow, the chosen option's line and the next arrow. Enter steps
// forward as the Right key does.
void OptionRow(UiWindow& w, uint32_t e, float row, uint32_t choices, uint32_t firstLine) {
  // The boxes' click actions 1, 2 and 3 pair with the three actions given to SetElementBehaviour:
  // previous, Enter, next. A click on the middle box therefore steps forward, just as Enter does.
  UiElement& el = w.elements[e];
  InitButtonBox(&el.boxes[0], 8, row, kUiBoxPreviousArrow, kUiTextNone);
  el.boxes[0].clickAction = 1;
  InitButtonBox(&el.boxes[1], 10, row, kUiBoxMenu, kUiTextOption);
  el.boxes[1].text.line = firstLine;
  el.boxes[1].clickAction = 2;
  InitButtonBox(&el.boxes[2], 23, row, kUiBoxNextArrow, kUiTextNone);
  el.boxes[2].clickAction = 3;
  SetElementBehaviour(&el, kUiYes, 0, kUiActionPreviousChoice, kUiActionNextChoice, kUiActionNextChoice, 0);
  el.choiceCount = choices;
}

// The field works on the caller's buffer, which must outlive the window; both callers pass global
// storage. Only the middle action is set, so the previous and next keys do nothing here.
void EditField(UiWindow& w, uint32_t e, float col, float row, char* buffer) {
  UiElement& el = w.elements[e];
  InitButtonBox(&el.boxes[0], col, row, kUiBoxMenu, kUiTextBuffer);
  el.boxes[0].text.buffer = buffer;
  el.boxes[0].clickAction = 2;
  SetElementBehaviour(&el, kUiYes, 0, kUiActionNone, kUiActionEdit, kUiActionNone, 0);
}

// The list pages: the up arrow, six two-line rows showing entries 0 to 5 at first, the down
// arrow (elements 0 to 7).
void ListRows(UiWindow& w, UiListKind kind, UiActionKind enter, UiArgument argument) {
  // Elements 0 to 7 are used up here, so a page that calls this numbers its own elements from 8.
  w.listKind = kind;
  ScrollArrow(w, 0, 29.5f, 5.5f, true);
  for (uint32_t k = 0; k < 6; ++k) {
    UiElement& el = w.elements[1 + k];
    // Two-line rows are 2.5 apart: k = 0 stands at 5 and k = 5 at 17.5, just above the down arrow
    // at 18.
    InitButtonBox(&el.boxes[0], 5.75f, 5 + 2.5f * static_cast<float>(k), kUiBoxTwoLine, kUiTextListCell);
    el.boxes[0].text.column = 1;
    el.boxes[0].clickAction = 2;
    SetElementBehaviour(&el, kUiYes, kUiYes, kUiActionNone, enter, kUiActionNone, k);
    el.enterArgument = argument;
  }
  ScrollArrow(w, 7, 29.5f, 18, false);
}

// The title's message boxes have a background of their own, shaped for the title's pages.
void TitleMessageBox(UiWindow& w) {
  // MessageBox has to run first, so that the title's background is the one that stays.
  MessageBox(w);
  w.background = &gEngine.models[kTitleMessageBackgroundSlot];
}

void DefineMessageWindows() {
  UiWindow& message = Window(kTitleMessageWindow);
  TitleMessageBox(message);
  Button(message, 0, 11.5f, 3.5f, kUiBoxPopupButton, 1, kUiActionCloseOverlay, {});

  UiWindow& random = Window(kTitleRandomCharacterWindow);
  TitleMessageBox(random);
  // The message stands in the character page's place, so going back draws the page again
  // rather than uncovering nothing.
  random.backAction = kUiActionReplace;
  random.backArgument = To(kTitleCharacterWindow);
  // The button and the back key part ways here: the button goes on through
  // ContinueAfterRandomCharacter, while back returns to the character page.
  Button(random, 0, 11.5f, 3.5f, kUiBoxPopupButton, 1, kUiActionCall, Call(ContinueAfterRandomCharacter));
}

void DefineMainMenu() {
  UiWindow& w = Window(kTitleMainMenu);
  // The main menu has no page above it, so back raises the quit action instead of naming a window.
  MenuPage(w, kUiActionQuit, {});
  MenuButton(w, 0, 5, 10, kUiActionReplace, To(kTitleNewGameMenu));
  MenuButton(w, 1, 6.5f, 11, kUiActionReplace, To(kTitleSavedGamesWindow));
  MenuButton(w, 2, 8, 12, kUiActionReplace, To(kTitleOptionsMenu));
  MenuButton(w, 3, 9.5f, 13, kUiActionCall, Call(OpenGraveyardPage));
  MenuButton(w, 4, 11, 14, kUiActionCall, Call(EnterExtro));
  Button(w, 5, 27, 22, kUiBoxSmallButton, 16, kUiActionCall, Call(QuitGame));
  TitleLabel(w, 6, 17);
  Footer(w, 7, 18);
  SecondFooter(w, 8, 19);
  Heading(w, 9, 1);
}

void DefineOptionsMenu() {
  UiWindow& w = Window(kTitleOptionsMenu);
  MenuPage(w, kUiActionReplace, To(kTitleMainMenu));
  MenuButton(w, 0, 5, 20, kUiActionReplace, To(kTitleDisplayWindow));
  MenuButton(w, 1, 6.5f, 21, kUiActionReplace, To(kTitleControlsWindow));
  MenuButton(w, 2, 8, 22, kUiActionReplace, To(kTitleSoundWindow));
  BackButton(w, 3, kTitleMainMenu);
  TitleLabel(w, 4, 25);
  Footer(w, 5, 26);
  SecondFooter(w, 6, 27);
  Heading(w, 7, 2);
}

void DefineNewGameMenu() {
  UiWindow& w = Window(kTitleNewGameMenu);
  MenuPage(w, kUiActionReplace, To(kTitleMainMenu));
  // The three starts are calls rather than window changes, so the called function decides what is
  // shown next.
  MenuButton(w, 0, 5, 30, kUiActionCall, Call(StartStandardGalaxyGame));
  MenuButton(w, 1, 6.5f, 31, kUiActionCall, Call(StartCustomGalaxyGame));
  MenuButton(w, 2, 8, 32, kUiActionCall, Call(StartArcadeGame));
  BackButton(w, 3, kTitleMainMenu);
  TitleLabel(w, 4, 33);
  SecondFooter(w, 5, 34);
  Heading(w, 6, 3);
}

void DefineDisplayOptions() {
  UiWindow& w = Window(kTitleDisplayWindow);
  MenuPage(w, kUiActionReplace, To(kTitleOptionsMenu));
  OptionRow(w, 0, 5, 2, 40);
  OptionRow(w, 1, 6.5f, 4, 42);
  BackButton(w, 2, kTitleOptionsMenu);
  TitleLabel(w, 3, 46);
  SecondFooter(w, 4, 47);
  Heading(w, 5, 4);
}

void DefineControlKeys() {
  UiWindow& w = Window(kTitleControlsWindow);
  MenuPage(w, kUiActionReplace, To(kTitleOptionsMenu));
  w.listKind = kUiListControls;
  ScrollArrow(w, 0, 29.5f, 5, true);
  for (uint32_t k = 0; k < 9; ++k) {
    UiElement& el = w.elements[1 + k];
    // Nine rows, 1.5 apart, run from 5 to 17. They take elements 1 to 9 between the arrows at 0
    // and 10.
    const float row = 5 + 1.5f * static_cast<float>(k);
    InitButtonBox(&el.boxes[0], 6, row, kUiBoxMenu, kUiTextListCell);
    el.boxes[0].text.column = 1;
    el.boxes[0].clickAction = 2;
    InitButtonBox(&el.boxes[1], 19, row, kUiBoxTab, kUiTextListCell);
    el.boxes[1].text.column = 2;
    // Both boxes carry the Enter click, so clicking either the action's name or its key starts the
    // rebinding.
    el.boxes[1].clickAction = 2;
    SetElementBehaviour(&el, kUiYes, kUiYes, kUiActionNone, kUiActionCall, kUiActionNone, k);
    // BeginKeyRebind asks the list which entry the focused row shows, so the rows can scroll
    // without their callback changing.
    el.enterArgument = Call(BeginKeyRebind);
  }
  ScrollArrow(w, 10, 29.5f, 18.5f, false);
  // Each key set overwrites the bindings at once, except for the actions it marks as unchanged.
  Button(w, 11, 3, 19, kUiBoxHalf, 54, kUiActionCall, Call(ApplyKeyboardControlPreset));
  Button(w, 12, 12, 19, kUiBoxHalf, 55, kUiActionCall, Call(ApplyMouseControlPreset));
  Button(w, 13, 21, 19, kUiBoxHalf, 56, kUiActionCall, Call(ApplyJoystickControlPreset));
  Button(w, 14, 1, 22, kUiBoxSmallButton, 8, kUiActionCall, Call(ShowMoreControlHelp));
  BackButton(w, 15, kTitleOptionsMenu);
  Label(w, 16, 6, 3.5f, 18, 4.5f, 50);
  Label(w, 17, 19, 3.5f, 25, 4.5f, 51);
  Footer(w, 18, 52);
  SecondFooter(w, 19, 53);
  Heading(w, 20, 5);
}

void DefineSoundOptions() {
  UiWindow& w = Window(kTitleSoundWindow);
  MenuPage(w, kUiActionReplace, To(kTitleOptionsMenu));
  OptionRow(w, 0, 5, 5, 187);      // title music
  OptionRow(w, 1, 6.5f, 5, 172);   // station music
  OptionRow(w, 2, 8, 5, 177);      // flight music
  OptionRow(w, 3, 9.5f, 5, 182);   // sound effects
  OptionRow(w, 4, 11, 2, 192);     // transparent windows
  // ApplyLanguageSelection reloads the banks only for languages 0 to 3, matching the four choices
  // here. A fifth language needs both places changed.
  OptionRow(w, 5, 12.5f, 4, 161);  // language: the four text files
  // The text banks are reloaded only through this button; leaving the page by its back button does
  // not call it.
  MenuButton(w, 6, 14, 171, kUiActionCall, Call(ApplyLanguageSelection));
  BackButton(w, 7, kTitleOptionsMenu);
  TitleLabel(w, 8, 122);
  Footer(w, 9, 123);
  SecondFooter(w, 10, 124);
  Heading(w, 11, 6);
}

void DefineGraveyard() {
  UiWindow& w = Window(kTitleGraveyardWindow);
  MenuPage(w, kUiActionReplace, To(kTitleMainMenu));
  // Enter lays the grave over the list instead of replacing it, so closing the grave uncovers the
  // same page.
  ListRows(w, kUiListGraveyard, kUiActionOpenOverlay, To(kTitleGraveWindow));
  BackButton(w, 8, kTitleMainMenu);
  TitleLabel(w, 9, 130);
  Footer(w, 10, 131);
  SecondFooter(w, 11, 132);
  Heading(w, 12, 7);
}

void DefineCharacterPage() {
  UiWindow& w = Window(kTitleCharacterWindow);
  // Back leads to the new game menu even when the player came here from the custom galaxy page.
  MenuPage(w, kUiActionReplace, To(kTitleNewGameMenu));
  // These two rows are placed by named index while the rest use 2 to 9, so neither constant may
  // take one of those values.
  OptionRow(w, kCharacterChoiceElement, 5, 7, 100);   // six characters and a random one
  OptionRow(w, kQuestChoiceElement, 7.5f, 2, 107);    // quests on or off
  // Typing changes the pilot's name in the player block itself, not in a copy held by the page.
  EditField(w, 2, 10, 10, gPlayerState.pilotName);
  Button(w, 3, 18, 19, kUiBoxSmallButton, 6, kUiActionCall, Call(ConfirmCharacterSelection));
  BackButton(w, 4, kTitleNewGameMenu);
  Label(w, 5, 10, 4, 22, 5, 115);
  Label(w, 6, 10, 6.5f, 22, 7.5f, 116);
  Label(w, 7, 10, 9, 22, 10, 117);
  SecondFooter(w, 8, 118);
  Heading(w, 9, 8);
  w.focus = 2;   // the name is what a new pilot most likely changes
}

void DefineCustomGalaxy() {
  UiWindow& w = Window(kTitleGalaxyWindow);
  MenuPage(w, kUiActionReplace, To(kTitleNewGameMenu));
  // Each label ends where its option row begins: this one spans 4 to 5 and the row stands at 5.
  Label(w, 0, 8, 4, 24, 5, 60);
  OptionRow(w, 1, 5, 5, 61);         // population
  Label(w, 2, 8, 6.5f, 24, 7.5f, 70);
  OptionRow(w, 3, 7.5f, 3, 71);      // station density
  Label(w, 4, 8, 9, 24, 10, 74);
  OptionRow(w, 5, 10, 3, 75);        // station visibility
  Label(w, 6, 8, 11.5f, 24, 12.5f, 78);
  OptionRow(w, 7, 12.5f, 3, 79);     // galaxy shape
  EditField(w, 8, 10, 13.5f, gGalaxySeedString);
  Label(w, 9, 8, 15, 24, 16, 82);
  OptionRow(w, 10, 16, 7, 83);       // asteroid fields
  OptionRow(w, 11, 17, 7, 90);       // nebulae
  // Goes on by a plain window change, with no function run in between; the character page then
  // does the confirming.
  Button(w, 12, 18, 19, kUiBoxSmallButton, 6, kUiActionReplace, To(kTitleCharacterWindow));
  BackButton(w, 13, kTitleNewGameMenu);
  Footer(w, 14, 97);
  SecondFooter(w, 15, 98);
  Heading(w, 16, 9);
}

void DefineNewPilotPage() {
  UiWindow& w = Window(kTitleNewPilotWindow);
  MenuPage(w, kUiActionReplace, To(kTitleNewGameMenu));
  // The page has no rows of its own: besides the buttons and texts, its content comes from this
  // panel kind.
  w.panelKind = kUiPanelNewborn;
  Button(w, 0, 18, 19, kUiBoxSmallButton, 6, kUiActionCall, Call(LaunchNewGame));
  BackButton(w, 1, kTitleNewGameMenu);
  Footer(w, 2, 150);
  SecondFooter(w, 3, 151);
  Heading(w, 4, 11);
}

void DefineSavedGames() {
  UiWindow& w = Window(kTitleSavedGamesWindow);
  MenuPage(w, kUiActionReplace, To(kTitleMainMenu));
  // Same layout as the graveyard list, but Enter runs a function, which works on the focused row.
  ListRows(w, kUiListSavedGames, kUiActionCall, Call(LoadSavedGame));
  BackButton(w, 8, kTitleMainMenu);
  TitleLabel(w, 9, 140);
  SecondFooter(w, 10, 141);
  Heading(w, 11, 10);
}

void DefineGravePopups() {
  UiWindow& grave = Window(kTitleGraveWindow);
  GravePopup(grave, -9.0f / 32.0f, -1.0f / 8.0f, kUiPanelGrave);
  grave.backAction = kUiActionCloseOverlay;
  Button(grave, 0, 13.5f, 7.5f, kUiBoxPopupButton, 5, kUiActionCloseOverlay, {});

  UiWindow& own = Window(kTitleOwnGraveWindow);
  GravePopup(own, -0.5f, 0.5f, kUiPanelLastGrave);
  own.backAction = kUiActionCall;
  // Back and the button must both go through ClosePlayerGravePage, because it also settles the
  // saves of the ended career. A plain overlay close would skip that.
  own.backArgument = Call(ClosePlayerGravePage);
  Button(own, 0, 13.5f, 7.5f, kUiBoxPopupButton, 5, kUiActionCall, Call(ClosePlayerGravePage));
}

}  // namespace

void InitTitleUi() {
  UiSystem* ui = &gTitleUi;
  // The reset comes before everything else, since all that follows writes into the same system.
  // The Define functions fill separate windows, so their order among themselves is free.
  ResetUiSystem(ui);
  ui->cursorModel = &gEngine.models[kUiCursorSlot];
  ui->cursorTwinModel = &gEngine.models[kUiCursorTwinSlot];
  ui->inputState = kUiInputMenus;
  // Needs the text bank loaded already. ApplyLanguageSelection repeats this lookup, as the section
  // may start on a different line in another language.
  ui->sectionLine = FindTextSection(&gTextBank, "[TITLE SYSTEM]", 0);
  DefineMessageWindows();
  DefineMainMenu();
  DefineOptionsMenu();
  DefineNewGameMenu();
  DefineDisplayOptions();
  DefineControlKeys();
  DefineSoundOptions();
  DefineGraveyard();
  DefineCharacterPage();
  DefineCustomGalaxy();
  DefineNewPilotPage();
  DefineSavedGames();
  DefineGravePopups();
}
