// A screen page on the real device: a list, a focused button, an option row and a message box
// over them, drawn from the generated looks and glyphs and compared with a golden image.
// When the art changes on purpose, run the test once with KELDRAVIN_UPDATE_GOLDEN=1 to write
// the new golden image into tests/fixtures, look at it, and commit it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/model_table.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "platform/message_box.h"
#include "support/bring_up.h"
#include "support/real_device.h"
#include "support/screen_page.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t kShotWidth = 640, kShotHeight = 480, kShrink = 4;
constexpr uint32_t kGoldenWidth = kShotWidth / kShrink, kGoldenHeight = kShotHeight / kShrink;

// The frame shrunk by averaging 4 x 4 pixels: RGB rows, top first.
std::vector<uint8_t> Shrunk(const std::vector<uint8_t>& rgba, uint32_t w) {
  std::vector<uint8_t> out(static_cast<size_t>(kGoldenWidth) * kGoldenHeight * 3);
  for (uint32_t y = 0; y < kGoldenHeight; ++y)
    for (uint32_t x = 0; x < kGoldenWidth; ++x)
      for (uint32_t c = 0; c < 3; ++c) {
        uint32_t sum = 0;
        for (uint32_t dy = 0; dy < kShrink; ++dy)
          for (uint32_t dx = 0; dx < kShrink; ++dx)
            sum += rgba[((kShrink * y + dy) * static_cast<size_t>(w) + kShrink * x + dx) * 4 + c];
        out[(static_cast<size_t>(y) * kGoldenWidth + x) * 3 + c] =
            static_cast<uint8_t>((sum + kShrink * kShrink / 2) / (kShrink * kShrink));
      }
  return out;
}

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%u %u\n255\n", kGoldenWidth, kGoldenHeight);
  std::fwrite(rgb.data(), 1, rgb.size(), f);
  return std::fclose(f) == 0;
}

// The pixels of a golden image of the expected size; empty when there is none.
std::vector<uint8_t> ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  uint32_t w = 0, h = 0, max = 0;
  if (!(in >> magic >> w >> h >> max) || magic != "P6" || w != kGoldenWidth || h != kGoldenHeight || max != 255) return {};
  in.get();
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  if (!in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()))) return {};
  return px;
}

TEST_F(RealDevice, AScreenPageWithAMessageMatchesItsGoldenImage) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Objects", "Textures", "Fonts"});
  ASSERT_TRUE(UseRealDevice(kShotWidth, kShotHeight, DeviceModels::All));
  gTransparentWindows = 1;
  UiSystem* ui = new UiSystem;
  ASSERT_TRUE(BuildScreenPage(ui));
  DrawCurrentWindow(ui);
  ShowMessage(ui, "[PAGE MESSAGE]", 1, 2, 0);
  EXPECT_EQ(ui->currentWindow, 0u);

  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(DrawMainListAndReadBack(&px, &w, &h));
  ASSERT_EQ(w, kShotWidth);
  ASSERT_EQ(h, kShotHeight);
  EXPECT_TRUE(SaveScreenshot(px, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/screen-page.bmp"));
  const std::vector<uint8_t> shot = Shrunk(px, w);

  const std::string golden = std::string(KELDRAVIN_FIXTURES) + "/golden/screen_page.ppm";
  const char* update = std::getenv("KELDRAVIN_UPDATE_GOLDEN");
  if (update && *update && *update != '0') {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path(), ec);
    EXPECT_TRUE(WritePpm(golden, shot)) << golden;
  } else {
    const std::vector<uint8_t> want = ReadPpm(golden);
    ASSERT_FALSE(want.empty()) << "no golden image at " << golden << ": run once with KELDRAVIN_UPDATE_GOLDEN=1";
    // Within a tolerance: a renderer may round a few edges differently, but a missing message
    // box alone puts nearly 1% of the pixels far off, and a look or a caption out of place more.
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < want.size(); i += 3) {
      int worst = 0;
      for (size_t c = 0; c < 3; ++c) {
        const int d = std::abs(static_cast<int>(shot[i + c]) - static_cast<int>(want[i + c]));
        total += d;
        worst = std::max(worst, d);
      }
      far += worst > 48;
    }
    const size_t pixels = want.size() / 3;
    EXPECT_LT(total / static_cast<double>(want.size()), 0.75) << "mean difference per channel";
    EXPECT_LT(far, pixels / 500) << "pixels far from the golden image";
    WritePpm(std::string(KELDRAVIN_GAME_DIR) + "/../display-test/screen-page-shrunk.ppm", shot);
  }
  // The page itself, beyond the picture: the list shows its 15 rows and the focused button.
  EXPECT_EQ(ui->windows[kPageWindow].listLength, kControlActionCount);
  size_t focusedLooks = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
    focusedLooks += n->tag == UiElementTag(kPageWindow, kPageButton) &&
                    n->model == &gEngine.models[kUiFirstLookSlot + 2 * kUiBoxSmallButton + 1];
  EXPECT_EQ(focusedLooks, 1u);
  for (uint32_t r = 0; r < kPageRows; ++r) EXPECT_TRUE(ui->windows[kPageWindow].elements[1 + r].inUse);
  EXPECT_TRUE(RealDeviceLoadMessages().empty());
  EXPECT_TRUE(ShownErrorBoxes().empty());

  gUiPanelRoutines[kUiPanelShip] = nullptr;
  delete ui;
  FreeTextBank(&gTextBank);
  FreeTextBank(&gHeadingBank);
}

}  // namespace
