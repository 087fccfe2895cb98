// What every docked service shares: the check that the player is docked where the service is
// offered, and how the service ends: its overlay closed onto the list page drawn afresh, a
// refusal's lines in the message box, or a message composed at run time from names, lines of
// the service's own section and amounts.
#pragma once
#include <cstdint>

struct CrewMember;
struct UiSystem;

// What a service asks of the dock beyond a shown ship and a station: the ship's hull, the
// station's market, a station of one role (0 for any).
struct DockedNeeds {
  bool hull = false;
  bool market = false;
  uint32_t role = 0;
};
// True when the screens show a ship docked at a station that meets the needs.
bool DockedFor(const UiSystem* ui, DockedNeeds needs = {});

// The overlay's sprites go, the list page under it becomes current and is drawn again, so it
// shows the list as the service left it.
void CloseServiceOverlay(UiSystem* ui);
// A service's refusal: the overlay it was chosen from closed when one is open (a button of a
// page refuses over the page), then the message box with the section's lines (0 for none).
void Refuse(UiSystem* ui, const char* section, uint32_t line1, uint32_t line2 = 0, uint32_t line3 = 0);

// The section line of a service's key, searched from the system's own section; 0 when missing.
uint32_t ServiceSection(const UiSystem* ui, const char* key);
// The message box opened over the current window with no lines of its own; rows follow.
void OpenComposedMessage(UiSystem* ui);
// The scratch string drawn centred on row 0, 1 or 2 of the open message box.
void DrawComposedRow(UiSystem* ui, uint32_t row);
// "<line> $amount." on a row of the open message box.
void DrawAmountRow(UiSystem* ui, uint32_t row, uint32_t section, uint32_t line, int32_t amount);
// Scratch helpers: line n of a section (nothing when the section or line is missing), and a
// person's name followed by a blank.
void AppendServiceLine(uint32_t section, uint32_t line);
void AppendPersonNameAndBlank(const CrewMember* person);
