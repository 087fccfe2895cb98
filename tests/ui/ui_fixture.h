// A small screen system built for the tests over the headless engine: a message box, a menu
// page, a list page with scroll arrows, an option row and an edit field, and a popup. Models
// and glyphs count as loaded without files, so what the framework draws can be read off the
// main sprite list; keys and the mouse are set straight into the input snapshots.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/input.h"
#include "engine/model_files.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_list_sources.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_text_entry.h"
#include "engine/ui/ui_windows.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "support/model_fixture.h"

// Windows of the test system.
constexpr uint32_t kMessageWindow = 0;
constexpr uint32_t kMenuWindow = 1;
constexpr uint32_t kListWindow = 2;
constexpr uint32_t kPopupWindow = 3;
constexpr uint32_t kSecondPopupWindow = 5;
// Elements of the list page.
constexpr uint32_t kRows = 6;
constexpr uint32_t kScrollUp = 6, kScrollDown = 7, kOptionRow = 8, kBackButton = 9, kEditField = 10;
// The list kind the tests' own list fills.
constexpr UiListKind kTestList = kUiListCargo;

// The test list: gTestListLength entries, each drawn as "E<entry>".
inline uint32_t gTestListLength = 0;
inline uint32_t gCalls = 0;        // calls of the counting callback
inline uint32_t gQuits = 0;
inline uint32_t gOptionChanges = 0;

inline uint32_t CountTestList(const UiSystem*) { return gTestListLength; }
inline void DrawTestCell(UiSystem*, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (column != 1) return;
  std::string s = "E";   // appended: GCC 12 at -O3 sees an overlap in "E" + ... that is not there
  s += std::to_string(entry);
  DrawTextStringCentred(&gTextBank, tag, s.c_str(), x, y);
}
inline void CountCall(UiSystem*) { ++gCalls; }
inline void ShowTestMessage(UiSystem* ui) { ShowMessage(ui, "[TEST MESSAGE]", 1, 2, 0); }

class UiTest : public ::testing::Test {
 public:
  UiSystem* ui = nullptr;
  char field[256] = "Ada Stone";

  void SetUp() override {
    FreeAllModels();
    ClearSpriteLists();
    ResetSettingsToNoFileDefaults();
    gScreenSizeF[0] = 320;
    gScreenSizeF[1] = 240;
    ClearInputState();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
    LoadFontGlyphs(&gHeadingFont, "Fonts\\Heading\\", gHeadingWidths.data(), kHeadingFirstSlot, 0);
    for (uint32_t s = 0; s < kModelSlotCount; ++s) {
      MarkModelLoaded(&gEngine.models[s]);
      gEngine.models[s].textureId = s;
    }
    LoadBanks();
    gTestListLength = 0;
    gCalls = gQuits = gOptionChanges = 0;
    gUiHooks = {};
    gUiHooks.requestQuit = [] { ++gQuits; };
    gUiHooks.optionsChanged = [] { ++gOptionChanges; };
    gUiListSources[kTestList] = {CountTestList, DrawTestCell};
    SetHandClipboardText(nullptr);
    SetHandCapsLock(false);
    ui = new UiSystem;
    Build(ui);
  }

  void TearDown() override {
    delete ui;
    gUiListSources[kTestList] = {};
    gUiHooks = {};
    FreeAllSprites();
    FreeTextBank(&gTextBank);
    FreeTextBank(&gHeadingBank);
    FreeAllModels();
  }

  static void LoadBanks() {
    std::string t =
        "[OTHER SYSTEM]\n[ICONS]\nWrong\n"
        "[TEST SYSTEM]\n[ICONS]\nOK\nPlay\nOptions\nPopup\nQuit\nLow\nMedium\nHigh\nBack\n"
        "[CONTROL ACTIONS]\n";
    for (uint32_t a = 0; a < kControlActionCount; ++a) t += "Action" + std::to_string(a) + "\n";
    t += "[CONTROL KEYS]\n";
    for (uint32_t k = 0; k < 256; ++k) t += "Key" + std::to_string(k) + "\n";
    t += "[TEST MESSAGE]\nFirst\nSecond\nThird\n[OTHER MESSAGE]\nAnother\n";
    FreeTextBank(&gTextBank);
    FreeTextBank(&gHeadingBank);
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(t.data()), t.size()));
    MeasureTextLines(&gTextBank, &gTahomaFont);
    const std::string h = "[ICONS]\nTITLE\n";
    ASSERT_TRUE(LoadPlainTextBytes(&gHeadingBank, reinterpret_cast<const uint8_t*>(h.data()), h.size()));
    MeasureTextLines(&gHeadingBank, &gHeadingFont);
  }

  static UiElement& Button(UiWindow& w, uint32_t e, float col, float row, uint32_t line, UiActionKind enter) {
    UiElement& el = w.elements[e];
    InitButtonBox(&el.boxes[0], col, row, kUiBoxMenu, kUiTextLine);
    el.boxes[0].text.line = line;
    el.boxes[0].clickAction = 2;
    SetElementBehaviour(&el, kUiYes, 0, kUiActionNone, enter, kUiActionNone, 0);
    return el;
  }

  void Build(UiSystem* s) {
    ResetUiSystem(s);
    s->sectionLine = FindTextSection(&gTextBank, "[TEST SYSTEM]", 0);
    s->cursorModel = &gEngine.models[kUiCursorSlot];
    s->cursorTwinModel = &gEngine.models[kUiCursorTwinSlot];

    UiWindow& msg = s->windows[kMessageWindow];
    msg.originX = -0.5f;
    msg.originY = 0.4f;
    msg.background = &gEngine.models[kUiMessageBackgroundSlot];
    msg.font = &gSubTahomaFont;
    Button(msg, 0, 6, 4, 1, kUiActionCloseOverlay);
    msg.backAction = kUiActionCloseOverlay;

    UiWindow& menu = s->windows[kMenuWindow];
    menu.originX = -1;
    menu.originY = 1;
    menu.background = &gEngine.models[kUiPageBackgroundSlot];
    menu.font = &gTahomaFont;
    Button(menu, 0, 10, 4, 2, kUiActionCall).enterArgument.callback = CountCall;
    Button(menu, 1, 10, 6, 3, kUiActionReplace).enterArgument.window = kListWindow;
    Button(menu, 2, 10, 8, 4, kUiActionOpenOverlay).enterArgument.window = kPopupWindow;
    InitHeadingBox(&menu.elements[3].boxes[0], 8, 0, 24, 2, 1);
    SetElementBehaviour(&menu.elements[3], 0, 0, kUiActionNone, kUiActionNone, kUiActionNone, 0);
    Button(menu, 4, 10, 10, 5, kUiActionQuit);

    UiWindow& list = s->windows[kListWindow];
    list.originX = -1;
    list.originY = 1;
    list.background = &gEngine.models[kUiPageBackgroundSlot];
    list.font = &gTahomaFont;
    list.listKind = kTestList;
    list.backAction = kUiActionReplace;
    list.backArgument.window = kMenuWindow;
    for (uint32_t r = 0; r < kRows; ++r) {
      UiElement& row = list.elements[r];
      InitButtonBox(&row.boxes[0], 2, 3 + static_cast<float>(r), kUiBoxMenu, kUiTextListCell);
      row.boxes[0].text.column = 1;
      row.boxes[0].clickAction = 2;
      SetElementBehaviour(&row, kUiYes, kUiYes, kUiActionNone, kUiActionOpenOverlay, kUiActionNone, r);
      row.enterArgument.window = kPopupWindow;
    }
    InitButtonBox(&list.elements[kScrollUp].boxes[0], 15, 3, kUiBoxScrollUp, kUiTextNone);
    list.elements[kScrollUp].boxes[0].clickAction = 2;
    SetElementBehaviour(&list.elements[kScrollUp], kUiYes, 0, kUiActionNone, kUiActionScrollBack, kUiActionNone, 0);
    InitButtonBox(&list.elements[kScrollDown].boxes[0], 15, 8, kUiBoxScrollDown, kUiTextNone);
    list.elements[kScrollDown].boxes[0].clickAction = 2;
    SetElementBehaviour(&list.elements[kScrollDown], kUiYes, 0, kUiActionNone, kUiActionScrollForward, kUiActionNone,
                        0);
    UiElement& option = list.elements[kOptionRow];
    InitButtonBox(&option.boxes[0], 18, 3, kUiBoxPreviousArrow, kUiTextNone);
    option.boxes[0].clickAction = 1;
    InitButtonBox(&option.boxes[1], 19, 3, kUiBoxMenu, kUiTextOption);
    option.boxes[1].text.line = 6;
    InitButtonBox(&option.boxes[2], 31, 3, kUiBoxNextArrow, kUiTextNone);
    option.boxes[2].clickAction = 3;
    SetElementBehaviour(&option, kUiYes, 0, kUiActionPreviousChoice, kUiActionNone, kUiActionNextChoice, 0);
    option.choiceCount = 3;
    Button(list, kBackButton, 18, 20, 9, kUiActionReplace).enterArgument.window = kMenuWindow;
    UiElement& edit = list.elements[kEditField];
    InitButtonBox(&edit.boxes[0], 18, 6, kUiBoxMenu, kUiTextBuffer);
    edit.boxes[0].text.buffer = field;
    SetElementBehaviour(&edit, kUiYes, 0, kUiActionNone, kUiActionEdit, kUiActionNone, 0);

    for (uint32_t p : {kPopupWindow, kSecondPopupWindow}) {
      UiWindow& pop = s->windows[p];
      pop.originX = -0.4f;
      pop.originY = 0.3f;
      pop.background = &gEngine.models[kUiPopupBackgroundSlot];
      pop.font = &gSubTahomaFont;
      Button(pop, 0, 1, 1, 1, kUiActionCloseOverlay);
      Button(pop, 1, 1, 3, 2, kUiActionCall).enterArgument.callback = ShowTestMessage;
      Button(pop, 2, 1, 5, 3, kUiActionCloseAndOpen).enterArgument.window = p == kPopupWindow ? kSecondPopupWindow
                                                                                           : kPopupWindow;
      pop.backAction = kUiActionCloseOverlay;
    }
  }

  // Opens a window as a screen state's entry does: cursor sprites, the window drawn.
  void Enter(uint32_t window) {
    ClearSpriteLists();
    AddCursorSprites(ui);
    ResetUiWindowStack(ui);
    ui->currentWindow = window;
    ui->previousWindow = window;
    DrawCurrentWindow(ui);
  }

  // One poll: the given codes are down now, the previous snapshot is what was current. Those of
  // them newly down were pressed in the order given, with Shift as it is held now.
  static void Keys(std::initializer_list<uint32_t> down, int32_t dx = 0, int32_t dy = 0, int32_t wheel = 0) {
    gKeyHalf ^= 256u;
    uint8_t* cur = &gKeyState[0][0] + gKeyHalf;
    const uint8_t* prev = &gKeyState[0][0] + (gKeyHalf ^ 256u);
    std::memset(cur, 0, 256);
    for (uint32_t c : down) cur[c] = 0x80;
    const bool shifted = (cur[0x2A] | cur[0x36]) & 0x80;
    gKeyPressOrder = KeyPressList{};
    for (uint32_t c : down)
      if (c < kKeyMouse0 && !(prev[c] & 0x80)) AddKeyPress(&gKeyPressOrder, static_cast<uint8_t>(c), shifted);
    gMouseState.lX = dx;
    gMouseState.lY = dy;
    gMouseState.lZ = wheel;
  }
  // A key pressed in one step and released in the next, each an input step of the system.
  void Press(uint32_t code) {
    Keys({code});
    UpdateUiInput(ui);
    Keys({});
    UpdateUiInput(ui);
  }
  void PointAt(float x, float y) {
    ui->cursorNode->x = x;
    ui->cursorNode->y = y;
  }
  // The centre of a box of an element of the current window, on screen.
  void PointAtBox(uint32_t element, uint32_t box = 0) {
    const UiWindow& w = ui->windows[ui->currentWindow];
    const UiBox& b = w.elements[element].boxes[box];
    PointAt(w.originX + (b.left + b.right) * 0.5f, w.originY - (b.top + b.bottom) * 0.5f);
  }
  void Click(uint32_t element, uint32_t box = 0) {
    PointAtBox(element, box);
    Keys({kKeyMouse0});
    UpdateUiInput(ui);
    Keys({});
    UpdateUiInput(ui);
  }

  static std::vector<const SpriteNode*> Tagged(uint32_t tag) {
    std::vector<const SpriteNode*> v;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag == tag) v.push_back(n);
    return v;
  }
  static size_t CountTagged(uint32_t tag) { return Tagged(tag).size(); }
  static size_t CountSprites() {
    size_t n = 0;
    for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) ++n;
    return n;
  }
  // Sprites of an element that use a model slot.
  static size_t CountModel(uint32_t tag, uint32_t slot) {
    size_t n = 0;
    for (const SpriteNode* s : Tagged(tag)) n += s->model == &gEngine.models[slot];
    return n;
  }
  // The glyphs of an element: its sprites that are not box looks.
  static size_t Glyphs(uint32_t tag) {
    size_t n = 0;
    for (const SpriteNode* s : Tagged(tag)) {
      const uint32_t slot = static_cast<uint32_t>(s->model - gEngine.models);
      n += slot >= kTahomaFirstSlot;
    }
    return n;
  }
  UiWindow& Win(uint32_t w) { return ui->windows[w]; }
  UiElement& El(uint32_t w, uint32_t e) { return ui->windows[w].elements[e]; }
  uint32_t Tag(uint32_t e) const { return UiElementTag(ui->currentWindow, e); }
};
