/*
 * Checks how polled keyboard, mouse and joystick state turns into held, newly pressed and newly
 * released key codes, using the null platform backend in place of real devices. A test writes raw
 * device state through HandInput(), calls PollInput() and then asks about codes; mouse buttons and
 * joystick directions share one code range with the keys. Edges come from comparing the latest
 * snapshot with the one before, so the number of polls between two steps matters. Device counts
 * are set before CreateInputDevices(), which must succeed before the first poll.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input.h"
#include "engine/settings.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformInit(PlatformBackend::Null);
    // Injected failures, hand-set input and settings are global and outlive a test. One test here
    // rebinds control keys while another expects the default 242, so each starts from a reset.
    SetNullBackendFailures(0);
    ResetHandInput();
    ResetSettingsToNoFileDefaults();
  }
  void TearDown() override {
    ReleaseInputDevices();
    ResetHandInput();
    PlatformShutdown();
  }
};

TEST_F(InputTest, PressedHeldReleasedOverSnapshotPairs) {
  ASSERT_TRUE(CreateInputDevices());
  // Two polls with nothing down fill both snapshots, so the press that follows is a real change
  // from up to down.
  PollInput();
  PollInput();
  HandInput().keys[57] = 0x80;   // Space
  PollInput();
  EXPECT_TRUE(IsKeyHeld(57));
  EXPECT_TRUE(IsKeyNewlyPressed(57));
  for (int i = 0; i < 9; ++i) {
    PollInput();
    EXPECT_TRUE(IsKeyHeld(57));
    EXPECT_FALSE(IsKeyNewlyPressed(57)) << i;
    EXPECT_FALSE(IsKeyNewlyReleased(57));
  }
  HandInput().keys[57] = 0;
  PollInput();
  EXPECT_FALSE(IsKeyHeld(57));
  EXPECT_TRUE(IsKeyNewlyReleased(57));
  PollInput();
  EXPECT_FALSE(IsKeyNewlyReleased(57));
  // Codes above 255 never index the state.
  EXPECT_FALSE(IsKeyHeld(256));
  EXPECT_FALSE(IsKeyNewlyPressed(0xFFFFFFFFu));
  EXPECT_FALSE(IsKeyNewlyReleased(1000));
}

// Both polls see the key down, so the two snapshots agree and there is no edge, though the key
// does count as held.
TEST_F(InputTest, AKeyDownBeforeTwoPollsIsNotNewlyPressed) {
  HandInput().keys[1] = 0x80;
  ASSERT_TRUE(CreateInputDevices());
  PollInput();
  PollInput();
  EXPECT_TRUE(IsKeyHeld(1));
  EXPECT_FALSE(IsKeyNewlyPressed(1));
}

TEST_F(InputTest, MouseButtonsAndMotion) {
  ASSERT_TRUE(CreateInputDevices());
  EXPECT_EQ(gMouseHasThirdButton, 1u);
  EXPECT_EQ(gControlKeys[kActionHoover], 242u);
  HandInput().mouse = MouseSnapshot{5, -3, 120, {0x80, 0, 0x80, 0}};
  PollInput();
  EXPECT_TRUE(IsKeyHeld(kKeyMouse0));
  EXPECT_FALSE(IsKeyHeld(kKeyMouse1));
  EXPECT_TRUE(IsKeyHeld(kKeyMouse2));
  EXPECT_EQ(gMouseState.lX, 5);
  EXPECT_EQ(gMouseState.lY, -3);
  EXPECT_EQ(gMouseState.lZ, 120);
  PollInput();   // motion is since the last read
  EXPECT_EQ(gMouseState.lX, 0);
  // Buttons are a state, not a movement: the second read still reports button 0 down although the
  // motion has gone back to zero.
  EXPECT_TRUE(IsKeyHeld(kKeyMouse0));
}

TEST_F(InputTest, TwoButtonMouseRebindsTheThirdButtonToRightShift) {
  HandInput().mouseButtons = 2;
  // Fire is put on 242 as well, to show that the rebinding goes by code and not by action: both
  // actions on 242 move to 54, while the one on 240 stays.
  gControlKeys[kActionFire] = 242;
  ASSERT_TRUE(CreateInputDevices());
  EXPECT_EQ(gMouseHasThirdButton, 0u);
  EXPECT_EQ(gControlKeys[kActionHoover], 54u);
  EXPECT_EQ(gControlKeys[kActionFire], 54u);
  EXPECT_EQ(gControlKeys[kActionMissileFire], 240u);
}

TEST_F(InputTest, JoystickDirectionsAndButtons) {
  struct Case {
    int32_t x, y;
    bool up, right, down, left;
  } cases[] = {
      {0, -101, true, false, false, false}, {0, -100, false, false, false, false},
      {101, 0, false, true, false, false},  {0, 101, false, false, true, false},
      {-128, 128, false, false, true, true}, {100, 100, false, false, false, false},
  };
  HandInput().joystickCount = 2;
  ASSERT_TRUE(CreateInputDevices());
  EXPECT_EQ(gJoystickCount, 2u);
  for (const Case& c : cases) {
    HandInput().joysticks[0].lX = c.x;
    HandInput().joysticks[0].lY = c.y;
    PollInput();
    EXPECT_EQ(IsKeyHeld(kKeyJoyUp), c.up) << c.x << "," << c.y;
    EXPECT_EQ(IsKeyHeld(kKeyJoyRight), c.right) << c.x << "," << c.y;
    EXPECT_EQ(IsKeyHeld(kKeyJoyDown), c.down) << c.x << "," << c.y;
    EXPECT_EQ(IsKeyHeld(kKeyJoyLeft), c.left) << c.x << "," << c.y;
  }
  // Button n reads as code 0xF7 + n, so button 0 is 0xF7 and button 7 is 0xFE. Button 1 of the
  // second joystick would show up as 0xF8 if it were read.
  HandInput().joysticks[0].buttons[0] = 0x80;
  HandInput().joysticks[0].buttons[7] = 0x80;
  HandInput().joysticks[1].buttons[1] = 0x80;   // joysticks past the first are never read
  PollInput();
  EXPECT_TRUE(IsKeyHeld(0xF7));
  EXPECT_FALSE(IsKeyHeld(0xF8));
  EXPECT_TRUE(IsKeyHeld(0xFE));
  EXPECT_FALSE(IsKeyHeld(0xFF));
}

TEST_F(InputTest, WithoutAJoystickItsCodesNeverReadDown) {
  HandInput().keys[0xF3] = 0x80;   // even a device claiming those codes cannot set them
  HandInput().joysticks[0].lY = -128;
  ASSERT_TRUE(CreateInputDevices());
  EXPECT_EQ(gJoystickCount, 0u);
  PollInput();
  for (uint32_t c = 0xF3; c <= 0xFF; ++c) EXPECT_FALSE(IsKeyHeld(c)) << c;
}

TEST_F(InputTest, FailedReadsAndLostFocusLeaveNothingDown) {
  ASSERT_TRUE(CreateInputDevices());
  HandInput().keys[30] = 0x80;
  HandInput().mouse.buttons[0] = 0x80;
  PollInput();
  PollInput();
  HandInput().failReads = true;
  HandInput().mouse.lX = 40;
  // Key 30 was down in both snapshots. The failed poll stores nothing down instead of keeping the
  // last good state, and the 40 units of motion are not reported either.
  PollInput();
  EXPECT_FALSE(IsKeyHeld(30));
  EXPECT_FALSE(IsKeyHeld(kKeyMouse0));
  EXPECT_EQ(gMouseState.lX, 0);
  HandInput().failReads = false;
  PollInput();
  EXPECT_TRUE(IsKeyNewlyPressed(30));   // the key really was pressed again once reads came back

  PollInput();
  PlatformSetFocus(false);
  PollInput();
  EXPECT_FALSE(IsKeyHeld(30));
  // An ordinary poll would have moved the held key into the previous snapshot. Losing focus
  // empties that one too, so key 30 does not read as newly released.
  for (uint32_t c = 0; c < 256; ++c) ASSERT_EQ(PreviousKeyState()[c], 0) << c;
  PlatformSetFocus(true);
  PollInput();
  EXPECT_TRUE(IsKeyHeld(30));
}

// A press released again before the next poll reads as down at that poll and up at the one
// after: a tap between two update steps is not lost, on every device.
TEST_F(InputTest, APressReleasedBetweenTwoPollsIsSeenOnce) {
  HandInput().joystickCount = 1;
  ASSERT_TRUE(CreateInputDevices());
  struct Case {
    const char* what;
    // Points straight into the hand-set input. The test never clears it: the poll that reports the
    // tap also uses it up, which is why the next one finds the code up.
    uint8_t* tap;
    uint32_t code;
  };
  const Case cases[] = {{"key T", &HandInput().keyTaps[20], 20},
                        {"right mouse button", &HandInput().mouseTaps[1], kKeyMouse1},
                        {"joystick button 2", &HandInput().joystickTaps[0][2], kKeyJoyButton0 + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PollInput();
    PollInput();
    *c.tap = 0x80;
    PollInput();
    EXPECT_TRUE(IsKeyNewlyPressed(c.code));
    PollInput();
    EXPECT_FALSE(IsKeyHeld(c.code));
    EXPECT_TRUE(IsKeyNewlyReleased(c.code));
    PollInput();
    EXPECT_FALSE(IsKeyHeld(c.code));
    EXPECT_FALSE(IsKeyNewlyReleased(c.code));
  }
}

// A key that went down and is still held is one press: its tap adds nothing, at the first poll
// or later ones.
TEST_F(InputTest, AHeldKeyIsOnePress) {
  ASSERT_TRUE(CreateInputDevices());
  PollInput();
  PollInput();
  HandInput().keys[57] = 0x80;
  HandInput().keyTaps[57] = 0x80;
  uint32_t presses = 0;
  for (int i = 0; i < 5; ++i) {
    PollInput();
    EXPECT_TRUE(IsKeyHeld(57));
    // Adds one for each poll that sees a new press. The first of the five gives 1 and the rest
    // must give 0, even though key and tap were set together.
    presses += IsKeyNewlyPressed(57);
  }
  EXPECT_EQ(presses, 1u);
  HandInput().keys[57] = 0;
  PollInput();
  EXPECT_TRUE(IsKeyNewlyReleased(57));
}

// Presses made while the reads fail (the devices taken away) do not come back later.
TEST_F(InputTest, TapsWhileReadsFailAreDropped) {
  ASSERT_TRUE(CreateInputDevices());
  PollInput();
  HandInput().failReads = true;
  HandInput().keyTaps[30] = 0x80;
  HandInput().mouseTaps[0] = 0x80;
  // This failing poll has to discard the taps. No key or button is set as held, so anything down
  // after the reads recover could only be a leftover tap.
  PollInput();
  EXPECT_FALSE(IsKeyHeld(30));
  EXPECT_FALSE(IsKeyHeld(kKeyMouse0));
  HandInput().failReads = false;
  PollInput();
  EXPECT_FALSE(IsKeyHeld(30));
  EXPECT_FALSE(IsKeyHeld(kKeyMouse0));
}

TEST_F(InputTest, NoInputSystemStopsStartUp) {
  // Emptied first so that box 0 is the one this failure shows. TearDown still calls
  // ReleaseInputDevices() afterwards, so that must cope with a creation that failed.
  ClearShownErrorBoxes();
  SetNullBackendFailures(kNullFailInput);
  EXPECT_FALSE(CreateInputDevices());
  ASSERT_FALSE(ShownErrorBoxes().empty());
  EXPECT_EQ(ShownErrorBoxes()[0], "FATAL ERROR: Could Not Create SDL Input Devices");
  SetNullBackendFailures(0);
}

}  // namespace
