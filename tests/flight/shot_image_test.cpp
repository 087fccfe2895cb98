// What a saved game stores for a live shot's pointers, and that the numbers come back.
#include "flight/ships/shot_image.h"

#include <gtest/gtest.h>

#include "flight/shot_fixture.h"
#include "platform/byte_image.h"

namespace {

class ShotImage : public ShotTest {};

// Three ships give the list places 0, 1 and 2, so a mixed-up target and firer would show.
TEST_F(ShotImage, PointersBecomeSpritePlacesShipPlacesAndTheWeaponsId) {
  ShipRecord* a = Ship(0, 0, 0);
  ShipRecord* b = Ship(5, 0, 0);
  ShipRecord* c = Ship(9, 0, 0);
  ItemDef* missile = FindItemById(914);
  ASSERT_NE(missile, nullptr);
  ShotRecord* other = TakeShotRecord();
  ShotRecord* shot = TakeShotRecord();
  shot->sprite = AddSprite(ModelOfSlot(40), 1);
  shot->firer = c;
  shot->target = b;
  shot->weapon = missile;
  shot->life = 77;
  shot->laterMayHitFirer = -1;

  // Counts the sprites ahead of the shot's own, which is the number the image should store.
  uint32_t place = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n && n != shot->sprite; n = n->next) ++place;
  const ShotImageRefs refs = ShotImageRefsFor(shot, gEngine.mainSprites);
  EXPECT_EQ(refs.sprite, place);
  EXPECT_EQ(refs.trail, kNoOrdinal);
  EXPECT_EQ(refs.target, 1u);
  EXPECT_EQ(refs.firer, 2u);
  // The weapon is stored by its catalogue id and not by a place in a list.
  EXPECT_EQ(refs.weapon, 914u);
  ASSERT_EQ(shot->next, other);   // linked in front of the other shot, yet no address is kept
  EXPECT_EQ(refs.next, 0u);
  EXPECT_EQ(refs.self, 0u);

  shot->firer = nullptr;   // a firer that left the sector
  shot->target = a;
  const ShotImageRefs gone = ShotImageRefsFor(shot, gEngine.mainSprites);
  // Place 0 belongs to a real ship, as the target shows on the next line, so a missing pointer
  // needs a value of its own.
  EXPECT_EQ(gone.firer, kNoOrdinal);
  EXPECT_EQ(gone.target, 0u);

  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  ASSERT_TRUE(WriteShotImage(w, *shot, gone));
  ASSERT_EQ(bytes.size(), kShotImageSize);
  ShotRecord back;
  ShotImageRefs numbers;
  ByteReader r(bytes.data(), bytes.size());
  ASSERT_TRUE(ReadShotImage(r, &back, &numbers));
  EXPECT_EQ(back.life, 77);
  EXPECT_EQ(back.laterMayHitFirer, -1);
  // Reading leaves the pointers null and hands the numbers back separately; turning them into
  // pointers again is up to the caller.
  EXPECT_EQ(back.sprite, nullptr);
  EXPECT_EQ(numbers.sprite, place);
  EXPECT_EQ(numbers.target, 0u);
  EXPECT_EQ(numbers.firer, kNoOrdinal);
  EXPECT_EQ(numbers.weapon, 914u);
}

}  // namespace
