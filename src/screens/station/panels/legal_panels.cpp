/*
 * Draws two popup panels of text rows through the shared text bank: the legal standing of the
 * player's captain, and one entry of the wanted list with its rewards. A labelled row is composed
 * in the bank's scratch string, label first and value after it, and drawn before the next one is
 * begun. Both panels bind the window's font after their early exits and put gTahomaFont back at
 * the end, since the bank's font is shared state.
 */
#include "screens/station/panels/legal_panels.h"

#include <cstdint>

#include "catalogues/hull_defs.h"
#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"
#include "screens/board_lists.h"
#include "screens/station/panels/info_panels.h"

namespace {

void MoneyRow(UiSystem* ui, uint32_t section, uint32_t line, uint32_t row, int32_t amount) {
  BeginLabelledValue(section, line);
  AppendMoney(&gTextBank, amount);
  DrawPanelScratchRow(ui, row);
}

void TextRow(UiSystem* ui, uint32_t section, uint32_t line, uint32_t row, const char* text) {
  BeginLabelledValue(section, line);
  AppendString(&gTextBank, text);
  DrawPanelScratchRow(ui, row);
}

void BindWindowFont(UiSystem* ui) {
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  // A window with no font of its own leaves the bank's current font in place.
  if (win.font) gTextBank.font = win.font;
}

}  // namespace

void DrawLegalStatusPanel(UiSystem* ui) {
  const ShipRecord* ship = gPlayerState.playerShip;
  // The shown ship only has to have a captain; the name and the points below come from the
  // player's own ship.
  if (!ui->shownShip || !ui->shownShip->captain || !ship || !ship->captain) return;
  const CrewMember& captain = *ship->captain;
  BindWindowFont(ui);
  const uint32_t section = FindInfoPanelSection(ui, "[LEGAL STATUS]");
  const uint16_t f = captain.finePoints;
  char name[kPersonTextSize];
  // A clean pilot goes by the plain name.
  if (f > 0)
    MakePersonNameWithNickname(&captain, name);
  else
    MakePersonName(&captain, name);
  TextRow(ui, section, 1, 0, name);
  TextRow(ui, section, 2, 1, ship->name);
  if (f == 0) {
    DrawPanelLine(ui, section, 6, 2);
  } else {
    const PersonRewards rewards = PersonRewardsFor(captain.seed, f);
    MoneyRow(ui, section, 3, 2, kCreditsPerFinePoint * static_cast<int32_t>(f));
    MoneyRow(ui, section, 4, 3, rewards.capture);
    MoneyRow(ui, section, 5, 4, rewards.kill);
  }
  gTextBank.font = &gTahomaFont;
}

void DrawWantedInfoPanel(UiSystem* ui) {
  const TrafficRecord* rec = ChosenWanted(ui);
  if (!rec) return;
  BindWindowFont(ui);
  const uint32_t section = FindInfoPanelSection(ui, "[WANTED INFO]");
  // The player on the board is shown as the player, fines and all.
  const CrewMember person = WantedPilot(rec);
  // One buffer serves both name and callsign: the name's row is drawn before the callsign
  // overwrites it.
  char text[kPersonTextSize];
  MakePersonNameWithNickname(&person, text);
  TextRow(ui, section, 1, 0, text);
  MakeTrafficCallsign(rec, text);
  TextRow(ui, section, 2, 1, text);
  // A record without its hull leaves the row out rather than say nothing after the label.
  if (rec->hull && rec->hull->textLine != 0 && rec->hull->textLine + 1u < gTextBank.lineCount) {
    BeginLabelledValue(section, 3);
    AppendTextLine(&gTextBank, rec->hull->textLine + 1);
    DrawPanelScratchRow(ui, 2);
  }
  BeginLabelledValue(section, 4);
  AppendSectorPlace(rec->sectorX, rec->sectorY);
  DrawPanelScratchRow(ui, 3);
  const PersonRewards rewards = PersonRewardsFor(person.seed, person.finePoints);
  MoneyRow(ui, section, 5, 4, rewards.capture);
  MoneyRow(ui, section, 6, 5, rewards.kill);
  switch (rewards.rewardClass) {
    case 2: DrawPanelLine(ui, section, 9, 6); break;
    case 1: DrawPanelLine(ui, section, 8, 6); break;
    default:
      // The draw follows the name's, so the same entry always says the same.
      if (RandomBelow(&gGenState, 100) < 25) DrawPanelLine(ui, section, 7, 6);
      break;
  }
  gTextBank.font = &gTahomaFont;
}
