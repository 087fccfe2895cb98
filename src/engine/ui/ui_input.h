// Screen input: the mouse cursor, focus moves by key and mouse, clicks through boxes, the
// eleven action kinds of the element keys and the back key, list scrolling, option rows, key
// capture for rebinding a control, the galaxy-map mode and the market's auto-repeat.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// One update step of input for the title or ship-screen system, by its input state.
void UpdateUiInput(UiSystem* ui);
// One update step of input for the in-flight popup.
void UpdateGameloopUiInput(UiSystem* ui);

void PerformLeftAction(UiSystem* ui);
void PerformEnterAction(UiSystem* ui);
void PerformRightAction(UiSystem* ui);
void PerformBackAction(UiSystem* ui);
// Runs one action of the current window (its sound is the caller's).
void RunUiAction(UiSystem* ui, UiActionKind kind, const UiArgument& argument);

void MoveFocusUp(UiSystem* ui);
void MoveFocusDown(UiSystem* ui);
void ScrollListRowsBack(UiSystem* ui);
void ScrollListRowsForward(UiSystem* ui);
void RewindListRows(UiSystem* ui, uint32_t window);
void SelectNextChoice(UiSystem* ui);
void SelectPreviousChoice(UiSystem* ui);

// Whether a box of the current window holds the cursor (strictly inside).
bool UiBoxHoldsCursor(const UiSystem* ui, const UiBox& box);

// Key capture for a control action: its binding shows as code 255 meanwhile. The old binding
// is kept, so a capture cut short (quitting, leaving the screens) puts it back and 255 never
// reaches the settings.
void BeginKeyCapture(UiSystem* ui, uint32_t action);
void CancelKeyCapture(UiSystem* ui);
