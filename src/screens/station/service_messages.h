// How a docked service ends: the overlay it was run from closes over a redrawn list page, and
// its result is told in the message window, either as lines of its own section or as rows
// composed at run time (a person's name, an amount).
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

constexpr uint32_t kComposedRowCount = 3;
constexpr uint32_t kComposedRowBytes = 256;

// Up to three rows, each at most 255 characters and terminated.
struct ComposedMessage {
  char rows[kComposedRowCount][kComposedRowBytes];
  uint32_t count;
};

// The overlay's sprites go, the window under it becomes current again and its list page is
// drawn afresh (a row may have gone).
void CloseServiceOverlay(UiSystem* ui);
// A refusal: the overlay closes and the lines of the section are shown.
void RefuseService(UiSystem* ui, const char* key, uint32_t line1, uint32_t line2);

// The line of the service's own section (searched from the system's key), 0 when it is missing.
uint32_t ServiceSectionLine(const UiSystem* ui, const char* key);
// The scratch string of gTextBank taken as the message's next row (a fourth is dropped).
void AddComposedRow(ComposedMessage* message);
// Opens the message window over the current window with the rows centred in its font.
void ShowComposedMessage(UiSystem* ui, const ComposedMessage& message);
