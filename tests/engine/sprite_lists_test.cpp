/*
 * Checks how sprite nodes move between the main, map, parked and free lists, how a sprite is laid
 * out in a saved image, and where lens flares are placed. An add takes a node from the front of
 * the free list, growing the pool when that is empty, and links it by texture id; removal or an
 * update pass resets the node and puts it at the back. The tests compare whole lists and the free
 * count, so a node that is lost or sits on the wrong list shows up. The image test goes through
 * bytes, with numbers standing for pointers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/sprite_animation.h"
#include "engine/sprite_image.h"
#include "gfx_fixture.h"
#include "platform/byte_image.h"

namespace {

// Fixture for the list and image tests; its helpers fill model slots without loading files and
// turn a linked list into a vector that compares in one step.
class SpriteLists : public GfxTest {
 protected:
  // Models with the given texture ids in slots 0.., marked loaded.
  void FakeModels(std::initializer_list<uint32_t> ids) {
    // Slots are filled from 0 on every call, so a second call in a test would overwrite the first
    // call's models.
    uint32_t slot = 0;
    for (uint32_t id : ids) {
      ModelRecord& m = gEngine.models[slot++];
      // A non-zero vertex count is what marks a slot as loaded; adds refuse an empty slot.
      m.vertexCount = 4;
      m.textureId = id;
    }
  }
  static std::vector<SpriteNode*> List(SpriteNode* head) {
    std::vector<SpriteNode*> v;
    for (SpriteNode* n = head; n; n = n->next) v.push_back(n);
    return v;
  }
};

TEST_F(SpriteLists, FirstAddGrowsThePoolByOne) {
  FakeModels({5});
  SpriteNode* n = AddSprite(&gEngine.models[0], 1);
  ASSERT_NE(n, nullptr);
  // The pool starts empty: the add grows it by one node and takes that node at once, leaving 0
  // free.
  EXPECT_EQ(gEngine.freeSpriteCount, 0u);
  EXPECT_EQ(gEngine.mainSprites, n);
  EXPECT_EQ(n->next, nullptr);
  EXPECT_EQ(n->alpha, 1.0f);
  EXPECT_EQ(n->tag, 1u);
}

TEST_F(SpriteLists, SortedByTextureIdNewestFirstAmongEquals) {
  FakeModels({7, 3, 7, 999, 1});
  SpriteNode* a = AddSprite(&gEngine.models[0], 1);   // 7
  SpriteNode* b = AddSprite(&gEngine.models[1], 1);   // 3
  SpriteNode* c = AddSprite(&gEngine.models[2], 1);   // 7, before a
  SpriteNode* d = AddSprite(&gEngine.models[3], 1);   // 999, at the tail
  SpriteNode* e = AddSprite(&gEngine.models[4], 1);   // 1, at the head
  // The ids read 1, 3, 7, 7, 999. The later 7 (c) stands before the earlier one (a), because an
  // insertion stops at the first id that is not smaller.
  EXPECT_EQ(List(gEngine.mainSprites), (std::vector<SpriteNode*>{e, b, c, a, d}));
  SpriteNode* m = AddMapSprite(&gEngine.models[0], 2);
  // The map list is separate: a sprite of the same model appears there alone and leaves the main
  // list as it was.
  EXPECT_EQ(List(gEngine.mapSprites), (std::vector<SpriteNode*>{m}));
}

TEST_F(SpriteLists, EmptyOrNullModelAddsNothing) {
  EXPECT_EQ(AddSprite(nullptr, 1), nullptr);
  EXPECT_EQ(AddSprite(&gEngine.models[10], 1), nullptr);   // empty slot
  EXPECT_EQ(AddMapSprite(&gEngine.models[10], 1), nullptr);
  EXPECT_EQ(gEngine.mainSprites, nullptr);
  // The refusal must come before a node is fetched; a pool grown for nothing would show here as 1.
  EXPECT_EQ(gEngine.freeSpriteCount, 0u);
}

TEST_F(SpriteLists, FreeListIsFirstInFirstOut) {
  FakeModels({1});
  for (int i = 0; i < 3; ++i) GrowSpritePool();
  // Taken before the adds, this records the order in which the pool should hand out its nodes.
  const std::vector<SpriteNode*> pooled = List(gEngine.freeSprites);
  SpriteNode* a = AddSprite(&gEngine.models[0], 1);
  SpriteNode* b = AddSprite(&gEngine.models[0], 1);
  EXPECT_EQ(a, pooled[0]);
  EXPECT_EQ(b, pooled[1]);
  a->x = 5;
  // With nodes 0 and 1 in use, the free list holds node 2; these removals append 0 and 1, so the
  // next three adds return 2, 0, 1. A freed node is thus reused as late as possible.
  RemoveSprite(a);
  RemoveSprite(b);
  // A recycled node reads tag 0, model null, alpha 1 to anyone still holding it.
  EXPECT_EQ(a->tag, 0u);
  EXPECT_EQ(a->model, nullptr);
  EXPECT_EQ(a->alpha, 1.0f);
  EXPECT_EQ(a->x, 0.0f);
  EXPECT_EQ(gEngine.freeSpriteCount, 3u);
  EXPECT_EQ(AddSprite(&gEngine.models[0], 1), pooled[2]);
  EXPECT_EQ(AddSprite(&gEngine.models[0], 1), a);
  EXPECT_EQ(AddSprite(&gEngine.models[0], 1), b);
}

TEST_F(SpriteLists, RemovalByTagAndFromTheWrongList) {
  FakeModels({1, 2, 3, 4, 5});
  std::vector<SpriteNode*> n;
  for (uint32_t i = 0; i < 5; ++i) n.push_back(AddSprite(&gEngine.models[i], i < 3 ? 8 : 9));
  SpriteNode* onMap = AddMapSprite(&gEngine.models[0], 8);
  // RemoveSprite searches the main list and has to find the node there before it may unlink or
  // recycle it.
  RemoveSprite(onMap);   // not on the main list: nothing changes
  EXPECT_EQ(List(gEngine.mapSprites).size(), 1u);
  EXPECT_EQ(List(gEngine.mainSprites).size(), 5u);
  RemoveSprite(nullptr);
  FadeSpritesByTag(9, 0.5f, -0.1f);
  // n[3] has tag 9 and takes the new rate; n[0] has tag 8 and keeps 0.
  EXPECT_EQ(n[3]->fadeRate, -0.1f);
  EXPECT_EQ(n[0]->fadeRate, 0.0f);
  RemoveSpritesByTag(8);
  EXPECT_EQ(List(gEngine.mainSprites), (std::vector<SpriteNode*>{n[3], n[4]}));
  // Three, not four: the map sprite also has tag 8 but needs RemoveMapSpritesByTag.
  EXPECT_EQ(gEngine.freeSpriteCount, 3u);
  RemoveMapSpritesByTag(8);
  EXPECT_EQ(gEngine.mapSprites, nullptr);
}

TEST_F(SpriteLists, UpdateRecyclesTagZeroNodesAndParkingSwapsLists) {
  FakeModels({1, 2});
  SpriteNode* a = AddSprite(&gEngine.models[0], 1);
  SpriteNode* b = AddSprite(&gEngine.models[1], 1);
  // Clearing the tag only marks the sprite as dead; the next pass unlinks it and puts it on the
  // free list.
  a->tag = 0;
  UpdateSpriteList();
  EXPECT_EQ(List(gEngine.mainSprites), (std::vector<SpriteNode*>{b}));
  EXPECT_EQ(gEngine.freeSpriteCount, 1u);
  SwapParkedSprites();
  EXPECT_EQ(gEngine.mainSprites, nullptr);
  EXPECT_EQ(gEngine.parkedSprites, b);
  // Takes the one free node while b is parked. The second swap then brings b back and parks this
  // new sprite.
  AddSprite(&gEngine.models[0], 3);
  SwapParkedSprites();
  EXPECT_EQ(gEngine.mainSprites, b);
  EmptySpriteList(&gEngine.mainSprites);
  EXPECT_EQ(gEngine.mainSprites, nullptr);
  // Only b went back to the pool; the sprite added in between is still parked and is not counted.
  EXPECT_EQ(gEngine.freeSpriteCount, 1u);
  // Shut-down frees the parked scene too (the sanitizer checks nothing leaks).
  FreeAllSprites();
  EXPECT_EQ(gEngine.parkedSprites, nullptr);
  EXPECT_EQ(gEngine.freeSpriteCount, 0u);
}

#ifndef NDEBUG
// The check exists in debug builds alone, hence the NDEBUG guard. Recycling a node that is still
// linked would put it on two lists through one next pointer.
TEST_F(SpriteLists, RecyclingAListedNodeIsCaught) {
  FakeModels({1});
  SpriteNode* a = AddSprite(&gEngine.models[0], 1);
  // A death test runs its statement in a child process, so here the node is still properly listed
  // and can be removed afterwards.
  EXPECT_DEATH(RecycleSprite(a), "still on a list");
  RemoveSprite(a);
  EXPECT_DEATH(RecycleSprite(a), "still on a list");   // already on the free list
}
#endif

// Fixes the byte offset of the fields, which saved scenes depend on: moving one would make older
// images read wrongly. Distinct values, often in the last element of an array, reveal a shifted or
// swapped field.
TEST_F(SpriteLists, SavedImageLayout) {
  SpriteNode n{};
  n.tag = 0x11223344;
  n.x = 1.5f;
  n.vz = -2.0f;
  n.az = 0.25f;
  n.angleX = 0x1234;
  n.spinZ = 0xBEEF;
  n.alpha = 0.75f;
  n.fadeRate = -0.2f;
  n.isEmitter = 0xFFFFFFFFu;
  n.particlesLeft = -1;
  n.orbitCentre[2] = 3.0f;
  n.orbitRadius[0] = 4.0f;
  n.radiusGrowth[1] = 5.0f;
  n.orbitPhase[2] = 0x4321;
  n.spawnCountdown = 7;
  n.life = 9;
  // Pointers mean nothing in a saved image, so flares, effect and model are written as numbers
  // kept beside the node.
  SpriteImageNumbers num{};
  num.flares[7] = 77;
  num.effect = 12;
  num.model = 423;
  std::vector<uint8_t> image;
  ByteWriter w(image);
  WriteSpriteImage(w, n, num);
  ASSERT_TRUE(w.Ok());
  ASSERT_EQ(image.size(), kSpriteImageBytes);
  // Points into image, so the patches below are seen by the next read; the vector must not be
  // resized after this.
  uint8_t* img = image.data();
  auto read = [&](SpriteNode* node, SpriteImageNumbers* numbers) {
    // A new reader for each call starts again at the first byte.
    ByteReader r(image);
    EXPECT_TRUE(ReadSpriteImage(r, node, numbers));
  };
  // memcpy reads a value at any offset without alignment or aliasing trouble.
  auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, img + at, 4); return v; };
  auto f32 = [&](size_t at) { float v; std::memcpy(&v, img + at, 4); return v; };
  auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, img + at, 2); return v; };
  EXPECT_EQ(u32(0x00), 0x11223344u);
  EXPECT_EQ(u32(0x04), 0u);
  EXPECT_EQ(f32(0x08), 1.5f);
  // x, y and z start at 0x08 with 4 bytes each and the velocities follow at 0x14, so vz is at 0x14
  // + 8 = 0x1c.
  EXPECT_EQ(f32(0x1c), -2.0f);
  EXPECT_EQ(f32(0x28), 0.25f);
  EXPECT_EQ(u16(0x2c), 0x1234);
  EXPECT_EQ(u16(0x36), 0xBEEF);
  EXPECT_EQ(f32(0x38), 0.75f);
  EXPECT_EQ(f32(0x3c), -0.2f);
  EXPECT_EQ(u32(0x40), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x44), 0xFFFFFFFFu);
  EXPECT_EQ(f32(0x50), 3.0f);
  EXPECT_EQ(f32(0x54), 4.0f);
  EXPECT_EQ(f32(0x64), 5.0f);
  EXPECT_EQ(u16(0x70), 0x4321);
  // Three 16-bit phases end at 0x72; two zero bytes bring the next 32-bit field to 0x74.
  EXPECT_EQ(u16(0x72), 0);
  EXPECT_EQ(u32(0x74), 7u);
  EXPECT_EQ(u32(0x78), 9u);
  // Flare numbers start at 0x7c with 4 bytes each, so number 7 is at 0x7c + 28 = 0x98, just before
  // the effect at 0x9c.
  EXPECT_EQ(u32(0x7c + 28), 77u);
  EXPECT_EQ(u32(0x9c), 12u);
  EXPECT_EQ(u32(0xa0), 423u);
  SpriteNode back{};
  SpriteImageNumbers numBack{};
  read(&back, &numBack);
  EXPECT_EQ(back.orbitPhase[2], 0x4321);
  EXPECT_EQ(back.particlesLeft, -1);
  EXPECT_EQ(numBack.model, 423u);
  // Reading returns the model as a number and leaves the pointer null; turning one into the other
  // is left to the caller.
  EXPECT_EQ(back.model, nullptr);
  // Counted down past -1, as emitters that are done and fading particles are: read as they
  // were, or a loaded scene would not be the saved one.
  const uint32_t counted = static_cast<uint32_t>(-5000);
  std::memcpy(img + 0x44, &counted, 4);
  std::memcpy(img + 0x74, &counted, 4);
  std::memcpy(img + 0x78, &counted, 4);
  read(&back, &numBack);
  EXPECT_EQ(back.particlesLeft, -5000);
  EXPECT_EQ(back.spawnCountdown, -5000);
  EXPECT_EQ(back.life, -5000);
  // A damaged image's counts and countdowns near the bottom of the range read as -1 (endless,
  // due, over), so the updates that count them down can never run past it.
  const uint32_t lowest = 0x80000000u;
  std::memcpy(img + 0x44, &lowest, 4);
  std::memcpy(img + 0x74, &lowest, 4);
  std::memcpy(img + 0x78, &lowest, 4);
  read(&back, &numBack);
  EXPECT_EQ(back.particlesLeft, -1);
  EXPECT_EQ(back.spawnCountdown, -1);
  EXPECT_EQ(back.life, -1);
  // Large ones stand: they only wait long.
  const uint32_t highest = 0x7FFFFFFFu;
  std::memcpy(img + 0x74, &highest, 4);
  read(&back, &numBack);
  EXPECT_EQ(back.spawnCountdown, 0x7FFFFFFF);
}

}  // namespace

namespace {

// The flares are attached by hand here, so PlaceLensFlares is tested without an effect or an
// update pass.
class LensFlares : public GfxTest {};

TEST_F(LensFlares, OnTheLineThroughTheCentreOrHidden) {
  SeedRanmar(1802, 9373);
  gEngine.projection[0] = 2.0f;
  gEngine.projection[1] = 8.0f / 3.0f;
  SetCamera(0, 0, -7, 0, 0, 0);
  for (uint32_t s = 0; s < 9; ++s) {
    gEngine.models[s].vertexCount = 4;
    // Slot 8 is a world model, so the emitter's position goes through the camera and projection
    // before the flares are placed.
    gEngine.models[s].kind = s < 8 ? kModelScreen : kModelFacing;
  }
  SpriteNode* e = AddSprite(&gEngine.models[8], 1);
  for (int k = 0; k < 8; ++k) e->flares[k] = AddSprite(&gEngine.models[k], 255);
  e->alpha = 0.5f;
  e->x = 1.0f;
  e->y = 0.0f;
  e->z = 3.0f;   // depth 10: screen x = 2 * 1 / 10 = 0.2
  PlaceLensFlares(e);
  EXPECT_FLOAT_EQ(e->flares[0]->x, 0.2f * 1.4f);
  EXPECT_FLOAT_EQ(e->flares[7]->x, 0.2f * -1.6f);
  // 0.2 times the emitter's alpha of 0.5.
  EXPECT_FLOAT_EQ(e->flares[3]->alpha, 0.1f);
  // Exactly in the camera plane, and off screen: hidden, positions kept.
  e->z = -7.0f;
  PlaceLensFlares(e);
  // Hiding sets alpha to 0 and leaves x from the previous call, so no result of a division by
  // depth 0 reaches the flares.
  EXPECT_EQ(e->flares[0]->alpha, 0.0f);
  EXPECT_FLOAT_EQ(e->flares[0]->x, 0.2f * 1.4f);
  e->z = 3.0f;
  e->alpha = 1.0f;
  e->x = 6.0f;   // screen x 1.2
  PlaceLensFlares(e);
  EXPECT_EQ(e->flares[5]->alpha, 0.0f);
  // The bounds themselves count as inside.
  e->x = 5.0f;
  PlaceLensFlares(e);
  EXPECT_FLOAT_EQ(e->flares[5]->alpha, 0.2f);
}

}  // namespace
