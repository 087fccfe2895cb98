// The tests' key script (KELDRAVIN_KEY_SCRIPT): each key held from the world step of its down
// line to that of its up line, whatever the steps between two polls, and outside the world not
// even read; and whatever the variable names that is not a script to read (a FIFO no one writes, a
// device without end, a folder, a file too large or missing, a bad line), one line on stderr,
// no key and no wait.
#include "engine/key_script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>

#include "engine/input.h"
#include "platform/input_hand.h"
#include "platform/window.h"
#include "support/test_support.h"

namespace {

// The keys the script holds at a step, read with the variable naming path ("" when unset); a
// read that has not come back within half a minute stops the program (it would wait for good).
struct Scripted {
  std::string keys;
  std::string said;
};
Scripted HeldAt(const std::string& path, uint32_t step) {
  if (path.empty()) ::unsetenv("KELDRAVIN_KEY_SCRIPT");
  else ::setenv("KELDRAVIN_KEY_SCRIPT", path.c_str(), 1);
  ForgetKeyScript();
  testing::internal::CaptureStderr();
  auto poll = std::async(std::launch::async, [step] {
    uint8_t state[256] = {};
    AddScriptedKeys(step, state);
    std::string keys;
    for (uint32_t c = 0; c < 256; ++c)
      if (state[c] & 0x80) keys += std::to_string(c) + " ";
    return keys;
  });
  if (poll.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    testing::internal::GetCapturedStderr();   // the line below goes to the real stderr
    std::fprintf(stderr, "the key script's read of %s has not come back: it waits for good\n", path.c_str());
    std::_Exit(1);
  }
  Scripted r{poll.get(), testing::internal::GetCapturedStderr()};
  ::unsetenv("KELDRAVIN_KEY_SCRIPT");
  ForgetKeyScript();
  return r;
}

// Through the input poll over the null backend's devices, as the game's world steps poll.
class KeyScriptPoll : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformInit(PlatformBackend::Null);
    ResetHandInput();
    ASSERT_TRUE(CreateInputDevices());
  }
  void TearDown() override {
    ReleaseInputDevices();
    ResetHandInput();
    PlatformShutdown();
    ::unsetenv("KELDRAVIN_KEY_SCRIPT");
    ForgetKeyScript();
  }
  // The keyboard's keys held after a poll at the step.
  static std::string HeldAfterPoll(uint32_t step) {
    PollInput(step);
    std::string keys;
    for (uint32_t c = 0; c < 0xF0; ++c)
      if (IsKeyHeld(c)) keys += std::to_string(c) + " ";
    return keys;
  }
};

TEST_F(KeyScriptPoll, KeysAreHeldFromTheirDownStepToTheirUpStep) {
  ScratchFolder dir;
  dir.Write("keys.txt", "3 200 1\n5 200 0\n5 48 1\n6 48 0\n\n9 57 1\n9 57 0\n20 203 1\n");
  ASSERT_EQ(::setenv("KELDRAVIN_KEY_SCRIPT", (dir.path() + "/keys.txt").c_str(), 1), 0);
  ForgetKeyScript();
  EXPECT_EQ(HeldAfterPoll(kNoWorldStep), "");   // the title
  EXPECT_EQ(HeldAfterPoll(0), "");
  EXPECT_EQ(HeldAfterPoll(3), "200 ");
  EXPECT_EQ(HeldAfterPoll(4), "200 ");
  EXPECT_EQ(HeldAfterPoll(5), "48 ");
  EXPECT_EQ(HeldAfterPoll(kNoWorldStep), "");   // a menu over the world holds none of them
  EXPECT_EQ(HeldAfterPoll(8), "");              // a step skipped over still lets 48 go up
  EXPECT_EQ(HeldAfterPoll(9), "");              // down and up at one step: never seen
  EXPECT_EQ(HeldAfterPoll(25), "203 ");
  // A key the devices hold stays held beside the script's.
  HandInput().keys[30] = 0x80;
  EXPECT_EQ(HeldAfterPoll(26), "30 203 ");
}

TEST_F(KeyScriptPoll, OutsideTheWorldTheScriptIsNotEvenRead) {
  ASSERT_EQ(::setenv("KELDRAVIN_KEY_SCRIPT", "/nonexistent/keys.txt", 1), 0);
  ForgetKeyScript();
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) HeldAfterPoll(kNoWorldStep);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  for (uint32_t step = 0; step < 3; ++step) HeldAfterPoll(step);
  const std::string said = testing::internal::GetCapturedStderr();   // once, at the first world step
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("it does not exist"), std::string::npos) << said;
}

TEST(KeyScript, WhatIsNoScriptToReadIsRefusedInOneLineWithoutWaiting) {
  ScratchFolder dir;
  const std::string at = dir.path() + "/";
  ASSERT_EQ(::mkfifo((at + "fifo").c_str(), 0600), 0);   // no one ever writes it
  ASSERT_EQ(::mkdir((at + "folder").c_str(), 0700), 0);
  // Lines of one key held from step 0, the file filled to a size with empty lines.
  auto sized = [](size_t bytes) { return "0 30 1\n" + std::string(bytes - 7, '\n'); };
  dir.Write("largest.txt", sized(kKeyScriptMaxBytes));
  dir.Write("too_large.txt", sized(kKeyScriptMaxBytes + 1));
  dir.Write("bad_line.txt", "0 30 1\n4 31\n");
  dir.Write("backwards.txt", "5 30 1\n4 30 0\n");
  dir.Write("empty.txt", "");
  struct Case {
    const char* name;
    std::string path;
    const char* keys;
    const char* why;   // what the one line on stderr says; null: nothing is said
  };
  const Case cases[] = {
      {"a FIFO no one writes", at + "fifo", "", "it is not a regular file"},
      {"a device without end", "/dev/zero", "", "it is not a regular file"},
      {"a folder", at + "folder", "", "it is not a regular file"},
      {"past the size", at + "too_large.txt", "", "it is too large (over 1048576 bytes)"},
      {"missing", at + "none.txt", "", "it does not exist"},
      {"a line of two numbers", at + "bad_line.txt", "", "line 2 is not"},
      {"steps going back", at + "backwards.txt", "", "line 2 is not"},
      {"at the size", at + "largest.txt", "30 ", nullptr},
      {"empty", at + "empty.txt", "", nullptr},
      {"no variable", "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scripted r = HeldAt(c.path, 10);
    EXPECT_EQ(r.keys, c.keys);
    if (!c.why) {
      EXPECT_EQ(r.said, "");
      continue;
    }
    EXPECT_EQ(std::count(r.said.begin(), r.said.end(), '\n'), 1) << r.said;
    EXPECT_EQ(r.said.rfind("KELDRAVIN_KEY_SCRIPT=" + c.path + " ", 0), 0u) << r.said;
    EXPECT_NE(r.said.find(c.why), std::string::npos) << r.said;
    EXPECT_NE(r.said.find("no scripted keys"), std::string::npos) << r.said;
  }
}

}   // namespace
