// A full screen page of the screen framework, for the drawing test and the benchmark: a
// heading, a 15-row list of the controls (two columns), scroll arrows, an option row, a focused
// button and an information panel, with a message box over it. Its texts are its own, so only
// the generated looks and glyphs decide how it looks.
#pragma once
#include <cstdint>
#include <string>

#include "engine/fonts.h"
#include "engine/render_core.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_windows.h"

constexpr uint32_t kPageWindow = 1;
constexpr uint32_t kPageRows = 15;
constexpr uint32_t kPageOption = 18, kPageButton = 19;

// The panel beside the list: six lines of the page's own under the panel tag.
inline void DrawPagePanel(UiSystem* ui) {
  const UiWindow& w = ui->windows[ui->currentWindow];
  gTextBank.font = w.font;
  const uint32_t first = FindTextSection(&gTextBank, "[PAGE PANEL]", 0);
  for (uint32_t i = 0; i < 6; ++i)
    DrawTextLine(&gTextBank, UiPanelTag(ui->currentWindow), first + 1 + i, w.originX + 1.1f,
                 w.originY - 0.3f - 0.07f * static_cast<float>(i));
  gTextBank.font = &gTahomaFont;
}

// Loads the page's texts into the two banks (the caller frees them) and builds the system.
inline bool BuildScreenPage(UiSystem* ui) {
  std::string t = "[PAGE SYSTEM]\n[ICONS]\nOK\nBack\nLow detail\nMedium detail\nHigh detail\n[CONTROL ACTIONS]\n";
  for (uint32_t a = 0; a < kControlActionCount; ++a) t += std::string(kControlKeyInfo[a].word) + "\n";
  t += "[CONTROL KEYS]\n";
  for (uint32_t k = 0; k < 256; ++k) t += "Key " + std::to_string(k) + "\n";
  t += "[PAGE PANEL]\nHauler Mk II\nHull 82 of 100\nShields 40\nCargo 24 of 30 t\nCredits 12,500\nCrew 3 of 4\n";
  t += "[PAGE MESSAGE]\nYou cannot afford that.\nYou need 1,250 more credits.\n";
  const std::string h = "[ICONS]\nCONTROLS\n";
  FreeTextBank(&gTextBank);
  FreeTextBank(&gHeadingBank);
  if (!LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(t.data()), t.size()) ||
      !LoadPlainTextBytes(&gHeadingBank, reinterpret_cast<const uint8_t*>(h.data()), h.size()))
    return false;
  MeasureTextLines(&gTextBank, &gTahomaFont);
  MeasureTextLines(&gHeadingBank, &gHeadingFont);

  ResetUiSystem(ui);
  ui->sectionLine = FindTextSection(&gTextBank, "[PAGE SYSTEM]", 0);
  ui->currentWindow = ui->previousWindow = kPageWindow;
  UiWindow& msg = ui->windows[0];
  msg.originX = -0.5f;
  msg.originY = 0.25f;
  msg.background = &gEngine.models[kUiMessageBackgroundSlot];
  msg.font = &gSubTahomaFont;
  InitButtonBox(&msg.elements[0].boxes[0], 6, 3.5f, kUiBoxPopupButton, kUiTextLine);
  msg.elements[0].boxes[0].text.line = 1;
  msg.elements[0].boxes[0].clickAction = 2;
  SetElementBehaviour(&msg.elements[0], kUiYes, 0, kUiActionNone, kUiActionCloseOverlay, kUiActionNone, 0);

  UiWindow& page = ui->windows[kPageWindow];
  page.originX = -1;
  page.originY = 1;
  page.background = &gEngine.models[kUiPageBackgroundSlot];
  page.font = &gTahomaFont;
  page.listKind = kUiListControls;
  page.panelKind = kUiPanelShip;
  InitHeadingBox(&page.elements[0].boxes[0], 8, 0.5f, 24, 2, 1);
  SetElementBehaviour(&page.elements[0], 0, 0, kUiActionNone, kUiActionNone, kUiActionNone, 0);
  for (uint32_t r = 0; r < kPageRows; ++r) {
    UiElement& row = page.elements[1 + r];
    const float y = 3 + static_cast<float>(r);
    InitButtonBox(&row.boxes[0], 2, y, kUiBoxMenu, kUiTextListCell);
    row.boxes[0].text.column = 1;
    row.boxes[0].clickAction = 2;
    InitButtonBox(&row.boxes[1], 14, y, kUiBoxSmallButton, kUiTextListCell);
    row.boxes[1].text.column = 2;
    SetElementBehaviour(&row, kUiYes, kUiYes, kUiActionNone, kUiActionNone, kUiActionNone, r);
  }
  InitButtonBox(&page.elements[16].boxes[0], 0.25f, 3, kUiBoxScrollUp, kUiTextNone);
  SetElementBehaviour(&page.elements[16], kUiYes, 0, kUiActionNone, kUiActionScrollBack, kUiActionNone, 0);
  InitButtonBox(&page.elements[17].boxes[0], 0.25f, 16.5f, kUiBoxScrollDown, kUiTextNone);
  SetElementBehaviour(&page.elements[17], kUiYes, 0, kUiActionNone, kUiActionScrollForward, kUiActionNone, 0);
  UiElement& option = page.elements[kPageOption];
  InitButtonBox(&option.boxes[0], 2, 19, kUiBoxPreviousArrow, kUiTextNone);
  InitButtonBox(&option.boxes[1], 3, 19, kUiBoxMenu, kUiTextOption);
  option.boxes[1].text.line = 3;
  InitButtonBox(&option.boxes[2], 15, 19, kUiBoxNextArrow, kUiTextNone);
  SetElementBehaviour(&option, kUiYes, 0, kUiActionPreviousChoice, kUiActionNone, kUiActionNextChoice, 1);
  option.choiceCount = 3;
  InitButtonBox(&page.elements[kPageButton].boxes[0], 2, 21, kUiBoxSmallButton, kUiTextLine);
  page.elements[kPageButton].boxes[0].text.line = 2;
  SetElementBehaviour(&page.elements[kPageButton], kUiYes, 0, kUiActionNone, kUiActionNone, kUiActionNone, 0);
  page.focus = kPageButton;
  gUiPanelRoutines[kUiPanelShip] = DrawPagePanel;
  return true;
}
