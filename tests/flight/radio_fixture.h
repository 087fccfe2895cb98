// The player's ship with its captain and a target in front of it, the font's glyph slots known
// so that the texts the radio draws can be read back from their sprites, and the radio open.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/model_slots.h"
#include "flight/combat_fixture.h"
#include "flight/hud/hud_services.h"
#include "flight/pilots/radio.h"

class RadioTest : public CombatTest {
 protected:
  HullDef* hull = nullptr;
  ShipRecord* player = nullptr;
  ShipRecord* target = nullptr;
  CrewMember* pilot = nullptr;

  void SetUp() override {
    CombatTest::SetUp();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    MeasureTextLines(&gTextBank, &gTahomaFont);
    hull = ShipHull();
    ASSERT_NE(hull, nullptr);
    player = MakeShip(hull);
    player->controller = kControllerPlayer;
    std::strcpy(player->name, "Kestrel");
    pilot = AddPerson(player, 5);
    gPlayerState.playerShip = player;
    target = MakeShip(hull, 4.0f, 0.0f);
    std::strcpy(target->name, "Osprey");
    player->targets[0] = target;
    OpenPanel(3);
  }
  void TearDown() override {
    CombatTest::TearDown();
    ClearFontGlyphs(&gTahomaFont);
  }

  void OpenPanel(uint32_t page) {
    player->inputMode = kInputRadio;
    DrawRadioPanel(&gPlayerState, page);
  }
  bool Closed() const { return player->inputMode == kInputFlight && gPlayerState.radioMode == 0; }

  static char GlyphOf(const SpriteNode* n) {
    const uint32_t slot = static_cast<uint32_t>(n->model - gEngine.models);
    for (int k = 0; k < 128; ++k)
      if (gTahomaFont.present[k] && gTahomaFont.modelSlot[k] == slot) return static_cast<char>(k);
    return '?';
  }
  // The live glyphs of a tag, line by line from the top, each line as (y, left x, text).
  static std::vector<std::tuple<float, float, std::string>> TextLines(uint32_t tag, bool fadingInOnly = false) {
    std::vector<std::tuple<float, float, char>> glyphs;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag == tag && (!fadingInOnly || n->fadeRate > 0.0f)) glyphs.push_back({-n->y, n->x, GlyphOf(n)});
    std::sort(glyphs.begin(), glyphs.end());
    std::vector<std::tuple<float, float, std::string>> lines;
    for (const auto& [negY, x, c] : glyphs) {
      if (lines.empty() || std::abs(std::get<0>(lines.back()) + negY) > 1e-4f) lines.push_back({-negY, x, ""});
      std::get<2>(lines.back()) += c;
    }
    return lines;
  }
  // The reply now fading in on the message line; empty when there is none.
  static std::string Reply() {
    const auto lines = TextLines(8, true);
    return lines.empty() ? "" : std::get<2>(lines.front());
  }
  // A text as its glyphs spell it (the space has no glyph of its own).
  static std::string Spelled(const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != ' ') out += c;
    return out;
  }
  static std::string RadioLine(uint32_t n) { return TextLine(&gTextBank, gRadioTextLine + n); }
  static std::string Said(uint32_t n) { return Spelled(RadioLine(n)); }
  // Line a, the name, a full stop, line b: a composed reply as it reads.
  static std::string Said(uint32_t a, const std::string& name, uint32_t b) {
    return Spelled(RadioLine(a) + name + "." + RadioLine(b));
  }
  static int32_t HostileTowards(const ShipRecord* s, const ShipRecord* x) {
    for (const ShipRecord* t : s->targets)
      if (t == x) return 1;
    return 0;
  }
};
