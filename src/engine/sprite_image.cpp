#include "engine/sprite_image.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <cstring>

#include "platform/byte_image.h"

namespace {

template <class Io, class Node, class Numbers>
void SpriteFields(Io& io, Node& n, Numbers& num) {
  io.At(0x00);
  io(n.tag);
  io.Pad(4);   // reserved
  io.At(0x08);
  for (auto* f : {&n.x, &n.y, &n.z, &n.vx, &n.vy, &n.vz, &n.ax, &n.ay, &n.az}) io(*f);
  io.At(0x2c);
  for (auto* a : {&n.angleX, &n.angleY, &n.angleZ, &n.spinX, &n.spinY, &n.spinZ}) io(*a);
  io.At(0x38);
  io(n.alpha);
  io(n.fadeRate);
  io.At(0x40);
  io(n.isEmitter);
  io(n.particlesLeft);
  io.At(0x48);
  io(n.orbitCentre);
  io.At(0x54);
  io(n.orbitRadius);
  io.At(0x60);
  io(n.radiusGrowth);
  io.At(0x6c);
  io(n.orbitPhase);
  io.Pad(2);   // padding
  io.At(0x74);
  io(n.spawnCountdown);
  io(n.life);
  io.At(0x7c);
  io(num.flares);
  io.At(0x9c);
  io(num.effect);
  io(num.model);
  io.At(0xa4);
  io.Pad(4);   // the stored next carries no meaning
  io.At(kSpriteImageBytes);
}

}  // namespace

bool WriteSpriteImage(ByteWriter& w, const SpriteNode& n, const SpriteImageNumbers& num) {
  ImageOut io{w};
  SpriteFields(io, n, num);
  return io.Ok();
}

bool ReadSpriteImage(ByteReader& from, SpriteNode* n, SpriteImageNumbers* num) {
  std::memset(n, 0, sizeof *n);
  n->alpha = 1.0f;
  std::memset(num, 0xFF, sizeof *num);
  ByteReader r = from.Sub(kSpriteImageBytes);
  if (!r.Ok()) return false;
  SpriteNode back;
  std::memset(&back, 0, sizeof back);
  back.alpha = 1.0f;
  SpriteImageNumbers numbers;
  ImageIn io{r};
  SpriteFields(io, back, numbers);
  if (!io.Ok()) return false;
  // The updates count these down past -1 (an emitter that is done, a particle fading out), so
  // a saved scene holds values far below it and must read back as it was. Only a value near
  // the bottom of the range, which no scene counts down to, reads as -1 (endless, due, over):
  // counting it down further would run past the bottom.
  constexpr int32_t kLowest = INT32_MIN / 2;
  for (int32_t* count : {&back.particlesLeft, &back.spawnCountdown, &back.life})
    if (*count < kLowest) *count = -1;
  *n = back;
  *num = numbers;
  return true;
}
