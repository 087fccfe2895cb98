// Traffic images from a file that cannot be trusted: each field the tick relies on is checked, a
// tick order that is no permutation is refused, and a refused block changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "galaxy/career_reset.h"
#include "galaxy/most_wanted.h"
#include "galaxy/traffic.h"
#include "galaxy/traffic_image.h"
#include "platform/byte_image.h"
#include "support/test_world.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The fixture makes a record that the reader accepts, turns it into its byte image, and lets a
// test overwrite one field there. A refusal can then be put down to that field alone. FillTables
// and Block do the same for the whole traffic block.
class TrafficImageTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    if (HasFatalFailure()) return;
    // The image stores the hull as an id, so Valid needs a hull the catalogue can find again on
    // reading.
    hull_ = FindHullById(3010);
    ASSERT_NE(hull_, nullptr);
  }

  // Field values the reader accepts, some at their upper limit: row 28 of 0 to 28, contents 7,
  // target 5999 of 6000. A destination of -1 means none.
  TrafficRecord Valid() const {
    TrafficRecord t{};
    t.state = kTrafficInSector;
    t.kind = 10;
    t.group = 3;
    t.sectorX = 4;
    t.sectorY = 28;
    t.destX = t.destY = -1;
    t.seed = 77;
    t.contentsKind = 7;
    t.bounty = 12;
    t.target = &gTraffic[5999];
    t.hull = hull_;
    return t;
  }

  static Bytes Image(const TrafficRecord& t) {
    Bytes out;
    ByteWriter w(out);
    WriteTrafficImage(w, t);
    return out;
  }
  // Writes low byte first, as the image does: 6000 (0x1770) becomes 70 17 00 00.
  static void Poke32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  static void Poke16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }

  // A generated-looking table: a record per index, a shuffled order, a short list.
  void FillTables() {
    for (uint32_t i = 0; i < kTrafficCount; ++i) {
      TrafficRecord& t = gTraffic[i];
      t = Valid();
      // The remainder keeps columns within 0 to 28; a larger one would make the block unreadable.
      t.sectorX = static_cast<int32_t>(i % 29);
      t.bounty = 0;
      // Every third record has no target, so both null and real references pass through the image.
      t.target = i % 3 ? &gTraffic[(i * 31) % kTrafficCount] : nullptr;
    }
    // 7 and 6000 have no common factor: i -> 7i mod 6000 is a permutation.
    for (uint32_t i = 0; i < kTrafficCount; ++i) gTrafficOrder[i] = (i * 7) % kTrafficCount;
    // The cursor must be the record that the order names at the cursor index: entry 11 holds 11 *
    // 7 = 77, the record the tests below expect.
    gTrafficCursorIndex = 11;
    gTrafficCursor = &gTraffic[gTrafficOrder[11]];
    // Set after the loop, which zeroed all bounties, and before the list is rebuilt from these two
    // records.
    gTraffic[300].bounty = 500;
    gTraffic[20].bounty = 40;
    ClearMostWantedList();
    UpdateMostWantedList(&gTraffic[300]);
    UpdateMostWantedList(&gTraffic[20]);
  }
  static Bytes Block() {
    Bytes out;
    ByteWriter w(out);
    WriteTrafficBlock(w);
    EXPECT_EQ(out.size(), kTrafficBlockBytes);
    return out;
  }

  HullDef* hull_ = nullptr;
};

TEST_F(TrafficImageTest, ARecordWithAValueTheGameNeverMakesIsRefused) {
  struct Case {
    const char* what;
    // Byte offset of the field within one record's image.
    size_t at;
    uint32_t value;
    // The contents field is two bytes wide; a 32-bit write there would also change the two bytes
    // after it.
    bool u16;
    bool accepted;
  };
  // Mostly pairs on either side of a limit. Negative values are given as their unsigned bits:
  // 0xFFFFFFFB is read as -5.
  const Case cases[] = {
      {"state 4", 0x00, 4, false, true},
      {"state 5", 0x00, 5, false, false},
      {"kind 0", 0x04, 0, false, true},
      {"kind 3", 0x04, 3, false, false},
      {"kind 12", 0x04, 12, false, true},
      {"kind 13", 0x04, 13, false, false},
      {"column -1", 0x0c, 0xFFFFFFFFu, false, true},
      {"column 0", 0x0c, 0, false, true},
      {"column 29", 0x0c, 29, false, false},
      {"column -2", 0x0c, 0xFFFFFFFEu, false, false},
      {"row 29", 0x10, 29, false, false},
      {"row huge", 0x10, 0x7FFFFFFFu, false, false},
      {"destination column 28", 0x14, 28, false, true},
      {"destination column -5", 0x14, 0xFFFFFFFBu, false, false},
      {"destination row 29", 0x18, 29, false, false},
      {"contents 7", 0x28, 7, true, true},
      {"contents 8", 0x28, 8, true, false},
      {"target none", 0x3c, 0xFFFFFFFFu, false, true},
      {"target 0", 0x3c, 0, false, true},
      {"target 6000", 0x3c, 6000, false, false},
      {"target the sentinel", 0x3c, 0xFFFFFFFEu, false, false},
      {"no hull", 0x40, 0, false, true},
      {"a hull id nobody has", 0x40, 0xDEAD, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = Image(Valid());
    if (c.u16)
      Poke16(b, c.at, static_cast<uint16_t>(c.value));
    else
      Poke32(b, c.at, c.value);
    TrafficRecord t;
    // Filled with junk so that the empty values expected after a refusal must have been written by
    // the reader.
    std::memset(&t, 0x5A, sizeof t);
    ByteReader r(b.data(), b.size());
    EXPECT_EQ(ReadTrafficImage(r, &t), c.accepted);
    if (c.accepted) {
      // Writing the record again must give the same bytes, which also shows that target and hull
      // were found again from index and id.
      EXPECT_EQ(Image(t), b);
    } else {
      // A refused record comes out empty, off the grid and without pointers, not half filled.
      EXPECT_EQ(t.state, kTrafficEmpty);
      EXPECT_EQ(t.kind, 0u);
      EXPECT_EQ(t.sectorX, -1);
      EXPECT_EQ(t.sectorY, -1);
      EXPECT_EQ(t.target, nullptr);
      EXPECT_EQ(t.hull, nullptr);
    }
  }
}

TEST_F(TrafficImageTest, ReferenceCodes) {
  TrafficRecord* out = &gTraffic[1];
  EXPECT_EQ(TrafficReferenceCode(&gTraffic[5999]), 5999u);
  EXPECT_EQ(TrafficReferenceCode(&gWantedSentinel), kTrafficSentinelCode);
  EXPECT_EQ(TrafficReferenceCode(nullptr), kTrafficNoneCode);
  TrafficRecord elsewhere{};
  // A record outside the table has no index, so it is written as none.
  EXPECT_EQ(TrafficReferenceCode(&elsewhere), kTrafficNoneCode);
  EXPECT_TRUE(DecodeTrafficReference(kTrafficNoneCode, true, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(DecodeTrafficReference(kTrafficSentinelCode, true, &out));
  EXPECT_EQ(out, &gWantedSentinel);
  // The flag says whether the sentinel is allowed: a most-wanted slot may hold it, a record's
  // target may not.
  EXPECT_FALSE(DecodeTrafficReference(kTrafficSentinelCode, false, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(DecodeTrafficReference(0, false, &out));
  EXPECT_EQ(out, &gTraffic[0]);
  // The first index past the table, a value with the top bit set, and the value just below the
  // sentinel code.
  for (uint32_t bad : {6000u, 0x80000000u, 0xFFFFFFFDu}) {
    EXPECT_FALSE(DecodeTrafficReference(bad, true, &out));
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(TrafficImageTest, AMostWantedListTheGameCanKeepLoadsAndNoOtherDoes) {
  // Records 1 and 2 tie, so either may come first; record 3 ranks below them.
  gTraffic[1].bounty = 300;
  gTraffic[2].bounty = 300;
  gTraffic[3].bounty = 20;
  constexpr uint32_t S = kTrafficSentinelCode;
  struct Case {
    const char* what;
    std::vector<uint32_t> codes;   // the first slots; the rest empty
    bool accepted;
  };
  const Case cases[] = {
      {"empty", {}, true},
      {"in order, equal bounties either way", {2, 1, 3}, true},
      // A listed record's bounty changes without the list being updated: still a list the
      // game keeps, and its save must load.
      {"rising", {3, 1}, true},
      {"twice", {1, 1}, false},
      {"a record without bounty", {1, 4}, true},
      {"a gap before a listed record", {1, S, 3}, false},
      {"an index past the table", {6000}, false},
      {"null", {0xFFFFFFFFu}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b;
    ByteWriter w(b);
    // Slots beyond the given codes are filled with the sentinel, which marks an empty slot.
    for (uint32_t i = 0; i < kMostWantedCount; ++i) w.U32(i < c.codes.size() ? c.codes[i] : S);
    TrafficRecord* list[kMostWantedCount];
    ByteReader r(b.data(), b.size());
    EXPECT_EQ(ReadMostWantedImage(r, gTraffic, list), c.accepted);
    for (uint32_t i = 0; i < kMostWantedCount; ++i) {
      // After a refusal every slot must be the sentinel, even those before the bad one. Testing
      // accepted first also keeps a code such as 6000 from indexing gTraffic.
      const bool listed = c.accepted && i < c.codes.size();
      EXPECT_EQ(list[i], listed ? &gTraffic[c.codes[i]] : &gWantedSentinel);
    }
  }
}

TEST_F(TrafficImageTest, ABlockReadBackMakesTheSameTables) {
  FillTables();
  const Bytes bytes = Block();
  // Copied before the tables are cleared. Targets point into gTraffic itself, so the reloaded
  // records can be compared byte for byte.
  std::vector<TrafficRecord> records(gTraffic, gTraffic + kTrafficCount);
  std::vector<uint32_t> order(gTrafficOrder, gTrafficOrder + kTrafficCount);
  ClearTraffic();
  ClearMostWantedList();

  auto block = std::make_unique<TrafficBlock>();
  ByteReader r(bytes.data(), bytes.size());
  // Reading fills only the separate block; ApplyTrafficBlock then replaces the game's tables. The
  // cursor, null since the clearing, shows that the first step left them alone.
  ASSERT_TRUE(ReadTrafficBlock(r, block.get()));
  EXPECT_EQ(gTrafficCursor, nullptr);   // reading alone takes nothing over
  ApplyTrafficBlock(*block);
  EXPECT_EQ(std::memcmp(gTraffic, records.data(), sizeof gTraffic), 0);
  EXPECT_EQ(std::vector<uint32_t>(gTrafficOrder, gTrafficOrder + kTrafficCount), order);
  EXPECT_EQ(gTrafficCursorIndex, 11u);
  EXPECT_EQ(gTrafficCursor, &gTraffic[77]);
  EXPECT_EQ(gMostWanted[0], &gTraffic[300]);
  EXPECT_EQ(gMostWanted[1], &gTraffic[20]);
  EXPECT_EQ(gMostWanted[2], &gWantedSentinel);
}

TEST_F(TrafficImageTest, ABadOrderOrCursorRefusesTheWholeBlock) {
  FillTables();
  const Bytes good = Block();
  // The records come first, then the cursor's code and the cursor index, four bytes each, which
  // puts the order 8 bytes further on.
  const size_t cursorAt = kTrafficCount * kTrafficImageBytes;
  const size_t orderAt = cursorAt + 8;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Entry 5 held 35 and becomes 0, which entry 0 already holds. Cursor 78 is a valid index but
  // disagrees with order entry 11, which is 77. The most-wanted list takes the last 60 bytes, so 8
  // bytes in is its third slot.
  const Case cases[] = {
      {"an order entry twice", orderAt + 4 * 5, 0},
      {"an order entry past the table", orderAt + 4 * 5999, 6000},
      {"the cursor at another record", cursorAt, 78},
      {"no cursor", cursorAt, 0xFFFFFFFFu},
      {"the cursor index past the order", cursorAt + 4, 6000},
      {"a record with a bad state", 68 * 4321, 9},
      {"a most-wanted slot past the table", kTrafficBlockBytes - 60 + 8, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy each time, so that each case carries a single fault.
    Bytes b = good;
    Poke32(b, c.at, c.value);
    auto block = std::make_unique<TrafficBlock>();
    ByteReader r(b.data(), b.size());
    EXPECT_FALSE(ReadTrafficBlock(r, block.get()));
  }
  // The game's own tables were never touched.
  EXPECT_EQ(gTrafficCursor, &gTraffic[77]);
  EXPECT_EQ(gTraffic[4321].state, kTrafficInSector);
  // Writing the tables out again compares records, order, cursor and list at once with the state
  // before the refusals.
  EXPECT_EQ(Block(), good);
}

}  // namespace
