/*
 * Checks the BMP reader on files built in memory. MakeBmp writes a valid file, which a test
 * decodes to a square of pixels or damages to see it refused. Decoding with pixels, decoding
 * without them and checking from the file's start must agree on the outcome and, where compared,
 * on the reason given.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/bitmap_file.h"

namespace {

// A BMP of w x h with the given depth; pixel(x, y) gives the palette index or 0x00RRGGBB.
template <typename F>
std::vector<uint8_t> MakeBmp(int w, int h, int bpp, bool topDown, F pixel, std::vector<uint32_t> palette = {}) {
  // BMP rows are padded to a multiple of 4 bytes: two pixels of 24 bits take 48 bits, (48 + 31) /
  // 32 = 2 words, so 8 bytes.
  const uint32_t stride = ((static_cast<uint32_t>(w) * bpp + 31) / 32) * 4;
  const uint32_t paletteBytes = static_cast<uint32_t>(palette.size()) * 4;
  // The file header takes 14 bytes and the info header 40; the palette follows, then the pixels.
  const uint32_t off = 54 + paletteBytes;
  std::vector<uint8_t> v(off + stride * static_cast<uint32_t>(h), 0);
  // Copies with memcpy because fields such as the one at offset 2 are not aligned. The bytes land
  // in host order, so this needs a little-endian machine, as BMP fields are little-endian.
  auto u32 = [&](size_t at, uint32_t x) { std::memcpy(&v[at], &x, 4); };
  v[0] = 'B';
  v[1] = 'M';
  u32(2, static_cast<uint32_t>(v.size()));
  u32(10, off);
  u32(14, 40);
  u32(18, static_cast<uint32_t>(w));
  // A negative height marks rows stored top to bottom.
  u32(22, static_cast<uint32_t>(topDown ? -h : h));
  v[26] = 1;
  v[28] = static_cast<uint8_t>(bpp);
  u32(46, static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) u32(54 + 4 * i, palette[i]);
  for (int y = 0; y < h; ++y) {
    // Here y counts from the top of the picture, so a bottom-up file stores row 0 last.
    uint8_t* row = &v[off + static_cast<size_t>(topDown ? y : h - 1 - y) * stride];
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(x, y);
      if (bpp == 24) {
        // The bytes go blue, green, red.
        row[x * 3] = static_cast<uint8_t>(p);
        row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
      } else if (bpp == 32) {
        std::memcpy(row + x * 4, &p, 4);
      } else {
        const int bit = x * bpp;
        // Packs from the high bits down: at 4 bits, pixel 0 shifts by 4 and pixel 1 by 0. The OR
        // relies on the zero-filled buffer and on an index that fits the depth.
        row[bit / 8] |= static_cast<uint8_t>(p << (8 - bpp - bit % 8));
      }
    }
  }
  return v;
}

// 0x00RRGGBB to the reader's 0x00BBGGRR.
uint32_t Ref(uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

TEST(Bitmap, EveryDepthAndBothRowOrders) {
  const uint32_t red = 0xFF0000, blue = 0x0000FF;
  for (int bpp : {1, 4, 8, 24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << bpp << " bits, top-down " << topDown);
      const bool paletted = bpp <= 8;
      // Top row red, the rest blue; on the right half of the bottom row, red again.
      auto pixel = [&](int x, int y) -> uint32_t {
        const bool isRed = y == 0 || (y == 3 && x >= 2);
        return paletted ? (isRed ? 1u : 0u) : (isRed ? red : blue);
      };
      // Palette index 0 is blue and 1 is red, matching what pixel returns for the paletted depths.
      const auto file = MakeBmp(4, 4, bpp, topDown, pixel, paletted ? std::vector<uint32_t>{blue, red} : std::vector<uint32_t>{});
      std::vector<uint32_t> px;
      std::string why;
      ASSERT_TRUE(DecodeBmpStretched(file.data(), file.size(), 4, &px, &why)) << why;
      // A null pixel pointer asks for the checks alone.
      EXPECT_TRUE(DecodeBmpStretched(file.data(), file.size(), 4, nullptr, &why)) << why;
      EXPECT_EQ(px[0], Ref(red));
      // Output rows run from the top whatever the file's order. The bottom row is blue on the left
      // and red on the right, so a picture flipped or mirrored would fail.
      EXPECT_EQ(px[4 + 1], Ref(blue));
      EXPECT_EQ(px[12 + 0], Ref(blue));
      EXPECT_EQ(px[12 + 3], Ref(red));
    }
  }
}

TEST(Bitmap, StretchedToTheRequestedEdge) {
  // Both source pixels spread over 4 of the 8 columns and the single row over all 8 rows. Columns
  // 3 and 4 are on either side of the edge and must not be blended.
  const auto file = MakeBmp(2, 1, 24, false, [](int x, int) { return x ? 0x00FF00u : 0x000000u; });
  std::vector<uint32_t> px;
  ASSERT_TRUE(DecodeBmpStretched(file.data(), file.size(), 8, &px, nullptr));
  ASSERT_EQ(px.size(), 64u);
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(px[3], 0u);
  EXPECT_EQ(px[4], Ref(0x00FF00));
  EXPECT_EQ(px[63], Ref(0x00FF00));
  // A large image shrinks.
  const auto big = MakeBmp(300, 200, 24, true, [](int x, int y) { return x < 150 && y < 100 ? 0xFF0000u : 0u; });
  // px still holds 64 values from the first decode; comparing the whole vector shows that they
  // were replaced by 4.
  ASSERT_TRUE(DecodeBmpStretched(big.data(), big.size(), 2, &px, nullptr));
  EXPECT_EQ(px, (std::vector<uint32_t>{Ref(0xFF0000), 0, 0, 0}));
}

TEST(Bitmap, ImpossibleHeadersAreRefused) {
  const auto good = MakeBmp(4, 4, 24, false, [](int, int) { return 0u; });
  // Copies the good file and overwrites one field, so a refusal comes from that field alone. With
  // bytes = 2 the low half of value is written, which spares the neighbouring field.
  auto with = [&](size_t at, uint32_t value, size_t bytes = 4) {
    std::vector<uint8_t> v = good;
    std::memcpy(&v[at], &value, bytes);
    return v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> cut = good;
  // Leaves the 54 header bytes whole but only 6 of the 48 pixel bytes.
  cut.resize(60);
  const Case cases[] = {
      {"empty", {}},
      {"not BM", with(0, 0x4141, 2)},
      {"cut before the header ends", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
      {"pixel data cut", cut},
      {"zero width", with(18, 0)},
      {"zero height", with(22, 0)},
      {"huge width", with(18, 100000)},
      {"huge negative height", with(22, static_cast<uint32_t>(-100000))},
      {"offset past the end", with(10, 0x7FFFFFF0u)},
      {"offset inside the header", with(10, 20)},
      {"16 bits", with(28, 16, 2)},
      {"0 bits", with(28, 0, 2)},
      {"run-length compressed", with(30, 1)},
      {"unknown header size", with(14, 64 + 200)},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> px;
    std::string why;
    EXPECT_FALSE(DecodeBmpStretched(c.file.data(), c.file.size(), 4, &px, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    std::string checked;   // checked only, without pixels: the same refusal
    EXPECT_FALSE(DecodeBmpStretched(c.file.data(), c.file.size(), 4, nullptr, &checked)) << c.what;
    EXPECT_EQ(checked, why) << c.what;
    checked.clear();
    // Here the start is the whole file, so both sizes are the same.
    EXPECT_FALSE(CheckBmpFile(c.file.data(), c.file.size(), c.file.size(), 4, &checked)) << c.what;
    EXPECT_EQ(checked, why) << c.what;
  }
  // A large file checked from its start and its size: pixel data cut short is refused as when
  // the whole file is given, and too short a start is refused outright.
  const auto large = MakeBmp(64, 64, 24, false, [](int, int) { return 0x123456u; }, {});
  // The file is 54 + 64 * 192 = 12342 bytes. It must exceed kBmpCheckBytes, or the checks below
  // would not be working from a part of it.
  ASSERT_GT(large.size(), kBmpCheckBytes);
  std::string whyCheck;
  EXPECT_TRUE(CheckBmpFile(large.data(), kBmpCheckBytes, large.size(), 64, &whyCheck)) << whyCheck;
  std::string whyCut, whyCutCheck;
  EXPECT_FALSE(DecodeBmpStretched(large.data(), large.size() - 1, 64, nullptr, &whyCut));
  // The bytes passed are the same as in the accepted check; only the stated file size is one less.
  EXPECT_FALSE(CheckBmpFile(large.data(), kBmpCheckBytes, large.size() - 1, 64, &whyCutCheck));
  EXPECT_EQ(whyCutCheck, whyCut);
  // These 100 bytes hold the headers in full, and the start is still refused.
  EXPECT_FALSE(CheckBmpFile(large.data(), 100, large.size(), 64, &whyCheck));
  // A palette larger than the depth allows, or running past the end.
  const auto pal = MakeBmp(2, 2, 1, false, [](int, int) { return 0u; }, {0, 0xFFFFFF});
  std::vector<uint8_t> tooMany = pal;
  const uint32_t three = 3;
  // Offset 46 holds the number of palette entries. One bit can index only two, so three is
  // refused.
  std::memcpy(&tooMany[46], &three, 4);
  std::vector<uint32_t> px;
  EXPECT_FALSE(DecodeBmpStretched(tooMany.data(), tooMany.size(), 2, &px, nullptr));
  std::vector<uint8_t> zeroEdge = good;
  // The file is unchanged here; the requested edge of 0 is what gets refused.
  EXPECT_FALSE(DecodeBmpStretched(zeroEdge.data(), zeroEdge.size(), 0, &px, nullptr));
}

}  // namespace
