/*
 * Fits a picture by width, then by height if too tall, and rescales motion with a remainder.
 */
#include "platform/picture_fit.h"

PictureFit FitPicture(int32_t windowW, int32_t windowH, uint32_t pictureW, uint32_t pictureH) {
  PictureFit f;
  if (windowW <= 0 || windowH <= 0 || pictureW == 0 || pictureH == 0) return f;
  // 640 x 480 in 1920 x 1080 gives h 1440, too tall, so h becomes 1080, w 1440 and x 240.
  int64_t w = windowW, h = int64_t{windowW} * pictureH / pictureW;
  if (h > windowH) {
    h = windowH;
    w = int64_t{windowH} * pictureW / pictureH;
  }
  f.width = static_cast<int32_t>(w);
  f.height = static_cast<int32_t>(h);
  f.x = (windowW - f.width) / 2;
  f.y = (windowH - f.height) / 2;
  return f;
}

int32_t MotionInPicturePixels(int32_t delta, int32_t shown, uint32_t picture, int64_t* carry) {
  if (shown <= 0 || picture == 0) return delta;
  // With 640 pixels shown 1024 wide, steps of 1 give 0 (carry 640), then 1 (carry 256).
  const int64_t total = *carry + int64_t{delta} * picture;
  const int64_t pixels = total / shown;   // toward zero: the rest keeps the sign of the motion
  *carry = total - pixels * shown;
  return static_cast<int32_t>(pixels);
}
