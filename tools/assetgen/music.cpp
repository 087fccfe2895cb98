// The game's music: every track composed here as notes (harmony from chord progressions, melodies
// grown from a motif, bass, pads, arpeggios and drums, arranged in sections), rendered through
// FluidSynth with the General MIDI soundfont and encoded as stereo 22,050 Hz Ogg Vorbis with
// a TITLE comment. Rendering is deterministic; each encoded track is cached in the build folder
// under a hash of its notes, so only a changed track is rendered again.
#include <fluidsynth.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "generator.h"
#include "mastering.h"
#include "ogg_writer.h"
#include "platform/ogg_decoder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;
const char* const kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u ^ 0x9E3779B9u) {
    if (!s) s = 1;
  }
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  double Unit() { return (Next() & 0xFFFFFF) / 16777216.0; }
};

// ---- harmony -----------------------------------------------------------------------------

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
constexpr int kLydian[7] = {0, 2, 4, 6, 7, 9, 11};
constexpr int kMixolydian[7] = {0, 2, 4, 5, 7, 9, 10};
constexpr int kHarmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};

struct Key {
  int tonic;          // MIDI note of the tonic in the middle octave
  const int* scale;   // seven steps
};

// A scale degree (any integer; 7 is the tonic an octave up) as a MIDI note.
int Pitch(const Key& k, int degree) {
  const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - oct * 7;
  return k.tonic + 12 * oct + k.scale[step];
}

struct Chord {
  int root;       // scale degree 0..6
  bool seventh;   // add the seventh
  int bass;       // degree played in the bass (normally the root)
};

Chord C(int root, bool seventh = false) { return Chord{root, seventh, root}; }

bool InChord(const Chord& c, int degree) {
  const int d = ((degree - c.root) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4 || (c.seventh && d == 6);
}

// ---- notes and the song ------------------------------------------------------------------

struct Note {
  double beat;
  double length;
  int channel;
  int key;
  int velocity;
};

struct ChannelSetup {
  int program = -1;   // -1: unused
  int volume = 100;
  int pan = 64;
  int reverb = 60;
  int chorus = 0;
};

struct Song {
  std::string file;    // below Music/
  std::string title;
  double bpm = 100;
  double beats = 0;    // length in beats
  ChannelSetup channels[16];
  std::vector<Note> notes;
  // The loudness it is mastered to, dBFS gated. The in-flight tracks play at half volume by
  // default, under gunfire: they are mastered hotter by about what that takes away.
  double loudness = -18;
};

constexpr int kDrums = 9;
enum Drum { kKick = 36, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51,
            kLowTom = 45, kMidTom = 47, kHighTom = 50, kShaker = 70, kTambourine = 54, kRideBell = 53 };

// A melody kept as scale degrees, so it can be played again by another instrument, an octave
// away, or in a later section.
struct Phrase {
  struct Tone {
    double beat;
    double length;
    int degree;
    int accent;
  };
  std::vector<Tone> tones;
  int bars = 0;
};

// Rhythm cells of one bar (beats summing to 4), from calm to busy.
const std::vector<std::vector<double>> kCells = {
    {4},
    {2, 2},
    {3, 1},
    {2, 1, 1},
    {1, 1, 2},
    {1.5, 0.5, 2},
    {1.5, 1.5, 1},
    {1, 0.5, 0.5, 2},
    {0.5, 0.5, 1, 2},
    {1, 1, 1, 1},
    {0.75, 0.25, 1, 2},
    {1.5, 0.5, 1, 1},
    {0.5, 0.5, 0.5, 0.5, 2},
    {1, 0.5, 0.5, 1, 1},
};

struct Composer {
  Song& song;
  Key key;
  Rng rng;
  double bar = 0;   // the bar where the next section starts
  int transpose = 0;

  Composer(Song& s, Key k, uint32_t seed) : song(s), key(k), rng(seed) {}

  void Channel(int ch, int program, int volume, int pan, int reverb, int chorus = 0) {
    song.channels[ch] = ChannelSetup{program, volume, pan, reverb, chorus};
  }

  void Add(double beat, double length, int ch, int midi, int vel) {
    if (ch != kDrums) midi += transpose;
    if (midi < 12 || midi > 120 || length <= 0) return;
    // A little life: velocities vary slightly; pitched parts are placed a hair off the grid.
    const int v = std::clamp(vel + rng.Below(9) - 4, 1, 127);
    const double off = ch == kDrums ? 0.0 : (rng.Unit() - 0.5) * 0.02;
    song.notes.push_back(Note{std::max(0.0, beat + off), length, ch, midi, v});
  }

  double Beat(double barOffset) const { return (bar + barOffset) * 4.0; }

  // ---- parts over a progression (one chord per bar, or `per` chords per bar) -------------

  // Sustained chords with the voices moved as little as possible from chord to chord.
  void Pad(int ch, const std::vector<Chord>& chords, int low, int vel, int per = 1, double restart = 0) {
    std::vector<int> prev;
    const double len = 4.0 / per;
    for (size_t i = 0; i < chords.size(); ++i) {
      const Chord& c = chords[i];
      std::vector<int> tones = {c.root, c.root + 2, c.root + 4};
      if (c.seventh) tones.push_back(c.root + 6);
      std::vector<int> best;
      int bestCost = 1 << 30;
      for (int inv = -7; inv <= 14; ++inv) {
        std::vector<int> v;
        for (int t : tones) {
          int p = Pitch(key, t);
          while (p < low + inv) p += 12;
          while (p >= low + inv + 12) p -= 12;
          v.push_back(p);
        }
        std::sort(v.begin(), v.end());
        int cost = 0;
        if (prev.empty()) cost = std::abs(v.front() - low - 4);
        else
          for (size_t j = 0; j < v.size() && j < prev.size(); ++j) cost += std::abs(v[j] - prev[j]);
        if (v.front() < low || v.back() > low + 19) cost += 100;
        if (cost < bestCost) bestCost = cost, best = v;
      }
      prev = best;
      const double start = Beat(0) + i * len;
      for (int p : best) Add(start, len - restart, ch, p, vel);
    }
  }

  enum BassStyle { kWhole, kHalves, kPulse, kOctaves, kDriving, kWalk, kSyncopated };

  void Bass(int ch, const std::vector<Chord>& chords, BassStyle style, int vel, int octave = -2) {
    for (size_t i = 0; i < chords.size(); ++i) {
      const double b = Beat(0) + i * 4.0;
      const int root = Pitch(key, chords[i].bass + 7 * octave);
      const int fifth = Pitch(key, chords[i].bass + 4 + 7 * octave);
      const int next = i + 1 < chords.size() ? Pitch(key, chords[i + 1].bass + 7 * octave) : root;
      switch (style) {
        case kWhole: Add(b, 3.9, ch, root, vel); break;
        case kHalves:
          Add(b, 1.9, ch, root, vel);
          Add(b + 2, 1.9, ch, (i % 2) ? fifth : root, vel - 8);
          break;
        case kPulse:
          for (int e = 0; e < 8; ++e) Add(b + e * 0.5, 0.45, ch, root, vel - (e % 2 ? 14 : 0));
          break;
        case kOctaves:
          for (int e = 0; e < 8; ++e) Add(b + e * 0.5, 0.4, ch, e % 2 ? root + 12 : root, vel - (e % 2 ? 10 : 0));
          break;
        case kDriving:
          for (int e = 0; e < 16; ++e) Add(b + e * 0.25, 0.22, ch, e == 14 ? fifth : root, vel - (e % 4 ? 16 : 0));
          break;
        case kWalk: {
          const int approach = next + (next > root ? -1 : 1);
          Add(b, 0.95, ch, root, vel);
          Add(b + 1, 0.95, ch, Pitch(key, chords[i].bass + 2 + 7 * octave), vel - 10);
          Add(b + 2, 0.95, ch, fifth, vel - 6);
          Add(b + 3, 0.95, ch, approach, vel - 10);
          break;
        }
        case kSyncopated:
          Add(b, 1.4, ch, root, vel);
          Add(b + 1.5, 0.9, ch, root, vel - 12);
          Add(b + 2.5, 0.5, ch, fifth, vel - 10);
          Add(b + 3, 0.9, ch, root + 12, vel - 14);
          break;
      }
    }
  }

  // Broken chords: steps notes per bar rising (and falling when `wave`) over two octaves.
  void Arp(int ch, const std::vector<Chord>& chords, int low, int steps, int vel, bool wave = true) {
    for (size_t i = 0; i < chords.size(); ++i) {
      std::vector<int> tones;
      for (int o = 0; o < 2; ++o)
        for (int t : {0, 2, 4}) {
          int p = Pitch(key, chords[i].root + t);
          while (p < low) p += 12;
          tones.push_back(p + 12 * o);
        }
      std::sort(tones.begin(), tones.end());
      if (chords[i].seventh) tones.insert(tones.begin() + 3, Pitch(key, chords[i].root + 6) >= low ? Pitch(key, chords[i].root + 6) : Pitch(key, chords[i].root + 6) + 12);
      std::vector<int> order = tones;
      if (wave)
        for (int j = static_cast<int>(tones.size()) - 2; j > 0; --j) order.push_back(tones[j]);
      const double step = 4.0 / steps;
      for (int s = 0; s < steps; ++s)
        Add(Beat(0) + i * 4.0 + s * step, step * 1.5, ch, order[s % order.size()], vel - (s % 4 ? 12 : 0));
    }
  }

  enum DrumStyle { kNone, kPulseHats, kHalfTime, kBackbeat, kDrive, kTribal, kShuffle };

  void Drums(size_t bars, DrumStyle style, int vel, bool crash = true, bool fill = true) {
    for (size_t i = 0; i < bars; ++i) {
      const double b = Beat(0) + i * 4.0;
      const bool last = fill && i + 1 == bars && bars >= 4;
      if (crash && i == 0 && style != kNone) Add(b, 2, kDrums, kCrash, vel);
      switch (style) {
        case kNone: break;
        case kPulseHats:
          for (int e = 0; e < 8; ++e) Add(b + e * 0.5, 0.2, kDrums, kClosedHat, vel - 30 - (e % 2 ? 10 : 0));
          if (i % 2 == 0) Add(b, 0.5, kDrums, kKick, vel - 20);
          break;
        case kHalfTime:
          Add(b, 0.5, kDrums, kKick, vel);
          Add(b + 2, 0.5, kDrums, kSnare, vel - 5);
          for (int e = 0; e < 4; ++e) Add(b + e, 0.3, kDrums, kRide, vel - 30);
          if (i % 2) Add(b + 3.5, 0.5, kDrums, kKick, vel - 20);
          break;
        case kBackbeat:
          Add(b, 0.5, kDrums, kKick, vel);
          Add(b + 1, 0.5, kDrums, kSnare, vel - 5);
          Add(b + 2, 0.5, kDrums, kKick, vel - 8);
          Add(b + 2.5, 0.5, kDrums, kKick, vel - 25);
          if (!last) Add(b + 3, 0.5, kDrums, kSnare, vel - 5);
          for (int e = 0; e < 8; ++e) Add(b + e * 0.5, 0.2, kDrums, e == 7 ? kOpenHat : kClosedHat, vel - 25 - (e % 2 ? 12 : 0));
          break;
        case kDrive:
          for (int q = 0; q < 4; ++q) Add(b + q, 0.5, kDrums, kKick, vel - (q % 2 ? 6 : 0));
          if (!last) {
            Add(b + 1, 0.5, kDrums, kSnare, vel);
            Add(b + 3, 0.5, kDrums, kSnare, vel);
          }
          for (int e = 0; e < 16; ++e) Add(b + e * 0.25, 0.1, kDrums, kClosedHat, vel - 30 - (e % 2 ? 14 : 0));
          break;
        case kTribal:
          Add(b, 0.5, kDrums, kLowTom, vel);
          Add(b + 0.75, 0.5, kDrums, kLowTom, vel - 20);
          Add(b + 1.5, 0.5, kDrums, kMidTom, vel - 10);
          Add(b + 2, 0.5, kDrums, kLowTom, vel);
          Add(b + 3, 0.5, kDrums, kHighTom, vel - 15);
          Add(b + 3.5, 0.5, kDrums, kMidTom, vel - 15);
          for (int e = 0; e < 8; ++e) Add(b + e * 0.5, 0.2, kDrums, kShaker, vel - 35);
          break;
        case kShuffle:
          Add(b, 0.5, kDrums, kKick, vel);
          Add(b + 1, 0.5, kDrums, kSnare, vel - 15);
          Add(b + 2.66, 0.3, kDrums, kKick, vel - 20);
          Add(b + 3, 0.5, kDrums, kSnare, vel - 15);
          for (int q = 0; q < 4; ++q) {
            Add(b + q, 0.2, kDrums, kRide, vel - 28);
            Add(b + q + 0.66, 0.2, kDrums, kRide, vel - 40);
          }
          break;
      }
      if (last && style != kNone && style != kPulseHats) {
        const int toms[6] = {kHighTom, kHighTom, kMidTom, kMidTom, kLowTom, kLowTom};
        for (int e = 0; e < 6; ++e) Add(b + 2.5 + e * 0.25, 0.25, kDrums, toms[e], vel - 10 + e * 2);
      }
    }
  }

  // A timpani roll rising in strength over the given beats, for build-ups.
  void Roll(int ch, int midi, double fromBeat, double beats, int v0, int v1) {
    const int n = static_cast<int>(beats * 4);
    for (int i = 0; i < n; ++i) Add(fromBeat + i * 0.25, 0.3, ch, midi, v0 + (v1 - v0) * i / std::max(1, n - 1));
  }

  // ---- melody -------------------------------------------------------------------------

  // A melody over the progression, two bars of motif answered and varied: bars 1-2 state the
  // motif, 3-4 answer it, 5-6 repeat the motif (moved to fit the harmony), 7-8 close on the tonic.
  Phrase Theme(const std::vector<Chord>& chords, int centre, int busy, int range = 5) {
    Phrase ph;
    ph.bars = static_cast<int>(chords.size());
    const int cellLo = std::clamp(busy - 3, 0, static_cast<int>(kCells.size()) - 1);
    const int cellHi = std::clamp(busy + 3, 1, static_cast<int>(kCells.size()));
    auto pickCell = [&] { return kCells[cellLo + rng.Below(std::max(1, cellHi - cellLo))]; };
    // The motif: two bars of rhythm and a contour of steps.
    std::vector<double> motif[2] = {pickCell(), pickCell()};
    if (motif[1].size() > 2 && rng.Below(2)) motif[1] = {2, 2};
    std::vector<int> contour;
    for (size_t i = 0; i < motif[0].size() + motif[1].size(); ++i) {
      const int r = rng.Below(10);
      contour.push_back(r < 3 ? 1 : r < 6 ? -1 : r < 7 ? 2 : r < 8 ? -2 : r < 9 ? 0 : 3);
    }
    int degree = centre;
    auto fit = [&](int d, const Chord& c, bool strong) {
      d = std::clamp(d, centre - range, centre + range + 2);
      if (!strong || InChord(c, d)) return d;
      for (int o = 1; o < 4; ++o) {
        if (InChord(c, d + o) && d + o <= centre + range + 2) return d + o;
        if (InChord(c, d - o) && d - o >= centre - range) return d - o;
      }
      return d;
    };
    const int phrases = std::max(1, ph.bars / 2);
    for (int p = 0; p < phrases; ++p) {
      const bool closing = p == phrases - 1;
      const bool answer = p % 2 == 1;
      for (int half = 0; half < 2; ++half) {
        const int barIndex = p * 2 + half;
        if (barIndex >= ph.bars) break;
        const Chord& c = chords[barIndex];
        std::vector<double> cell = motif[half];
        if (answer && half == 1) cell = pickCell();
        if (closing && half == 1) cell = rng.Below(2) ? std::vector<double>{1, 3} : std::vector<double>{4};
        double t = 0;
        for (size_t n = 0; n < cell.size(); ++n) {
          const int step = contour[(half * motif[0].size() + n) % contour.size()] * (answer ? -1 : 1);
          if (!(p == 0 && half == 0 && n == 0)) degree += step;
          const bool strong = std::fmod(t, 2.0) < 1e-6;
          degree = fit(degree, c, strong);
          if (closing && half == 1 && n + 1 == cell.size()) {
            // Close on the tonic (an octave choice nearest the line).
            int tonic = static_cast<int>(std::round((degree - c.root) / 7.0)) * 7 + 0;
            if (!InChord(c, tonic)) tonic = c.root + static_cast<int>(std::round((degree - c.root) / 7.0)) * 7;
            degree = tonic;
          }
          const int accent = strong ? 12 : 0;
          ph.tones.push_back({barIndex * 4.0 + t, cell[n] * 0.95, degree, accent});
          t += cell[n];
        }
        // Drift back towards the centre so the line does not wander off.
        if (degree > centre + 3) degree -= 2;
        if (degree < centre - 3) degree += 2;
      }
    }
    return ph;
  }

  // Moves a requested octave so the phrase stays where a melody sounds well (A2 .. E6).
  int FitOctave(const Phrase& ph, int octave) const {
    int lo = 127, hi = 0;
    for (const Phrase::Tone& t : ph.tones) {
      lo = std::min(lo, Pitch(key, t.degree + 7 * octave) + transpose);
      hi = std::max(hi, Pitch(key, t.degree + 7 * octave) + transpose);
    }
    if (hi > 88 && lo - 12 >= 45) return octave - 1;
    if (lo < 45 && hi + 12 <= 88) return octave + 1;
    return octave;
  }

  void Play(int ch, const Phrase& ph, int octave, int vel, double legato = 1.0) {
    octave = FitOctave(ph, octave);
    for (const Phrase::Tone& t : ph.tones)
      Add(Beat(0) + t.beat, t.length * legato, ch, Pitch(key, t.degree + 7 * octave), vel + t.accent);
  }

  // A second voice a third or sixth below the melody, moving with it.
  void Harmony(int ch, const Phrase& ph, int octave, int vel, int below = 2) {
    octave = FitOctave(ph, octave);
    for (const Phrase::Tone& t : ph.tones)
      Add(Beat(0) + t.beat, t.length, ch, Pitch(key, t.degree - below + 7 * octave), vel);
  }

  // The melody's long notes only, for a slow echo in another register.
  void Echo(int ch, const Phrase& ph, int octave, int vel, double delayBeats) {
    octave = FitOctave(ph, octave);
    for (const Phrase::Tone& t : ph.tones)
      if (t.length >= 1.4) Add(Beat(0) + t.beat + delayBeats, t.length, ch, Pitch(key, t.degree + 7 * octave), vel);
  }

  void Next(size_t bars) { bar += static_cast<double>(bars); }

  void End(double extraBars) { song.beats = (bar + extraBars) * 4.0; }
};

// Fades velocities of notes from a beat onward (a written diminuendo for endings).
void Diminuendo(Song& s, double fromBeat, double toBeat, double endFactor) {
  for (Note& n : s.notes) {
    if (n.beat < fromBeat) continue;
    const double k = std::clamp((n.beat - fromBeat) / std::max(1.0, toBeat - fromBeat), 0.0, 1.0);
    n.velocity = std::max(1, static_cast<int>(n.velocity * (1.0 - (1.0 - endFactor) * k)));
  }
}

void Crescendo(Song& s, double fromBeat, double toBeat, double startFactor) {
  for (Note& n : s.notes) {
    if (n.beat < fromBeat || n.beat >= toBeat) continue;
    const double k = (n.beat - fromBeat) / (toBeat - fromBeat);
    n.velocity = std::max(1, static_cast<int>(n.velocity * (startFactor + (1.0 - startFactor) * k)));
  }
}

// ---- the tracks --------------------------------------------------------------------------

// GM programs used below.
enum Gm {
  kPiano = 0, kEPiano = 4, kCelesta = 8, kMusicBox = 10, kVibes = 11, kMarimba = 12, kBells = 14,
  kNylon = 24, kSteel = 25, kCleanGuitar = 27, kAcBass = 32, kFingerBass = 33, kPickBass = 34,
  kFretless = 35, kSynthBass = 38, kSynthBass2 = 39, kStrings = 48, kSlowStrings = 49, kSynthStrings = 50,
  kChoir = 52, kVoice = 53, kTrumpet = 56, kTrombone = 57, kHorn = 60, kBrass = 61, kSynthBrass = 62,
  kOboe = 68, kClarinet = 71, kFlute = 73, kPanFlute = 75, kSquareLead = 80, kSawLead = 81,
  kFifthsLead = 86, kNewAge = 88, kWarmPad = 89, kPolySynth = 90, kChoirPad = 91, kBowedPad = 92,
  kHaloPad = 94, kSweepPad = 95, kCrystal = 98, kAtmosphere = 99, kEchoes = 102, kHarp = 46,
  kTimpani = 47, kOrchHit = 55,
};

// Title theme, the game's signature: heroic D minor, strings and brass over timpani.
Song TitleTheme() {
  Song s;
  s.file = "Keldravin.ogg";
  s.title = "Keldravin";
  s.bpm = 96;
  Composer c(s, Key{62, kMinor}, 11);
  c.Channel(0, kStrings, 95, 64, 70);
  c.Channel(1, kAcBass, 100, 60, 40);
  c.Channel(2, kHorn, 110, 70, 80);
  c.Channel(3, kBrass, 95, 58, 70);
  c.Channel(4, kTimpani, 105, 64, 60);
  c.Channel(5, kHarp, 80, 40, 70);
  c.Channel(6, kChoir, 80, 80, 90);
  c.Channel(7, kFlute, 90, 90, 80);
  c.Channel(8, kSlowStrings, 85, 64, 90);
  const std::vector<Chord> a = {C(0), C(5), C(2), C(6), C(0), C(5), C(3), C(4, true)};
  const std::vector<Chord> b = {C(5), C(6), C(2), C(0), C(3), C(0), C(1), C(4, true)};
  const std::vector<Chord> ending = {C(5), C(6), C(0), C(0)};
  const Phrase theme = c.Theme(a, 4, 5);
  const Phrase answer = c.Theme(b, 6, 7);
  // Intro: harp and low strings, the horn hinting at the motif.
  c.Pad(8, {C(0), C(5), C(3), C(4)}, 50, 60);
  c.Arp(5, {C(0), C(5), C(3), C(4)}, 62, 8, 70);
  c.Roll(4, 38, c.Beat(3), 4, 40, 95);
  c.Next(4);
  // A: the theme on the horn.
  c.Pad(0, a, 53, 70);
  c.Bass(1, a, Composer::kHalves, 85);
  c.Play(2, theme, 0, 88);
  c.Arp(5, a, 62, 8, 60);
  c.Drums(8, Composer::kHalfTime, 70, true, true);
  c.Next(8);
  // A': strings carry it an octave up, brass answers, choir pads.
  c.Pad(6, a, 57, 62);
  c.Pad(3, a, 50, 70, 2, 0.1);
  c.Bass(1, a, Composer::kOctaves, 90);
  c.Play(0, theme, 1, 92);
  c.Harmony(2, theme, 0, 72);
  c.Drums(8, Composer::kBackbeat, 88);
  for (int i = 0; i < 8; i += 2) c.Add(c.Beat(i), 1, 4, 38, 90);
  c.Next(8);
  // B: the answer, lighter, flute and strings.
  c.Pad(8, b, 55, 66);
  c.Bass(1, b, Composer::kWhole, 80);
  c.Play(7, answer, 0, 90);
  c.Echo(2, answer, -1, 64, 2);
  c.Arp(5, b, 60, 8, 66);
  c.Drums(8, Composer::kHalfTime, 70, true, true);
  c.Next(8);
  // A'': full orchestra.
  c.Pad(0, a, 55, 80);
  c.Pad(6, a, 60, 70);
  c.Pad(3, a, 50, 80, 2, 0.1);
  c.Bass(1, a, Composer::kDriving, 90);
  c.Play(2, theme, 0, 100);
  c.Play(7, theme, 1, 80);
  c.Drums(8, Composer::kDrive, 96);
  c.Roll(4, 38, c.Beat(7), 4, 50, 110);
  c.Next(8);
  // Bridge: the key lifts to E minor, the answer returns on brass.
  c.transpose = 2;
  c.Pad(8, b, 55, 70);
  c.Pad(6, b, 60, 64);
  c.Bass(1, b, Composer::kSyncopated, 88);
  c.Play(3, answer, 0, 96);
  c.Harmony(0, answer, 1, 70, 5);
  c.Drums(8, Composer::kBackbeat, 92);
  c.Next(8);
  // Final A in the new key, then the close.
  c.Pad(0, a, 55, 84);
  c.Pad(3, a, 50, 82, 2, 0.1);
  c.Pad(6, a, 60, 74);
  c.Bass(1, a, Composer::kOctaves, 96);
  c.Play(2, theme, 0, 108);
  c.Play(0, theme, 1, 90);
  c.Drums(8, Composer::kDrive, 100);
  for (int i = 0; i < 8; ++i) c.Add(c.Beat(i), 1, 4, 40, 92);
  c.Next(8);
  c.Pad(0, ending, 55, 80);
  c.Pad(6, ending, 60, 70);
  c.Pad(3, ending, 50, 80);
  c.Bass(1, ending, Composer::kWhole, 90);
  c.Arp(5, ending, 62, 8, 70, false);
  c.Roll(4, 40, c.Beat(2), 8, 60, 110);
  c.Add(c.Beat(3), 4, 2, Pitch(c.key, 7) , 100);
  c.Next(4);
  c.End(2);
  Diminuendo(s, s.beats - 16, s.beats - 4, 0.55);
  return s;
}

// Intro: a slow build from a single drone to the dominant that leads into the title theme.
Song IntroTrack() {
  Song s;
  s.file = "Embracus.ogg";
  s.title = "Embracus";
  s.bpm = 84;
  Composer c(s, Key{62, kMinor}, 23);
  c.Channel(0, kSlowStrings, 100, 64, 90);
  c.Channel(1, kSynthBass2, 90, 64, 60);
  c.Channel(2, kAtmosphere, 90, 40, 100, 40);
  c.Channel(3, kChoirPad, 85, 88, 100);
  c.Channel(4, kTimpani, 105, 64, 70);
  c.Channel(5, kCrystal, 75, 30, 100);
  c.Channel(6, kHorn, 100, 64, 90);
  const std::vector<Chord> drone = {C(0), C(0), C(5), C(5), C(3), C(3), C(4), C(4)};
  const std::vector<Chord> rise = {C(0), C(5), C(3), C(4), C(0), C(5), C(1), C(4, true)};
  c.Pad(2, {C(0), C(0), C(0), C(0)}, 50, 70);
  c.Bass(1, {C(0), C(0), C(0), C(0)}, Composer::kWhole, 70);
  c.Next(4);
  c.Pad(0, drone, 50, 60);
  c.Pad(2, drone, 57, 60);
  c.Arp(5, drone, 69, 8, 55, false);
  c.Bass(1, drone, Composer::kWhole, 75);
  c.Next(8);
  const Phrase call = c.Theme(rise, 4, 3);
  c.Pad(0, rise, 52, 75);
  c.Pad(3, rise, 57, 70);
  c.Arp(5, rise, 69, 16, 60);
  c.Bass(1, rise, Composer::kPulse, 80);
  c.Play(6, call, 0, 80);
  c.Drums(8, Composer::kTribal, 75, false, true);
  c.Roll(4, 38, c.Beat(6), 8, 40, 115);
  c.Next(8);
  c.Pad(0, {C(4, true), C(4, true)}, 52, 95);
  c.Pad(3, {C(4, true), C(4, true)}, 57, 90);
  c.Bass(1, {C(4), C(4)}, Composer::kOctaves, 95);
  c.Add(c.Beat(0), 8, 4, 45, 120);
  c.Next(2);
  c.End(1.5);
  Crescendo(s, 0, c.Beat(-2), 0.6);
  return s;
}

// Ship screens: a calm, warm station piece in C lydian, electric piano over pads.
Song StationTrack() {
  Song s;
  s.file = "Conversion.ogg";
  s.title = "Conversion";
  s.bpm = 72;
  Composer c(s, Key{60, kLydian}, 37);
  c.Channel(0, kEPiano, 95, 54, 80, 40);
  c.Channel(1, kFretless, 90, 64, 50);
  c.Channel(2, kWarmPad, 80, 74, 100);
  c.Channel(3, kVibes, 80, 40, 90);
  c.Channel(4, kNylon, 85, 84, 70);
  c.Channel(5, kFlute, 80, 70, 90);
  const std::vector<Chord> a = {C(0, true), C(1, true), C(5, true), C(3, true), C(0, true), C(1, true), C(3, true), C(4)};
  const std::vector<Chord> b = {C(5, true), C(2, true), C(3, true), C(0, true), C(5, true), C(1, true), C(3, true), C(4, true)};
  const Phrase theme = c.Theme(a, 4, 3, 4);
  const Phrase second = c.Theme(b, 5, 4, 4);
  for (int round = 0; round < 2; ++round) {
    c.Pad(2, a, 52, 60);
    c.Arp(3, a, 64, 8, 50, true);
    c.Bass(1, a, Composer::kHalves, 70);
    if (round) c.Play(0, theme, 1, 72);
    c.Drums(8, round ? Composer::kPulseHats : Composer::kNone, 70, false, false);
    c.Next(8);
    c.Pad(2, a, 52, 60);
    c.Pad(0, a, 57, 50);
    c.Bass(1, a, Composer::kHalves, 72);
    c.Play(round ? 5 : 0, theme, round ? 1 : 0, 76);
    c.Drums(8, Composer::kPulseHats, 72, false, false);
    c.Next(8);
    c.Pad(2, b, 52, 62);
    c.Arp(4, b, 55, 8, 60, true);
    c.Bass(1, b, Composer::kWalk, 70);
    c.Play(round ? 0 : 3, second, round ? 1 : 0, 74);
    c.Drums(8, Composer::kPulseHats, 70, false, false);
    c.Next(8);
  }
  c.Pad(2, {C(0, true), C(3, true), C(0, true), C(0, true)}, 52, 60);
  c.Arp(3, {C(0, true), C(3, true), C(0, true), C(0)}, 64, 8, 50, false);
  c.Bass(1, {C(0), C(3), C(0), C(0)}, Composer::kWhole, 65);
  c.Next(4);
  c.End(2);
  Diminuendo(s, s.beats - 20, s.beats - 4, 0.5);
  return s;
}

// Launch into flight: bright and driving, A major synth brass and pulsing bass.
Song LaunchTrack() {
  Song s;
  s.file = "ItBegins.ogg";
  s.title = "It Begins";
  s.bpm = 124;
  Composer c(s, Key{57, kMajor}, 41);
  c.Channel(0, kSynthBrass, 100, 64, 60);
  c.Channel(1, kSynthBass, 100, 64, 30);
  c.Channel(2, kSawLead, 85, 70, 60, 30);
  c.Channel(3, kPolySynth, 80, 50, 70);
  c.Channel(4, kStrings, 85, 80, 70);
  const std::vector<Chord> a = {C(0), C(4), C(5), C(3), C(0), C(4), C(3), C(4)};
  const std::vector<Chord> b = {C(3), C(4), C(2), C(5), C(3), C(4), C(0), C(0)};
  const Phrase theme = c.Theme(a, 4, 8);
  const Phrase lift = c.Theme(b, 5, 9);
  c.Bass(1, {C(0), C(0), C(4), C(4)}, Composer::kPulse, 90);
  c.Arp(3, {C(0), C(0), C(4), C(4)}, 64, 16, 70, false);
  c.Drums(4, Composer::kPulseHats, 90, false, true);
  c.Next(4);
  for (int round = 0; round < 2; ++round) {
    c.Pad(3, a, 57, 70);
    c.Bass(1, a, Composer::kOctaves, 95);
    c.Play(0, theme, 0, 96);
    if (round) c.Play(2, theme, 1, 70);
    c.Drums(8, Composer::kDrive, 98);
    c.Next(8);
    c.Pad(4, b, 57, 75);
    c.Bass(1, b, Composer::kDriving, 92);
    c.Play(round ? 2 : 0, lift, round ? 1 : 0, 94);
    c.Arp(3, b, 64, 16, 60);
    c.Drums(8, Composer::kBackbeat, 98);
    c.Next(8);
  }
  c.Pad(0, {C(3), C(4), C(0), C(0)}, 57, 100);
  c.Pad(4, {C(3), C(4), C(0), C(0)}, 60, 85);
  c.Bass(1, {C(3), C(4), C(0), C(0)}, Composer::kOctaves, 95);
  c.Drums(2, Composer::kDrive, 100, true, false);
  c.Add(c.Beat(2), 8, kDrums, kCrash, 110);
  c.Next(4);
  c.End(1.5);
  Diminuendo(s, s.beats - 12, s.beats - 4, 0.6);
  return s;
}

// Extro: reflective, piano and strings in F major, the title's motif recalled gently.
Song ExtroTrack() {
  Song s;
  s.file = "Zoot.ogg";
  s.title = "Zoot";
  s.bpm = 80;
  Composer c(s, Key{65, kMajor}, 53);
  c.Channel(0, kPiano, 100, 60, 80);
  c.Channel(1, kAcBass, 85, 64, 50);
  c.Channel(2, kSlowStrings, 90, 70, 90);
  c.Channel(3, kOboe, 85, 80, 80);
  c.Channel(4, kHarp, 75, 40, 80);
  const std::vector<Chord> a = {C(0), C(4), C(5), C(2), C(3), C(0), C(3), C(4)};
  const std::vector<Chord> b = {C(5), C(3), C(0), C(4), C(5), C(3), C(1), C(4, true)};
  const Phrase theme = c.Theme(a, 4, 3);
  const Phrase other = c.Theme(b, 5, 4);
  c.Arp(0, a, 53, 8, 60, true);
  c.Bass(1, a, Composer::kWhole, 65);
  c.Next(8);
  c.Arp(0, a, 53, 8, 55, true);
  c.Pad(2, a, 57, 55);
  c.Play(3, theme, 0, 80);
  c.Bass(1, a, Composer::kHalves, 68);
  c.Next(8);
  c.Pad(2, b, 57, 62);
  c.Play(0, other, 1, 78);
  c.Arp(4, b, 60, 8, 55);
  c.Bass(1, b, Composer::kHalves, 70);
  c.Drums(8, Composer::kHalfTime, 60, false, false);
  c.Next(8);
  c.Pad(2, a, 57, 66);
  c.Play(0, theme, 1, 82);
  c.Harmony(3, theme, 0, 62);
  c.Bass(1, a, Composer::kHalves, 72);
  c.Drums(8, Composer::kHalfTime, 62, false, false);
  c.Next(8);
  c.Pad(2, {C(3), C(4), C(0), C(0)}, 57, 60);
  c.Arp(0, {C(3), C(4), C(0), C(0)}, 53, 8, 55, false);
  c.Bass(1, {C(3), C(4), C(0), C(0)}, Composer::kWhole, 65);
  c.Next(4);
  c.End(2);
  Diminuendo(s, s.beats - 18, s.beats - 4, 0.5);
  return s;
}

// In flight: six moods, each a complete piece with its own key, pace and colour.
struct FlightStyle {
  const char* file;
  const char* title;
  double bpm;
  Key key;
  uint32_t seed;
  int lead, leadB, pad, bass, arp;
  Composer::BassStyle bassA, bassB;
  Composer::DrumStyle drumsA, drumsB;
  int busy;
  std::vector<Chord> a, b;
};

Song FlightTrack(const FlightStyle& f) {
  Song s;
  s.file = f.file;
  s.title = f.title;
  s.loudness = -13;
  s.bpm = f.bpm;
  Composer c(s, f.key, f.seed);
  c.Channel(0, f.lead, 100, 70, 70, 20);
  c.Channel(1, f.bass, 95, 64, 40);
  c.Channel(2, f.pad, 80, 56, 90);
  c.Channel(3, f.arp, 75, 40, 70);
  c.Channel(4, f.leadB, 90, 88, 80);
  const Phrase theme = c.Theme(f.a, 4, f.busy);
  const Phrase bridge = c.Theme(f.b, 5, f.busy + 1);
  // Intro, A, A', B, A'', B', A (last), outro.
  c.Pad(2, {f.a[0], f.a[1], f.a[2], f.a[3]}, 52, 66);
  c.Arp(3, {f.a[0], f.a[1], f.a[2], f.a[3]}, 62, 8, 60);
  c.Bass(1, {f.a[0], f.a[1], f.a[2], f.a[3]}, Composer::kWhole, 70);
  c.Next(4);
  for (int round = 0; round < 3; ++round) {
    c.Pad(2, f.a, 52, 66);
    c.Bass(1, f.a, round ? f.bassB : f.bassA, 84);
    c.Play(round == 1 ? 4 : 0, theme, round == 2 ? 1 : 0, 90);
    if (round == 2) c.Harmony(4, theme, 0, 66);
    c.Arp(3, f.a, 62, round ? 16 : 8, 58);
    c.Drums(8, round ? f.drumsB : f.drumsA, 86, round > 0, true);
    c.Next(8);
    if (round == 2) break;
    c.Pad(2, f.b, 54, 68);
    c.Pad(3, f.b, 62, 50);
    c.Bass(1, f.b, f.bassA, 80);
    c.Play(round ? 0 : 4, bridge, round ? 1 : 0, 86);
    if (round) c.Echo(4, bridge, 0, 60, 1);
    c.Drums(8, f.drumsA, 80, true, true);
    c.Next(8);
    if (round == 1) {
      // A breakdown before the last return: drums out, the motif's opening alone over the pad,
      // then the faster pieces lift a whole tone for the final statement.
      const std::vector<Chord> hold = {f.a[0], f.a[1], f.a[0], f.a[1]};
      c.Pad(2, hold, 52, 58);
      c.Arp(3, hold, 62, 8, 50, true);
      c.Bass(1, hold, Composer::kWhole, 64);
      Phrase opening = theme;
      opening.tones.erase(std::remove_if(opening.tones.begin(), opening.tones.end(),
                                         [](const Phrase::Tone& t) { return t.beat >= 8.0; }),
                          opening.tones.end());
      c.Echo(4, opening, 0, 64, 0);
      c.Play(0, opening, 0, 70);
      c.Roll(kDrums, kLowTom, c.Beat(3), 4, 30, 90);
      c.Next(4);
      if (f.bpm >= 110) c.transpose = 2;
    }
  }
  c.Pad(2, {f.a[6], f.a[7], f.a[0], f.a[0]}, 52, 70);
  c.Arp(3, {f.a[6], f.a[7], f.a[0], f.a[0]}, 62, 8, 56, false);
  c.Bass(1, {f.a[6], f.a[7], f.a[0], f.a[0]}, Composer::kWhole, 76);
  c.Next(4);
  c.End(2);
  Diminuendo(s, s.beats - 16, s.beats - 4, 0.5);
  return s;
}

std::vector<FlightStyle> FlightStyles() {
  return {
      {"InGame01.ogg", "Drift", 84, Key{62, kDorian}, 101, kFifthsLead, kFlute, kHaloPad, kFretless, kCelesta,
       Composer::kHalves, Composer::kSyncopated, Composer::kHalfTime, Composer::kBackbeat, 4,
       {C(0, true), C(3), C(0, true), C(3), C(5), C(4), C(2), C(3)},
       {C(6), C(3), C(0), C(4), C(6), C(3), C(1), C(4)}},
      {"InGame02.ogg", "Pursuit", 138, Key{57, kHarmonicMinor}, 202, kSawLead, kSynthBrass, kSynthStrings, kSynthBass,
       kPolySynth, Composer::kDriving, Composer::kOctaves, Composer::kDrive, Composer::kDrive, 8,
       {C(0), C(5), C(3), C(4), C(0), C(5), C(1), C(4)},
       {C(5), C(3), C(0), C(4), C(5), C(6), C(4), C(4, true)}},
      {"InGame03.ogg", "Trade Winds", 108, Key{64, kMixolydian}, 303, kCleanGuitar, kVibes, kWarmPad, kFingerBass,
       kSteel, Composer::kSyncopated, Composer::kWalk, Composer::kShuffle, Composer::kBackbeat, 6,
       {C(0), C(6), C(3), C(0), C(0), C(6), C(3), C(4)},
       {C(3), C(0), C(6), C(3), C(3), C(0), C(1), C(4)}},
      {"InGame04.ogg", "Nebula", 76, Key{65, kLydian}, 404, kChoir, kPanFlute, kSweepPad, kSynthBass2, kMusicBox,
       Composer::kWhole, Composer::kHalves, Composer::kPulseHats, Composer::kHalfTime, 3,
       {C(0, true), C(1), C(0, true), C(1), C(5), C(3), C(1), C(4)},
       {C(3, true), C(2), C(5), C(0), C(3, true), C(2), C(1), C(4)}},
      {"InGame05.ogg", "Frontier", 98, Key{55, kMinor}, 505, kHorn, kStrings, kSlowStrings, kAcBass, kHarp,
       Composer::kHalves, Composer::kOctaves, Composer::kTribal, Composer::kBackbeat, 5,
       {C(0), C(6), C(5), C(6), C(0), C(3), C(5), C(4)},
       {C(5), C(2), C(6), C(3), C(5), C(2), C(3), C(4, true)}},
      {"InGame06.ogg", "Starlane", 116, Key{60, kMajor}, 606, kSquareLead, kBells, kPolySynth, kSynthBass, kMarimba,
       Composer::kOctaves, Composer::kPulse, Composer::kBackbeat, Composer::kDrive, 7,
       {C(0), C(5), C(3), C(4), C(0), C(5), C(1), C(4)},
       {C(3), C(4), C(2), C(5), C(1), C(4), C(0), C(0)}},
  };
}

// ---- rendering -------------------------------------------------------------------------

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Every input of the rendering: a change anywhere renders the track again.
uint64_t SongHash(const Song& s) {
  uint64_t h = 1469598103934665603ull;
  // Raised with every change of the synthesis or the mastering code.
  const char kRenderVersion[] = "render-5";
  h = Fnv(h, kRenderVersion, sizeof kRenderVersion);
  h = Fnv(h, s.title.data(), s.title.size());
  h = Fnv(h, &s.bpm, sizeof s.bpm);
  h = Fnv(h, &s.beats, sizeof s.beats);
  h = Fnv(h, &s.loudness, sizeof s.loudness);
  for (const ChannelSetup& c : s.channels) h = Fnv(h, &c, sizeof c);
  for (const Note& n : s.notes) {
    h = Fnv(h, &n.beat, sizeof n.beat);
    h = Fnv(h, &n.length, sizeof n.length);
    const int v[3] = {n.channel, n.key, n.velocity};
    h = Fnv(h, v, sizeof v);
  }
  return h;
}

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSilentTail = 6.5;        // seconds of silence at every track's end
constexpr double kMusicCeilingDb = -1.5;        // where the limiter holds the peaks at first
constexpr double kMusicDecodedPeakDb = -0.6;    // where they may come out of the decoder

struct Event {
  int64_t frame;
  int order;   // note-offs before note-ons at the same frame
  int channel, key, velocity;
};

// The notes played through the synthesiser, without any offset: the raw two channels.
bool Synthesize(const Song& s, std::vector<float>& left, std::vector<float>& right) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kRate);
  fluid_settings_setnum(settings, "synth.gain", 0.5);
  fluid_settings_setint(settings, "synth.polyphony", 256);
  fluid_settings_setint(settings, "synth.reverb.active", 1);
  fluid_settings_setint(settings, "synth.chorus.active", 1);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth || fluid_synth_sfload(synth, kSoundFont, 1) == FLUID_FAILED) {
    std::fprintf(stderr, "music: cannot load the soundfont %s\n", kSoundFont);
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  fluid_synth_set_reverb_group_roomsize(synth, -1, 0.7);
  fluid_synth_set_reverb_group_level(synth, -1, 0.6);
  for (int ch = 0; ch < 16; ++ch) {
    const ChannelSetup& c = s.channels[ch];
    if (ch != kDrums && c.program < 0) continue;
    if (ch != kDrums) fluid_synth_program_change(synth, ch, c.program);
    fluid_synth_cc(synth, ch, 7, ch == kDrums ? 90 : c.volume);
    fluid_synth_cc(synth, ch, 10, c.pan);
    fluid_synth_cc(synth, ch, 91, ch == kDrums ? 40 : c.reverb);
    fluid_synth_cc(synth, ch, 93, c.chorus);
  }
  const double framesPerBeat = kRate * 60.0 / s.bpm;
  std::vector<Event> events;
  events.reserve(s.notes.size() * 2);
  for (const Note& n : s.notes) {
    const int64_t on = static_cast<int64_t>(n.beat * framesPerBeat);
    const int64_t off = static_cast<int64_t>((n.beat + n.length) * framesPerBeat);
    events.push_back({on, 1, n.channel, n.key, n.velocity});
    events.push_back({std::max(off, on + 1), 0, n.channel, n.key, 0});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });
  const int64_t total = static_cast<int64_t>(s.beats * framesPerBeat) + 3 * kRate;   // reverb tail
  left.assign(static_cast<size_t>(total), 0.0f);
  right.assign(static_cast<size_t>(total), 0.0f);
  int64_t at = 0;
  size_t e = 0;
  while (at < total) {
    while (e < events.size() && events[e].frame <= at) {
      const Event& ev = events[e++];
      if (ev.order == 1) fluid_synth_noteon(synth, ev.channel, ev.key, ev.velocity);
      else fluid_synth_noteoff(synth, ev.channel, ev.key);
    }
    int64_t until = e < events.size() ? std::min(events[e].frame, total) : total;
    until = std::min(until, at + 4096);
    if (until <= at) until = at + 1;
    const int n = static_cast<int>(until - at);
    fluid_synth_write_float(synth, n, left.data() + at, 0, 1, right.data() + at, 0, 1);
    at = until;
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);

  // A few voices of the soundfont carry a constant offset: a 10 Hz high-pass takes it out
  // (the track starts from silence, so the filter has nothing to settle).
  const double pole = 1.0 - kTwoPi * 10.0 / kRate;
  for (std::vector<float>* ch : {&left, &right}) {
    double x1 = 0, y1 = 0;
    for (float& v : *ch) {
      const double y = v - x1 + pole * y1;
      x1 = v, y1 = y;
      v = static_cast<float>(y);
    }
  }
  return GatedLoudnessDb(left, right, kRate) > -150;
}

// The mastered track as 16-bit samples.
MasteringReport Finish(const Song& s, std::vector<float> left, std::vector<float> right, double ceilingDb,
                       std::vector<int16_t>& pcm) {
  const MasteringReport m = MasterTrack(left, right, kRate, s.loudness, ceilingDb);
  // The last second fades out, and silence follows for longer than the game's stream buffer
  // holds: the player stops a track when its decoding ends, so whatever is still in the buffer
  // then (up to 6 s) is never heard, and it must be only silence.
  size_t lastSound = 0;
  for (size_t i = 0; i < left.size(); ++i)
    if (std::fabs(left[i]) > 0.001 || std::fabs(right[i]) > 0.001) lastSound = i;
  const size_t frames = std::max(left.size(), lastSound + static_cast<size_t>(kSilentTail * kRate));
  pcm.assign(frames * 2, 0);
  const size_t fade = kRate;
  for (size_t i = 0; i < left.size(); ++i) {
    double g = 1.0;
    if (i + fade > left.size()) g = double(left.size() - i) / fade;
    pcm[2 * i] = static_cast<int16_t>(std::lrint(std::clamp(left[i] * g, -1.0, 1.0) * 32767.0));
    pcm[2 * i + 1] = static_cast<int16_t>(std::lrint(std::clamp(right[i] * g, -1.0, 1.0) * 32767.0));
  }
  return m;
}

// The highest sample of an encoded track, decoded as the game decodes it.
int DecodedPeak(const std::vector<uint8_t>& file) {
  OggDecoder* dec = nullptr;
  if (OggOpenMemory(file.data(), file.size(), 2, &dec) != OggOpenResult::Ok) return 32768;
  int peak = 0;
  std::vector<int16_t> piece(16384);
  for (;;) {
    const long n = OggRead(dec, piece.data(), static_cast<uint32_t>(piece.size() * 2));
    if (n <= 0) break;
    for (long i = 0; i < n / 2; ++i) peak = std::max(peak, std::abs(int(piece[static_cast<size_t>(i)])));
  }
  OggClose(dec);
  return peak;
}

std::vector<Song> AllSongs() {
  std::vector<Song> songs = {IntroTrack(), TitleTheme(), ExtroTrack(), StationTrack(), LaunchTrack()};
  for (const FlightStyle& f : FlightStyles()) songs.push_back(FlightTrack(f));
  return songs;
}

bool ReadFile(const fs::path& p, std::vector<uint8_t>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

// Renders and encodes one track into the cache. Runs in a child process of its own.
bool RenderToCache(const Song& s, const fs::path& cached) {
  std::vector<float> left, right;
  if (!Synthesize(s, left, right)) return false;
  // The encoder overshoots the peaks a little, the more the denser the track: the ceiling comes
  // down by what the decoded track shows until its peaks stay clear of full scale.
  std::vector<int16_t> pcm;
  std::vector<uint8_t> file;
  double ceiling = kMusicCeilingDb;
  for (int round = 0;; ++round) {
    const MasteringReport m = Finish(s, left, right, ceiling, pcm);
    if (!EncodeOggVorbis(pcm.data(), pcm.size() / 2, 2, kRate, 0.3f, {"TITLE=" + s.title}, file)) return false;
    const double peak = 20 * std::log10(std::max(1, DecodedPeak(file)) / 32768.0);
    if (peak <= kMusicDecodedPeakDb || round == 3) {
      std::printf("music: %s at %.1f dBFS, peaks %.1f dBFS decoded, held down at most %.1f dB\n", s.file.c_str(),
                  m.loudness, peak, m.mostReduction);
      std::fflush(stdout);
      break;
    }
    ceiling -= peak - kMusicDecodedPeakDb + 0.1;
  }
  const fs::path tmp = cached.string() + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, cached, ec);
  return !ec;
}

bool MakeMusic(const GeneratorContext& ctx) {
  const std::vector<Song> songs = AllSongs();
  const fs::path cache = fs::path(ctx.cacheDir) / "music";
  std::error_code ec;
  fs::create_directories(cache, ec);
  std::vector<fs::path> cached;
  for (const Song& s : songs) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx.ogg", static_cast<unsigned long long>(SongHash(s)));
    cached.push_back(cache / name);
  }
  // Every track missing from the cache renders in a fresh child process, a few at a time. The
  // synthesiser keeps state for the whole process (its random numbers among it): tracks rendered
  // side by side in threads came out different from run to run, and one after another each
  // would depend on what rendered before it, so on what the cache held.
  const size_t most = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  size_t running = 0;
  bool failed = false;
  auto reap = [&] {
    int status = 0;
    if (wait(&status) > 0) {
      --running;
      failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
  };
  for (size_t i = 0; i < songs.size(); ++i) {
    std::error_code sizeError;
    if (fs::file_size(cached[i], sizeError) > 0 && !sizeError) continue;
    while (running >= most) reap();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(RenderToCache(songs[i], cached[i]) ? 0 : 1);
    if (child < 0) {
      failed = true;
      break;
    }
    ++running;
  }
  while (running > 0) reap();
  for (size_t i = 0; i < songs.size(); ++i) {
    std::vector<uint8_t> file;
    if (!ReadFile(cached[i], file)) {
      std::fprintf(stderr, "music: could not make %s%s\n", songs[i].file.c_str(), failed ? " (a render failed)" : "");
      return false;
    }
    if (!WriteOutputFile(ctx, "Music/" + songs[i].file, file.data(), file.size())) {
      std::fprintf(stderr, "music: could not write %s\n", songs[i].file.c_str());
      return false;
    }
  }
  return true;
}

// The pass's version is the hash of every track's notes: a change of the composition makes the
// pass run again, and the cache keeps the tracks that did not change from being rendered again.
std::string MusicVersion() {
  uint64_t h = 1469598103934665603ull;
  for (const Song& s : AllSongs()) {
    const uint64_t one = SongHash(s);
    h = Fnv(h, &one, sizeof one);
    h = Fnv(h, s.file.data(), s.file.size());
  }
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

const std::string gMusicVersion = MusicVersion();
GeneratorRegistration gMusic("music", gMusicVersion.c_str(), 50, MakeMusic);

}  // namespace
