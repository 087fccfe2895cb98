/*
 * Checks the fixed-size byte form of a ship record. Two builders supply a record and its
 * references apart, because links to other objects travel as ordinals and ids in ShipImageRefs
 * while the record read back holds null pointers. The tests write through ByteWriter into a
 * vector, then either look at the bytes by offset or read them back through ByteReader and compare
 * them with what went in.
 */
#include "flight/ships/ship_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "flight/ships/ship_list.h"
#include "platform/byte_image.h"

namespace {

// Puts the lowest byte first, so bytes 04 03 02 01 give 0x01020304 on any host. The top byte is
// widened before its shift to keep it out of int's sign bit. There is no bounds check.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

ShipRecord SampleShip() {
  ShipRecord s{};
  std::strcpy(s.name, "ABC-12 Dawn Heron");
  s.id = 0x01020304;
  s.tag = 7;
  s.role = kRolePirate;
  s.credits = -25;
  s.armour[0] = 40;
  s.armourMax[3] = 32;
  s.seed = 0xCAFEF00D;
  s.turretFireInput[7] = -1;
  s.portAngle = 0xBEEF;
  s.targetDist[8] = 2.5f;
  s.scanRangeSq = 36.0f;
  s.thrustSound.savedStatus = 5;
  s.turretShotSounds[7][1].savedCursor = 1234;
  return s;
}

// Ordinal 0 means the first entry, not absence, so captain and market hold 0 while hangar holds
// kNoOrdinal; confusing the two would show in the tests.
ShipImageRefs SampleRefs() {
  ShipImageRefs r{};
  r.hangar = kNoOrdinal;
  r.captain = 0;
  r.gunners[2] = 1;
  r.launcherSlots[11] = 4;
  r.market = 0;
  r.portOccupants[3] = 9;
  r.owner = 2;
  r.targets[0] = 3;
  r.targets[9] = 0;
  r.turretTargets[7] = 3;
  r.body = 17;
  r.turretSprites[7] = 21;
  r.hull = 3010;
  r.traffic = 5999;
  return r;
}

}  // namespace

TEST(ShipImage, FieldsSitAtTheirPublishedOffsets) {
  const ShipRecord ship = SampleShip();
  std::vector<uint8_t> image;
  ByteWriter w(image);
  ASSERT_TRUE(WriteShipImage(w, ship, SampleRefs()));
  // Fatal, because U32At reads the offsets below unchecked.
  ASSERT_EQ(image.size(), kShipImageSize);
  EXPECT_EQ(std::memcmp(image.data(), "ABC-12 Dawn Heron", 18), 0);
  EXPECT_EQ(U32At(image, 0x100), 0x01020304u);
  EXPECT_EQ(U32At(image, 0x114), uint32_t{kRolePirate});
  // Negative credits are stored in two's complement: -25 reads as 0xFFFFFFE7.
  EXPECT_EQ(U32At(image, 0x128), static_cast<uint32_t>(-25));
  EXPECT_EQ(U32At(image, 0x144), 40u);
  EXPECT_EQ(U32At(image, 0x160), 32u);
  EXPECT_EQ(U32At(image, 0x188), 0xCAFEF00Du);
  EXPECT_EQ(U32At(image, 0x1c0), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(image, 0x240), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(image, 0x258), 1u);
  EXPECT_EQ(U32At(image, 0x2a8), 4u);
  EXPECT_EQ(U32At(image, 0x300), 9u);
  EXPECT_EQ(U32At(image, 0x318), 0xBEEFu);
  EXPECT_EQ(U32At(image, 0x31c), 2u);
  EXPECT_EQ(U32At(image, 0x320), 3u);
  EXPECT_EQ(U32At(image, 0x364), 3u);
  EXPECT_EQ(U32At(image, 0x3d4), 0x42100000u);   // 36.0f
  // The sound channels are made anew for a loaded ship: buffer, status and place all 0.
  EXPECT_EQ(U32At(image, 0x3e0), 0u);
  EXPECT_EQ(U32At(image, 0x3e4), 0u);
  EXPECT_EQ(U32At(image, 0x5bc), 0u);
  EXPECT_EQ(U32At(image, 0x5c0), 17u);
  EXPECT_EQ(U32At(image, 0x5f8), 21u);
  EXPECT_EQ(U32At(image, 0x5fc), 3010u);
  EXPECT_EQ(U32At(image, 0x600), 5999u);
  EXPECT_EQ(U32At(image, 0x604), 0u);
  EXPECT_EQ(U32At(image, 0x608), 0u);
}

TEST(ShipImage, RoundTripsEveryFieldAndLeavesPointersNull) {
  const ShipRecord ship = SampleShip();
  const ShipImageRefs refs = SampleRefs();
  std::vector<uint8_t> image;
  ByteWriter w(image);
  ASSERT_TRUE(WriteShipImage(w, ship, refs));

  ShipRecord back;
  // A junk fill, so that a field the reader skips cannot pass as zero or null.
  std::memset(&back, 0xA5, sizeof back);
  ShipImageRefs refsBack{};
  ByteReader r(image);
  ASSERT_TRUE(ReadShipImage(r, &back, &refsBack));
  EXPECT_EQ(r.Offset(), kShipImageSize);
  EXPECT_STREQ(back.name, ship.name);
  EXPECT_EQ(back.id, ship.id);
  EXPECT_EQ(back.credits, ship.credits);
  EXPECT_EQ(back.armourMax[3], 32);
  EXPECT_EQ(back.turretFireInput[7], -1);
  EXPECT_EQ(back.portAngle, 0xBEEF);
  EXPECT_EQ(back.targetDist[8], 2.5f);
  // The channels are made anew for a loaded ship: nothing of them is kept.
  EXPECT_EQ(back.turretShotSounds[7][1].savedCursor, 0u);
  EXPECT_EQ(back.thrustSound.savedStatus, 0u);
  EXPECT_TRUE(std::all_of(image.begin() + kShipImageSounds, image.begin() + kShipImageBody,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(back.body, nullptr);
  EXPECT_EQ(back.hull, nullptr);
  EXPECT_EQ(back.self, nullptr);
  EXPECT_EQ(std::memcmp(&refsBack, &refs, sizeof refs), 0);

  // Written again, the record read back gives the same bytes.
  std::vector<uint8_t> again;
  // A second writing catches a field that the comparisons above do not name.
  ByteWriter w2(again);
  ASSERT_TRUE(WriteShipImage(w2, back, refsBack));
  EXPECT_EQ(again, image);
}

TEST(ShipImage, ShortOrUnterminatedImagesAreHandledSafely) {
  ShipRecord ship = SampleShip();
  std::memset(ship.name, 'x', sizeof ship.name);   // no terminator in memory
  std::vector<uint8_t> image;
  ByteWriter w(image);
  ASSERT_TRUE(WriteShipImage(w, ship, SampleRefs()));
  EXPECT_EQ(image[255], 0);

  // Overwrites the terminator just checked, so the reader has to end the name itself, after 255
  // letters.
  std::memset(image.data(), 'y', 256);   // nor in the file
  ShipRecord back;
  ByteReader r(image);
  ASSERT_TRUE(ReadShipImage(r, &back, nullptr));
  EXPECT_EQ(std::strlen(back.name), 255u);

  // One byte too few must fail, and id reads 0 although back held a ship from the previous read.
  image.resize(kShipImageSize - 1);
  ByteReader shortReader(image);
  EXPECT_FALSE(ReadShipImage(shortReader, &back, nullptr));
  EXPECT_EQ(back.id, 0u);
}
