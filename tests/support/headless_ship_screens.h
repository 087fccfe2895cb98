// The ship screens without a device, for the tests and benchmarks that run their services: the
// fonts' width tables (no glyph models), the texts measured with them, the screen definition,
// and the game lists and panels the rows and pages draw.
#pragma once

#include <cstdint>

#include "engine/fonts.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "screens/screen_lists.h"
#include "screens/station/panels/screen_panels.h"
#include "screens/station/ship_screens.h"

// Needs the texts loaded into gTextBank first.
inline void SetUpHeadlessShipScreens() {
  LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
  LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
  MeasureTextLines(&gTextBank, &gTahomaFont);
  InitShipUi();
  InstallScreenListSources();
  InstallScreenPanels();
}

// A list page drawn afresh with the focus on row k (its element 3 + k), and the row's popup
// opened over it, as the row's Enter does.
inline void OpenRowPopup(UiSystem* ui, uint32_t page, uint32_t row, uint32_t popup) {
  ResetUiWindowStack(ui);
  ui->currentWindow = ui->previousWindow = page;
  ui->windows[page].focus = 3 + row;
  ClearSpriteLists();
  DrawCurrentWindow(ui);
  OpenWindow(ui, popup);
}
