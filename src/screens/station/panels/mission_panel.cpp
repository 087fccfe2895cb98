/*
 * Draws the popup panel of one mission as rows of text: the client and the reward first, then what
 * the mission's kind asks, and for the kinds about a person what is to be done with them. Rows are
 * put together in the text bank's one scratch string, so a row has to be finished and drawn before
 * the next is begun. Some wording is picked by draws from gGenState, which the name makers also
 * move, so the order of names and draws decides which text appears.
 */
#include "screens/station/panels/mission_panel.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/traffic_record.h"
#include "screens/screen_lists.h"
#include "screens/station/panels/info_panels.h"

namespace {

// A row composed piece by piece in the scratch string; pieces about a record that is gone
// leave the row out altogether, so nothing half said is drawn.
struct Row {
  uint32_t section;
  // Once false it stays false: later pieces still append, but Draw drops the row.
  bool whole = true;

  Row(uint32_t s) : section(s) { ResetScratch(&gTextBank); }
  Row& Line(uint32_t n) {
    // The sum is taken in 64 bits so that it cannot wrap. A line past the bank is left out, yet
    // the row still counts as whole.
    if (static_cast<uint64_t>(section) + n < gTextBank.lineCount) AppendTextLine(&gTextBank, section + n);
    return *this;
  }
  Row& Text(const char* t) {
    AppendString(&gTextBank, t);
    return *this;
  }
  Row& Blank() {
    AppendSpace(&gTextBank);
    return *this;
  }
  Row& Char(char c) {
    AppendChar(&gTextBank, c);
    return *this;
  }
  Row& HullOf(const TrafficRecord* rec) {
    const HullDef* hull = rec ? rec->hull : nullptr;
    // A textLine of 0 means the hull has no text; otherwise the line after it is the one appended.
    if (!hull || hull->textLine == 0 || hull->textLine + 1u >= gTextBank.lineCount)
      whole = false;
    else
      AppendTextLine(&gTextBank, hull->textLine + 1);
    return *this;
  }
  Row& CallsignOf(const TrafficRecord* rec) {
    char callsign[kPersonTextSize];
    if (!rec) {
      whole = false;
      return *this;
    }
    MakeTrafficCallsign(rec, callsign);
    return Text(callsign);
  }
  Row& SectorOf(const TrafficRecord* rec) {
    if (!rec)
      whole = false;
    else
      AppendSectorPlace(rec->sectorX, rec->sectorY);
    return *this;
  }
  void Draw(UiSystem* ui, uint32_t row) const {
    if (whole) DrawPanelScratchRow(ui, row);
  }
};

// A range test, so it depends on how the kinds are numbered. A kind placed between these two also
// needs a case in the switch below that fills subject, or its rows would show an empty name.
bool AboutATarget(uint32_t kind) { return kind >= kMissionFreePrisoner && kind <= kMissionKillCrew; }

}  // namespace

void DrawMissionInfoPanel(UiSystem* ui, int32_t mode) {
  const bool offer = mode == kMissionPanelOffers;
  const MissionRecord* m = ChosenMission(ui, offer ? kUiListMissionOffers : kUiListMissions);
  if (!m) return;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  if (win.font) gTextBank.font = win.font;
  const uint32_t s = FindInfoPanelSection(ui, "[MISSION INFO]");
  const TrafficRecord* d = m->destination;

  // The client's name loads gGenState; the variant lines draw on from there.
  char client[kPersonTextSize];
  MakeSeedPersonName(m->seed, client);
  {
    Row r(s);
    r.Text(client).Blank().Line(1).Blank();
    // Row holds no text of its own, so appending straight to the bank adds to the row being built.
    AppendMoney(&gTextBank, m->reward);
    r.Draw(ui, 0);
  }

  char subject[kPersonTextSize] = {};
  switch (m->kind) {
    case kMissionDeliver: {
      const ItemDef* cargo = m->cargo;
      const bool known = cargo && cargo->textLine != 0 && cargo->textLine + 2u < gTextBank.lineCount;
      if (known) {
        ResetScratch(&gTextBank);
        AppendTextLine(&gTextBank, cargo->textLine + 2);
        DrawPanelScratchRow(ui, 1);
      }
      // Without a usable hull only row 2 drops out; without the destination rows 2 and 3 both do.
      Row(s).Line(4).Blank().HullOf(d).Char(',').Draw(ui, 2);
      Row(s).CallsignOf(d).Blank().SectorOf(d).Char('.').Draw(ui, 3);
      if (cargo) {
        Row r(s);
        r.Line(3).Blank();
        // A negative size becomes 0 before the cast, since -1 would turn into 4294967295.
        AppendTonnes(&gTextBank, static_cast<uint32_t>(cargo->size < 0 ? 0 : cargo->size));
        r.Char('.').Draw(ui, 4);
      }
      break;
    }
    case kMissionPassenger: {
      const uint32_t v = RandomBelow(&gGenState, 3);
      Row(s).Line(5 + v).Blank().SectorOf(d).Char('.').Draw(ui, 1);
      Row(s).Text(client).Blank().Line(13).Draw(ui, 2);
      Row(s).Line(14).Blank().HullOf(d).Char(',').Draw(ui, 3);
      Row(s).CallsignOf(d).Char('.').Draw(ui, 4);
      break;
    }
    case kMissionFreePrisoner:
    case kMissionBringInPilot:
    case kMissionKillCrew: {
      uint32_t first = m->kind == kMissionFreePrisoner ? 8 : 9;
      if (m->kind == kMissionKillCrew) first = 10 + RandomBelow(&gGenState, 3);
      MakeSeedPersonName(m->subject, subject);
      Row(s).Line(first).Blank().Text(subject).Char('.').Draw(ui, 1);
      Row(s).Text(subject).Blank().Line(15).Draw(ui, 2);
      Row(s).Line(16).Blank().HullOf(m->target).Char(',').Blank().Line(2).Draw(ui, 3);
      // The record's text came from a file: read no further than its field.
      char where[kMissionTextBytes] = {};
      // One byte less than the field is copied, so the last zero of where ends the text even when
      // the field is full.
      std::memcpy(where, m->text, kMissionTextBytes - 1);
      Row(s).Text(where).Char('.').Draw(ui, 4);
      break;
    }
    default: break;
  }

  if (AboutATarget(m->kind)) {
    const bool kill = m->kind == kMissionKillCrew;
    if (offer) {
      if (kill)
        DrawPanelLine(ui, s, 19, 5);
      else
        Row(s).Line(17).Blank().Text(subject).Blank().Line(18).Draw(ui, 5);
    } else if (!kill) {
      Row(s).Line(20).Blank().Text(subject).Blank().Line(21).Draw(ui, 5);
      Row(s).CallsignOf(d).Blank().SectorOf(d).Blank().Line(22).Draw(ui, 6);
    } else if (m->targetKilled != 0) {
      DrawPanelLine(ui, s, 23, 5);
      Row(s).Line(24).Blank().CallsignOf(d).Blank().SectorOf(d).Char('.').Draw(ui, 6);
    } else {
      Row(s).Line(24).Blank().CallsignOf(d).Blank().SectorOf(d).Draw(ui, 5);
      DrawPanelLine(ui, s, 25, 6);
    }
  }
  gTextBank.font = &gTahomaFont;
}
