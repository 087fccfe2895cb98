// The generated sounds and music in the game folder, decoded as the game decodes them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/music.h"
#include "engine/sound.h"
#include "platform/ogg_decoder.h"
#include "platform/files.h"

namespace {

struct Decoded {
  int channels = 0;
  long rate = 0;
  std::vector<int16_t> pcm;
  std::vector<std::string> comments;
};

bool Decode(const std::string& hostPath, uint16_t outChannels, Decoded* d) {
  OggDecoder* dec = nullptr;
  // The files are read where the build put them: game paths are relative, so enter the folder.
  if (OggOpen(hostPath.c_str(), outChannels, &dec) != OggOpenResult::Ok) return false;
  OggSourceFormat(dec, &d->channels, &d->rate);
  d->comments = OggComments(dec);
  std::vector<int16_t> piece(8192);
  for (;;) {
    const long n = OggRead(dec, piece.data(), static_cast<uint32_t>(piece.size() * 2));
    if (n <= 0) break;
    d->pcm.insert(d->pcm.end(), piece.begin(), piece.begin() + n / 2);
  }
  OggClose(dec);
  return true;
}

double Rms(const std::vector<int16_t>& pcm) {
  double s = 0;
  for (int16_t v : pcm) s += double(v) * v;
  return pcm.empty() ? 0 : std::sqrt(s / pcm.size()) / 32768.0;
}

int Peak(const std::vector<int16_t>& pcm) {
  int p = 0;
  for (int16_t v : pcm) p = std::max(p, std::abs(int(v)));
  return p;
}

class GeneratedAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  std::filesystem::path previous_;
};

// Effects that loop while an activity lasts: their seam must not click.
bool Loops(const std::string& name) {
  for (const char* n : {"MinigunStart", "Flamer", "PlasmaFlamer", "Tesla", "Thruster1", "Thruster2", "Thruster3",
                        "Thruster4", "Hoover1", "Hoover2", "Hoover3", "Hoover4", "RedAlert", "YellowAlert", "Spark",
                        "SirenPolice", "SirenMilitary", "HyperdriveMiddle"})
    if (name == n) return true;
  return false;
}

TEST_F(GeneratedAudio, EveryEffectIsMono22050AtOneLoudness) {
  int checked = 0;
  for (uint32_t slot = 2; slot < kSoundSlotCount; ++slot) {
    const std::string path = kSoundEffectFiles[slot];
    Decoded d;
    ASSERT_TRUE(Decode(path, 1, &d)) << path;
    EXPECT_EQ(d.channels, 1) << path;
    EXPECT_EQ(d.rate, 22050) << path;
    ASSERT_GT(d.pcm.size(), 1000u) << path;
    EXPECT_LT(d.pcm.size(), 22050u * 5) << path;
    // Loud enough to hear, never at full scale.
    EXPECT_LT(Peak(d.pcm), 32000) << path;
    // Loudness over the sounding part (20 ms windows above 1 % of the loudest).
    std::vector<double> e;
    for (size_t i = 0; i + 441 <= d.pcm.size(); i += 441) {
      double s = 0;
      for (size_t j = 0; j < 441; ++j) s += double(d.pcm[i + j]) * d.pcm[i + j];
      e.push_back(s / 441);
    }
    double top = 0, sum = 0;
    int n = 0;
    for (double v : e) top = std::max(top, v);
    for (double v : e)
      if (v >= top * 0.01) sum += v, ++n;
    const double db = 20 * std::log10(std::sqrt(sum / n) / 32768.0);
    EXPECT_GT(db, -24.0) << path;
    EXPECT_LT(db, -12.0) << path;
    const std::string name = path.substr(6, path.size() - 10);
    if (Loops(name)) {
      const int step = std::abs(int(d.pcm.back()) - int(d.pcm.front()));
      int typical = 0;
      for (size_t i = 1; i < d.pcm.size(); ++i) typical = std::max(typical, std::abs(d.pcm[i] - d.pcm[i - 1]));
      EXPECT_LE(step, typical) << name << ": the seam jumps more than the sound ever does";
    }
    ++checked;
  }
  EXPECT_EQ(checked, 87);
}

TEST_F(GeneratedAudio, MusicIsStereo22050WithTitlesAndTheTitleTrackIsLong) {
  std::vector<std::string> files = {"Music\\Embracus.ogg", "Music\\Keldravin.ogg", "Music\\Zoot.ogg",
                                    "Music\\Conversion.ogg", "Music\\ItBegins.ogg"};
  for (const std::string& n : FindGameFiles("Music\\InGame*.ogg")) files.push_back("Music\\" + n);
  EXPECT_GE(files.size(), 11u);
  for (const std::string& path : files) {
    Decoded d;
    ASSERT_TRUE(Decode(path, 2, &d)) << path;
    EXPECT_EQ(d.channels, 2) << path;
    EXPECT_EQ(d.rate, 22050) << path;
    bool titled = false;
    for (const std::string& c : d.comments) titled |= c.rfind("TITLE=", 0) == 0 && c.size() > 6;
    EXPECT_TRUE(titled) << path;
    const double seconds = d.pcm.size() / 2.0 / 22050.0;
    EXPECT_GT(seconds, 30.0) << path;
    const double db = 20 * std::log10(Rms(d.pcm));
    EXPECT_GT(db, -26.0) << path;
    EXPECT_LT(db, -14.0) << path;
    EXPECT_LT(Peak(d.pcm), 32700) << path;
    if (path == "Music\\Keldravin.ogg") {
      EXPECT_GT(d.pcm.size() * 2, 10402688u + 88200u * 10) << "the intro waits for it";
    }
  }
}

}  // namespace
