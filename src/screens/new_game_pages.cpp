#include "screens/new_game_pages.h"

#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_windows.h"
#include "galaxy/new_game.h"
#include "galaxy/player_state.h"
#include "screens/title_windows.h"

namespace {

constexpr float kRandomCharacterLineY = 0.1875f;

// The galaxy, then the new pilot's summary in place of the page that confirmed it.
void MakeGalaxyAndShowNewPilot(UiSystem* ui, uint32_t character, bool questsOff) {
  BeginGalaxyGame(character, questsOff);
  ReplaceCurrentWindow(ui, kTitleNewPilotWindow);
}

}  // namespace

void StartStandardGalaxyGame(UiSystem* ui) {
  BeginNewPlayerBlock(kGameModeStandard);
  ReplaceCurrentWindow(ui, kTitleCharacterWindow);
}

void StartCustomGalaxyGame(UiSystem* ui) {
  BeginNewPlayerBlock(kGameModeCustom);
  ReplaceCurrentWindow(ui, kTitleGalaxyWindow);
}

void StartArcadeGame(UiSystem* ui) {
  if (ui) ForgetCursorSprites(ui);   // the title scene goes with the main list
  BeginArcadeGame();
}

void ConfirmCharacterSelection(UiSystem* ui) {
  const UiWindow& page = ui->windows[kTitleCharacterWindow];
  const bool questsOff = page.elements[kQuestChoiceElement].value == 1;
  const uint32_t choice = page.elements[kCharacterChoiceElement].value;
  if (choice < kCharacterCount) return MakeGalaxyAndShowNewPilot(ui, choice, questsOff);
  const uint32_t character = RanmarBelow(kCharacterCount);
  uint32_t section = 0;
  if (!FindUiSection(&gTextBank, "[CHARACTER SELECTION]", ui->sectionLine, &section))
    return MakeGalaxyAndShowNewPilot(ui, character, questsOff);
  // The drawn character and the switch are the player's from now on; the galaxy waits for the
  // message box, which takes the character page's place (Esc on it draws the page again).
  gPlayerState.character = character;
  gPlayerState.questDisabled = questsOff ? 1 : 0;
  ReplaceCurrentWindow(ui, kTitleRandomCharacterWindow);
  const UiWindow& box = ui->windows[kTitleRandomCharacterWindow];
  if (box.font) gTextBank.font = box.font;
  DrawTextLineCentred(&gTextBank, UiPanelTag(kTitleRandomCharacterWindow), section + character + 1,
                      box.originX + 0.5f, box.originY - kRandomCharacterLineY);
  gTextBank.font = &gTahomaFont;
}

void ContinueAfterRandomCharacter(UiSystem* ui) {
  CloseCurrentWindow(ui);
  MakeGalaxyAndShowNewPilot(ui, gPlayerState.character, gPlayerState.questDisabled == 1);
}
