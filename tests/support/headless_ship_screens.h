// The ship screens without a device, for the tests and benchmarks that run their services: the
// fonts' width tables (no glyph models), the texts measured with them, the screen definition,
// and the game lists and panels the rows and pages draw.
#pragma once

#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "screens/screen_lists.h"
#include "screens/station/screen_panels.h"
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
