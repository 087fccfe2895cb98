#include <gtest/gtest.h>

#include "platform/picture_fit.h"

namespace {

TEST(PictureFit, FillsTheWindowAsFarAsTheAspectAllowsAndCentres) {
  struct Case {
    int32_t ww, wh;
    uint32_t pw, ph;
    PictureFit want;
  } cases[] = {
      {1024, 768, 640, 480, {0, 0, 1024, 768}},       // the same aspect: the whole window
      {1920, 1080, 640, 480, {240, 0, 1440, 1080}},   // wider: bars left and right
      {1280, 1024, 640, 480, {0, 32, 1280, 960}},     // taller: bars above and below
      {640, 480, 800, 600, {0, 0, 640, 480}},         // a picture bigger than the window shrinks
      {0, 768, 640, 480, {0, 0, 0, 0}},               // no window
      {1024, 768, 0, 480, {0, 0, 0, 0}},              // no picture
  };
  for (const Case& c : cases) {
    const PictureFit f = FitPicture(c.ww, c.wh, c.pw, c.ph);
    SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh << " for " << c.pw << "x" << c.ph);
    EXPECT_EQ(f.x, c.want.x);
    EXPECT_EQ(f.y, c.want.y);
    EXPECT_EQ(f.width, c.want.width);
    EXPECT_EQ(f.height, c.want.height);
  }
}

// A 640-pixel picture shown 1024 wide: the pointer crosses the picture when the hand crosses
// the window, however the motion is cut into reads.
TEST(PictureFit, MotionOverTheWindowComesOutInPicturePixelsWithNothingLost) {
  int64_t carry = 0;
  EXPECT_EQ(MotionInPicturePixels(1024, 1024, 640, &carry), 640);
  EXPECT_EQ(carry, 0);

  // One window unit a read is five eighths of a pixel: 8 reads make 5 pixels, none before
  // the second read.
  int32_t sum = 0;
  for (int i = 0; i < 8; ++i) {
    const int32_t px = MotionInPicturePixels(1, 1024, 640, &carry);
    if (i == 0) {
      EXPECT_EQ(px, 0);
    }
    sum += px;
  }
  EXPECT_EQ(sum, 5);
  EXPECT_EQ(carry, 0);

  // Back and forth by the same amounts ends where it began, either way round.
  for (int32_t d : {3, -3, -7, 7, 100, -100}) sum += MotionInPicturePixels(d, 1024, 640, &carry);
  EXPECT_EQ(sum, 5);
  EXPECT_EQ(MotionInPicturePixels(-1024, 1024, 640, &carry), -640);

  // Without a picture or a window the motion is passed on as read, and the carry untouched.
  carry = 123;
  EXPECT_EQ(MotionInPicturePixels(17, 0, 640, &carry), 17);
  EXPECT_EQ(MotionInPicturePixels(-17, 1024, 0, &carry), -17);
  EXPECT_EQ(carry, 123);
}

}  // namespace
