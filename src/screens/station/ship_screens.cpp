/*
 * Builds the fixed layout of the ship screens in gShipUi: which elements a window has, where they
 * stand, which text line they show and what they do. Pages replace one another, popups open over
 * them, and buttons call the services by function pointer. Elements are addressed by their number
 * in the window, and ChoosePages later shows or hides some by those numbers, so their order
 * matters outside this code too. List pages and popups come from tables that a loop turns into
 * elements.
 */
#include "screens/station/ship_screens.h"

#include <initializer_list>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_records.h"
#include "screens/screen_rows.h"
#include "screens/station/ship_actions.h"
#include "screens/ui_systems.h"

namespace {

UiWindow& Window(uint32_t w) { return gShipUi.windows[w]; }

// The frames the windows share. A page shows the shown ship's panel and the two tabs: the ship
// page and the station page.
void Page(UiWindow& w, UiActionKind back, UiArgument backArgument) {
  w.originX = -1;
  w.originY = 1;
  w.background = &gEngine.models[kUiPageBackgroundSlot];
  w.font = &gTahomaFont;
  w.panelKind = kUiPanelShip;
  w.backAction = back;
  w.backArgument = backArgument;
  // Elements 0 and 1 are the tabs on every page, so a page's own elements start at 2. In space
  // ChoosePages hides whatever opens the station page, so the second tab needs no case here.
  Button(w, 0, 1, 1, kUiBoxTab, 3, kUiActionReplace, To(kShipPage));
  Button(w, 1, 1, 2, kUiBoxTab, 4, kUiActionReplace, To(kStationPage));
}

void Popup(UiWindow& w, UiPanelKind panel) {
  w.originX = -9.0f / 32.0f;
  w.originY = -1.0f / 8.0f;
  w.background = &gEngine.models[kUiPopupBackgroundSlot];
  w.font = &gSubTahomaFont;
  w.panelKind = panel;
  w.backAction = kUiActionCloseOverlay;
}

// One of a popup's action buttons, at row 0.5, 1.5, 2.5 or 3.5 of its place.
void PopupButton(UiWindow& w, uint32_t e, float row, uint32_t line, UiActionKind kind, UiArgument argument) {
  Button(w, e, 13.5f, row, kUiBoxPopupButton, line, kind, argument);
}
void CloseButton(UiWindow& w, uint32_t e) {
  Button(w, e, 13.5f, 7.5f, kUiBoxPopupButton, 5, kUiActionCloseOverlay, {});
}

// The boxes of one list row, by the page's list kind.
enum class RowShape { Single, Cargo, Person, TwoLine, Offer, Market };

// The click value picks which of the row's actions a click on this box runs: 1 for Left, 2 for
// Enter, 3 for Right, the order in which ListRows hands them to SetElementBehaviour. Text columns
// count from 1; the arrow boxes pass 0.
void Cell(UiElement& el, uint32_t b, float col, float row, uint32_t size, uint32_t column, uint32_t click) {
  InitButtonBox(&el.boxes[b], col, row, size, kUiTextListCell);
  el.boxes[b].text.column = column;
  el.boxes[b].clickAction = click;
}

// The boxes must agree with the captions above them: a market row starts its boxes at columns 8,
// 16.5, 19, 20.5, 22 and 24.5, the same starts as in kMarketCaptions. Apart from the two market
// arrows, a click on a box acts as Enter.
void RowBoxes(UiElement& el, RowShape shape, float row) {
  switch (shape) {
    case RowShape::Single: Cell(el, 0, 10, row, kUiBoxMenu, 1, 2); break;
    case RowShape::Cargo:
      Cell(el, 0, 8, row, kUiBoxWide, 1, 2);
      Cell(el, 1, 24.5f, row, kUiBoxShortCell, 2, 2);
      break;
    case RowShape::Person:
      Cell(el, 0, 8, row, kUiBoxMenu, 1, 2);
      Cell(el, 1, 20.5f, row, kUiBoxHalf, 2, 2);
      break;
    case RowShape::TwoLine: Cell(el, 0, 8, row, kUiBoxTwoLine, 1, 2); break;
    case RowShape::Offer:
      Cell(el, 0, 8, row, kUiBoxWide, 1, 2);
      Cell(el, 1, 24.5f, row, kUiBoxSmallButton, 2, 2);
      break;
    case RowShape::Market:
      Cell(el, 0, 8, row, kUiBoxHalf, 1, 2);
      Cell(el, 1, 16.5f, row, kUiBoxShortCell, 2, 2);
      Cell(el, 2, 19, row, kUiBoxPreviousArrow, 0, 1);   // the Left box
      Cell(el, 3, 20.5f, row, kUiBoxNextArrow, 0, 3);    // the Right box
      Cell(el, 4, 22, row, kUiBoxShortCell, 3, 2);
      Cell(el, 5, 24.5f, row, kUiBoxSmallButton, 4, 2);
      break;
  }
}

// The up arrow, the rows (ten, or six two-line ones) whose Enter opens the page's popup, and
// the down arrow, from element 2 on. Market rows also run the page's Left and Right calls.
// Gives the element after the down arrow.
uint32_t ListRows(UiWindow& w, UiListKind kind, RowShape shape, uint32_t popup, UiCallback left = nullptr,
                  UiCallback right = nullptr) {
  w.listKind = kind;
  ScrollArrow(w, 2, 29.5f, 5.5f, true);
  const bool twoLine = shape == RowShape::TwoLine;
  // Both kinds fill the same height: ten rows of 1.5 or six of 2.5 make 15, from row 5 down to 20.
  // The numbers after the rows differ with it: the down arrow is element 13 on a ten-row page and
  // 9 on a two-line one.
  const uint32_t rows = twoLine ? 6 : 10;
  for (uint32_t k = 0; k < rows; ++k) {
    UiElement& el = w.elements[3 + k];
    RowBoxes(el, shape, 5 + (twoLine ? 2.5f : 1.5f) * static_cast<float>(k));
    // Without a callback the side action is none, so ordinary lists have nothing to run on Left
    // and Right. The last argument is the row's place on the screen counted from 0, not the place
    // of an entry in a scrolled list.
    SetElementBehaviour(&el, kUiYes, kUiYes, left ? kUiActionCall : kUiActionNone, kUiActionOpenOverlay,
                        right ? kUiActionCall : kUiActionNone, k);
    el.enterArgument = To(popup);
    if (left) el.leftArgument = Call(left);
    if (right) el.rightArgument = Call(right);
  }
  ScrollArrow(w, 3 + rows, 29.5f, 18.5f, false);
  return 4 + rows;
}

void DefineShipPage() {
  UiWindow& w = Window(kShipPage);
  // ExitShipScreen does nothing while docked, so the back action leaves the screens from this page
  // only in space; a docked player leaves by launching.
  Page(w, kUiActionCall, Call(ExitShipScreen));
  MenuButton(w, 2, 5, 9, kUiActionCall, Call(ToggleShipScreenHyperMap));
  MenuButton(w, 3, 6.5f, 10, kUiActionReplace, To(kShipEquipmentWindow));
  MenuButton(w, 4, 8, 11, kUiActionReplace, To(kShipCargoWindow));
  MenuButton(w, 5, 9.5f, 12, kUiActionReplace, To(kShipPersonsWindow));
  MenuButton(w, 6, 11, 13, kUiActionReplace, To(kShipHangarWindow));
  MenuButton(w, 7, 12.5f, 14, kUiActionReplace, To(kShipMissionsWindow));
  MenuButton(w, 8, 14.5f, 15, kUiActionOpenOverlay, To(kSaveQuitPopup));
  // ChoosePages addresses elements 9, 11 and 12 by number: the exit button and the space footer
  // are shown in space, the docked footer at a station. Moving them here means changing its
  // constants too.
  Button(w, 9, 27, 22, kUiBoxSmallButton, 2, kUiActionCall, Call(ExitShipScreen));
  TitleLabel(w, 10, 18);
  Footer(w, 11, 16);         // docked
  SecondFooter(w, 12, 17);   // in space
  Heading(w, 13, 20);
}

void DefineStationPage() {
  UiWindow& w = Window(kStationPage);
  // Going back from the station page means launching, the same call as the first menu button, and
  // it can be refused with a message, for instance when the thruster or generator is missing or
  // damaged.
  Page(w, kUiActionCall, Call(ExecuteLaunchSequence));
  MenuButton(w, 2, 5, 20, kUiActionCall, Call(ExecuteLaunchSequence));
  MenuButton(w, 3, 6.5f, 21, kUiActionReplace, To(kShipyardWindow));
  // Two places each hold one of two buttons: a police station has the most-wanted board and
  // the legal status where the others have the goods market and hiring.
  MenuButton(w, 4, 8, 23, kUiActionReplace, To(kGoodsMarketWindow));
  // Elements 4 and 5 share row 8, and 6 and 7 share row 9.5. ChoosePages turns all four on and
  // then one of each pair off, by these numbers: at a police station 4 and 6 go, elsewhere 5 and
  // 7.
  MenuButton(w, 5, 8, 22, kUiActionReplace, To(kMostWantedWindow));
  MenuButton(w, 6, 9.5f, 25, kUiActionReplace, To(kHireWindow));
  MenuButton(w, 7, 9.5f, 24, kUiActionOpenOverlay, To(kLegalStatusPopup));
  MenuButton(w, 8, 11, 26, kUiActionReplace, To(kMissionBoardWindow));
  TitleLabel(w, 9, 27);
  Footer(w, 10, 28);
  SecondFooter(w, 11, 29);
  Heading(w, 12, 21);
}

// A list page with one popup over its rows, an optional help button, a Back button and its
// labels: the column captions, the two footers and the heading.
struct ListCaption {
  float col0, row0, col1, row1;
};
struct ListPage {
  uint32_t window;
  UiListKind list;
  RowShape shape;
  uint32_t popup;
  uint32_t back;           // the page above it
  uint32_t help;           // a help popup, or 0
  uint32_t helpLine;       // the help button's line
  UiActionKind helpKind;   // what the help button does
  UiCallback helpCall;
  UiCallback left, right;  // market rows
  ListCaption captions[8];
  uint32_t captionCount;
  uint32_t firstLine;      // the captions' lines, then the two footers'
  uint32_t heading;
};

constexpr ListCaption kWideCaption{8, 3.5f, 24, 4.5f};
constexpr ListCaption kPersonCaptions[] = {{8, 3.5f, 20, 4.5f}, {20.5f, 3.5f, 28.5f, 4.5f}};
// Eight captions stand over six boxes: the columns at 16.5 and 22 have theirs split in two lines,
// at rows 3.2 and 3.8. They fill the captions array of a ListPage, so a market page has to start
// from Plain with none.
constexpr ListCaption kMarketCaptions[] = {{8, 3.5f, 16, 4.5f},     {16.5f, 3.2f, 18.5f, 4.2f},
                                           {16.5f, 3.8f, 18.5f, 4.8f}, {19, 3.5f, 20, 4.5f},
                                           {20.5f, 3.5f, 21.5f, 4.5f}, {22, 3.2f, 24, 4.2f},
                                           {22, 3.8f, 24, 4.8f},       {24.5f, 3.5f, 28.5f, 4.5f}};

// Numbers the elements by a running count, since the rows and the help button vary. The cargo page
// goes: tabs 0 and 1, up arrow 2, rows 3 to 12, down arrow 13, help 14, Back 15, captions 16 and
// 17, footers 18 and 19, heading 20. The text lines run alongside from firstLine: 40 and 41 for
// the captions, 42 and 43 for the footers.
void DefineListPage(const ListPage& p) {
  UiWindow& w = Window(p.window);
  Page(w, kUiActionReplace, To(p.back));
  uint32_t e = ListRows(w, p.list, p.shape, p.popup, p.left, p.right);
  if (p.helpKind == kUiActionOpenOverlay)
    Button(w, e++, 27, 21, kUiBoxSmallButton, p.helpLine, kUiActionOpenOverlay, To(p.help));
  else if (p.helpKind == kUiActionCall)
    Button(w, e++, 27, 21, kUiBoxSmallButton, p.helpLine, kUiActionCall, Call(p.helpCall));
  BackButton(w, e++, p.back);
  uint32_t line = p.firstLine;
  for (uint32_t c = 0; c < p.captionCount; ++c, ++e, ++line) {
    const ListCaption& k = p.captions[c];
    Label(w, e, k.col0, k.row0, k.col1, k.row1, line);
  }
  Footer(w, e++, line++);
  SecondFooter(w, e++, line);
  Heading(w, e, p.heading);
}

ListPage Plain(uint32_t window, UiListKind list, RowShape shape, uint32_t popup, uint32_t back, uint32_t firstLine,
               uint32_t heading, std::initializer_list<ListCaption> captions) {
  ListPage p{};
  p.window = window;
  p.list = list;
  p.shape = shape;
  p.popup = popup;
  p.back = back;
  p.firstLine = firstLine;
  p.heading = heading;
  // The number of captions also decides the footers' text lines, which come right after: one
  // caption more shifts both footers by one line.
  for (const ListCaption& c : captions) p.captions[p.captionCount++] = c;
  return p;
}

ListPage WithHelp(ListPage p, uint32_t helpPopup) {
  p.helpKind = kUiActionOpenOverlay;
  p.help = helpPopup;
  p.helpLine = 6;
  return p;
}

ListPage Market(ListPage p, UiCallback left, UiCallback right) {
  for (const ListCaption& c : kMarketCaptions) p.captions[p.captionCount++] = c;
  p.left = left;
  p.right = right;
  return p;
}

void DefineListPages() {
  const ListCaption person0 = kPersonCaptions[0], person1 = kPersonCaptions[1];
  const ListCaption price{24.5f, 3.5f, 28.5f, 4.5f};
  ListPage craftCrew = Plain(kCraftCrewWindow, kUiListCraftCrew, RowShape::Person, kCraftCrewPopup, kShipHangarWindow,
                             82, 27, {person0, person1});
  craftCrew.helpKind = kUiActionCall;
  craftCrew.helpLine = 80;
  craftCrew.helpCall = TransferCrewToHangarCraft;
  const ListPage pages[] = {
      Plain(kShipEquipmentWindow, kUiListEquipment, RowShape::Single, kEquipmentPopup, kShipPage, 30, 22, {kWideCaption}),
      WithHelp(Plain(kShipCargoWindow, kUiListCargo, RowShape::Cargo, kCargoPopup, kShipPage, 40, 23,
                     {kWideCaption, {24.5f, 3.5f, 26.5f, 4.5f}}),
               kTradeHelpPopup),
      WithHelp(Plain(kShipPersonsWindow, kUiListCrew, RowShape::Person, kPersonPopup, kShipPage, 50, 24,
                     {person0, person1}),
               kPersonsHelpPopup),
      Plain(kShipMissionsWindow, kUiListMissions, RowShape::TwoLine, kMissionPopup, kShipPage, 60, 25,
            {{8, 3.5f, 28.5f, 4.5f}}),
      Plain(kShipHangarWindow, kUiListHangar, RowShape::Single, kHangarCraftPopup, kShipPage, 70, 26,
            {{10, 3.5f, 22, 4.5f}}),
      craftCrew,
      Plain(kMostWantedWindow, kUiListMostWanted, RowShape::Offer, kMostWantedPopup, kStationPage, 100, 29,
            {kWideCaption, price}),
      Market(Plain(kEquipmentForSaleWindow, kUiListMarketEquipment, RowShape::Market, kEquipmentForSalePopup,
                   kShipyardWindow, 110, 30, {}),
             FitUpgradeFromList, RemoveUpgradeFromList),
      Plain(kShipsForSaleWindow, kUiListShipsForSale, RowShape::Offer, kShipForSalePopup, kShipyardWindow, 130, 31,
            {kWideCaption, price}),
      Plain(kCraftForSaleWindow, kUiListCraftForSale, RowShape::Offer, kCraftForSalePopup, kShipyardWindow, 140, 32,
            {kWideCaption, price}),
      WithHelp(Market(Plain(kGoodsMarketWindow, kUiListMarketGoods, RowShape::Market, kGoodsPopup, kStationPage,
                            150, 33, {}),
                      BuyCargoUnit, SellCargoUnit),
               kTradeHelpPopup),
      WithHelp(Plain(kHireWindow, kUiListCrewForHire, RowShape::Person, kHirePopup, kStationPage, 170, 34,
                     {person0, person1}),
               kHireHelpPopup),
      Plain(kMissionBoardWindow, kUiListMissionOffers, RowShape::TwoLine, kMissionOfferPopup, kStationPage, 180, 35,
            {{8, 3.5f, 28.5f, 4.5f}}),
  };
  for (const ListPage& p : pages) DefineListPage(p);
}

// A menu between the station page and three list pages, which name it as their back page, so Back
// climbs one level at a time.
void DefineShipyard() {
  UiWindow& w = Window(kShipyardWindow);
  Page(w, kUiActionReplace, To(kStationPage));
  MenuButton(w, 2, 5, 90, kUiActionReplace, To(kShipsForSaleWindow));
  MenuButton(w, 3, 6.5f, 91, kUiActionReplace, To(kEquipmentForSaleWindow));
  MenuButton(w, 4, 8, 92, kUiActionReplace, To(kCraftForSaleWindow));
  BackButton(w, 5, kStationPage);
  TitleLabel(w, 6, 93);
  Footer(w, 7, 94);
  Heading(w, 8, 28);
}

// A popup's action buttons, in element order; the close button follows the last.
struct PopupAction {
  float row;
  uint32_t line;
  UiActionKind kind;
  UiArgument argument;
};
struct PopupDef {
  uint32_t window;
  UiPanelKind panel;
  // Nine is what the person popup needs, the fullest one; a longer list in DefinePopups needs a
  // larger array here.
  PopupAction actions[9];
  uint32_t actionCount;
};

PopupAction Act(float row, uint32_t line, UiCallback callback) { return {row, line, kUiActionCall, Call(callback)}; }
// Used for popups that lead to each other, such as an item and its description: the first closes
// as the second opens, so going back and forth does not pile up overlays.
PopupAction Swap(float row, uint32_t line, uint32_t window) { return {row, line, kUiActionCloseAndOpen, To(window)}; }

PopupDef P(uint32_t window, UiPanelKind panel, std::initializer_list<PopupAction> actions) {
  PopupDef p{};
  p.window = window;
  p.panel = panel;
  for (const PopupAction& a : actions) p.actions[p.actionCount++] = a;
  return p;
}

// The order of the actions gives the element numbers, and ChoosePages relies on one: it shows
// element 1 of kHangarCraftPopup, the selling button, only when docked. Actions on the same row
// take the same place, as the four on row 1.5 of the person popup do, so they are alternatives
// rather than neighbours.
void DefinePopups() {
  const PopupDef popups[] = {
      P(kEquipmentPopup, kUiPanelUpgrade, {Swap(0.5f, 215, kEquipmentDescriptionPopup), Act(1.5f, 190, RepairUpgrade)}),
      P(kCargoPopup, kUiPanelCargo, {Act(0.5f, 191, JettisonCargo)}),
      P(kPersonPopup, kUiPanelCrew,
        {Act(0.5f, 192, EjectPerson), Act(0.5f, 193, DismissCrewMember), Act(1.5f, 194, ImprisonPassenger),
         Act(1.5f, 195, LiberatePassenger), Act(1.5f, 196, AssignCrewMember), Act(1.5f, 197, RelieveCrewMember),
         Act(2.5f, 200, HealCrewMember), Act(3.5f, 198, SurrenderPassengerToPolice),
         Act(3.5f, 199, SurrenderPassengerToPirates)}),
      P(kMissionPopup, kUiPanelMission, {Act(0.5f, 201, FinishMission)}),
      P(kHangarCraftPopup, kUiPanelFighter, {Act(0.5f, 202, SelectHangarCraft), Act(1.5f, 203, SellHangarCraft)}),
      P(kCraftCrewPopup, kUiPanelCraftCrew,
        {Act(0.5f, 196, AssignHangarCraftCrew), Act(0.5f, 197, RelieveHangarCraftCrew),
         Act(1.5f, 204, MoveCrewToMotherShip)}),
      P(kMostWantedPopup, kUiPanelWanted, {Act(0.5f, 218, TrackMostWanted)}),
      P(kLegalStatusPopup, kUiPanelLegalStatus, {Act(0.5f, 205, PayFines)}),
      P(kSaveQuitPopup, kUiPanelSaveQuit, {Act(0.5f, 206, SaveGame), Swap(1.5f, 207, kQuitToTitleMessage)}),
      P(kEquipmentForSalePopup, kUiPanelUpgradeForSale,
        {Act(0.5f, 208, FitUpgrade), Act(1.5f, 209, RemoveUpgrade),
         Swap(2.5f, 215, kEquipmentForSaleDescriptionPopup)}),
      P(kShipForSalePopup, kUiPanelHull, {Act(0.5f, 210, BuyShip), Swap(1.5f, 189, kShipForSaleEquipmentPopup)}),
      P(kCraftForSalePopup, kUiPanelCraftHull,
        {Act(0.5f, 210, BuyHangarCraft), Swap(1.5f, 189, kCraftForSaleEquipmentPopup)}),
      P(kHirePopup, kUiPanelCrewForHire, {Act(0.5f, 211, HireCrewMember)}),
      P(kMissionOfferPopup, kUiPanelMissionOffer, {Act(0.5f, 212, AcceptMission)}),
      P(kGoodsPopup, kUiPanelStationGoods, {}),
      P(kEquipmentDescriptionPopup, kUiPanelUpgradeDescription,
        {Swap(0.5f, 216, kEquipmentPopup), Act(1.5f, 190, RepairUpgrade)}),
      P(kEquipmentForSaleDescriptionPopup, kUiPanelUpgradeForSaleDescription,
        {Act(0.5f, 208, FitUpgrade), Act(1.5f, 209, RemoveUpgrade), Swap(2.5f, 216, kEquipmentForSalePopup)}),
      P(kShipForSaleEquipmentPopup, kUiPanelHullEquipment, {Act(0.5f, 210, BuyShip), Swap(1.5f, 216, kShipForSalePopup)}),
      P(kCraftForSaleEquipmentPopup, kUiPanelCraftHullEquipment,
        {Act(0.5f, 210, BuyHangarCraft), Swap(1.5f, 216, kCraftForSalePopup)}),
  };
  for (const PopupDef& p : popups) {
    UiWindow& w = Window(p.window);
    Popup(w, p.panel);
    for (uint32_t a = 0; a < p.actionCount; ++a)
      PopupButton(w, a, p.actions[a].row, p.actions[a].line, p.actions[a].kind, p.actions[a].argument);
    // Takes the number after the last action: 9 in the person popup, 2 in the hangar craft popup,
    // and 0 in the goods popup, which has no actions.
    CloseButton(w, p.actionCount);
  }
}

// The text popups: the close button first, then the help lines, columns 1 to 13 and 0.75 rows
// high each.
void TextPopup(uint32_t window, uint32_t firstLine, std::initializer_list<float> rows) {
  UiWindow& w = Window(window);
  Popup(w, kUiPanelNone);
  CloseButton(w, 0);
  uint32_t e = 1;
  for (float row : rows) {
    Label(w, e, 1, row, 13, row + 0.75f, firstLine + e - 1);
    ++e;
  }
}

void DefineTextPopups() {
  // Rows 0.75 apart read on as one block; a step of 1 leaves a gap, as between 4 and 5 here. Each
  // row takes the next text line, so adding one needs a line to match.
  TextPopup(kHireHelpPopup, 220, {1, 1.75f, 2.5f, 3.25f, 4, 5, 5.75f, 6.5f});
  TextPopup(kTradeHelpPopup, 230, {1, 1.75f, 2.5f, 3.25f, 4.25f, 5, 6, 6.75f});
  TextPopup(kPersonsHelpPopup, 240, {1, 1.75f, 2.75f, 3.5f, 4.25f, 5});
}

void DefineMessageBoxes() {
  UiWindow& message = Window(kShipMessageWindow);
  MessageBox(message);
  Button(message, 0, 11.5f, 3.5f, kUiBoxPopupButton, 1, kUiActionCloseOverlay, {});

  UiWindow& quit = Window(kQuitToTitleMessage);
  MessageBox(quit);
  Button(quit, 0, 11.5f, 3.5f, kUiBoxPopupButton, 7, kUiActionCloseOverlay, {});
  Button(quit, 1, 0.5f, 3.5f, kUiBoxPopupButton, 207, kUiActionCall, Call(QuitToTitleFromShipScreen));
  Label(quit, 2, 1, 1, 15, 2, 213);
  Label(quit, 3, 1, 2, 15, 3, 214);

  // Esc closes the fines roll like any message; only its button ends the career.
  UiWindow& fines = Window(kFinesRollMessage);
  MessageBox(fines);
  Button(fines, 0, 11.5f, 3.5f, kUiBoxPopupButton, 1, kUiActionCall, Call(EndCareerAfterFinesRoll));
  // The labels are 1 high but 0.75 apart, so each overlaps the next by 0.25 and the last ends at
  // row 3, half a row above the button.
  Label(fines, 1, 1, 0.5f, 15, 1.5f, 248);
  Label(fines, 2, 1, 1.25f, 15, 2.25f, 249);
  Label(fines, 3, 1, 2, 15, 3, 250);
}

}  // namespace

void InitShipUi() {
  UiSystem* ui = &gShipUi;
  // Has to come before the definitions, which write only the fields they need and leave the rest
  // as the reset made them. Among themselves they can run in any order, as each fills its own
  // windows and refers to others by number only.
  ResetUiSystem(ui);
  ui->cursorModel = &gEngine.models[kUiCursorSlot];
  ui->cursorTwinModel = &gEngine.models[kUiCursorTwinSlot];
  ui->inputState = kUiInputMenus;
  ui->sectionLine = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  DefineMessageBoxes();
  DefineShipPage();
  DefineStationPage();
  DefineListPages();
  DefineShipyard();
  DefinePopups();
  DefineTextPopups();
}
