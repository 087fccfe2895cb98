/*
 * Draws the popup panels of one piece of equipment, either its figures and prices or its
 * description, for an item fitted to the ship or one on sale. Both panels pick the stack by mode,
 * bind the window's font, draw, put gTahomaFont back and return the stack, so that the caller can
 * set its buttons by it. When no entry is chosen they return null before touching the font. The
 * figures depend on the item's type, and the price rows follow directly under however many of them
 * were drawn.
 */
#include "screens/station/panels/upgrade_panels.h"

#include <cmath>
#include <limits>

#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/settings.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/ships/ship_record.h"
#include "screens/station/panels/info_panels.h"

namespace {

// Homing lines run from unguided to the keenest the texts name.
constexpr uint32_t kFirstHomingLine = 29;
// Five lines in all, 29 to 33, counted from the section's start.
constexpr uint32_t kLastHomingLine = 33;
// Shields recharge on a fixed beat, whatever the model.
constexpr int32_t kShieldRechargeFigure = 1500;

// The stack the popup shows: from the station's equipment unless the ship's is asked for, or
// there is no market to sell from.
const ItemStack* ShownStack(const UiSystem* ui, int32_t mode) {
  // Without a station or its market even the sale mode falls back to the ship's own equipment
  // list.
  const bool market = ui->dockedStation && ui->dockedStation->market;
  const ItemStack* s = ChosenStack(ui, mode == kUpgradeFitted || !market ? kUiListEquipment : kUiListMarketEquipment);
  // A stack without an item counts as no stack, so callers may use stack->item unchecked.
  return s && s->item ? s : nullptr;
}

bool HasLine(uint32_t line) { return line != 0 && line < gTextBank.lineCount; }

// Holds a signed figure to the unsigned range: -5 gives 0, and anything above 4294967295 gives
// that limit.
uint32_t Unsigned(int64_t v) {
  if (v < 0) return 0;
  return v > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(v);
}

// Float figures are shown truncated; out-of-range ones saturate rather than wrap.
int32_t Truncated(float v) {
  // NaN is the one value not equal to itself; it is shown as 0.
  if (!(v == v)) return 0;
  // As a float this limit rounds up to 2147483648, the first value that does not fit. Casting a
  // float out of range is undefined in C++, so both ends are caught before the cast.
  if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The figures stand one under another from popup row 2, each a row lower than the last.
struct FigureRows {
  UiSystem* ui;
  uint32_t section;
  // Popup row n lies (n + 1.5)/12 below the top edge, so row 2 starts at 3.5.
  float r = 3.5f;

  float Y() const { return ui->windows[CurrentUiWindowIndex(ui)].originY - r / 12; }
  float X() const { return PopupRowX(ui->windows[CurrentUiWindowIndex(ui)]); }
  // The line alone.
  void Line(uint32_t n) {
    // A line past the bank draws nothing but still uses up its row, so the rows below keep their
    // places.
    if (static_cast<uint64_t>(section) + n < gTextBank.lineCount) DrawTextLine(&gTextBank, InfoPanelTag(ui), section + n, X(), Y());
    r += 1.0f;
  }
  // What the caller appended after BeginLabelledValue.
  void Scratch() {
    DrawScratchText(&gTextBank, InfoPanelTag(ui), X(), Y());
    r += 1.0f;
  }
  void Int(uint32_t n, int32_t v) {
    BeginLabelledValue(section, n);
    AppendInt(&gTextBank, v);
    Scratch();
  }
  void Money(uint32_t n, int32_t v) {
    BeginLabelledValue(section, n);
    AppendMoney(&gTextBank, v);
    Scratch();
  }
};

// Moves rows on as it draws and leaves it at the next empty row, where the caller goes on with the
// prices. A type without a case draws nothing, and its prices start at row 2.
void DrawFigures(FigureRows& rows, const ItemDef* item, const UiSystem* ui, int32_t mode) {
  switch (item->type) {
    case kItemArmour: rows.Int(3, item->armourPoints); break;
    case kItemForwardWeapon:
    case kItemTurretWeapon:
      rows.Int(4, item->energyCost);
      BeginLabelledValue(rows.section, 5);
      AppendUnsigned(&gTextBank, ShotsPerMinute(gMsPerFrame, item->reload));
      rows.Scratch();
      rows.Int(6, item->damage);
      break;
    case kItemMissile:
      rows.Line(HomingLine(item->homing));
      rows.Int(10, item->hardening);
      rows.Int(6, item->damage);
      break;
    case kItemHyperdrive:
      BeginLabelledValue(rows.section, 22);
      // Truncated saturates the float first, then Unsigned turns a negative result into 0.
      AppendUnsigned(&gTextBank, Unsigned(Truncated(item->power)));
      AppendChar(&gTextBank, 'K');
      AppendChar(&gTextBank, 'q');
      rows.Scratch();
      break;
    case kItemThruster:
      rows.Int(8, item->energyCost);
      BeginLabelledValue(rows.section, 9);
      // Multiplied before truncating, so a thrust of 0.25 shows as 250 and not as 0.
      AppendInt(&gTextBank, Truncated(item->thrust * 1000.0f));
      AppendChar(&gTextBank, 'M');
      AppendChar(&gTextBank, 'N');
      rows.Scratch();
      break;
    case kItemGenerator: rows.Int(7, item->capacity); break;
    case kItemShield:
      rows.Int(14, item->energyCost);
      rows.Int(15, kShieldRechargeFigure);
      rows.Int(16, item->shieldStrength);
      break;
    case kItemCountermeasure:
      switch (item->countermeasureMode) {
        case kCountermeasureFlares: {
          rows.Line(17);
          BeginLabelledValue(rows.section, 34);
          // A fitted launcher shows the count held by the ship; on sale, or with no ship shown,
          // the item's own charges stand in.
          const int32_t flares = mode == kUpgradeFitted && ui->shownShip ? ui->shownShip->flareCharges : item->charges;
          AppendUnsigned(&gTextBank, Unsigned(flares));
          rows.Scratch();
          break;
        }
        case kCountermeasureEmp:
          rows.Line(18);
          rows.Int(20, item->energyCost);
          break;
        case kCountermeasureReprogrammer:
          rows.Line(19);
          rows.Int(20, item->energyCost);
          break;
        // The three modes above fill two rows each and arrive at 5.5 by themselves; an unlisted
        // mode leaves rows 2 and 3 blank.
        default: break;
      }
      // The power always stands on popup row 4, whatever came above it.
      rows.r = 5.5f;
      rows.Int(10, item->countermeasurePower);
      break;
    case kItemBeam:
      rows.Int(11, item->energyCost);
      if (item->pullSize != 0) {
        BeginLabelledValue(rows.section, 12);
        AppendTonnes(&gTextBank, Unsigned(item->pullSize));
        rows.Scratch();
      } else {
        rows.Line(13);
      }
      break;
    case kItemRadar: rows.Int(21, Truncated(item->radarRange)); break;
    case kItemEscapePod:
      BeginLabelledValue(rows.section, 28);
      AppendInt(&gTextBank, item->reliability);
      AppendChar(&gTextBank, '%');
      rows.Scratch();
      break;
    case kItemRobot:
      // The kinds are bits, so a robot with both gets two rows.
      if (item->robotKind & kRobotMaintenance) rows.Line(23);
      if (item->robotKind & kRobotMedical) rows.Line(24);
      break;
    default: break;
  }
}

}  // namespace

uint32_t ShotsPerMinute(uint32_t msPerFrame, int32_t reload) {
  // Zero milliseconds, and a reload of zero or less, count as 1 so that neither division is by
  // zero.
  const uint32_t ms = msPerFrame == 0 ? 1 : msPerFrame;
  const uint32_t updates = reload <= 0 ? 1 : static_cast<uint32_t>(reload);
  // Whole updates per second come first, then the minute. At 40 ms that is 25, or 1500 a minute,
  // and a reload of 30 gives 50 shots. The first division truncates: 30 ms counts as 33 updates a
  // second, and a frame longer than 1000 ms gives 0.
  return ((1000u / ms) * 60u) / updates;
}

uint32_t HomingLine(float homing) {
  const int32_t steps = Truncated(homing) / 512;
  if (steps <= 0) return kFirstHomingLine;
  return steps >= static_cast<int32_t>(kLastHomingLine - kFirstHomingLine) ? kLastHomingLine
                                                                           : kFirstHomingLine + static_cast<uint32_t>(steps);
}

const ItemStack* DrawUpgradeInfoPanel(UiSystem* ui, int32_t mode) {
  const ItemStack* stack = ShownStack(ui, mode);
  if (!stack) return nullptr;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  if (win.font) gTextBank.font = win.font;
  const uint32_t section = FindInfoPanelSection(ui, "[UPGRADE INFO]");
  const ItemDef* item = stack->item;
  const bool damaged = (stack->flags & kStackDamaged) != 0;
  const bool fixed = (item->flags & kItemFixed) != 0;

  ResetScratch(&gTextBank);
  if (HasLine(item->textLine + 1)) AppendTextLine(&gTextBank, item->textLine + 1);
  // The damaged wording is added to the name only when its text line has been set and lies within
  // the bank.
  if (damaged && gEquipmentDamagedTextLine != 0 && HasLine(gEquipmentDamagedTextLine + 1)) {
    AppendSpace(&gTextBank);
    AppendTextLine(&gTextBank, gEquipmentDamagedTextLine + 1);
  }
  DrawPanelScratchRow(ui, 0);

  // A fitted stack of any count but 1 shows the count in place of the size; goods on sale show the
  // size whatever their count.
  if (mode == kUpgradeFitted && stack->count != 1) {
    BeginLabelledValue(section, 2);
    AppendUnsigned(&gTextBank, stack->count);
  } else {
    BeginLabelledValue(section, 1);
    AppendTonnes(&gTextBank, Unsigned(item->size));
  }
  DrawPanelScratchRow(ui, 1);

  FigureRows rows{ui, section};
  DrawFigures(rows, item, ui, mode);

  // Halves and quarters of the list price, each truncated on its own.
  const int32_t p = item->price;
  if (!fixed) rows.Money(25, p);
  if (damaged) {
    if (!fixed) rows.Money(26, p / 2 - p / 4);
    rows.Money(27, p / 4);
  } else if (!fixed) {
    rows.Money(26, p / 2);
  }

  gTextBank.font = &gTahomaFont;
  return stack;
}

const ItemStack* DrawUpgradeDescriptionPanel(UiSystem* ui, int32_t mode) {
  const ItemStack* stack = ShownStack(ui, mode);
  if (!stack) return nullptr;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  if (win.font) gTextBank.font = win.font;
  const uint32_t tag = InfoPanelTag(ui);
  const float x = PopupRowX(win);
  // The description's lines stand closer than the popup's rows.
  auto y = [&win](uint32_t n) { return win.originY - 1.0f / 8 - static_cast<float>(n) / 16; };
  const uint32_t own = stack->item->textLine;
  if (own != 0) {
    // The description is up to eight lines starting two past textLine, since the line between is
    // the name the figures panel draws. Lines beyond the bank are skipped.
    for (uint32_t n = 0; n < 8; ++n)
      if (HasLine(own + 2 + n)) DrawTextLine(&gTextBank, tag, own + 2 + n, x, y(n));
  } else {
    // An item with no text of its own gets the first line of a general section; a section of 0
    // counts as not found and draws nothing.
    const uint32_t section = FindTextSection(&gTextBank, "[UPGRADE DESCRIPTION]", 0);
    if (section != 0 && HasLine(section + 1)) DrawTextLine(&gTextBank, tag, section + 1, x, y(0));
  }
  gTextBank.font = &gTahomaFont;
  return stack;
}
