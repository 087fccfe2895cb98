// The generated sounds and music in the game folder, decoded as the game decodes them, and
// judged as a set: each effect as loud as its class, the classes in their order (clicks under
// shots, explosions on top, the music between the clicks and the shots as it is heard), loops
// that join their start, no clipping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/music.h"
#include "engine/sound.h"
#include "platform/files.h"
#include "platform/ogg_decoder.h"
#include "support/judged_data.h"

namespace {

struct Decoded {
  int channels = 0;
  long rate = 0;
  std::vector<int16_t> pcm;
  std::vector<std::string> comments;
};

bool Decode(const std::string& gamePath, uint16_t outChannels, Decoded* d) {
  OggDecoder* dec = nullptr;
  if (OggOpen(gamePath.c_str(), outChannels, &dec) != OggOpenResult::Ok) return false;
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

double Db(double power) { return 10 * std::log10(std::max(power, 1e-20)); }

int Peak(const std::vector<int16_t>& pcm) {
  int p = 0;
  for (int16_t v : pcm) p = std::max(p, std::abs(int(v)));
  return p;
}

// Power of each frame (mean over the channels) relative to full scale.
std::vector<double> FramePower(const std::vector<int16_t>& pcm, int channels) {
  std::vector<double> p(pcm.size() / channels);
  for (size_t i = 0; i < p.size(); ++i) {
    double s = 0;
    for (int c = 0; c < channels; ++c) s += double(pcm[i * channels + c]) * pcm[i * channels + c];
    p[i] = s / channels / (32768.0 * 32768.0);
  }
  return p;
}

// Loudness as the game's mix hears it: the RMS of the loudest 400 ms (of the whole sound when
// it is shorter), in dBFS.
double LoudestWindowDb(const std::vector<int16_t>& pcm, int channels) {
  const std::vector<double> p = FramePower(pcm, channels);
  if (p.empty()) return -200;
  const size_t win = std::min<size_t>(p.size(), 22050 * 4 / 10);
  double sum = 0, top = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    sum += p[i];
    if (i >= win) sum -= p[i - win];
    if (i + 1 >= win) top = std::max(top, sum);
  }
  return Db(top / win);
}

// Loudness of a whole piece of music: mean power of its 400 ms blocks, leaving out silence and
// the blocks 10 dB under the mean of the rest, so quiet openings and the silent tail do not count.
double GatedLoudnessDb(const std::vector<int16_t>& pcm, int channels) {
  const std::vector<double> p = FramePower(pcm, channels);
  std::vector<double> blocks;
  for (size_t at = 0; at + 8820 <= p.size(); at += 2205) {
    double s = 0;
    for (size_t i = at; i < at + 8820; ++i) s += p[i];
    blocks.push_back(s / 8820);
  }
  auto mean = [&](double floor) {
    double s = 0;
    size_t n = 0;
    for (double b : blocks)
      if (b > floor) s += b, ++n;
    return n ? s / n : 0.0;
  };
  return Db(mean(std::max(1e-7, mean(1e-7) * 0.1)));
}

double Mean(const std::vector<int16_t>& pcm, int channels, int channel) {
  double s = 0;
  for (size_t i = channel; i < pcm.size(); i += channels) s += pcm[i];
  return s / (pcm.size() / channels) / 32768.0;
}

class GeneratedAudio : public JudgesGeneratedData {
 protected:
  void SetUp() override {
    JudgesGeneratedData::SetUp();
    previous_ = std::filesystem::current_path();
    // Game paths are relative to the game folder, where the build put the files.
    std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    JudgesGeneratedData::TearDown();
  }
  std::filesystem::path previous_;
};

// Every effect by class. The windows are the mix: where in the game each is heard and how
// loud it is then, as the RMS of its loudest 400 ms in dBFS.
struct EffectClass {
  const char* what;
  double lo, hi;
  bool loops;
  bool steady;   // plays for long stretches: its level must not pump
  std::vector<std::string> names;
};

const std::vector<EffectClass>& Classes() {
  static const std::vector<EffectClass> classes = {
      {"menu and HUD clicks", -25.5, -20.5, false, false,
       {"MenuMove", "MenuUp", "MenuSelect", "MenuEscape", "Radar1", "ScanID", "ScanPolice", "ScanTrading", "ScanBQB",
        "Target", "MissileArm", "MissileDisarm", "Message"}},
      {"radio", -23.5, -18.5, false, false,
       {"RadioOn", "RadioOff", "Radio1", "Radio2", "Radio3", "Radio4", "Radio5", "Radio6", "RadioChatter1",
        "RadioChatter2"}},
      {"alarms and sirens", -21.5, -16.5, true, false, {"RedAlert", "YellowAlert", "SirenPolice", "SirenMilitary"}},
      {"engines and beams", -21.5, -16.5, true, true,
       {"Thruster1", "Thruster2", "Thruster3", "Thruster4", "Hoover1", "Hoover2", "Hoover3", "Hoover4"}},
      {"generator sparks", -21.5, -16.5, true, false, {"Spark"}},
      {"weapons that fire continuously", -18.5, -13.5, true, false,
       {"MinigunStart", "Flamer", "PlasmaFlamer", "Tesla", "Quoquaric"}},
      {"devices, drives and the ends of bursts", -17.5, -12.5, false, false,
       {"HooverAbsorb", "OverdriveOn", "OverdriveOff", "Flare", "EMP", "Reprogrammer", "HyperdriveStart",
        "HyperdriveMiddle", "HyperdriveEnd", "HyperdriveArrive", "Mine1", "MachineGunEnd", "MinigunEnd", "FlamerEnd",
        "PlasmaFlamerEnd", "PlasmaEnd"}},
      {"shots and hits", -16.5, -11.5, false, false,
       {"MachineGun1", "MachineGun2", "Cannon1", "Cannon2", "Minigun1", "Minigun2", "Artillery1", "Artillery2", "Laser1",
        "Laser2", "Phaser1", "Phaser2", "StunGun1", "StunGun2", "Plasma1", "Plasma2", "Rocket1", "Rocket2", "Missile1",
        "ShotTermination", "Hit"}},
      {"explosions", -14.0, -7.5, false, false,
       {"ExplosionA1", "ExplosionA2", "ExplosionB1", "ExplosionB2", "ExplosionC1", "ExplosionC2", "ExplosionD1",
        "ExplosionD2", "ExplosionSparks"}},
  };
  return classes;
}

const EffectClass* ClassOf(const std::string& name) {
  for (const EffectClass& c : Classes())
    if (std::find(c.names.begin(), c.names.end(), name) != c.names.end()) return &c;
  return nullptr;
}

std::string EffectName(uint32_t slot) {
  const std::string path = kSoundEffectFiles[slot];   // "Sound\Name.ogg"
  return path.substr(6, path.size() - 10);
}

// Every effect decoded once, with its loudness.
struct Effect {
  std::string name;
  const EffectClass* cls = nullptr;
  Decoded d;
  double loudness = 0;
};

const std::vector<Effect>& Effects() {
  static std::vector<Effect> effects = [] {
    std::vector<Effect> all;
    for (uint32_t slot = 2; slot < kSoundSlotCount; ++slot) {
      Effect e;
      e.name = EffectName(slot);
      e.cls = ClassOf(e.name);
      if (!Decode(kSoundEffectFiles[slot], 1, &e.d)) e.d.pcm.clear();
      e.loudness = LoudestWindowDb(e.d.pcm, 1);
      all.push_back(std::move(e));
    }
    return all;
  }();
  return effects;
}

TEST_F(GeneratedAudio, EveryEffectIsMonoAtItsClassLoudnessWithoutClipping) {
  ASSERT_EQ(Effects().size(), 87u);
  for (const Effect& e : Effects()) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.cls, nullptr) << "every effect belongs to a class of the mix";
    ASSERT_GT(e.d.pcm.size(), 1000u) << "missing or too short to hear";
    EXPECT_EQ(e.d.channels, 1);
    EXPECT_EQ(e.d.rate, 22050);
    EXPECT_LT(e.d.pcm.size(), 22050u * 4) << "longer than anything in play lasts";
    EXPECT_LT(Peak(e.d.pcm), 32000) << "decoded peaks reach full scale";
    EXPECT_GE(e.loudness, e.cls->lo) << e.cls->what;
    EXPECT_LE(e.loudness, e.cls->hi) << e.cls->what;
    // (A sound of a few milliseconds may average a little off zero without any offset.)
    EXPECT_LT(std::fabs(Mean(e.d.pcm, 1, 0)), 0.005) << "a constant offset";
    if (!e.cls->loops) {
      // The buffer starts from silence and goes back to it: either edge away from rest clicks.
      EXPECT_LT(std::abs(e.d.pcm.front()), 1300) << "starts with a step";
      EXPECT_LT(std::abs(e.d.pcm.back()), 1300) << "ends with a step";
    }
  }
}

TEST_F(GeneratedAudio, ClassesKeepTheirOrderInTheMix) {
  std::map<std::string, std::pair<double, double>> range;   // quietest and loudest of each class
  for (const Effect& e : Effects()) {
    ASSERT_NE(e.cls, nullptr) << e.name;
    auto [it, fresh] = range.try_emplace(e.cls->what, e.loudness, e.loudness);
    if (!fresh) it->second = {std::min(it->second.first, e.loudness), std::max(it->second.second, e.loudness)};
  }
  const auto& clicks = range.at("menu and HUD clicks");
  const auto& shots = range.at("shots and hits");
  const auto& blasts = range.at("explosions");
  EXPECT_LT(clicks.second + 6, shots.first) << "menu clicks must sit well under the weapons";
  for (const auto& [what, r] : range) {
    if (what == "explosions") continue;
    EXPECT_LT(r.second, blasts.first) << what << " as loud as an explosion";
  }
  // The bigger the blast, the louder: A (small) to D (largest).
  std::map<char, double> bySize;
  for (const Effect& e : Effects()) {
    if (e.name.size() != 11 || e.name.rfind("Explosion", 0) != 0) continue;
    auto [it, fresh] = bySize.try_emplace(e.name[9], e.loudness);
    if (!fresh) it->second = std::max(it->second, e.loudness);
  }
  ASSERT_EQ(bySize.size(), 4u);
  EXPECT_LT(bySize['A'], bySize['B']);
  EXPECT_LT(bySize['B'], bySize['C']);
  EXPECT_LT(bySize['C'], bySize['D']);
}

// A loop's last sample is followed by its first: the step across the seam must look like any
// other step of the sound near it, and a steady loop's level must hold across the seam too.
TEST_F(GeneratedAudio, LoopsJoinTheirStartWithoutAJump) {
  int loops = 0;
  for (const Effect& e : Effects()) {
    if (!e.cls || !e.cls->loops) continue;
    SCOPED_TRACE(e.name);
    ++loops;
    const std::vector<int16_t>& x = e.d.pcm;
    const long n = static_cast<long>(x.size());
    auto at = [&](long i) { return int(x[static_cast<size_t>((i % n + n) % n)]); };
    std::vector<int> steps;
    for (long i = -2205; i < 2205; ++i)
      if (i != 0) steps.push_back(std::abs(at(i) - at(i - 1)));
    std::sort(steps.begin(), steps.end());
    const int usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(at(0) - at(-1)), usual) << "the seam jumps more than 99 % of the steps around it";
    // Started from silence, the first sample is the first step.
    EXPECT_LT(std::abs(x.front()), 1300) << "the loop starts with a step";
    if (e.cls->steady) {
      // 100 ms windows all the way round, the ones across the seam included.
      std::vector<double> level;
      for (long w = 0; w < n; w += 1102) {
        double s = 0;
        for (long i = w; i < w + 2205; ++i) s += double(at(i)) * at(i);
        level.push_back(Db(s / 2205 / (32768.0 * 32768.0)));
      }
      const auto [lo, hi] = std::minmax_element(level.begin(), level.end());
      EXPECT_LT(*hi - *lo, 4.0) << "an engine's level pumps";
    }
  }
  EXPECT_EQ(loops, 18);
}

// The sound pass made again from the same source gives the same bytes as the build's.
TEST_F(GeneratedAudio, TheSoundPassIsDeterministic) {
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("keldravin-sounds-" + std::to_string(getpid()));
  std::filesystem::remove_all(scratch);
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + KELDRAVIN_ASSETGEN + "' --out '" +
                              scratch.string() + "' --only sounds --force > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto bytes = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (uint32_t slot = 2; slot < kSoundSlotCount; ++slot) {
    const std::string file = EffectName(slot) + ".ogg";
    const std::vector<char> again = bytes(scratch / "Sound" / file);
    EXPECT_FALSE(again.empty()) << file;
    EXPECT_TRUE(again == bytes(std::filesystem::path("Sound") / file))
        << file << " differs from the build's: the pass is not deterministic, or its version was not raised";
  }
  std::filesystem::remove_all(scratch);
}

struct Piece {
  std::string path;
  Decoded d;
  double gated = 0, loudest = 0;
};

std::vector<Piece> MusicPieces() {
  std::vector<std::string> files = {"Music\\Embracus.ogg", "Music\\Keldravin.ogg", "Music\\Zoot.ogg",
                                    "Music\\Conversion.ogg", "Music\\ItBegins.ogg"};
  for (const std::string& n : FindGameFiles("Music\\InGame*.ogg")) files.push_back("Music\\" + n);
  std::vector<Piece> pieces;
  for (const std::string& f : files) {
    Piece p;
    p.path = f;
    if (Decode(f, 2, &p.d)) {
      p.gated = GatedLoudnessDb(p.d.pcm, 2);
      p.loudest = LoudestWindowDb(p.d.pcm, 2);
    }
    pieces.push_back(std::move(p));
  }
  return pieces;
}

// The music as it is heard: the tracks of the title and the stations at full volume, those of
// flight at the in-flight default of half volume. Either way a track sits over the menu clicks
// and under the shots, so it is comfortably heard on the menus and still carries in a fight;
// its peaks stay clear of full scale.
TEST_F(GeneratedAudio, MusicIsStereo22050AndAsLoudAsItsPlaceInTheGameAsks) {
  const std::vector<Piece> pieces = MusicPieces();
  EXPECT_GE(pieces.size(), 11u);
  const EffectClass* clicks = ClassOf("MenuMove");
  const EffectClass* shots = ClassOf("Laser1");
  const EffectClass* blasts = ClassOf("ExplosionA1");
  ASSERT_TRUE(clicks && shots && blasts);
  const double inFlight = VolumeForPercent(50) / 100.0;   // about -6 dB
  std::map<bool, std::pair<double, double>> spread;      // by in flight: quietest and loudest
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.path);
    ASSERT_FALSE(p.d.pcm.empty());
    EXPECT_EQ(p.d.channels, 2);
    EXPECT_EQ(p.d.rate, 22050);
    bool titled = false;
    for (const std::string& c : p.d.comments) titled |= c.rfind("TITLE=", 0) == 0 && c.size() > 6;
    EXPECT_TRUE(titled);
    const double seconds = p.d.pcm.size() / 2.0 / 22050.0;
    EXPECT_GT(seconds, 30.0);
    EXPECT_LT(Peak(p.d.pcm), 32000) << "decoded peaks reach full scale";
    for (int ch = 0; ch < 2; ++ch) EXPECT_LT(std::fabs(Mean(p.d.pcm, 2, ch)), 0.002) << "a constant offset";
    const bool flight = p.path.find("InGame") != std::string::npos;
    const double heard = p.gated + (flight ? inFlight : 0.0);
    EXPECT_GT(heard, clicks->hi) << "buried under the menu clicks";
    EXPECT_LT(heard, shots->lo) << "as loud as the shots";
    // Its loud passages are levelled: none blares far over the rest, or over an explosion.
    EXPECT_LT(p.loudest - p.gated, 6.0);
    EXPECT_LT(p.loudest + (flight ? inFlight : 0.0), blasts->hi);
    auto [it, fresh] = spread.try_emplace(flight, heard, heard);
    if (!fresh) it->second = {std::min(it->second.first, heard), std::max(it->second.second, heard)};
    // The player stops a track when decoding ends, with up to 6 s still in its buffer unheard:
    // that part must be silence, or every ending is cut off.
    const std::vector<int16_t> last(p.d.pcm.end() - std::min<size_t>(p.d.pcm.size(), 2 * 22050 * 6), p.d.pcm.end());
    EXPECT_LT(Peak(last), 100) << "the ending falls into the part the player never plays";
    if (p.path == "Music\\Keldravin.ogg") {
      EXPECT_GT(p.d.pcm.size() * 2, 10402688u + 88200u * 10) << "the intro waits for it";
    }
  }
  // One loudness within each group, and the two groups alike as heard: switching tracks, or
  // launching from a station, does not jump in level.
  ASSERT_EQ(spread.size(), 2u);
  for (const auto& [flight, r] : spread) EXPECT_LT(r.second - r.first, 1.5) << (flight ? "in flight" : "title");
  EXPECT_LT(std::fabs(spread[true].first - spread[false].first), 2.0);
}

}  // namespace
