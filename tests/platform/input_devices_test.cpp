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

// A mouse's motion counts as it came, where the pointer went its way; a pointer that reports
// positions (which relative mode may also hand on as motion: the position itself) moves by the
// difference of its positions; at the window's edge, where the pointer cannot follow, the
// mouse's motion counts alone; the first position seen never makes the cursor leap.
TEST(InputDevices, APointerThatReportsPositionsMovesByTheirDifference) {
  struct Read {
    int32_t relX, relY;
    bool positionRead;
    int32_t x, y;
    int32_t dx, dy;   // the movement expected
    const char* what;
  };
  const Read reads[] = {
      {640, 512, true, 640, 512, 0, 0, "the first position only sets the track"},
      {0, 0, true, 490, 422, -150, -90, "an absolute move that relative mode did not hear"},
      {490, 422, true, 490, 422, 0, 0, "one to where it stood, heard as the position"},
      {600, 300, true, 600, 300, 110, -122, "an absolute move heard as the position"},
      {5, -2, true, 610, 296, 5, -2, "a mouse, the system speeding its pointer up"},
      {3, 3, true, 613, 299, 3, 3, "a mouse at the speed of its pointer"},
      {-20, 0, true, 0, 299, -20, 0, "a mouse against the left edge, the pointer held there"},
      {-20, 0, true, 0, 299, -20, 0, "and again"},
      {0, 30, true, 0, 767, 0, 30, "against the bottom edge"},
      {0, 900, true, 0, 767, 0, 0, "an absolute move along the bottom edge heard as the position"},
      {7, 3, false, 0, 0, 7, 3, "no position: the motion alone"},
      {0, 0, true, 10, 10, 0, 0, "a position after none starts the track afresh"},
  };
  PointerTrack track;
  for (const Read& r : reads) {
    int32_t dx = 99, dy = 99;
    PointerMovement(PointerRead{r.relX, r.relY, r.positionRead, r.x, r.y, 1024, 768}, &track, &dx, &dy);
    EXPECT_EQ(dx, r.dx) << r.what;
    EXPECT_EQ(dy, r.dy) << r.what;
  }
}

}  // namespace
