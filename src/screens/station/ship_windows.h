// The windows of the ship screens by number, for the code that opens or reads them.
#pragma once
#include <cstdint>

// Numbers the windows of the docked ship screens: 0 is the message window, 1 to 16 are the pages
// and 17 to 40 the windows that open over them. The numbers run without a gap and are written out
// by hand, so a number inserted in the middle means renumbering those after it.
constexpr uint32_t kShipMessageWindow = 0;
// The pages.
constexpr uint32_t kShipPage = 1;
constexpr uint32_t kStationPage = 2;
constexpr uint32_t kShipEquipmentWindow = 3;
constexpr uint32_t kShipCargoWindow = 4;
constexpr uint32_t kShipPersonsWindow = 5;
constexpr uint32_t kShipMissionsWindow = 6;
constexpr uint32_t kShipHangarWindow = 7;
constexpr uint32_t kCraftCrewWindow = 8;
constexpr uint32_t kShipyardWindow = 9;
constexpr uint32_t kMostWantedWindow = 10;
constexpr uint32_t kEquipmentForSaleWindow = 11;
constexpr uint32_t kShipsForSaleWindow = 12;
constexpr uint32_t kCraftForSaleWindow = 13;
constexpr uint32_t kGoodsMarketWindow = 14;
constexpr uint32_t kHireWindow = 15;
constexpr uint32_t kMissionBoardWindow = 16;
// The popups over the pages' rows and buttons.
constexpr uint32_t kEquipmentPopup = 17;
constexpr uint32_t kCargoPopup = 18;
constexpr uint32_t kPersonPopup = 19;
constexpr uint32_t kMissionPopup = 20;
constexpr uint32_t kHangarCraftPopup = 21;
constexpr uint32_t kCraftCrewPopup = 22;
constexpr uint32_t kMostWantedPopup = 23;
constexpr uint32_t kLegalStatusPopup = 24;
constexpr uint32_t kSaveQuitPopup = 25;
constexpr uint32_t kEquipmentForSalePopup = 26;
constexpr uint32_t kShipForSalePopup = 27;
constexpr uint32_t kCraftForSalePopup = 28;
constexpr uint32_t kHirePopup = 29;
constexpr uint32_t kMissionOfferPopup = 30;
constexpr uint32_t kGoodsPopup = 31;
constexpr uint32_t kHireHelpPopup = 32;
constexpr uint32_t kTradeHelpPopup = 33;
constexpr uint32_t kPersonsHelpPopup = 34;
// This message and the one at 38 sit among the popups, so a range test on the number cannot tell
// messages from popups.
constexpr uint32_t kQuitToTitleMessage = 35;
constexpr uint32_t kEquipmentDescriptionPopup = 36;
constexpr uint32_t kEquipmentForSaleDescriptionPopup = 37;
constexpr uint32_t kFinesRollMessage = 38;
constexpr uint32_t kShipForSaleEquipmentPopup = 39;
constexpr uint32_t kCraftForSaleEquipmentPopup = 40;
// One past the highest number, since counting starts at 0: a window added as 41 moves this to 42.
constexpr uint32_t kShipWindowCount = 41;   // windows 41 to 47 stay empty
