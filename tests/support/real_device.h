// The real device shared by the tests of the suites that draw on it in one process: bringing it up (the
// window, the OpenGL stack) and loading every model costs more than most of these tests do
// with it, so it is brought up once and the models loaded once, and each test gets it back as
// a fresh bring-up leaves it. Tests that ask for another size get a device of their own size;
// tests that must not find the models loaded get it without them.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_record.h"
#include "engine/model_files.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/bring_up.h"

enum class DeviceModels { None, All };

namespace real_device {

struct Shared {
  bool up = false;
  uint32_t width = 0, height = 0;
  bool modelsLoaded = false;
  bool loadResult = false;
  std::vector<std::string> loadMessages;   // the error boxes the load showed
  Engine bare{};                           // the engine record as bring-up left it
  Engine loaded{};                         // and as the load left it
};

inline Shared& State() {
  static Shared s;
  return s;
}

inline void Release() {
  Shared& s = State();
  if (!s.up) return;
  FreeAllSprites();
  FreeAllModels();
  ReleaseEngine();
  PlatformShutdown();
  s = Shared{};
}

}  // namespace real_device

// The device at width x height as BringUpRenderer makes it, with every model loaded (from the
// Objects, Textures and Fonts of the current folder when a load is needed) or with none;
// false when the bring-up or the load failed. The settings, the random generator, the tables,
// the engine record, the render-state cache and the default render states are set back as a
// fresh bring-up (and load) leaves them, and the sprite lists are empty.
inline bool UseRealDevice(uint32_t width, uint32_t height, DeviceModels models) {
  real_device::Shared& s = real_device::State();
  if (s.up && (s.width != width || s.height != height)) real_device::Release();
  if (!s.up) {
    // A display server busy with a loaded machine's other tests may turn a connection away for
    // a moment: one more try after a pause before the test counts the display as missing.
    bool up = false;
    for (int attempt = 0; attempt < 2 && !up; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
      up = BringUpRenderer(PlatformBackend::Sdl, width, height);
      if (!up) {
        // What was made is undone, so the next try or test starts from nothing again.
        FreeAllSprites();
        ReleaseEngine();
        PlatformShutdown();
      }
    }
    if (!up) return false;
    s.up = true;
    s.width = width;
    s.height = height;
    s.bare = gEngine;
  } else {
    FreeAllSprites();
    ResetSettingsToNoFileDefaults();
    gScreenWidth = width;
    gScreenHeight = height;
    SeedRanmar(1802, 9373);
    BuildTrigAndRandomTables();
  }
  if (models == DeviceModels::None && s.modelsLoaded) {
    FreeAllModels();
    s.modelsLoaded = false;
  }
  if (models == DeviceModels::All && !s.modelsLoaded) {
    gEngine = s.bare;
    ClearShownErrorBoxes();
    s.loadResult = LoadAllModels();
    s.loadMessages = ShownErrorBoxes();
    FreeAllSprites();
    s.modelsLoaded = true;
    s.loaded = gEngine;
  }
  gEngine = s.modelsLoaded ? s.loaded : s.bare;
  ResetRenderStateCache();
  SetDefaultRenderStates();
  // The cache now takes the device's depth states for its defaults, as a new device has them;
  // the test before may have left the depth test off or z-write off with its last sprite.
  GfxSetRenderState(kRsZEnable, 1);
  GfxSetRenderState(kRsZWriteEnable, 1);
  ClearShownErrorBoxes();
  return !s.modelsLoaded || s.loadResult;
}

// The error boxes the load of the models showed (none when nothing was loaded).
inline const std::vector<std::string>& RealDeviceLoadMessages() { return real_device::State().loadMessages; }

namespace real_device {

// Whether the suite now running shares the device: a test of any other suite finds none.
inline bool& SharingSuite() {
  static bool sharing = false;
  return sharing;
}

struct Releaser : ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite&) override { SharingSuite() = false; }
  void OnTestStart(const ::testing::TestInfo&) override {
    if (!SharingSuite()) Release();
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { Release(); }
};

inline const bool kReleaserListens = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Releaser);
  return true;
}();

}  // namespace real_device

// The fixture of a suite whose tests share the device, with the suites before and after it
// that share it too; it is released before a test of another suite and at the end.
class SharedRealDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { real_device::SharingSuite() = true; }
  // For a test that brings a device up its own way, or leaves it as no bring-up does.
  static void ReleaseSharedDevice() { real_device::Release(); }
};
// The suite of the tests that draw on the real device.
class RealDevice : public SharedRealDevice {};
