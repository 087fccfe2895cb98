// Where the game's picture stands in the window it is scaled into, and pointer motion over the
// window told in the picture's own pixels. Plain arithmetic, shared by the present and the mouse.
#pragma once
#include <cstdint>

struct PictureFit {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The picture scaled to fill as much of the window as its aspect allows, centred; the rest of
// the window stays black. Empty when either size is empty.
PictureFit FitPicture(int32_t windowW, int32_t windowH, uint32_t pictureW, uint32_t pictureH);

// One axis of pointer motion: delta window units over a picture shown `shown` units wide,
// as pixels of a picture `picture` pixels wide. carry holds what was left of a pixel by the
// reads before (in window units times picture pixels), so slow motion still adds up. With
// an empty size the delta is passed on as it is.
int32_t MotionInPicturePixels(int32_t delta, int32_t shown, uint32_t picture, int64_t* carry);
