// The screen-system records the screen framework runs: a system of 48 windows of 32 elements
// of up to 6 boxes each; every element has three actions and every window a back action.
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

// An action argument is either a window index or a routine taking the system; both fit here.
using UiArgument = uintptr_t;
using UiRoutine = uint32_t (*)(UiSystem*);

struct UiBox {
  uint32_t present;
  float left, top, right, bottom;
  float textX, textY;
  uint32_t clickAction;   // 0 none, 1 Left, 2 Enter, 3 Right action of the element
  uint32_t textKind;
  uintptr_t text;         // line offset, character buffer or list column, by text kind
  ModelRecord* focusedModel;
  ModelRecord* normalModel;
};

struct UiElement {
  UiBox boxes[kUiBoxCount];
  uint32_t defined, shown, focusable, listRow;
  uint32_t leftKind, enterKind, rightKind;
  uint32_t value;         // the list entry of a list row, or the chosen option of a choice
  uint32_t choiceCount;
  UiArgument leftArgument, enterArgument, rightArgument;
};

struct UiWindow {
  UiElement elements[kUiElementCount];
  float originX, originY;
  uint32_t panelKind;
  uint32_t listKind;
  uint32_t listLength;
  uint32_t focus;
  uint32_t backKind;
  UiArgument backArgument;
  uint32_t unused;
  ModelRecord* background;
  FontGlyphTable* font;
};

struct UiSystem {
  UiWindow windows[kUiWindowCount];
  uint32_t inputState;
  uint32_t sectionLine;
  uint32_t currentWindow;
  uint32_t previousWindow;
  uint32_t editLength;
  char editBackup[256];
  uint32_t reboundAction;
  ShipRecord* shownShip;
  ShipRecord* selectedCraft;
  ShipRecord* dockedStation;
  ModelRecord* pointerModel;
  SpriteNode* pointerNode;
  ModelRecord* pointerLayerModel;
  SpriteNode* pointerLayerNode;
  uint32_t unused;
  UiSystem* self;
};

// Updates counted by the market auto-repeat of held keys.
extern uint32_t gRepeatCounter;
