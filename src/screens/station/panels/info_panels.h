// What every information panel shares: the tag its sprites carry, its text section, the rows
// of a popup, the labelled value of a row, and the list entry a popup was opened for, found
// safely for each list kind (null when the row shows no entry any more).
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

struct CrewMember;
struct GraveRecord;
struct ItemStack;
struct MissionRecord;
struct SaveSummary;
struct TrafficRecord;

// The group tag of the current window's panel sprites.
uint32_t InfoPanelTag(const UiSystem* ui);
// The panel's section line, searched from the system's own key; 0 when the key is missing.
uint32_t FindInfoPanelSection(const UiSystem* ui, const char* key);

// Row n of a popup: left-aligned at 1/32 right of the window's left edge, (n + 1.5)/12 below
// its top edge.
float PopupRowX(const UiWindow& win);
float PopupRowY(const UiWindow& win, uint32_t row);

// Line n of the section; nothing past the bank.
void DrawPanelLine(UiSystem* ui, uint32_t section, uint32_t line, uint32_t row);
// The scratch string emptied, then the section's line and a blank appended: the value follows.
void BeginLabelledValue(uint32_t section, uint32_t line);
// Appends a pair a/b in the integer format.
void AppendPair(int32_t a, int32_t b);
// Appends a sector as "[x,y]".
void AppendSectorPlace(int32_t x, int32_t y);
// The name of a person known only by a seed (fine points, state and flags 0), into out
// (kPersonTextSize bytes); gGenState is left where the name's draws end.
uint32_t MakeSeedPersonName(uint32_t seed, char* out);
// The scratch string drawn at a popup row.
void DrawPanelScratchRow(UiSystem* ui, uint32_t row);

// The list entry a popup shows: the value of the focused row of the window under it. False
// when that window's focus is no list row.
bool ChosenEntryIndex(const UiSystem* ui, uint32_t* entry);
// The chosen entry of each list kind, counted over the entries the list shows; null when no
// entry has that index or the kind lists no such records. The entries are the game's own
// records, handed out as they are: the services change them, the panels only read them.
ItemStack* ChosenStack(const UiSystem* ui, uint32_t listKind);         // kinds 1, 2, 6, 7
CrewMember* ChosenPerson(const UiSystem* ui, uint32_t listKind);       // kinds 3, 11, 12
ShipRecord* ChosenShip(const UiSystem* ui, uint32_t listKind);         // kinds 4, 9, 10
MissionRecord* ChosenMission(const UiSystem* ui, uint32_t listKind);   // kinds 5, 8
TrafficRecord* ChosenWanted(const UiSystem* ui);                       // kind 13
const GraveRecord* ChosenGrave(const UiSystem* ui);                    // kind 15
const SaveSummary* ChosenSave(const UiSystem* ui);                     // kind 16
