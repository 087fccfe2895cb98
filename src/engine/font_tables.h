// Fixed tables shared by the game and the data generator: the glyph widths of the fonts and
// the Latin-1 accented letters that the fonts keep on codes 1..31 and 123..127.
#pragma once
#include <array>
#include <cstdint>

// Tahoma widths in units of 0.00175 (the space, code 32, is set apart: it advances 0.015).
inline constexpr float kTahomaWidthUnit = 0.00175f;
inline constexpr float kTahomaSpace = -0.015f;
inline constexpr std::array<float, 128> kTahomaUnits = {
    0, 17, 13, 9, 18, 15, 13, 14, 7, 14, 12, 17, 13, 9, 18, 15,
    13, 14, 9, 14, 12, 17, 13, 9, 18, 15, 13, 14, 7, 14, 12, 12,
    0, 5, 9, 18, 14, 24, 18, 5, 9, 9, 13, 17, 7, 10, 6, 12,
    14, 11, 14, 14, 15, 13, 14, 14, 14, 14, 6, 7, 16, 16, 16, 12,
    22, 17, 14, 15, 16, 13, 14, 17, 15, 9, 11, 14, 13, 18, 15, 18,
    14, 18, 15, 14, 17, 15, 17, 25, 15, 15, 14, 9, 12, 9, 15, 16,
    6, 13, 13, 12, 13, 14, 11, 13, 12, 5, 8, 13, 5, 19, 12, 14,
    13, 13, 10, 13, 10, 12, 13, 21, 13, 13, 12, 13, 15, 12, 15, 12,
};

// Heading widths in units of 0.003; glyphs only for the accented letters and the letters.
inline constexpr float kHeadingWidthUnit = 0.003f;
inline constexpr std::array<float, 128> kHeadingUnits = {
    0, 19, 15, 11, 21, 17, 14, 15, 7, 16, 14, 19, 15, 11, 21, 17,
    14, 15, 10, 16, 14, 19, 15, 11, 21, 17, 14, 15, 9, 16, 14, 13,
    -11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 19, 16, 17, 19, 15, 15, 19, 18, 11, 12, 16, 14, 20, 17, 21,
    15, 21, 17, 16, 20, 17, 17, 28, 17, 17, 16, 0, 0, 0, 0, 0,
    0, 14, 15, 13, 15, 15, 12, 15, 14, 5, 8, 14, 5, 23, 14, 16,
    15, 15, 10, 13, 12, 14, 14, 24, 14, 14, 13, 15, 17, 14, 17, 13,
};

constexpr std::array<float, 128> FontWidths(const std::array<float, 128>& units, float unit) {
  std::array<float, 128> w{};
  for (int i = 0; i < 128; ++i) w[i] = units[i] * unit;
  return w;
}
inline constexpr std::array<float, 128> kTahomaWidthTable = [] {
  std::array<float, 128> w = FontWidths(kTahomaUnits, kTahomaWidthUnit);
  w[32] = kTahomaSpace;
  return w;
}();
inline constexpr std::array<float, 128> kHeadingWidthTable = FontWidths(kHeadingUnits, kHeadingWidthUnit);

constexpr uint32_t CountGlyphs(const std::array<float, 128>& widths) {
  uint32_t n = 0;
  for (float w : widths) n += w > 0 ? 1 : 0;
  return n;
}

// Latin-1 byte of each accented letter and the font code its glyph sits on.
struct AccentCode {
  uint8_t latin1;
  uint8_t code;
};
inline constexpr std::array<AccentCode, 36> kAccentCodes = {{
    {193, 1},  {201, 2},  {205, 3},  {211, 4},  {218, 5},  {225, 6},  {233, 7},  {237, 8},  {243, 9},
    {250, 10}, {196, 11}, {203, 12}, {207, 13}, {214, 14}, {220, 15}, {228, 16}, {235, 17}, {239, 18},
    {246, 19}, {252, 20}, {194, 21}, {202, 22}, {206, 23}, {212, 24}, {219, 25}, {226, 26}, {234, 27},
    {238, 28}, {244, 29}, {251, 30}, {191, 31}, {223, 123}, {209, 124}, {241, 125}, {199, 126}, {231, 127},
}};

// The character a font code shows, as a Unicode code point (Latin-1 for the accented codes).
constexpr uint32_t FontCodeCharacter(uint32_t code) {
  for (const AccentCode& a : kAccentCodes)
    if (a.code == code) return a.latin1;
  return code;
}
