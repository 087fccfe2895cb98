/*
 * Checks that ByteWriter and ByteReader agree on one byte layout and that running short is
 * remembered. SampleImage writes one field of each kind, 26 bytes in all, and the tests read it
 * back whole, cut short or through a nested reader. Reads have to follow the order of the writes,
 * because the image carries no tags. A test can make a run of reads and ask Ok once at the end.
 */
#include "platform/byte_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> SampleImage() {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  w.U8(0xab);
  w.U16(0x1234);
  w.U32(0xdeadbeef);
  w.I32(-2);
  w.F32(1.5f);
  w.Text("pilot", 8);
  w.Zeros(3);
  return out;
}

TEST(ByteImage, WritesLittleEndianFieldsAndReadsThemBack) {
  const std::vector<uint8_t> image = SampleImage();
  const std::vector<uint8_t> expected = {0xab, 0x34, 0x12, 0xef, 0xbe, 0xad, 0xde, 0xfe, 0xff, 0xff, 0xff,
                                         0x00, 0x00, 0xc0, 0x3f, 'p',  'i',  'l',  'o',  't',  0,    0,
                                         0,    0,    0,    0};
  EXPECT_EQ(image, expected);

  ByteReader r(image);
  EXPECT_EQ(r.U8(), 0xab);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0xdeadbeefu);
  EXPECT_EQ(r.I32(), -2);
  EXPECT_EQ(r.F32(), 1.5f);
  // 1 + 2 + 4 + 4 + 4 bytes have been read, so the text field starts at 15.
  EXPECT_TRUE(r.At(15));
  char name[8];
  r.Text(name, sizeof name);
  EXPECT_STREQ(name, "pilot");
  r.Skip(3);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_TRUE(r.Ok());
}

TEST(ByteImage, ReadsPastTheEndGiveZerosAndFailForGood) {
  const std::vector<uint8_t> image = SampleImage();
  // Every truncation of the image: whatever was cut reads as zero and the reader says so.
  for (size_t cut = 0; cut < image.size(); ++cut) {
    ByteReader r(image.data(), cut);
    r.U8();
    r.U16();
    const uint32_t u = r.U32();
    r.I32();
    r.F32();
    char name[8];
    // Filled with x first, so a zero in name[7] must have been written by Text, even when the read
    // fails.
    std::memset(name, 'x', sizeof name);
    r.Text(name, sizeof name);
    // For cuts of 23 to 25 bytes this is the only call that runs short.
    r.Skip(3);
    EXPECT_FALSE(r.Ok()) << cut;
    EXPECT_EQ(name[7], 0) << cut;
    // The 32-bit field covers bytes 3 to 6. With a cut of 5, two of its bytes are there, yet the
    // result is zero and not a partial value.
    if (cut < 7) {
      EXPECT_EQ(u, 0u) << cut;
    }
    // A failed reader stays failed even where bytes would remain.
    EXPECT_EQ(r.U8(), 0u);
  }
  // A null pointer fails the read even though the stated size is 10.
  ByteReader none(nullptr, 10);
  EXPECT_EQ(none.U32(), 0u);
  EXPECT_FALSE(none.Ok());
}

TEST(ByteImage, TextFieldsAreBoundedAndTerminatedBothWays) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  w.Text("a name far too long for its field", 6);
  w.Text(nullptr, 3);
  ASSERT_EQ(out.size(), 9u);
  // The 6-byte field keeps five characters and a terminator; null text gives three zeros.
  EXPECT_EQ(std::memcmp(out.data(), "a nam\0\0\0\0", 9), 0);

  const uint8_t unterminated[4] = {'a', 'b', 'c', 'd'};
  ByteReader r(unterminated, sizeof unterminated);
  char text[4];
  // The field has no terminator, so its last character gives way to one. That is not a failure.
  r.Text(text, sizeof text);
  EXPECT_STREQ(text, "abc");
  EXPECT_TRUE(r.Ok());
}

TEST(ByteImage, OffsetsAndNestedRecordsAreChecked) {
  std::vector<uint8_t> out = {9, 9};   // a writer counts from where it starts
  ByteWriter w(out);
  w.U32(7);
  // The vector holds 6 bytes, but the writer counts only its own 4. A wrong At marks it as failed.
  EXPECT_TRUE(w.At(4));
  EXPECT_FALSE(w.At(5));
  EXPECT_FALSE(w.Ok());

  const std::vector<uint8_t> image = SampleImage();
  ByteReader r(image);
  r.U8();
  // The nested reader covers bytes 1 to 6, and the outer one moves past them to 7. The failure
  // inside does not reach the outer reader.
  ByteReader sub = r.Sub(6);
  EXPECT_EQ(sub.U16(), 0x1234);
  EXPECT_EQ(sub.U32(), 0xdeadbeefu);
  sub.U8();
  EXPECT_FALSE(sub.Ok());   // the nested reader ends at its own size
  EXPECT_TRUE(r.At(7));
  EXPECT_EQ(r.I32(), -2);
  EXPECT_FALSE(r.At(3));
  EXPECT_FALSE(r.Ok());

  ByteReader shortOne(image.data(), 2);
  // Asking for 3 bytes of 2 fails both the nested reader and the one it came from.
  ByteReader tooLong = shortOne.Sub(3);
  EXPECT_FALSE(tooLong.Ok());
  EXPECT_FALSE(shortOne.Ok());
}

}  // namespace
