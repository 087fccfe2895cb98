#include <gtest/gtest.h>

#include <set>

#include "platform/input_devices.h"

namespace {

// SDL scancodes are the USB usage numbers.
constexpr int kSdlScancodeCount = 512;

TEST(InputDevices, ScanCodeTableKeepsLeftRightKeypadAndArrowsApart) {
  struct Case {
    int sdl;
    uint8_t code;
  } cases[] = {
      {41 /* escape */, 1},      {44 /* space */, 57},    {82 /* up */, 200},
      {80 /* left */, 203},      {79 /* right */, 205},   {81 /* down */, 208},
      {225 /* lshift */, 0x2A},   {229 /* rshift */, 0x36}, {224 /* lctrl */, 0x1D},
      {228 /* rctrl */, 0x9D},    {226 /* lalt */, 0x38},   {230 /* ralt */, 0xB8},
      {96 /* kp_8 */, 0x48},     {88 /* kp_enter */, 0x9C}, {40 /* return */, 0x1C},
      {84 /* kp_divide */, 0xB5}, {56 /* slash */, 0x35}, {74 /* home */, 0xC7},
      {95 /* kp_7 */, 0x47},     {4 /* a */, 0x1E},      {69 /* f12 */, 0x58},
      {34 /* 5 */, 0x06},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanCodeForSdlScancode(c.sdl), c.code) << c.sdl;
  EXPECT_EQ(ScanCodeForSdlScancode(-1), 0);
  EXPECT_EQ(ScanCodeForSdlScancode(kSdlScancodeCount + 5), 0);
  // No two SDL keys share a code, and none lands on the mouse and joystick codes.
  std::set<uint8_t> seen;
  for (int s = 0; s < kSdlScancodeCount; ++s) {
    const uint8_t c = ScanCodeForSdlScancode(s);
    if (!c) continue;
    EXPECT_TRUE(seen.insert(c).second) << "code " << int(c) << " twice";
    EXPECT_LT(c, 0xF0);
  }
  EXPECT_GE(seen.size(), 100u);
}

TEST(InputDevices, JoystickAxesScaleToPlusMinus128) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {32767, 128}, {-32767, -128}, {-32768, -128},
                                               {16384, 64}, {-25600, -100}, {26000, 101}, {100000, 128}};
  for (auto [raw, scaled] : cases) EXPECT_EQ(ScaleJoystickAxis(raw), scaled) << raw;
}

}  // namespace
