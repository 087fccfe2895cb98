/*
 * Decodes tones synthesised for each test and checks the sample counts, pitch, claimed length and
 * refusals that come back. A test writes a tone into a scratch folder or keeps it in memory, opens
 * it with the channel count it wants, may ask for the total length, drains it through DecodeAll
 * and closes the handle. Output is 16-bit samples at 22,050 Hz whatever the source, so byte counts
 * are frames times two times the channels asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ogg_decoder.h"
#include "support/ogg_test_files.h"
#include "support/test_support.h"

namespace {

// OggRead counts bytes while the buffer counts samples, hence the doubling and halving. Zero and
// negative results both end the loop, so a stream that fails midway still returns what came
// before. The caller keeps the handle and closes it.
std::vector<int16_t> DecodeAll(OggDecoder* d) {
  std::vector<int16_t> all;
  std::vector<int16_t> piece(4096);
  for (;;) {
    long n = OggRead(d, piece.data(), static_cast<uint32_t>(piece.size() * 2));
    if (n <= 0) break;
    all.insert(all.end(), piece.begin(), piece.begin() + n / 2);
  }
  return all;
}

TEST(OggDecoder, DecodesItsOwnFormatWithTheClaimedLength) {
  ScratchFolder dir;
  WriteTestFile("Sound/Tone.ogg", MakeToneOgg(0.5, 1, 22050));
  OggDecoder* d = nullptr;
  ASSERT_EQ(OggOpen("Sound\\tone.ogg", 1, &d), OggOpenResult::Ok);   // case-insensitive path
  // Half a second at 22,050 Hz is 11,025 mono frames of two bytes, 22,050 bytes in all: within the
  // first limit, over the 100 of the second.
  EXPECT_EQ(OggTotalBytes(d, 1 << 20), 11025 * 2);
  EXPECT_EQ(OggTotalBytes(d, 100), -1);   // beyond what the caller accepts
  std::vector<int16_t> pcm = DecodeAll(d);
  EXPECT_EQ(pcm.size(), 11025u);
  OggClose(d);
}

TEST(OggDecoder, DecodesFromMemoryAsFromAFile) {
  const std::vector<uint8_t> ogg = MakeToneOgg(0.25, 2, 22050);
  OggDecoder* d = nullptr;
  ASSERT_EQ(OggOpenMemory(ogg.data(), ogg.size(), 2, &d), OggOpenResult::Ok);
  // A quarter second is 5512.5 frames, of which 5512 whole ones count, each four bytes in stereo.
  EXPECT_EQ(OggTotalBytes(d, 1 << 20), 5512 * 4);
  EXPECT_EQ(DecodeAll(d).size(), 5512u * 2);
  OggClose(d);
  // The bytes begin with the genuine Ogg page marker, so the refusal has to come from the page
  // header being incomplete.
  const uint8_t junk[] = {'O', 'g', 'g', 'S', 0, 2, 0};
  EXPECT_EQ(OggOpenMemory(junk, sizeof junk, 1, &d), OggOpenResult::Corrupt);
  EXPECT_EQ(d, nullptr);
  // Cut short: either refused or decoded as far as it goes, never read past the bytes.
  if (OggOpenMemory(ogg.data(), ogg.size() / 3, 1, &d) == OggOpenResult::Ok) {
    DecodeAll(d);
    OggClose(d);
  }
}

TEST(OggDecoder, ConvertsRateAndChannelsInsteadOfPlayingGarbled) {
  ScratchFolder dir;
  struct Case {
    int channels;
    long rate;
    uint16_t want;
  } cases[] = {{2, 44100, 2}, {1, 22050, 2}, {2, 22050, 1}, {1, 11025, 1}};
  for (const Case& c : cases) {
    WriteTestFile("t.ogg", MakeToneOgg(1.0, c.channels, c.rate, 441.0));
    OggDecoder* d = nullptr;
    ASSERT_EQ(OggOpen("t.ogg", c.want, &d), OggOpenResult::Ok);
    // Each tone lasts one second, so the claim is 22,050 frames at every source rate; only the
    // channels asked for change the bytes.
    EXPECT_EQ(OggTotalBytes(d, 1 << 22), 22050 * 2 * c.want);
    std::vector<int16_t> pcm = DecodeAll(d);
    const size_t frames = pcm.size() / c.want;
    EXPECT_NEAR(static_cast<double>(frames), 22050.0, 300.0) << c.rate;
    // Same pitch: 441 Hz at 22,050 Hz is 50 samples a period, so count rising zero crossings.
    int crossings = 0;
    // Leaves out both ends of the tone and looks at the first channel only. The 20,000 frames hold
    // 400 periods of 50; a 44,100 Hz source passed through unconverted would show about 200.
    for (size_t i = 1000; i + 1 < 21000; ++i)
      if (pcm[i * c.want] < 0 && pcm[(i + 1) * c.want] >= 0) ++crossings;
    EXPECT_NEAR(crossings, 400, 4) << c.channels << " " << c.rate;
    OggClose(d);
  }
}

TEST(OggDecoder, RefusesWhatIsNotOggVorbis) {
  ScratchFolder dir;
  std::vector<uint8_t> good = MakeToneOgg(0.3, 1, 22050);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}},
      {"cut in the headers", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
      {"wave", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
  };
  for (const Case& c : cases) {
    WriteTestFile("bad.ogg", c.bytes);
    OggDecoder* d = nullptr;
    EXPECT_EQ(OggOpen("bad.ogg", 1, &d), OggOpenResult::Corrupt) << c.name;
    EXPECT_EQ(d, nullptr);
  }
  OggDecoder* d = nullptr;
  // A file that cannot be reached is told apart from one that opens but holds no Vorbis; a path
  // climbing out of the folder gets the same answer as a missing file.
  EXPECT_EQ(OggOpen("missing.ogg", 1, &d), OggOpenResult::NotOpened);
  EXPECT_EQ(OggOpen("../outside.ogg", 1, &d), OggOpenResult::NotOpened);
}

TEST(OggDecoder, AnAbsurdClaimedLengthIsRefused) {
  ScratchFolder dir;
  // Long enough for several pages of sound: the claim sits in the last one only.
  std::vector<uint8_t> ogg = MakeToneOgg(4.0, 1, 22050, 440, 0.5);
  // The claim is in frames: 2^42 mono frames are 2^43 bytes, over the 2^40 limit. Opening still
  // succeeds, and only the length query refuses.
  SetClaimedLength(ogg, uint64_t{1} << 42);
  WriteTestFile("long.ogg", ogg);
  OggDecoder* d = nullptr;
  ASSERT_EQ(OggOpen("long.ogg", 1, &d), OggOpenResult::Ok);
  EXPECT_EQ(OggTotalBytes(d, int64_t{1} << 40), -1);
  OggClose(d);
  SetClaimedLength(ogg, 6 * 22050);   // believed: the caller sizes by it and fills silence after
  WriteTestFile("long.ogg", ogg);
  ASSERT_EQ(OggOpen("long.ogg", 1, &d), OggOpenResult::Ok);
  EXPECT_EQ(OggTotalBytes(d, 1 << 20), 6 * 22050 * 2);
  OggClose(d);
}

TEST(OggDecoder, ATruncatedStreamDecodesWhatItHas) {
  ScratchFolder dir;
  std::vector<uint8_t> good = MakeToneOgg(8.0, 1, 22050);
  // The set-up header takes the first few kilobytes: cut in the middle of the sound after it.
  good.resize(4000 + (good.size() - 4000) / 2);
  WriteTestFile("cut.ogg", good);
  OggDecoder* d = nullptr;
  ASSERT_EQ(OggOpen("cut.ogg", 1, &d), OggOpenResult::Ok);
  std::vector<int16_t> pcm = DecodeAll(d);
  // The bounds are loose because the sound left depends on how the encoder spread its bytes; the
  // whole tone would be 176,400 samples.
  EXPECT_GT(pcm.size(), 5000u);
  EXPECT_LT(pcm.size(), 8u * 22050u);
  OggClose(d);
}

TEST(OggDecoder, ReadsComments) {
  ScratchFolder dir;
  WriteTestFile("c.ogg", MakeToneOgg(0.2, 2, 22050, 440, 0.5, {"ARTIST=Someone", "TITLE=Deep Space"}));
  OggDecoder* d = nullptr;
  ASSERT_EQ(OggOpen("c.ogg", 2, &d), OggOpenResult::Ok);
  std::vector<std::string> c = OggComments(d);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[1], "TITLE=Deep Space");
  OggClose(d);
}

}  // namespace
