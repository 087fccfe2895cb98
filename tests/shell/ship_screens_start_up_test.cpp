// The ship screens' definition as the program builds it at start-up over the shipped texts:
// the start-up check passes it, and its captions name the lines of its own section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine_record.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_records.h"
#include "platform/message_box.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/program_fixture.h"

namespace {

class ShipScreensAtStartUp : public WholeProgramTest {};

TEST_F(ShipScreensAtStartUp, TheCheckPassesTheDefinitionAndItsCaptionsReadItsOwnSection) {
  ClearShownErrorBoxes();
  StartProgram("firstrun=false\r\n");
  ASSERT_TRUE(started);
  EXPECT_TRUE(ShownErrorBoxes().empty());
  EXPECT_TRUE(CheckScreenDefinition(&gShipUi, "ship"));
  ASSERT_NE(gShipUi.sectionLine, 0u);
  EXPECT_STREQ(TextLine(&gTextBank, gShipUi.sectionLine), "[SHIP SYSTEM]");
  const uint32_t icons = FindTextSection(&gTextBank, "[ICONS]", gShipUi.sectionLine);
  const uint32_t headings = FindTextSection(&gHeadingBank, "[ICONS]", 0);
  // The two tabs, the launch button and the station page's heading.
  const UiWindow& station = gShipUi.windows[kStationPage];
  EXPECT_STREQ(TextLine(&gTextBank, icons + station.elements[0].boxes[0].text.line), "Ship");
  EXPECT_STREQ(TextLine(&gTextBank, icons + station.elements[1].boxes[0].text.line), "Station");
  EXPECT_STREQ(TextLine(&gTextBank, icons + station.elements[2].boxes[0].text.line), "Launch");
  EXPECT_STREQ(TextLine(&gHeadingBank, headings + station.elements[12].boxes[0].text.line), "STATION");
  // The models the frames show are loaded: the page, popup and message backgrounds.
  for (uint32_t slot : {kUiPageBackgroundSlot, kUiPopupBackgroundSlot, kUiMessageBackgroundSlot, kUiFirstLookSlot})
    EXPECT_NE(gEngine.models[slot].vertexCount, 0u) << slot;
}

}  // namespace
