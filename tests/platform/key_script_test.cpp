// The tests' key script (KELDRAVIN_KEY_SCRIPT): each key held from the world step of its down
// line to that of its up line, whatever the steps between two polls, and nothing outside the
// world. The script is read once a process, so one test reads it.
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

TEST(KeyScript, KeysAreHeldFromTheirDownStepToTheirUpStep) {
  ScratchFolder dir;
  dir.Write("keys.txt", "3 200 1\n5 200 0\n5 48 1\n6 48 0\n\n9 57 1\n9 57 0\n20 203 1\n");
  ASSERT_EQ(::setenv("KELDRAVIN_KEY_SCRIPT", (dir.path() + "/keys.txt").c_str(), 1), 0);
  uint8_t state[256];
  auto held = [&state](uint32_t step) {
    std::memset(state, 0, sizeof state);
    AddScriptedKeys(step, state);
    std::string keys;
    for (uint32_t c = 0; c < 256; ++c)
      if (state[c] & 0x80) keys += std::to_string(c) + " ";
    return keys;
  };
  EXPECT_EQ(held(kNoWorldStep), "");   // the title: the script is not even read
  EXPECT_EQ(held(0), "");
  EXPECT_EQ(held(3), "200 ");
  EXPECT_EQ(held(4), "200 ");
  EXPECT_EQ(held(5), "48 ");
  EXPECT_EQ(held(kNoWorldStep), "");
  EXPECT_EQ(held(8), "");   // a step skipped over still lets 48 go up
  EXPECT_EQ(held(9), "");   // down and up at one step: never seen
  EXPECT_EQ(held(25), "203 ");
  // A key the devices hold stays held.
  std::memset(state, 0, sizeof state);
  state[30] = 0x80;
  AddScriptedKeys(26, state);
  EXPECT_EQ(state[30], 0x80);
  EXPECT_EQ(state[203], 0x80);
  ::unsetenv("KELDRAVIN_KEY_SCRIPT");
}

}   // namespace
