#include <gtest/gtest.h>

#include "screens/ui_systems.h"

namespace {

TEST(ScreenTags, NoElementSharesTheFlareTag) {
  InitTitleUi();
  InitShipUi();
  InitGameloopUi();
  EXPECT_TRUE(CheckScreenTags(&gTitleUi, "title"));
  EXPECT_TRUE(CheckScreenTags(&gShipUi, "ship"));
  EXPECT_TRUE(CheckScreenTags(&gGameloopUi, "in-flight"));
  UiSystem* bad = new UiSystem{};
  bad->windows[4].elements[19].defined = 0xFFFFFFFFu;
  EXPECT_FALSE(CheckScreenTags(bad, "test"));
  delete bad;
}

}  // namespace
