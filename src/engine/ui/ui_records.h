// The screen records the screen framework runs: a system of 48 windows of 32 elements of up
// to 6 boxes each; every element has three actions and every window a back action. The
// records live in memory only (never saved), so texts and callbacks are real pointers.
#pragma once
#include <cstdint>

struct ModelRecord;
struct SpriteNode;
struct FontGlyphTable;
struct ShipRecord;
struct UiSystem;

constexpr uint32_t kUiWindowCount = 48;
constexpr uint32_t kUiElementCount = 32;
constexpr uint32_t kUiBoxCount = 6;
// Flags in the records are 0 or -1; tests are for non-zero.
constexpr int32_t kUiYes = -1;

enum UiActionKind : uint32_t {
  kUiActionNone = 0,
  kUiActionCall = 1,
  kUiActionScrollBack = 2,
  kUiActionScrollForward = 3,
  kUiActionNextChoice = 4,
  kUiActionPreviousChoice = 5,
  kUiActionEdit = 6,
  kUiActionReplace = 7,
  kUiActionOpenOverlay = 8,
  kUiActionCloseOverlay = 9,
  kUiActionCloseAndOpen = 10,
  kUiActionQuit = 11,
};

enum UiInputState : uint32_t {
  kUiInputMenus = 0,
  kUiInputTextEntry = 1,
  kUiInputKeyCapture = 2,
  kUiInputGalaxyMap = 3,
};

enum UiTextKind : uint32_t {
  kUiTextNone = 0,
  kUiTextLine = 1,      // a text-bank line of the system's icon block
  kUiTextHeading = 2,   // a heading-bank line
  kUiTextOption = 3,    // the line of the element's chosen option
  kUiTextBuffer = 4,    // an edit field's own buffer
  kUiTextListCell = 5,  // one column of the list entry the row shows
};

enum UiListKind : uint32_t {
  kUiListNone = 0,
  kUiListEquipment = 1,
  kUiListCargo = 2,
  kUiListCrew = 3,
  kUiListHangar = 4,
  kUiListMissions = 5,
  kUiListMarketGoods = 6,
  kUiListMarketEquipment = 7,
  kUiListMissionOffers = 8,
  kUiListCraftForSale = 9,
  kUiListShipsForSale = 10,
  kUiListCrewForHire = 11,
  kUiListCraftCrew = 12,
  kUiListMostWanted = 13,
  kUiListControls = 14,
  kUiListGraveyard = 15,
  kUiListSavedGames = 16,
};
constexpr uint32_t kUiListKindCount = 17;

enum UiPanelKind : uint32_t {
  kUiPanelNone = 0,
  kUiPanelShip = 1,
  kUiPanelFighter = 2,
  kUiPanelCrew = 3,
  kUiPanelCraftCrew = 4,
  kUiPanelCrewForHire = 5,
  kUiPanelCargo = 6,
  kUiPanelStationGoods = 7,
  kUiPanelUpgrade = 8,
  kUiPanelUpgradeDescription = 9,
  kUiPanelUpgradeForSale = 10,
  kUiPanelUpgradeForSaleDescription = 11,
  kUiPanelMissionOffer = 12,
  kUiPanelMission = 13,
  kUiPanelWanted = 14,
  kUiPanelHull = 15,
  kUiPanelHullEquipment = 16,
  kUiPanelCraftHull = 17,
  kUiPanelCraftHullEquipment = 18,
  kUiPanelLegalStatus = 19,
  kUiPanelSaveQuit = 20,
  kUiPanelNewborn = 21,
  kUiPanelGrave = 22,
  kUiPanelLastGrave = 23,
};
constexpr uint32_t kUiPanelKindCount = 24;

enum UiBoxSize : uint32_t {
  kUiBoxPreviousArrow = 0,
  kUiBoxNextArrow = 1,
  kUiBoxScrollUp = 2,
  kUiBoxScrollDown = 3,
  kUiBoxShortCell = 4,
  kUiBoxSmallButton = 5,
  kUiBoxTab = 6,
  kUiBoxHalf = 7,
  kUiBoxMenu = 8,
  kUiBoxWide = 9,
  kUiBoxTwoLine = 10,
  kUiBoxPopupButton = 11,
};
constexpr uint32_t kUiBoxSizeCount = 12;
// Model slots of the box looks (normal 368 + 2s, focused 369 + 2s), the backgrounds and the
// two cursor sprites.
constexpr uint32_t kUiFirstLookSlot = 368;
constexpr uint32_t kUiPageBackgroundSlot = 365;
constexpr uint32_t kUiPopupBackgroundSlot = 366;
constexpr uint32_t kUiMessageBackgroundSlot = 367;
constexpr uint32_t kUiCursorSlot = 363;
constexpr uint32_t kUiCursorTwinSlot = 364;

using UiCallback = void (*)(UiSystem*);

// An action's argument: the callback of a call, or the window of a replace, an open or a
// close-and-open; unused by the other kinds.
union UiArgument {
  UiCallback callback;
  uint32_t window;
};

// A box's text, by its text kind: a line offset (kinds 1 to 3), an edit buffer of 256 bytes
// (kind 4) or a list column (kind 5).
union UiBoxText {
  uint32_t line;
  uint32_t column;
  char* buffer;
};

struct UiBox {
  int32_t present;
  float left, top, right, bottom;   // from the window origin, y downwards
  float textX, textY;               // the text's centre and baseline, from the origin
  uint32_t clickAction;             // 0 none, 1 the Left, 2 the Enter, 3 the Right action
  UiTextKind textKind;
  UiBoxText text;
  ModelRecord* focusedModel;
  ModelRecord* normalModel;
};

struct UiElement {
  UiBox boxes[kUiBoxCount];
  int32_t active;      // set up by a definition
  int32_t inUse;       // drawn and reachable
  int32_t focusable;
  int32_t listRow;
  UiActionKind leftAction, enterAction, rightAction;
  uint32_t value;        // a list row's entry, or an option row's choice
  uint32_t choiceCount;  // options of an option row
  UiArgument leftArgument, enterArgument, rightArgument;
};

struct UiWindow {
  UiElement elements[kUiElementCount];
  float originX, originY;   // screen position of the top-left corner
  UiPanelKind panelKind;
  UiListKind listKind;
  uint32_t listLength;      // recounted whenever the window is drawn
  uint32_t focus;
  UiActionKind backAction;
  UiArgument backArgument;
  ModelRecord* background;
  FontGlyphTable* font;
};

// A window an overlay or a message was opened over. A message under another message keeps
// what it showed, so it can be drawn again when the newer one closes.
struct UiWindowStackEntry {
  uint32_t window;     // the window underneath
  uint32_t opened;     // the window opened over it; a close of any other forgets the stack
  char messageKey[64];
  uint32_t messageLines[3];
};
constexpr uint32_t kUiWindowStackDepth = 8;

struct UiSystem {
  UiWindow windows[kUiWindowCount];
  UiInputState inputState;
  uint32_t sectionLine;     // the system's section key in the text bank; 0 when missing
  uint32_t currentWindow;
  uint32_t previousWindow;
  uint32_t editLength;      // characters of the field being edited, counting the "*"
  char editBackup[256];
  uint32_t rebindAction;    // the control action whose key is being captured
  uint32_t rebindOldKey;    // its binding before the capture, put back if the capture is cut short
  ShipRecord* shownShip;
  ShipRecord* selectedCraft;
  ShipRecord* dockedStation;
  ModelRecord* cursorModel;
  SpriteNode* cursorNode;
  ModelRecord* cursorTwinModel;
  SpriteNode* cursorTwinNode;
  // The windows under the current one, the newest last; empty for a page of its own.
  UiWindowStackEntry windowStack[kUiWindowStackDepth];
  uint32_t windowStackDepth;
  UiWindowStackEntry shownMessage;   // what window 0 shows while it is current
  UiSystem* self;           // the argument of every callback
};

// Sprite tags: element i of window w 100 + 34w + i, its background 132 + 34w, its panel
// 133 + 34w. Tag 255 belongs to the lens flares and particles, and element 19 of window 4
// would land on it: that one element takes the first tag after the last panel instead.
constexpr uint32_t kFlareTag = 255;
constexpr uint32_t kUiDisplacedElementTag = 100 + 34 * kUiWindowCount;
constexpr uint32_t UiElementTag(uint32_t window, uint32_t element) {
  return 100 + 34 * window + element == kFlareTag ? kUiDisplacedElementTag : 100 + 34 * window + element;
}
constexpr uint32_t UiBackgroundTag(uint32_t window) { return 132 + 34 * window; }
constexpr uint32_t UiPanelTag(uint32_t window) { return 133 + 34 * window; }
// The window whose sprites carry the tag, or kUiWindowCount for a tag of no window.
constexpr uint32_t UiWindowOfTag(uint32_t tag) {
  if (tag == kUiDisplacedElementTag) return 4;
  if (tag < 100 || tag == kFlareTag || tag >= kUiDisplacedElementTag) return kUiWindowCount;
  return (tag - 100) / 34;
}
static_assert(UiElementTag(4, 19) != kFlareTag && UiElementTag(4, 19) == 1732);
static_assert(UiWindowOfTag(UiElementTag(4, 19)) == 4 && UiWindowOfTag(UiPanelTag(47)) == 47 &&
              UiWindowOfTag(UiElementTag(0, 0)) == 0 && UiWindowOfTag(kFlareTag) == kUiWindowCount);
static_assert(UiPanelTag(kUiWindowCount - 1) + 1 == kUiDisplacedElementTag);

// Box and element initialisers of the screen definitions.
void InitButtonBox(UiBox* box, float col, float row, uint32_t sizeClass, UiTextKind kind);
void InitLabelBox(UiBox* box, float col0, float row0, float col1, float row1, uint32_t line);
void InitHeadingBox(UiBox* box, float col0, float row0, float col1, float row1, uint32_t line);
void SetElementBehaviour(UiElement* element, int32_t focusable, int32_t listRow, UiActionKind leftAction,
                         UiActionKind enterAction, UiActionKind rightAction, uint32_t value);
// Width and height of a box size class in screen units (0 for a class past the table).
float UiBoxWidth(uint32_t sizeClass);
float UiBoxHeight(uint32_t sizeClass);

// The current window's index; 0 should it ever be out of range.
uint32_t CurrentUiWindowIndex(const UiSystem* ui);

// Zeroes a system and points its self at it; the definitions then fill it.
void ResetUiSystem(UiSystem* ui);
// A system as a new process has it: all zero, pointing nowhere, not even at itself.
void ClearUiSystem(UiSystem* ui);

// Checks every window of a definition: action windows below 48, a callback behind every call,
// a buffer behind every edit field, kinds within their tables, and no sprite tag shared with
// the lens flares. False, after a message naming the definition, the window and the element,
// when one is wrong.
bool CheckScreenDefinition(const UiSystem* ui, const char* name);

// Updates counted by the market auto-repeat of held keys; never reset.
extern uint32_t gRepeatCounter;
// The counter at 0, as a new process and start-up have it.
void ClearRepeatCounter();

// What the framework reaches in the layers above it, installed whole in one place at start-up
// (the screens' install). Each hook may be null: then what it stands for does nothing.
struct UiHooks {
  void (*requestQuit)();                      // the quit action
  bool (*gameRunning)();                      // a game is running (the map key works)
  void (*optionsChanged)();                   // an option row changed its choice
  void (*buyCargoUnit)(UiSystem*);            // the market auto-repeat
  void (*sellCargoUnit)(UiSystem*);
  void (*textEntryFinished)(UiSystem*);       // a field was confirmed (name rules)
  void (*openGalaxyMap)(UiSystem*);
  void (*closeGalaxyMap)(UiSystem*);
  void (*updateGalaxyMap)(UiSystem*);         // the map's own cursor and choice, every step
  void (*toggleGalaxyMapLegend)(UiSystem*);
};
extern UiHooks gUiHooks;
