/*
 * Checks the player block's byte image by writing a filled block, looking up fields at fixed
 * offsets, reading it back and writing it again. Pointers cannot be stored, so they travel as
 * positions in the ship and sprite lists, held in a separate refs structure that the writer takes
 * and the reader fills. The other tests cover a name without terminator, an image that is too
 * short, and clearing a block for a new game.
 */
#include "galaxy/player_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/sprite_lists.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_image.h"
#include "platform/byte_image.h"

namespace {

// Reads four bytes, lowest first: 78 56 34 12 gives 0x12345678. The top byte is widened to
// unsigned before the shift, which could otherwise reach the sign bit of an int.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace

TEST(PlayerState, ImageHoldsEveryFieldAtItsOffsetAndRoundTrips) {
  // Three ships and three sprites of stand-in lists, to turn the pointers into positions.
  ShipRecord ships[3]{};
  // The links matter, since a position is counted along the list from 0: the third ship is stored
  // as 2.
  ships[0].next = &ships[1];
  ships[1].next = &ships[2];
  SpriteNode sprites[3]{};
  sprites[0].next = &sprites[1];
  sprites[1].next = &sprites[2];

  PlayerState p{};
  p.playerShip = &ships[2];
  std::strcpy(p.pilotName, "Ana Vetch");
  p.gameMode = 1;
  p.character = 5;
  p.startTime.year = 2026;
  p.saveTime.minute = 59;
  p.gameId = 0x12345678;
  p.startCredits = 5000;
  p.earnings = 77;
  p.questDisabled = 1;
  p.finePayments = -10;
  p.hudGyroBox = &sprites[1];
  p.hudDockingRing = &sprites[2];
  p.cloudLayerFront = &sprites[0];
  p.heading = 0x4000;
  p.radarSweepFrame = 63;
  p.messageTimer = 100;
  p.hudActive = 0xFFFFFFFF;
  p.radioMode = 3;
  p.keyHelpShown = 1;

  const PlayerImageRefs refs = PlayerImageRefsFor(&p, ships, sprites);
  std::vector<uint8_t> image;
  ByteWriter w(image);
  ASSERT_TRUE(WritePlayerImage(w, p, refs));
  ASSERT_EQ(image.size(), kPlayerImageSize);
  EXPECT_EQ(U32At(image, 0x000), 2u);
  EXPECT_EQ(std::memcmp(&image[4], "Ana Vetch", 10), 0);
  EXPECT_EQ(U32At(image, 264), 5u);
  EXPECT_EQ(image[268] | image[269] << 8, 2026);
  EXPECT_EQ(U32At(image, 300), 0x12345678u);
  EXPECT_EQ(U32At(image, 0x138), 1u);
  EXPECT_EQ(U32At(image, 324), static_cast<uint32_t>(-10));
  EXPECT_EQ(U32At(image, 0x148), 1u);
  EXPECT_EQ(U32At(image, 0x154), 2u);
  // A pointer left null needs its own mark, because 0 is a real position, that of the first
  // sprite, as the front cloud layer shows.
  EXPECT_EQ(U32At(image, 0x14c), kNoPlayerOrdinal);   // no target bracket
  EXPECT_EQ(U32At(image, 0x188), 0u);
  EXPECT_EQ(U32At(image, 0x194), 100u);
  EXPECT_EQ(U32At(image, 0x1a0), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(image, 0x1a8), 3u);
  EXPECT_EQ(U32At(image, 428), 1u);

  PlayerState back;
  // Filled with junk, so that a field the reader fails to set keeps a wrong value. The pointers
  // must come back null, their positions being handed over in the refs.
  std::memset(&back, 0x5A, sizeof back);
  PlayerImageRefs refsBack{};
  ByteReader r(image);
  ASSERT_TRUE(ReadPlayerImage(r, &back, &refsBack));
  EXPECT_EQ(back.playerShip, nullptr);
  EXPECT_EQ(back.hudGyroBox, nullptr);
  EXPECT_STREQ(back.pilotName, "Ana Vetch");
  EXPECT_EQ(back.gameId, p.gameId);
  EXPECT_EQ(back.finePayments, -10);
  EXPECT_EQ(back.saveTime.minute, 59);
  EXPECT_EQ(back.heading, 0x4000);
  EXPECT_EQ(back.keyHelpShown, 1u);
  EXPECT_EQ(std::memcmp(&refsBack, &refs, sizeof refs), 0);
  std::vector<uint8_t> again;
  ByteWriter w2(again);
  ASSERT_TRUE(WritePlayerImage(w2, back, refsBack));
  // Writing the block just read must give the same bytes, which also covers the fields not
  // compared one by one.
  EXPECT_EQ(again, image);
}

TEST(PlayerState, ShortImageIsRefusedAndAnUnterminatedNameIsCut) {
  PlayerState p{};
  std::vector<uint8_t> image;
  ByteWriter w(image);
  ASSERT_TRUE(WritePlayerImage(w, p, PlayerImageRefs{}));
  // Overwrites the whole 256-byte name, terminator included; the reader has to keep 255 characters
  // and end them itself.
  std::memset(&image[4], 'Q', 256);
  PlayerState back;
  ByteReader r(image);
  ASSERT_TRUE(ReadPlayerImage(r, &back, nullptr));
  EXPECT_EQ(std::strlen(back.pilotName), 255u);

  // The last field checked above takes bytes 428 to 431, so 431 bytes end one short of it. The
  // block still holds the long name from the read before, so an empty name shows that the refused
  // read cleared it.
  image.resize(431);
  ByteReader shortReader(image);
  EXPECT_FALSE(ReadPlayerImage(shortReader, &back, nullptr));
  EXPECT_EQ(back.pilotName[0], 0);
}

TEST(PlayerState, ANewGameClearsEveryField) {
  PlayerState p;
  std::memset(&p, 0x77, sizeof p);
  ClearPlayerState(&p);
  const std::vector<uint8_t> zero(sizeof p, 0);
  // Compares the raw bytes of the whole structure, padding included, so clearing field by field
  // could leave 0x77 behind and fail.
  EXPECT_EQ(std::memcmp(&p, zero.data(), sizeof p), 0);
}
