/*
 * Draws the shown ship's figures as one column of text at fixed screen heights, from the name at
 * the top to the credits at the bottom. Values are composed in the text bank's scratch string and
 * drawn beside or below a line of the panel's section. A ship without a hull record still gets its
 * rows, with 0 for the figures the hull would give. The window's font is bound for the drawing and
 * gTahomaFont is put back at the end.
 */
#include "screens/station/panels/ship_panel.h"

#include <cstring>
#include <limits>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/ships/ship_record.h"
#include "screens/station/panels/info_panels.h"

namespace {

// The panel stands in the left quarter of the screen, wherever the window is.
constexpr float kCentreX = -3.0f / 4;
// The label column starts and the value column ends 5/32 either side of the centre.
constexpr float kLabelX = -29.0f / 32;
constexpr float kValueX = -19.0f / 32;

// The figures are worked out in 64 bits so that differences cannot overflow, then held to what the
// 32-bit formatters take: 3000000000 becomes 2147483647.
int32_t Clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool HasLine(uint32_t section, uint32_t n) { return static_cast<uint64_t>(section) + n < gTextBank.lineCount; }

void Centred(uint32_t tag, uint32_t section, uint32_t n, float y) {
  if (HasLine(section, n)) DrawTextLineCentred(&gTextBank, tag, section + n, kCentreX, y);
}

// Label on the left, the value composed after it drawn ending at the value column.
void Labelled(uint32_t tag, uint32_t section, uint32_t n, float y) {
  // The value must already stand in the scratch string here. It is drawn even when the label's
  // line is missing.
  if (HasLine(section, n)) DrawTextLine(&gTextBank, tag, section + n, kLabelX, y);
  DrawScratchTextRightAligned(&gTextBank, tag, kValueX, y);
}

void Pair(uint32_t tag, uint32_t section, uint32_t n, float y, int64_t a, int64_t b) {
  ResetScratch(&gTextBank);
  AppendPair(Clamp32(a), Clamp32(b));
  Labelled(tag, section, n, y);
}

// A registration "ABC-12 Name" is shown on two lines; any other name on the upper one.
void DrawShipName(uint32_t tag, const char* name) {
  // The count stops one short of the field, so the zeroed copy in whole always keeps its final
  // zero.
  const size_t length = strnlen(name, kShipNameBytes - 1);
  if (length >= 4 && name[3] == '-') {
    char registration[7] = {};
    // "ABC-12 Name" puts "ABC-12" on the upper line; index 6, the blank, is skipped and "Name"
    // goes below. A shorter "ABC-1" copies just its five characters and has no lower line.
    std::memcpy(registration, name, length < 6 ? length : 6);
    DrawTextStringCentred(&gTextBank, tag, registration, kCentreX, 9.0f / 16);
    if (length > 7) DrawTextStringCentred(&gTextBank, tag, name + 7, kCentreX, 1.0f / 2);
  } else {
    char whole[kShipNameBytes] = {};
    std::memcpy(whole, name, length);
    DrawTextStringCentred(&gTextBank, tag, whole, kCentreX, 9.0f / 16);
  }
}

}  // namespace

void DrawShipInfoPanel(UiSystem* ui) {
  const ShipRecord* ship = ui->shownShip;
  if (!ship) return;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  if (win.font) gTextBank.font = win.font;
  const uint32_t section = FindInfoPanelSection(ui, "[SHIP INFO]");
  const uint32_t tag = InfoPanelTag(ui);
  const HullDef* hull = ship->hull;

  Centred(tag, section, 1, 5.0f / 8);
  DrawShipName(tag, ship->name);
  Centred(tag, section, 2, 3.0f / 8);
  if (hull && hull->textLine != 0 && HasLine(hull->textLine, 1))
    DrawTextLineCentred(&gTextBank, tag, hull->textLine + 1, kCentreX, 5.0f / 16);

  const int64_t size = hull ? hull->size : 0;
  ResetScratch(&gTextBank);
  AppendTonnes(&gTextBank, static_cast<uint32_t>(size < 0 ? 0 : Clamp32(size)));
  Labelled(tag, section, 3, 3.0f / 16);
  const int64_t thrusterSize = hull ? hull->defaultThrusterSize : 0;
  ResetScratch(&gTextBank);
  AppendTonnes(&gTextBank, static_cast<uint32_t>(thrusterSize < 0 ? 0 : Clamp32(thrusterSize)));
  Labelled(tag, section, 4, 1.0f / 8);
  if (ship->hyperdriveSlot) {
    ResetScratch(&gTextBank);
    AppendParsecs(&gTextBank, ShipJumpRange(ship));
    Labelled(tag, section, 5, 1.0f / 16);
  } else {
    Centred(tag, section, 6, 1.0f / 16);
  }

  Centred(tag, section, 7, -1.0f / 16);
  // Front, right, then left before rear.
  constexpr uint32_t kQuadrants[4] = {0, 1, 3, 2};
  for (uint32_t i = 0; i < 4; ++i)
    Pair(tag, section, 8 + i, -(2.0f + i) / 16, ship->armour[kQuadrants[i]], ship->armourMax[kQuadrants[i]]);

  // The room is what the hull's own tonnage leaves of its size, and the pair shows used over
  // total: size 200, hull 120 and 30 free give 50/80.
  const int64_t cargoRoom = hull ? static_cast<int64_t>(hull->size) - hull->hullTonnage : 0;
  Pair(tag, section, 12, -7.0f / 16, cargoRoom - ship->freeCargo, cargoRoom);
  const int64_t berths = hull ? hull->berths : 0;
  Pair(tag, section, 13, -1.0f / 2, berths - ship->freeBerths, berths);
  // The loop is held to the slots the record has, while the total shown is still the hull's full
  // launcher count.
  const uint32_t mounts = hull ? (hull->launcherCount < kShipLauncherSlots ? hull->launcherCount : kShipLauncherSlots) : 0;
  int64_t launchers = 0;
  for (uint32_t i = 0; i < mounts; ++i) launchers += ship->launcherSlots[i] != nullptr;
  Pair(tag, section, 14, -5.0f / 8, launchers, hull ? hull->launcherCount : 0);
  int64_t craft = 0;
  // The hangar is a linked list; records with another role are passed over and not counted.
  for (const ShipRecord* s = ship->hangar; s; s = s->next) craft += s->role == kRoleCraft;
  Pair(tag, section, 15, -11.0f / 16, craft, hull ? hull->hangarCapacity : 0);

  Centred(tag, section, 16, -13.0f / 16);
  ResetScratch(&gTextBank);
  AppendMoney(&gTextBank, ship->credits);
  DrawScratchTextCentred(&gTextBank, tag, kCentreX, -7.0f / 8);

  gTextBank.font = &gTahomaFont;
}
