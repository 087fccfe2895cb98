// One frame of the game seen draw by draw through the device's draw observer: each draw as
// the screen rectangle its model covers, with its texture, for a bare loop to draw again.
#pragma once
#include <vector>

#include "support/bare_gl_loop.h"

struct GfxTexture;

struct SeenFrame {
  std::vector<BareRect> quads;
  std::vector<GfxTexture*> textures;
};

// Runs draw (one frame of the game) with the observer on and collects what it drew into
// frame; draws of vertices that no loaded model starts are left out.
void SeeFrame(void (*draw)(), SeenFrame* frame);
