// Our texts, in each of the four languages, fit the places the screens give them, measured with the fonts' width
// tables: every caption, option and heading of the title menus and the ship screens inside its
// box (a text wider than its box runs over the next box or over the backdrop's lamps beside the
// footer lines),
// every control and key name inside its cell of the control keys page, and the hyper map's
// texts clear of its cells and of the armour rings at the bottom right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "engine/settings.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_records.h"
#include "galaxy/hyper_map.h"
#include "screens/title_screens.h"
#include "screens/station/ship_screens.h"
#include "screens/ui_systems.h"
#include "support/test_support.h"

namespace {

bool LoadShipped(TextBank* bank, const char* file) {
  const std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + file);
  return !bytes.empty() && LoadPlainTextBytes(bank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Boxed texts keep this much clear of each end of their box's look (its rounded ends).
constexpr float kBoxPadding = 0.015f;

// Run for each language: its text and heading files.
class ShippedTextFit : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    const std::string n = std::to_string(GetParam());
    ResetSettingsToNoFileDefaults();
    // No glyph files here: the tables get their widths and no models.
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
    LoadFontGlyphs(&gHeadingFont, "Fonts\\Heading\\", gHeadingWidths.data(), kHeadingFirstSlot, 0);
    ASSERT_TRUE(LoadShipped(&gTextBank, ("Text" + n + ".txt").c_str()));
    ASSERT_TRUE(LoadShipped(&gHeadingBank, ("Heading" + n + ".txt").c_str()));
    MeasureTextLines(&gTextBank, &gTahomaFont);
    MeasureTextLines(&gHeadingBank, &gHeadingFont);
  }
  void TearDown() override {
    FreeTextBank(&gTextBank);
    FreeTextBank(&gHeadingBank);
  }
  static uint32_t Icons(const TextBank& bank, uint32_t from) { return FindTextSection(&bank, "[ICONS]", from); }
};

// Every caption, option and heading of a screen system inside its box, and where the list is
// the control keys, every control and key name inside its cell; counts the texts it measured.
void CheckCaptionsFit(const UiSystem& ui, uint32_t* measured) {
  const uint32_t textIcons = FindTextSection(&gTextBank, "[ICONS]", ui.sectionLine);
  const uint32_t headingIcons = FindTextSection(&gHeadingBank, "[ICONS]", 0);
  EXPECT_NE(textIcons, 0u);
  uint32_t& checked = *measured = 0;
  std::set<std::pair<const TextBank*, uint32_t>> tooWide;   // each text named once
  for (uint32_t w = 0; w < kUiWindowCount; ++w) {
    const UiWindow& win = ui.windows[w];
    for (uint32_t e = 0; e < kUiElementCount; ++e) {
      const UiElement& el = win.elements[e];
      if (!el.active) continue;
      for (const UiBox& box : el.boxes) {
        if (!box.present) continue;
        const float room = box.right - box.left - (box.normalModel ? 2 * kBoxPadding : 0.0f);
        std::vector<uint32_t> lines;
        const TextBank* bank = &gTextBank;
        switch (box.textKind) {
          case kUiTextLine: lines = {textIcons + box.text.line}; break;
          case kUiTextHeading:
            lines = {headingIcons + box.text.line};
            bank = &gHeadingBank;
            break;
          case kUiTextOption:
            for (uint32_t c = 0; c < el.choiceCount; ++c) lines.push_back(textIcons + box.text.line + c);
            break;
          case kUiTextListCell:
            if (win.listKind == kUiListControls) {
              // Any key may be bound to any control: every key name must fit the key cell.
              const bool keys = box.text.column == 2;
              const uint32_t at = FindTextSection(&gTextBank, keys ? "[CONTROL KEYS]" : "[CONTROL ACTIONS]", 0);
              ASSERT_NE(at, 0u);
              for (uint32_t k = 1; k <= (keys ? 256u : kControlActionCount); ++k) lines.push_back(at + k);
            }
            break;
          default: break;
        }
        for (uint32_t line : lines) {
          ASSERT_LT(line, bank->lineCount);
          ++checked;
          if (bank->lineWidths[line] <= room || !tooWide.insert({bank, line}).second) continue;
          ADD_FAILURE() << "window " << w << ", element " << e << ": \"" << TextLine(bank, line) << "\" is "
                        << bank->lineWidths[line] << " wide in a room of " << room;
        }
      }
    }
  }
}

TEST_P(ShippedTextFit, EveryTitleCaptionFitsItsBoxAndEveryControlAndKeyNameItsCell) {
  InitTitleUi();
  uint32_t measured = 0;
  CheckCaptionsFit(gTitleUi, &measured);
  EXPECT_GT(measured, 400u);
}

// A key's name on the control keys page and in the in-flight help is read at a glance: a lone
// mark such as a full stop or a comma is a few pixels wide and reads as a speck, so such keys
// are named in words. No name is narrower than the narrowest letter key's, I.
TEST_P(ShippedTextFit, EveryKeyNameIsAtLeastAsWideAsALetter) {
  const uint32_t keys = FindTextSection(&gTextBank, "[CONTROL KEYS]", 0);
  ASSERT_NE(keys, 0u);
  const float narrowest = gTahomaWidths['I'];
  for (uint32_t code = 0; code < 256; ++code) {
    const uint32_t line = keys + 1 + code;
    ASSERT_LT(line, gTextBank.lineCount);
    EXPECT_GE(gTextBank.lineWidths[line], narrowest) << "key " << code << ": \"" << TextLine(&gTextBank, line) << "\"";
  }
}

TEST_P(ShippedTextFit, EveryShipScreenCaptionFitsItsBox) {
  InitShipUi();
  uint32_t measured = 0;
  CheckCaptionsFit(gShipUi, &measured);
  EXPECT_GT(measured, 200u);
}

// The part of the screen a run of glyphs covers, in clip units (y up).
struct Rect {
  float left, right, bottom, top;
  bool Meets(const Rect& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// How far the font's glyphs reach above and below the baseline, from the generated glyphs.
void GlyphReach(float* above, float* below) {
  *above = 0.0f;
  *below = 0.0f;
  char path[64];
  for (uint32_t c = 33; c < 123; ++c) {
    GlyphFileName("Fonts\\Tahoma\\", c, path, sizeof path);
    std::string p = std::string(KELDRAVIN_GAME_DIR) + "/" + path;
    std::replace(p.begin(), p.end(), '\\', '/');
    const std::string bytes = ReadHostFile(p);
    HecHeader h{};
    if (bytes.empty() || ParseHecHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &h) != HecCheck::Ok)
      continue;
    std::vector<ModelVertex> v(static_cast<size_t>(h.vertexBlocks) * h.vertexCount);
    std::memcpy(v.data(), bytes.data() + kHecHeaderBytes, v.size() * sizeof(ModelVertex));
    for (const ModelVertex& m : v) {
      *above = std::max(*above, m.y);
      *below = std::max(*below, -m.y);
    }
  }
}

// Half the extents of a symbol that fills a cell, from the generated model.
bool CellHalfSize(uint32_t slot, float* hx, float* hy) {
  std::string p = std::string(KELDRAVIN_GAME_DIR) + "/" + ModelSlotPath(slot);
  std::replace(p.begin(), p.end(), '\\', '/');
  const std::string bytes = ReadHostFile(p);
  HecHeader h{};
  if (bytes.empty() || ParseHecHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &h) != HecCheck::Ok)
    return false;
  std::vector<ModelVertex> v(static_cast<size_t>(h.vertexBlocks) * h.vertexCount);
  std::memcpy(v.data(), bytes.data() + kHecHeaderBytes, v.size() * sizeof(ModelVertex));
  *hx = *hy = 0.0f;
  for (const ModelVertex& m : v) {
    *hx = std::max(*hx, std::fabs(m.x));
    *hy = std::max(*hy, std::fabs(m.y));
  }
  return true;
}

TEST_P(ShippedTextFit, TheHyperMapTextsKeepClearOfItsCellsAndTheArmourRings) {
  FindCachedSectionLines();
  ASSERT_NE(gHyperMapTextLine, 0u);
  float above = 0, below = 0;
  GlyphReach(&above, &below);
  ASSERT_GT(above, 0.02f) << "no glyphs in " << KELDRAVIN_GAME_DIR;
  // The widest captions the map can compose: two-digit sectors and distances of the widest digits.
  auto caption = [](uint32_t line, const char* value) {
    ResetScratch(&gTextBank);
    AppendTextLine(&gTextBank, gHyperMapTextLine + line);
    AppendSpace(&gTextBank);
    AppendString(&gTextBank, value);
    return MeasureDrawnText(&gTextBank, gTextBank.scratch);
  };
  struct Placed {
    const char* what;
    float width, y;
  };
  const Placed texts[] = {
      {"the ship's sector", caption(4, "[24,24]"), 0.9f},     {"the jump target", caption(5, "[24,24]"), 0.825f},
      {"the distance", caption(6, "44.44pc"), 0.75f},          {"the damaged drive", gTextBank.lineWidths[gHyperMapTextLine + 7], 0.675f},
      {"out of range", gTextBank.lineWidths[gHyperMapTextLine + 8], 0.675f},
      {"no hyperdrive", gTextBank.lineWidths[gHyperMapTextLine + 9], 0.675f},
  };
  // The cells face the camera: each stands at its place on the plane, sized by its depth.
  for (uint32_t slot : {static_cast<uint32_t>(kGalaxyUnexploredSlot), static_cast<uint32_t>(kGalaxySectorSlot)}) {
    float hx = 0, hy = 0;
    ASSERT_TRUE(CellHalfSize(slot, &hx, &hy)) << slot;
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        float sx = 0, sy = 0;
        ProjectMapPoint(static_cast<float>(dx), static_cast<float>(dy), &sx, &sy);
        const float depth = 0.70710678f * static_cast<float>(dy) + 9.0f;
        const Rect cell{sx - 2.0f * hx / depth, sx + 2.0f * hx / depth, sy - (8.0f / 3.0f) * hy / depth,
                        sy + (8.0f / 3.0f) * hy / depth};
        for (const Placed& t : texts) {
          const Rect text{0.95f - t.width, 0.95f, t.y - below, t.y + above};
          EXPECT_FALSE(text.Meets(cell)) << t.what << " (" << t.width << " wide) under the cell at " << dx << ", " << dy
                                         << " of slot " << slot;
        }
        for (const MapCaption& c : kShipScreenMapCaptions) {
          const float half = gTextBank.lineWidths[gHyperMapTextLine + c.line] * 0.5f;
          EXPECT_FALSE((Rect{-half, half, c.y - below, c.y + above}.Meets(cell)))
              << "the ship screens' map line " << c.line << " under the cell at " << dx << ", " << dy;
        }
      }
    }
  }
  // The three lines under the map are centred; the armour rings stand round (0.8, -0.8) and
  // reach 0.08 to the left of it.
  for (uint32_t line = 1; line <= 3; ++line)
    EXPECT_LE(gTextBank.lineWidths[gHyperMapTextLine + line] * 0.5f, 0.8f - 0.08f - 0.01f)
        << TextLine(&gTextBank, gHyperMapTextLine + line);
  // On the ship screens two of them stand above the page's footers (their boxes begin at
  // row 21.45), clear of the ship panel's values, which end at -19/32.
  for (const MapCaption& c : kShipScreenMapCaptions) {
    EXPECT_GT(c.y - below, 1.0f - 21.45f / 12) << c.line;
    EXPECT_LE(gTextBank.lineWidths[gHyperMapTextLine + c.line] * 0.5f, 19.0f / 32 - 0.01f)
        << TextLine(&gTextBank, gHyperMapTextLine + c.line);
  }
  const auto apart = [&](const MapCaption* c, uint32_t count) {
    for (uint32_t i = 0; i + 1 < count; ++i)
      EXPECT_GE(c[i].y - c[i + 1].y, above + below) << "lines " << c[i].line << " and " << c[i + 1].line;
  };
  apart(kFlightMapCaptions, 3);
  apart(kShipScreenMapCaptions, 2);
}

}  // namespace

namespace {

// The ship panel's label and value share the panel's left quarter: label from -29/32, value
// ending at -19/32, with a blank's room kept between them; its centred lines fit the quarter.
TEST_P(ShippedTextFit, TheShipPanelsLabelsLeaveRoomForTheirValues) {
  const uint32_t system = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  const uint32_t section = FindTextSection(&gTextBank, "[SHIP INFO]", system);
  ASSERT_NE(system, 0u);
  ASSERT_NE(section, 0u);
  auto width = [](const char* s) { return MeasureDrawnText(&gTextBank, s); };
  // The widest values a pilot's ship shows (stations, far larger, are never the shown ship).
  const std::pair<uint32_t, const char*> labelled[] = {
      {3, "1000t"},     {4, "100t"},      {5, "99.99pc"},  {8, "999/999"}, {9, "999/999"}, {10, "999/999"},
      {11, "999/999"},  {12, "999/999"},  {13, "99/99"},   {14, "12/12"},  {15, "99/99"},
  };
  const float room = 10.0f / 32 - width(" ");
  for (const auto& [line, value] : labelled)
    EXPECT_LE(gTextBank.lineWidths[section + line] + width(value), room)
        << "\"" << TextLine(&gTextBank, section + line) << "\" with " << value;
  for (uint32_t line : {1u, 2u, 6u, 7u, 16u})
    EXPECT_LE(gTextBank.lineWidths[section + line], 0.5f) << TextLine(&gTextBank, section + line);
  EXPECT_LE(width("-$2,147,483,648"), 0.5f);
}

// The market's refusals are centred in the message box, half the screen wide.
TEST_P(ShippedTextFit, TheMarketsRefusalsFitTheMessageBox) {
  const uint32_t system = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  const uint32_t section = FindTextSection(&gTextBank, "[BUY CARGO]", system);
  ASSERT_NE(section, 0u);
  for (uint32_t line : {1u, 2u})
    EXPECT_LE(gTextBank.lineWidths[section + line], 1.0f - 2 * kBoxPadding) << TextLine(&gTextBank, section + line);
}

// The title's messages after a career ended and after a refused load, centred in the message
// box as the market's are.
TEST_P(ShippedTextFit, TheTitlesCareerAndLoadMessagesFitTheMessageBox) {
  const uint32_t system = FindTextSection(&gTextBank, "[TITLE SYSTEM]", 0);
  const std::pair<const char*, uint32_t> messages[] = {{"[CLOSE PLAYER GRAVE]", 4}, {"[LOAD GAME]", 2}};
  for (const auto& [key, lines] : messages) {
    const uint32_t section = FindTextSection(&gTextBank, key, system);
    ASSERT_NE(section, 0u) << key;
    for (uint32_t line = 1; line <= lines; ++line)
      EXPECT_LE(gTextBank.lineWidths[section + line], 1.0f - 2 * kBoxPadding) << TextLine(&gTextBank, section + line);
  }
}

// The shipyard's popups write their rows from 1/32 inside the popup's left edge up to its
// buttons at column 13.5; their refusals are centred in the message box.
TEST_P(ShippedTextFit, TheShipyardsPopupsAndRefusalsFitTheirRoom) {
  const uint32_t system = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  ASSERT_NE(system, 0u);
  auto width = [](const char* s) { return MeasureDrawnText(&gTextBank, s); };
  const float room = 13.5f / 16 - 1.0f / 32 - kBoxPadding;
  auto section = [system](const char* key) {
    const uint32_t at = FindTextSection(&gTextBank, key, system);
    EXPECT_NE(at, 0u) << key;
    return at;
  };
  auto line = [](uint32_t at, uint32_t n) {
    const char* text = TextLine(&gTextBank, at + n);
    EXPECT_NE(text[0], '[') << "line " << n << " is a section key: the section is short";
    return text;
  };
  // The widest item and hull names, and every item's description lines.
  float itemName = 0.0f, hullName = 0.0f;
  for (uint32_t l = 0; l + 1 < gTextBank.lineCount; ++l) {
    const std::string key = TextLine(&gTextBank, l);
    if (key.rfind("[HULL ", 0) == 0 && key != "[HULL INFO]" && key != "[HULL EQUIPMENT FITTED]")
      hullName = std::max(hullName, gTextBank.lineWidths[l + 1]);
    if (key.rfind("[ITEM ", 0) != 0) continue;
    itemName = std::max(itemName, gTextBank.lineWidths[l + 1]);
    for (uint32_t n = 2; n <= 9 && l + n < gTextBank.lineCount; ++n)
      EXPECT_LE(gTextBank.lineWidths[l + n], room) << key << " line " << n << ": " << TextLine(&gTextBank, l + n);
  }
  const float blank = width(" ");
  FindCachedSectionLines();
  ASSERT_NE(gEquipmentDamagedTextLine, 0u);
  const uint32_t info = section("[UPGRADE INFO]");
  const std::pair<uint32_t, const char*> figures[] = {
      {1, "1000t"}, {2, "65535"}, {3, "99999"}, {4, "9999"}, {5, "60000"}, {6, "99999"}, {7, "99999"}, {8, "9999"},
      {9, "99999MN"}, {10, "4"}, {11, "9999"}, {12, "1000t"}, {14, "9999"}, {15, "1500"}, {16, "99999"},
      {20, "9999"}, {21, "99999"}, {22, "999Kq"}, {25, "$2,500,000"}, {26, "$1,250,000"}, {27, "$625,000"},
      {28, "100%"}, {34, "65535"}};
  for (const auto& [n, value] : figures)
    EXPECT_LE(width(line(info, n)) + blank + width(value), room) << line(info, n) << " " << value;
  for (uint32_t n : {13u, 17u, 18u, 19u, 23u, 24u, 29u, 30u, 31u, 32u, 33u}) EXPECT_LE(width(line(info, n)), room) << n;
  EXPECT_LE(itemName + blank + gTextBank.lineWidths[gEquipmentDamagedTextLine + 1], room);
  EXPECT_LE(width(line(section("[UPGRADE DESCRIPTION]"), 1)), room);
  const uint32_t hull = section("[HULL INFO]");
  EXPECT_LE(width(line(hull, 1)) + blank + hullName, room);
  const std::pair<uint32_t, const char*> hullFigures[] = {{2, "1000t"}, {3, "9999"}, {4, "99/99"}, {5, "8"}, {6, "99/4"},
                                                          {7, "1000"}, {8, "-$99,999,999"}, {9, "$99,999,999"}};
  for (const auto& [n, value] : hullFigures)
    EXPECT_LE(width(line(hull, n)) + blank + width(value), room) << line(hull, n) << " " << value;
  const uint32_t fitted = section("[HULL EQUIPMENT FITTED]");
  for (uint32_t n = 2; n <= 9; ++n)
    EXPECT_LE(width(line(fitted, n)) + blank + std::max(itemName, width(line(fitted, 1))), room) << line(fitted, n);

  const std::pair<const char*, uint32_t> refusals[] = {
      {"[FIT UPGRADE]", 31}, {"[REMOVE UPGRADE]", 2}, {"[REPAIR UPGRADE]", 2}, {"[BUY SHIP]", 10}, {"[BUY FIGHTER]", 4}};
  for (const auto& [key, lines] : refusals) {
    const uint32_t at = section(key);
    for (uint32_t n = 1; n <= lines; ++n) EXPECT_LE(width(line(at, n)), 1.0f - 2 * kBoxPadding) << key << " " << n;
  }
}

}  // namespace

namespace {

// The missions' flight messages stand centred on the message line, inside the middle of the
// screen where nothing of the HUD lies beside them.
TEST_P(ShippedTextFit, TheMissionMessagesFitTheMessageLine) {
  const uint32_t section = FindTextSection(&gTextBank, "[MISSIONS]", 0);
  ASSERT_NE(section, 0u);
  for (uint32_t line = 1; line <= 8; ++line) {
    const char* text = TextLine(&gTextBank, section + line);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text[0], '\0') << "line " << line;
    EXPECT_NE(text[0], '[') << "line " << line << " is a section key: the section is short";
    EXPECT_LE(gTextBank.lineWidths[section + line] * 0.5f, 0.8f) << text;
  }
}

}  // namespace

namespace {

// The widest line of the lists between a header and its "[END]".
std::string WidestListLine(const char* key) {
  std::string widest;
  float best = -1;
  const uint32_t header = FindTextSection(&gTextBank, key, 0);
  if (header == 0) return widest;
  for (uint32_t l = header + 1; l < gTextBank.lineCount && std::strcmp(TextLine(&gTextBank, l), "[END]") != 0; ++l)
    if (gTextBank.lineWidths[l] > best) {
      best = gTextBank.lineWidths[l];
      widest = TextLine(&gTextBank, l);
    }
  return widest;
}

// The passenger services tell their results in the message box (16 columns wide), most rows
// after the person's name: the widest name any culture gives must leave room for them.
TEST_P(ShippedTextFit, ThePassengerServicesRowsFitTheMessageBoxAfterTheWidestName) {
  std::string first, last;
  float firstWidth = 0, lastWidth = 0;
  for (int c = 1; c <= 8; ++c) {
    const std::string f = WidestListLine(("[FIRSTNAME" + std::to_string(c) + "]").c_str());
    const std::string s = WidestListLine(("[LASTNAME" + std::to_string(c) + "]").c_str());
    if (MeasureDrawnText(&gTextBank, f.c_str()) > firstWidth) firstWidth = MeasureDrawnText(&gTextBank, (first = f).c_str());
    if (MeasureDrawnText(&gTextBank, s.c_str()) > lastWidth) lastWidth = MeasureDrawnText(&gTextBank, (last = s).c_str());
  }
  ASSERT_FALSE(first.empty());
  const std::string name = first + " " + last + " ";
  struct Row {
    const char* key;
    uint32_t line;
    bool named;
    const char* after;
  };
  const Row rows[] = {
      {"[IMPRISON PASSENGER]", 1, true, ""},  {"[IMPRISON PASSENGER]", 2, false, ""},
      {"[IMPRISON PASSENGER]", 3, false, ""}, {"[IMPRISON PASSENGER]", 4, false, ""},
      {"[LIBERATE PASSENGER]", 1, true, ""},  {"[LIBERATE PASSENGER]", 2, false, ""},
      {"[SURRENDER PASSENGER TO POLICE]", 1, true, ""},
      {"[SURRENDER PASSENGER TO POLICE]", 2, false, " $3,276,750."},   // 65535 fine points x 50
      {"[SURRENDER PASSENGER TO POLICE]", 4, true, ""},
      {"[SURRENDER PASSENGER TO POLICE]", 5, true, ""},
      {"[SURRENDER PASSENGER TO PIRATES]", 1, true, ""},
      {"[SURRENDER PASSENGER TO PIRATES]", 2, false, " $2,100."},
      {"[SURRENDER PASSENGER TO PIRATES]", 3, false, ""}, {"[SURRENDER PASSENGER TO PIRATES]", 4, false, ""},
      {"[SURRENDER PASSENGER TO PIRATES]", 5, false, ""}, {"[SURRENDER PASSENGER TO PIRATES]", 6, false, ""},
      {"[SURRENDER PASSENGER TO PIRATES]", 7, false, ""},
  };
  const uint32_t system = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  for (const Row& r : rows) {
    const uint32_t section = FindTextSection(&gTextBank, r.key, system);
    ASSERT_NE(section, 0u) << r.key;
    const std::string line = TextLine(&gTextBank, section + r.line);
    ASSERT_FALSE(line.empty() || line[0] == '[') << r.key << " has no line " << r.line;
    const std::string row = (r.named ? name : "") + line + r.after;
    EXPECT_LE(MeasureDrawnText(&gTextBank, row.c_str()), 1.0f - 2 * kBoxPadding) << row;
  }
}

// The welcome popup's pages and the control page's further help are lines of a message box,
// their key names those of the ready-made bindings.
TEST_P(ShippedTextFit, TheWelcomePagesAndTheFurtherControlHelpFitTheMessageBox) {
  gTextBank.font = &gSubTahomaFont;
  const std::pair<const char*, uint32_t> sections[] = {{"[WELCOME]", 6}, {"[MORE CONTROL HELP]", 3}};
  for (const auto& [key, lines] : sections) {
    const uint32_t at = FindTextSection(&gTextBank, key, 0);
    ASSERT_NE(at, 0u) << key;
    for (uint32_t n = 1; n <= lines; ++n)
      EXPECT_LE(MeasureDrawnText(&gTextBank, TextLine(&gTextBank, at + n)), 1.0f - 2 * kBoxPadding)
          << key << " " << n << ": " << TextLine(&gTextBank, at + n);
  }
  gTextBank.font = &gTahomaFont;
}

// The docked services' messages fit the message box, names and amounts included, and the
// popups' labels leave room for their values before the buttons at column 13.5.
TEST_P(ShippedTextFit, TheCrewAndCargoTextsFitTheMessageBoxAndTheirPopups) {
  const uint32_t system = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  ASSERT_NE(system, 0u);
  gTextBank.font = &gSubTahomaFont;   // popups and message boxes draw in the small font
  auto line = [&](const char* key, uint32_t n) {
    const uint32_t at = FindTextSection(&gTextBank, key, system);
    EXPECT_NE(at, 0u) << key;
    return std::string(at ? TextLine(&gTextBank, at + n) : "");
  };
  auto width = [](const std::string& text) { return MeasureDrawnText(&gTextBank, text.c_str()); };
  const std::string name = "Maximilian Oppenheimer ";   // a long name and its blank
  const float box = 1.0f - 2 * kBoxPadding;
  const std::pair<const char*, std::vector<uint32_t>> messages[] = {
      {"[EXIT SHIP DISPLAY]", {1}},         {"[EXECUTE LAUNCH SEQUENCE]", {1, 2, 3, 4}},
      {"[PAY CREW WAGES]", {1, 2, 3, 4}},   {"[DISMISS CREW]", {1, 2, 3}},
      {"[ASSIGN CREW]", {1, 2}},            {"[RELIEVE CREW]", {1}},
      {"[HEAL CREW]", {1}},                 {"[HIRE CREW]", {1, 2}},
      {"[ASSIGN FIGHTER CREW]", {1, 2}},    {"[TRANSFER TO FIGHTER CREW]", {1, 2, 3}},
  };
  for (const auto& [key, lines] : messages)
    for (uint32_t n : lines) EXPECT_LE(width(line(key, n)), box) << key << " " << n;
  // What docking took, with an amount as wide as a career's credits can make it.
  for (uint32_t n : {5u, 6u}) EXPECT_LE(width(line("[PAY CREW WAGES]", n) + " $2,147,483,647."), box) << n;
  for (uint32_t n = 4; n <= 10; ++n) EXPECT_LE(width(name + line("[DISMISS CREW]", n)), box) << n;
  EXPECT_LE(width("$448 " + line("[DISMISS CREW]", 11)), box);
  for (uint32_t n : {2u, 3u}) EXPECT_LE(width(name + line("[HEAL CREW]", n)), box) << n;

  const float room = 13.5f / 16 - 1.0f / 32 - 2 * kBoxPadding;
  const std::pair<std::string, std::string> rows[] = {
      {line("[CREW INFO]", 1), "Chief Medical Officer"},
      {line("[CREW INFO]", 2), "Maintenance Engineer"},
      {line("[CREW INFO]", 3), "$175 " + line("[CREW INFO]", 4)},
      {line("[CREW INFO]", 5), "$280"},
      {line("[CARGO INFO]", 7), "65535"},
      {line("[CARGO INFO]", 8), "65535"},
      {line("[CARGO INFO]", 9), ""},
      {line("[CARGO INFO]", 10), "$99,999 (" + line("[CARGO INFO]", 16) + " $99,999)"},
      {line("[CARGO INFO]", 11), "$99,999"},
      {line("[CARGO INFO]", 15), "$99,999"},
      {line("[FIGHTER INFO]", 1), "Longest Hull Name"},
      {line("[FIGHTER INFO]", 2), "Morphius Artillery"},
      {line("[FIGHTER INFO]", 2), line("[FIGHTER INFO]", 3)},
      {line("[FIGHTER INFO]", 4), "99/99"},
      {line("[FIGHTER INFO]", 5), name},
  };
  for (const auto& [label, value] : rows) EXPECT_LE(width(label + " " + value), room) << label << " " << value;
  for (uint32_t n = 1; n <= 6; ++n) EXPECT_LE(width(line("[CARGO INFO]", n)), room) << n;
  for (uint32_t n = 12; n <= 14; ++n) EXPECT_LE(width(line("[CARGO INFO]", n)), room) << n;
  gTextBank.font = &gTahomaFont;
}

}  // namespace

namespace {

// The widest person name any culture gives, with the nickname when asked.
std::string WidestPersonName(bool nickname) {
  std::string first, last;
  float firstWidth = -1, lastWidth = -1;
  for (int c = 1; c <= 8; ++c) {
    const std::string f = WidestListLine(("[FIRSTNAME" + std::to_string(c) + "]").c_str());
    const std::string s = WidestListLine(("[LASTNAME" + std::to_string(c) + "]").c_str());
    if (MeasureDrawnText(&gTextBank, f.c_str()) > firstWidth) firstWidth = MeasureDrawnText(&gTextBank, (first = f).c_str());
    if (MeasureDrawnText(&gTextBank, s.c_str()) > lastWidth) lastWidth = MeasureDrawnText(&gTextBank, (last = s).c_str());
  }
  return nickname ? first + " '" + WidestListLine("[NICKNAMES]") + "' " + last : first + " " + last;
}

// The widest of the hulls' names, or of the mission cargo's.
std::string WidestSectionName(const char* prefix, uint32_t nameLine) {
  std::string widest;
  for (uint32_t l = 0; l + nameLine < gTextBank.lineCount; ++l)
    if (std::strncmp(TextLine(&gTextBank, l), prefix, std::strlen(prefix)) == 0) {
      const char* name = TextLine(&gTextBank, l + nameLine);
      if (MeasureDrawnText(&gTextBank, name) > MeasureDrawnText(&gTextBank, widest.c_str())) widest = name;
    }
  return widest;
}

// The missions, the most-wanted board and the fines: the panels' rows fit their popup left of
// its buttons, and the services' messages fit the message box, with the widest names, hulls,
// callsigns, sectors and amounts that can stand in them.
TEST_P(ShippedTextFit, TheMissionAndLawTextsFitWithTheWidestNamesInThem) {
  const uint32_t system = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  auto line = [&](const char* key, uint32_t n) -> std::string {
    const uint32_t section = FindTextSection(&gTextBank, key, system);
    EXPECT_NE(section, 0u) << key;
    const char* text = section ? TextLine(&gTextBank, section + n) : "";
    EXPECT_FALSE(text[0] == '\0' || text[0] == '[') << key << " has no line " << n;
    return text;
  };
  const std::string name = WidestPersonName(false), nicknamed = WidestPersonName(true);
  const std::string hull = WidestSectionName("[HULL ", 1);
  const std::string callsign = "WWW-88 " + WidestListLine("[SHIPNAMES]");
  const std::string sector = "[28,28]";
  // Popup rows start 1/32 in from the edge of the popup (18 columns wide) and keep as much
  // clear of its right edge; the first row stands beside the action button and must end before
  // the button's column.
  const float buttonRowRoom = 13.5f / 16 - 1.0f / 32 - kBoxPadding;
  const float popupRoom = 18.0f / 16 - 2.0f / 32 - kBoxPadding;
  const char* legal = "[LEGAL STATUS]";
  const char* wanted = "[WANTED INFO]";
  const char* info = "[MISSION INFO]";
  for (const std::string& row : {line(legal, 1) + " " + nicknamed, line(wanted, 1) + " " + nicknamed,
                                 name + " " + line(info, 1) + " $999,999"})
    EXPECT_LE(MeasureDrawnText(&gTextBank, row.c_str()), buttonRowRoom) << row;
  const std::vector<std::string> panelRows = {
      line(legal, 2) + " " + callsign, line(legal, 3) + " $983,025",
      line(legal, 4) + " $3,276,750", line(legal, 5) + " $1,638,375", line(legal, 6),
      line(wanted, 2) + " " + callsign, line(wanted, 3) + " " + hull,
      line(wanted, 4) + " " + sector, line(wanted, 5) + " $3,276,750", line(wanted, 6) + " $1,638,375",
      line(wanted, 7), line(wanted, 8), line(wanted, 9),
      line(info, 4) + " " + hull + ",", callsign + " " + sector + ".", line(info, 3) + " 100t.",
      line(info, 5) + " " + sector + ".", line(info, 6) + " " + sector + ".", line(info, 7) + " " + sector + ".",
      name + " " + line(info, 13), line(info, 14) + " " + hull + ",", callsign + ".",
      line(info, 8) + " " + name + ".", line(info, 9) + " " + name + ".", line(info, 10) + " " + name + ".",
      line(info, 11) + " " + name + ".", line(info, 12) + " " + name + ".", name + " " + line(info, 15),
      line(info, 16) + " " + hull + ", " + line(info, 2), callsign + " " + sector + ".",
      line(info, 17) + " " + name + " " + line(info, 18), line(info, 19),
      line(info, 20) + " " + name + " " + line(info, 21), callsign + " " + sector + " " + line(info, 22),
      line(info, 23), line(info, 24) + " " + callsign + " " + sector + ".", line(info, 25),
  };
  for (const std::string& row : panelRows)
    EXPECT_LE(MeasureDrawnText(&gTextBank, row.c_str()), popupRoom) << row;

  const float messageRoom = 1.0f - 2 * kBoxPadding;
  const char* accept = "[ACCEPT MISSION]";
  const char* finish = "[FINISH MISSION]";
  std::vector<std::string> messageRows = {
      line(accept, 1), line(accept, 2) + " " + WidestSectionName("[ITEM DOCUMENT", 1) + ".",
      line(accept, 4), line(accept, 5) + " " + name + ".", name + " " + line(accept, 9),
      line(finish, 1) + " " + callsign, line(finish, 2), name + " " + line(finish, 3), line(finish, 4),
      line(finish, 5), name + " " + line(finish, 6), line(finish, 7),
  };
  for (uint32_t n : {3u, 6u, 7u, 8u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u})
    messageRows.push_back(line(accept, n));
  for (uint32_t n = 1; n <= 6; ++n) messageRows.push_back(line("[TRACK MOST WANTED]", n));
  for (uint32_t n = 1; n <= 4; ++n) messageRows.push_back(line("[PAY FINES]", n));
  for (const std::string& row : messageRows)
    EXPECT_LE(MeasureDrawnText(&gTextBank, row.c_str()), messageRoom) << row;
}

// An amount as the language writes it.
std::string Money(int32_t amount) {
  ResetScratch(&gTextBank);
  AppendMoney(&gTextBank, amount);
  return gTextBank.scratch;
}

// The lines after every section key that starts with prefix (the name line is 1).
std::vector<std::string> SectionLines(const char* prefix, uint32_t first, uint32_t last) {
  std::vector<std::string> out;
  for (uint32_t l = 0; l < gTextBank.lineCount; ++l) {
    const std::string key = TextLine(&gTextBank, l);
    if (key.rfind(prefix, 0) != 0 || key == "[HULL INFO]" || key == "[HULL EQUIPMENT FITTED]") continue;
    for (uint32_t n = first; n <= last && l + n < gTextBank.lineCount; ++n) out.push_back(TextLine(&gTextBank, l + n));
  }
  return out;
}

// The rows of the ship screens' lists hold what their cells can show: any item's name in the
// market's and the equipment list's name cells (with the damaged word, or in the cargo list
// with a grade), any hull's name where ships are offered, any crew post in the post cells,
// and the largest prices and rewards in their price cells.
TEST_P(ShippedTextFit, TheShipScreensListCellsHoldTheirWidestTexts) {
  InitShipUi();
  FindCachedSectionLines();
  ASSERT_NE(gEquipmentDamagedTextLine, 0u);
  const std::vector<std::string> items = SectionLines("[ITEM ", 1, 1);
  const std::vector<std::string> hulls = SectionLines("[HULL ", 1, 1);
  ASSERT_GT(items.size(), 150u);
  ASSERT_GT(hulls.size(), 20u);
  std::vector<std::string> damaged, graded, posts;
  for (const std::string& item : items) damaged.push_back(item + " " + TextLine(&gTextBank, gEquipmentDamagedTextLine + 1));
  const uint32_t water = FindTextSection(&gTextBank, "[ITEM WATER]", 0);
  ASSERT_NE(water, 0u);
  std::string widestGrade;
  for (uint32_t n = 2; n <= 7; ++n)
    if (MeasureDrawnText(&gTextBank, TextLine(&gTextBank, water + n)) > MeasureDrawnText(&gTextBank, widestGrade.c_str()))
      widestGrade = TextLine(&gTextBank, water + n);
  for (const std::string& item : items) graded.push_back(item + " (" + widestGrade + ")");
  const uint32_t position = FindTextSection(&gTextBank, "[CREW POSITION]", 0);
  ASSERT_NE(position, 0u);
  for (uint32_t n = 1; n <= 12; ++n) posts.push_back(TextLine(&gTextBank, position + n));
  // The dearest item (the artefact), the dearest ship a station may offer, and the largest
  // capture reward the board can post (65535 fine points at 50 each).
  const std::vector<std::string> itemPrice = {Money(2500000)}, shipPrice = {Money(3750000)},
                                  reward = {Money(3276750)};
  auto texts = [&](uint32_t kind, uint32_t column) -> const std::vector<std::string>* {
    switch (kind) {
      case kUiListMarketGoods:
      case kUiListMarketEquipment: return column == 1 ? &items : column == 4 ? &itemPrice : nullptr;
      case kUiListEquipment: return column == 1 ? &damaged : nullptr;
      case kUiListCargo: return column == 1 ? &graded : nullptr;
      case kUiListShipsForSale:
      case kUiListCraftForSale: return column == 1 ? &hulls : column == 2 ? &shipPrice : nullptr;
      case kUiListCrew:
      case kUiListCraftCrew:
      case kUiListCrewForHire: return column == 2 ? &posts : nullptr;
      case kUiListMostWanted: return column == 2 ? &reward : nullptr;
      default: return nullptr;
    }
  };
  std::set<std::pair<uint32_t, std::string>> tooWide;   // each text named once per window
  uint32_t measured = 0;
  for (uint32_t w = 0; w < kUiWindowCount; ++w) {
    const UiWindow& win = gShipUi.windows[w];
    for (const UiElement& el : win.elements) {
      if (!el.active || !el.listRow) continue;
      for (const UiBox& box : el.boxes) {
        if (!box.present || box.textKind != kUiTextListCell) continue;
        const std::vector<std::string>* shown = texts(win.listKind, box.text.column);
        if (!shown) continue;
        const float room = box.right - box.left - (box.normalModel ? 2 * kBoxPadding : 0.0f);
        for (const std::string& text : *shown) {
          ++measured;
          const float width = MeasureDrawnText(&gTextBank, text.c_str());
          if (width <= room || !tooWide.insert({w, text}).second) continue;
          ADD_FAILURE() << "window " << w << ", column " << box.text.column << ": \"" << text << "\" is " << width
                        << " wide in a room of " << room;
        }
      }
    }
  }
  EXPECT_GT(measured, 5000u);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTextFit, ::testing::Values(0u, 1u, 2u, 3u), LanguageTestName);

}  // namespace
