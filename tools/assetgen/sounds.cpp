// The 87 sound effects, synthesised: mono 16-bit 22,050 Hz Ogg Vorbis. Each effect is a small
// recipe over a few building blocks (oscillators with gliding pitch, filtered noise, envelopes).
// Every effect belongs to a class with its own loudness (menu clicks quietest, explosions
// loudest, see Level), measured as the RMS of its loudest 400 ms; peaks stay well below full
// scale. The looping ones are periodic over their length, cross-faded where they are noise, and
// start at a quiet zero crossing, so they loop and start without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "generator.h"
#include "ogg_writer.h"

namespace {

constexpr double kRate = 22050.0;
constexpr double kTwoPi = 6.283185307179586;
using Wave = std::vector<float>;

struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1u) {}
  float Next() {   // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

size_t Frames(double seconds) { return static_cast<size_t>(seconds * kRate); }

// RBJ biquad, run in place over a wave or sample by sample.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void Set(int kind, double hz, double q) {
    hz = std::clamp(hz, 20.0, kRate * 0.45);
    const double w = kTwoPi * hz / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
    double n0, n1, n2;
    if (kind == 0) n0 = (1 - c) / 2, n1 = 1 - c, n2 = (1 - c) / 2;          // low-pass
    else if (kind == 1) n0 = (1 + c) / 2, n1 = -(1 + c), n2 = (1 + c) / 2;  // high-pass
    else n0 = a, n1 = 0, n2 = -a;                                          // band-pass
    const double d = 1 + a;
    b0 = n0 / d, b1 = n1 / d, b2 = n2 / d, a1 = -2 * c / d, a2 = (1 - a) / d;
  }
  float Run(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return static_cast<float>(y);
  }
};

enum Shape { kSine, kSquare, kSaw, kTriangle };

float Osc(Shape shape, double phase) {
  const double p = phase - std::floor(phase);
  switch (shape) {
    case kSine: return static_cast<float>(std::sin(kTwoPi * p));
    case kSquare: return p < 0.5 ? 0.8f : -0.8f;
    case kSaw: return static_cast<float>(2 * p - 1) * 0.8f;
    case kTriangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
  }
  return 0;
}

// A tone whose pitch glides exponentially from f0 to f1, with an attack and exponential decay.
Wave Tone(double seconds, Shape shape, double f0, double f1, double attack, double decay, double vibHz = 0,
          double vibDepth = 0) {
  Wave w(Frames(seconds));
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = i / kRate, k = t / seconds;
    double f = f0 * std::pow(f1 / f0, k);
    if (vibHz > 0) f *= 1 + vibDepth * std::sin(kTwoPi * vibHz * t);
    phase += f / kRate;
    const double env = std::min(1.0, t / std::max(attack, 1e-4)) * (decay > 0 ? std::exp(-t / decay) : 1.0);
    w[i] = static_cast<float>(Osc(shape, phase) * env);
  }
  return w;
}

// Noise through a filter whose cutoff glides from c0 to c1, with attack and decay.
Wave Noise(double seconds, uint32_t seed, int kind, double c0, double c1, double q, double attack, double decay) {
  Wave w(Frames(seconds));
  Rng r(seed);
  Biquad f;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = i / kRate, k = t / seconds;
    if (i % 32 == 0) f.Set(kind, c0 * std::pow(c1 / c0, k), q);
    const double env = std::min(1.0, t / std::max(attack, 1e-4)) * (decay > 0 ? std::exp(-t / decay) : 1.0);
    w[i] = static_cast<float>(f.Run(r.Next()) * env);
  }
  return w;
}

void Mix(Wave& into, const Wave& w, double gain = 1.0, double at = 0.0) {
  const size_t off = Frames(at);
  if (into.size() < off + w.size()) into.resize(off + w.size(), 0.0f);
  for (size_t i = 0; i < w.size(); ++i) into[off + i] += static_cast<float>(w[i] * gain);
}

void Drive(Wave& w, double amount) {
  for (float& s : w) s = static_cast<float>(std::tanh(s * amount) / std::tanh(amount));
}

// Fades the last milliseconds so a one-shot never ends on a step.
void FadeOut(Wave& w, double seconds) {
  const size_t n = std::min(w.size(), Frames(seconds));
  for (size_t i = 0; i < n; ++i) w[w.size() - n + i] *= static_cast<float>(1.0 - double(i) / n);
  const size_t in = std::min<size_t>(w.size(), 66);   // 3 ms: sharp, yet no click for the codec to smear
  for (size_t i = 0; i < in; ++i) w[i] *= static_cast<float>(double(i) / in);
}

// Turns a wave into a seamless loop: its last `fade` seconds are cross-faded (equal power)
// into its start, so the sample after the end is the sample at the start.
Wave MakeLoop(const Wave& w, double fade) {
  const size_t c = std::min(Frames(fade), w.size() / 3);
  const size_t len = w.size() - c;
  Wave out(w.begin(), w.begin() + len);
  for (size_t i = 0; i < c; ++i) {
    const double a = (i + 0.5) / c;
    out[i] = static_cast<float>(w[i] * std::sin(a * kTwoPi / 4) + w[len + i] * std::cos(a * kTwoPi / 4));
  }
  return out;
}

// Loudness: the RMS of the loudest 400 ms (of the whole sound when it is shorter), in dBFS.
double LoudnessDb(const Wave& w) {
  if (w.empty()) return -200;
  const size_t win = std::min(w.size(), Frames(0.4));
  double sum = 0;
  for (size_t i = 0; i < win; ++i) sum += double(w[i]) * w[i];
  double top = sum;
  for (size_t i = win; i < w.size(); ++i) {
    sum += double(w[i]) * w[i] - double(w[i - win]) * w[i - win];
    top = std::max(top, sum);
  }
  return 10 * std::log10(std::max(top / win, 1e-20));
}

// Leaves room for the codec's overshoot: decoded peaks land about 1-2 dB above the encoded ones.
constexpr double kCeiling = 0.75;   // -2.5 dBFS

// Above the knee, samples bend smoothly towards the ceiling (same slope at the knee, never past it).
float Limit(float x) {
  constexpr double knee = kCeiling * 0.6;
  const double a = std::fabs(x);
  if (a <= knee) return x;
  const double y = knee + (kCeiling - knee) * std::tanh((a - knee) / (kCeiling - knee));
  return static_cast<float>(x < 0 ? -y : y);
}

// Brings an effect to its class's loudness. When the peaks would pass the ceiling, the loud
// moments are limited and the level is found again; a few rounds settle it.
void Level(Wave& w, double targetDb) {
  for (int round = 0; round < 6; ++round) {
    const double g = std::pow(10.0, (targetDb - LoudnessDb(w)) / 20);
    double peak = 0;
    for (float& s : w) {
      s = static_cast<float>(s * g);
      peak = std::max(peak, double(std::fabs(s)));
    }
    if (peak <= kCeiling) return;
    for (float& s : w) s = Limit(s);
    if (std::fabs(LoudnessDb(w) - targetDb) < 0.1) return;
  }
}

// A loop may start anywhere in its cycle: it starts at the quietest zero crossing, so that
// starting it from silence does not click either.
void StartQuietly(Wave& w) {
  if (w.size() < 2) return;
  size_t best = 0;
  double bestCost = 1e30;
  for (size_t i = 0; i < w.size(); ++i) {
    const float prev = w[(i + w.size() - 1) % w.size()];
    const double cost = std::fabs(w[i]) + 0.5 * std::fabs(w[i] - prev);
    if (cost < bestCost) bestCost = cost, best = i;
  }
  std::rotate(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(best), w.end());
}

// ---- the families of effects --------------------------------------------------------------

Wave MenuBlip(double f0, double f1, double len, Shape shape) {
  Wave w = Tone(len, shape, f0, f1, 0.002, len / 4);
  Mix(w, Tone(len, kSine, f0 * 2, f1 * 2, 0.002, len / 6), 0.3);
  return w;
}

Wave Gunshot(uint32_t seed, double crack, double body, double len, double drive) {
  Wave w = Noise(len, seed, 0, crack, crack / 6, 0.8, 0.0005, len / 5);
  Mix(w, Tone(len, kSine, body, body * 0.4, 0.001, len / 4), 0.9);
  Mix(w, Noise(0.03, seed + 7, 1, 3000, 2000, 0.7, 0.0003, 0.008), 0.6);
  Drive(w, drive);
  FadeOut(w, 0.02);
  return w;
}

Wave Laser(double f0, double f1, double len, Shape shape, double vib) {
  Wave w = Tone(len, shape, f0, f1, 0.002, len / 2.5, 30, vib);
  Mix(w, Tone(len, kSine, f0 * 1.5, f1 * 1.5, 0.002, len / 3), 0.4);
  Biquad lp;
  lp.Set(0, 5000, 0.7);
  for (float& s : w) s = lp.Run(s);
  FadeOut(w, 0.02);
  return w;
}

Wave PlasmaBolt(double f0, double f1, double len, uint32_t seed) {
  Wave w(Frames(len));
  double pm = 0, pc = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = i / kRate, k = t / len;
    const double f = f0 * std::pow(f1 / f0, k);
    pm += f * 1.41 / kRate;
    pc += f / kRate;
    const double idx = 3.0 * (1 - k) + 0.5;
    w[i] = static_cast<float>(std::sin(kTwoPi * pc + idx * std::sin(kTwoPi * pm)) * std::exp(-t / (len / 3)) *
                              std::min(1.0, t / 0.004));
  }
  Mix(w, Noise(len, seed, 2, 1500, 400, 1.5, 0.002, len / 4), 0.5);
  FadeOut(w, 0.03);
  return w;
}

Wave Explosion(uint32_t seed, double len, double cutoff, double rumble, double crackle) {
  Wave w = Noise(len, seed, 0, cutoff, 60, 0.7, 0.003, len / 3.5);
  Mix(w, Noise(len, seed + 1, 0, 180, 50, 1.0, 0.01, len / 2.5), 1.6);
  Mix(w, Tone(len * 0.6, kSine, rumble, rumble * 0.35, 0.002, len / 6), 0.9);
  Rng r(seed + 2);
  for (int i = 0; i < 30 * crackle; ++i) {
    const double at = (r.Next() * 0.5 + 0.5) * len * 0.7;
    Mix(w, Noise(0.02, seed + 10 + i, 1, 2500, 1500, 0.7, 0.0005, 0.004), 0.3 * std::exp(-at / len * 2), at);
  }
  Drive(w, 1.8);
  FadeOut(w, 0.2);
  return w;
}

// A frequency moved to the nearest whole number of cycles in `seconds`, so a loop of that length
// repeats it exactly.
double Periodic(double hz, double seconds) { return std::max(1.0, std::round(hz * seconds)) / seconds; }

// Runs a filter over a loop as if it had been playing for a while: one pass to settle its state,
// then the pass that is kept, which so starts where it will end.
void RunAround(Wave& w, Biquad& f) {
  for (float s : w) f.Run(s);
  for (float& s : w) s = f.Run(s);
}

// A continuous engine or beam noise with a slow swell, made to loop: the noise is cross-faded end
// into start, while the tone and the swell are made with whole cycles in the loop so they need no
// fade (a cross-fade of a tone with itself would swell by 3 dB at the seam).
Wave Drone(uint32_t seed, double len, int kind, double cutoff, double q, double toneHz, double toneGain,
           double wobbleHz, double wobbleDepth = 0.25) {
  const double fade = 0.3;
  Wave noise(Frames(len + fade));
  Rng r(seed);
  Biquad f;
  f.Set(kind, cutoff, q);
  for (int i = 0; i < 2000; ++i) f.Run(r.Next());   // past the filter's start-up
  for (float& s : noise) s = f.Run(r.Next());
  Wave w = MakeLoop(noise, fade);
  const double tone = Periodic(toneHz, len), wob = Periodic(wobbleHz, len), vib = Periodic(3, len);
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = i / kRate;
    const double swell = 1 + wobbleDepth * std::sin(kTwoPi * wob * t);
    // 1 % vibrato as a phase swing, which keeps the tone's cycles whole.
    const double ph = tone * t + 0.01 * tone / (kTwoPi * vib) * std::sin(kTwoPi * vib * t);
    w[i] = static_cast<float>((w[i] + toneGain * Osc(kSaw, ph) * 0.5) * swell);
  }
  Biquad lp;
  lp.Set(0, cutoff * 2.5, 0.7);
  RunAround(w, lp);
  return w;
}

// Alternating or sweeping alarm whose length is a whole number of its cycles.
Wave Alarm(double lo, double hi, double cycle, int cycles, bool sweep, Shape shape) {
  Wave w(Frames(cycle * cycles));
  double ph = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = i / kRate, c = std::fmod(t, cycle) / cycle;
    double f;
    if (sweep) f = lo + (hi - lo) * (0.5 - 0.5 * std::cos(kTwoPi * c));
    else f = c < 0.5 ? hi : lo;
    ph += f / kRate;
    w[i] = Osc(shape, ph) * 0.7f + Osc(kSine, ph * 2) * 0.2f;
  }
  Biquad lp;
  lp.Set(0, 4000, 0.7);
  RunAround(w, lp);
  return w;
}

Wave Chime(const std::vector<double>& notes, double step, double ring) {
  Wave w;
  for (size_t n = 0; n < notes.size(); ++n) {
    Wave bell = Tone(ring, kSine, notes[n], notes[n], 0.003, ring / 4);
    Mix(bell, Tone(ring, kSine, notes[n] * 2.01, notes[n] * 2.01, 0.002, ring / 8), 0.35);
    Mix(bell, Tone(ring, kSine, notes[n] * 3.0, notes[n] * 3.0, 0.002, ring / 14), 0.15);
    Mix(w, bell, 1.0, step * n);
  }
  FadeOut(w, 0.05);
  return w;
}

Wave Static(uint32_t seed, double len, double centre) {
  Wave w = Noise(len, seed, 2, centre, centre, 1.2, 0.005, 0);
  Rng r(seed + 3);
  // Radio crackle: the level jumps in short bursts.
  double level = 1;
  for (size_t i = 0; i < w.size(); ++i) {
    if (i % 400 == 0) level = 0.4 + 0.6 * std::fabs(r.Next());
    w[i] *= static_cast<float>(level);
  }
  FadeOut(w, 0.03);
  return w;
}

// A babble of short formant-like chirps, as voices heard over a radio.
Wave Chatter(uint32_t seed, double len) {
  Wave w(Frames(len), 0.0f);
  Rng r(seed);
  double at = 0.02;
  while (at < len - 0.12) {
    const double syl = 0.05 + 0.05 * std::fabs(r.Next());
    const double f = 160 + 80 * r.Next();
    Wave s = Tone(syl, kSaw, f, f * (1 + 0.2 * r.Next()), 0.01, syl / 2);
    Biquad bp;
    bp.Set(2, 700 + 500 * std::fabs(r.Next()), 2.0);
    for (float& x : s) x = bp.Run(x) * 3;
    Mix(w, s, 1.0, at);
    at += syl + 0.01 + 0.04 * std::fabs(r.Next());
  }
  Mix(w, Static(seed + 9, len, 2500), 0.25);
  Biquad hp;
  hp.Set(1, 300, 0.7);
  for (float& x : w) x = hp.Run(x);
  FadeOut(w, 0.03);
  return w;
}

// A radio key: the click of the key, then a word or two of reply through the static.
Wave RadioKey(uint32_t seed, double len) {
  Wave w = Noise(0.012, seed + 20, 1, 3000, 2000, 0.7, 0.0003, 0.003);
  Mix(w, Chatter(seed, len), 0.8, 0.02);
  FadeOut(w, 0.03);
  return w;
}

Wave Sequence(const std::vector<double>& notes, double step, Shape shape) {
  Wave w;
  for (size_t i = 0; i < notes.size(); ++i) Mix(w, Tone(step * 1.2, shape, notes[i], notes[i], 0.003, step / 2), 1.0, step * i);
  FadeOut(w, 0.02);
  return w;
}

// Loudness of each class of effect (dBFS over the loudest 400 ms). Menu and HUD clicks sit
// lowest, under the radio and the alarms; engines and beams hold steady under the shots they
// carry; explosions are the loudest, the larger the louder. The music sits under all of them.
constexpr double kUi = -23, kRadio = -21, kAlarm = -19, kEngine = -19, kBeam = -16, kEvent = -15, kShot = -14,
                 kBlastS = -12, kBlastM = -11, kBlastL = -10, kBlastXL = -9.5;

struct Effect {
  const char* name;
  bool loops;
  double level;   // dBFS, one of the classes above
  std::function<Wave()> make;
};

std::vector<Effect> Effects() {
  return {
      {"MenuMove", false, kUi, [] { return MenuBlip(1400, 1300, 0.05, kTriangle); }},
      {"MenuUp", false, kUi, [] { return MenuBlip(900, 1500, 0.08, kTriangle); }},
      {"MenuSelect", false, kUi, [] { return Sequence({880, 1320}, 0.06, kTriangle); }},
      {"MenuEscape", false, kUi, [] { return MenuBlip(900, 450, 0.12, kTriangle); }},
      {"MachineGun1", false, kShot, [] { return Gunshot(1, 5000, 180, 0.12, 2.5); }},
      {"MachineGun2", false, kShot, [] { return Gunshot(2, 4500, 165, 0.12, 2.5); }},
      {"MachineGunEnd", false, kEvent, [] {
         Wave w = Gunshot(3, 3000, 120, 0.25, 1.5);
         Mix(w, Tone(0.3, kSine, 900, 500, 0.01, 0.08), 0.15, 0.05);   // a metallic ring-out
         return w;
       }},
      {"Cannon1", false, kShot, [] { return Gunshot(4, 2500, 90, 0.35, 3.0); }},
      {"Cannon2", false, kShot, [] { return Gunshot(5, 2200, 80, 0.35, 3.0); }},
      {"MinigunStart", true, kBeam, [] {
         Wave w = Drone(6, 1.0, 2, 900, 3.0, 110, 0.6, 25);
         Drive(w, 2.0);
         return w;
       }},
      {"Minigun1", false, kShot, [] { return Gunshot(7, 6000, 220, 0.07, 2.0); }},
      {"Minigun2", false, kShot, [] { return Gunshot(8, 5500, 200, 0.07, 2.0); }},
      {"MinigunEnd", false, kEvent, [] {
         Wave w = Tone(0.6, kSaw, 110, 30, 0.005, 0.2);
         Mix(w, Noise(0.6, 9, 2, 900, 200, 2.0, 0.005, 0.2), 0.7);
         FadeOut(w, 0.1);
         return w;
       }},
      {"Artillery1", false, kShot, [] { return Gunshot(10, 1500, 60, 0.6, 3.5); }},
      {"Artillery2", false, kShot, [] { return Gunshot(11, 1300, 55, 0.6, 3.5); }},
      {"Laser1", false, kShot, [] { return Laser(1800, 300, 0.25, kSquare, 0.02); }},
      {"Laser2", false, kShot, [] { return Laser(1500, 250, 0.25, kSquare, 0.02); }},
      {"Phaser1", false, kShot, [] { return Laser(900, 700, 0.3, kSaw, 0.12); }},
      {"Phaser2", false, kShot, [] { return Laser(800, 600, 0.3, kSaw, 0.12); }},
      {"StunGun1", false, kShot, [] {
         Wave w = Laser(300, 2400, 0.22, kSquare, 0.3);
         Mix(w, Static(12, 0.22, 3000), 0.4);
         return w;
       }},
      {"StunGun2", false, kShot, [] {
         Wave w = Laser(280, 2200, 0.22, kSquare, 0.3);
         Mix(w, Static(13, 0.22, 3200), 0.4);
         return w;
       }},
      {"Plasma1", false, kShot, [] { return PlasmaBolt(600, 90, 0.4, 14); }},
      {"Plasma2", false, kShot, [] { return PlasmaBolt(550, 80, 0.4, 15); }},
      {"PlasmaEnd", false, kEvent, [] { return PlasmaBolt(200, 50, 0.5, 16); }},
      {"Flamer", true, kBeam, [] { return Drone(17, 1.5, 0, 1800, 0.7, 60, 0.15, 7); }},
      {"FlamerEnd", false, kEvent, [] {
         Wave w = Noise(0.5, 18, 0, 1800, 300, 0.7, 0.002, 0.15);
         FadeOut(w, 0.1);
         return w;
       }},
      {"PlasmaFlamer", true, kBeam, [] { return Drone(19, 1.5, 2, 700, 1.5, 90, 0.5, 9); }},
      {"PlasmaFlamerEnd", false, kEvent, [] {
         Wave w = PlasmaBolt(180, 40, 0.5, 20);
         Mix(w, Noise(0.5, 21, 2, 700, 200, 1.5, 0.002, 0.15), 0.6);
         return w;
       }},
      {"Tesla", true, kBeam, [] {
         Wave w = Drone(22, 1.0, 1, 2500, 0.7, 120, 0.9, 17);
         Drive(w, 3.0);
         return w;
       }},
      // The quoquaric beam plays while it fires: a warbling band of noise over a buzzing tone.
      {"Quoquaric", true, kBeam, [] {
         Wave w = Drone(23, 1.2, 2, 1300, 2.5, 220, 0.8, 10, 0.35);
         Drive(w, 1.6);
         return w;
       }},
      {"Rocket1", false, kShot, [] {
         Wave w = Noise(0.8, 24, 0, 3000, 600, 0.7, 0.01, 0.35);
         Mix(w, Gunshot(25, 2000, 100, 0.2, 2.0), 0.6);
         FadeOut(w, 0.1);
         return w;
       }},
      {"Rocket2", false, kShot, [] {
         Wave w = Noise(0.8, 26, 0, 2800, 500, 0.7, 0.01, 0.35);
         Mix(w, Gunshot(27, 1800, 95, 0.2, 2.0), 0.6);
         FadeOut(w, 0.1);
         return w;
       }},
      {"Missile1", false, kShot, [] {
         Wave w = Noise(1.2, 28, 2, 900, 2500, 1.0, 0.02, 0.5);
         Mix(w, Tone(1.2, kSaw, 200, 400, 0.02, 0.5), 0.25);
         Mix(w, Gunshot(29, 2500, 110, 0.2, 2.0), 0.5);
         FadeOut(w, 0.15);
         return w;
       }},
      {"Mine1", false, kEvent, [] {
         Wave w = Tone(0.4, kSine, 180, 60, 0.002, 0.15);
         Mix(w, Sequence({1200, 1200}, 0.08, kSine), 0.3, 0.05);
         return w;
       }},
      // Engines run for minutes: a gentle swell only, so they hold steady.
      {"Thruster1", true, kEngine, [] { return Drone(30, 1.5, 0, 600, 0.7, 45, 0.3, 1.3, 0.1); }},
      {"Thruster2", true, kEngine, [] { return Drone(31, 1.5, 0, 900, 0.7, 55, 0.3, 1.7, 0.1); }},
      {"Thruster3", true, kEngine, [] { return Drone(32, 1.5, 0, 1300, 0.8, 70, 0.35, 2.0, 0.1); }},
      {"Thruster4", true, kEngine, [] { return Drone(33, 1.5, 0, 1800, 0.9, 85, 0.4, 2.7, 0.1); }},
      {"Radar1", false, kUi, [] { return Chime({1760}, 0.1, 0.4); }},
      {"ScanID", false, kUi, [] { return Sequence({1200, 1600, 1200, 1600}, 0.06, kSquare); }},
      {"ScanPolice", false, kUi, [] { return Sequence({1500, 1000, 1500, 1000}, 0.08, kSquare); }},
      {"ScanTrading", false, kUi, [] { return Sequence({900, 1100, 1350, 1650}, 0.06, kTriangle); }},
      {"ScanBQB", false, kUi, [] { return Sequence({700, 1400, 700, 1400, 2100}, 0.05, kSaw); }},
      {"Hoover1", true, kEngine, [] { return Drone(34, 1.2, 2, 400, 4.0, 100, 0.5, 4, 0.15); }},
      {"Hoover2", true, kEngine, [] { return Drone(35, 1.2, 2, 500, 4.0, 125, 0.5, 5, 0.15); }},
      {"Hoover3", true, kEngine, [] { return Drone(36, 1.2, 2, 620, 4.0, 150, 0.5, 6, 0.15); }},
      {"Hoover4", true, kEngine, [] { return Drone(37, 1.2, 2, 750, 4.0, 175, 0.5, 7, 0.15); }},
      {"HooverAbsorb", false, kEvent, [] {
         Wave w = Tone(0.5, kSine, 300, 1200, 0.01, 0.25, 12, 0.05);
         Mix(w, Noise(0.5, 38, 2, 600, 2400, 3.0, 0.01, 0.2), 0.5);
         FadeOut(w, 0.05);
         return w;
       }},
      {"RadioOn", false, kRadio, [] {
         Wave w = Static(39, 0.2, 2500);
         Mix(w, Tone(0.08, kSine, 1000, 1000, 0.003, 0.04), 0.8, 0.1);
         return w;
       }},
      {"RadioOff", false, kRadio, [] {
         Wave w = Tone(0.08, kSine, 800, 800, 0.003, 0.04);
         Mix(w, Static(40, 0.2, 2200), 1.0, 0.05);
         return w;
       }},
      {"Radio1", false, kRadio, [] { return RadioKey(41, 0.42); }},
      {"Radio2", false, kRadio, [] { return RadioKey(42, 0.5); }},
      {"Radio3", false, kRadio, [] { return RadioKey(43, 0.38); }},
      {"Radio4", false, kRadio, [] { return RadioKey(44, 0.55); }},
      {"Radio5", false, kRadio, [] { return RadioKey(45, 0.46); }},
      {"Radio6", false, kRadio, [] { return RadioKey(46, 0.34); }},
      {"RadioChatter1", false, kRadio, [] { return Chatter(47, 1.6); }},
      {"RadioChatter2", false, kRadio, [] { return Chatter(48, 1.8); }},
      {"RedAlert", true, kAlarm, [] { return Alarm(600, 1100, 0.5, 2, true, kSquare); }},
      {"YellowAlert", true, kAlarm, [] { return Alarm(660, 880, 0.6, 2, false, kTriangle); }},
      {"Target", false, kUi, [] { return Sequence({1760, 2350}, 0.04, kSine); }},
      {"MissileArm", false, kUi, [] { return Sequence({600, 900, 1200}, 0.06, kSquare); }},
      {"MissileDisarm", false, kUi, [] { return Sequence({1200, 900, 600}, 0.06, kSquare); }},
      // The message chime: a soft major third, heard with every flight message.
      {"Message", false, kUi, [] { return Chime({1046.5, 1318.5}, 0.09, 0.7); }},
      {"OverdriveOn", false, kEvent, [] {
         Wave w = Tone(0.8, kSaw, 80, 400, 0.02, 0.6);
         Mix(w, Noise(0.8, 49, 2, 400, 2000, 2.0, 0.05, 0.5), 0.5);
         FadeOut(w, 0.1);
         return w;
       }},
      {"OverdriveOff", false, kEvent, [] {
         Wave w = Tone(0.8, kSaw, 400, 70, 0.01, 0.4);
         Mix(w, Noise(0.8, 50, 2, 2000, 300, 2.0, 0.01, 0.3), 0.5);
         FadeOut(w, 0.1);
         return w;
       }},
      {"ExplosionA1", false, kBlastS, [] { return Explosion(51, 1.0, 3000, 90, 0.5); }},
      {"ExplosionA2", false, kBlastS, [] { return Explosion(52, 1.0, 2800, 85, 0.5); }},
      {"ExplosionB1", false, kBlastM, [] { return Explosion(53, 1.6, 2500, 70, 1.0); }},
      {"ExplosionB2", false, kBlastM, [] { return Explosion(54, 1.6, 2300, 65, 1.0); }},
      {"ExplosionC1", false, kBlastL, [] { return Explosion(55, 2.4, 2000, 55, 1.5); }},
      {"ExplosionC2", false, kBlastL, [] { return Explosion(56, 2.4, 1900, 50, 1.5); }},
      {"ExplosionD1", false, kBlastXL, [] { return Explosion(57, 3.5, 1600, 40, 2.0); }},
      {"ExplosionD2", false, kBlastXL, [] { return Explosion(58, 3.5, 1500, 38, 2.0); }},
      // A damaged generator crackles until it is mended: snaps at uneven gaps over an electric hum.
      {"Spark", true, kEngine, [] {
         Wave w(Frames(1.0), 0.0f);
         Rng r(59);
         for (int i = 0; i < 22; ++i)
           Mix(w, Noise(0.03, 60 + i, 1, 4000, 3000, 0.7, 0.0005, 0.006), 0.6 + 0.4 * r.Next(),
               0.02 + 0.9 * (0.5 + 0.5 * r.Next()));
         w.resize(Frames(1.0));
         Mix(w, Drone(72, 1.0, 1, 3000, 0.7, 100, 0.6, 7), 0.08);
         return w;
       }},
      {"ShotTermination", false, kShot, [] { return Gunshot(61, 3500, 140, 0.3, 2.0); }},
      {"Hit", false, kShot, [] {
         Wave w = Gunshot(62, 4000, 300, 0.15, 2.0);
         Mix(w, Tone(0.2, kSquare, 700, 500, 0.001, 0.05), 0.25);
         return w;
       }},
      {"ExplosionSparks", false, kBlastS, [] {
         Wave w = Explosion(63, 0.8, 4000, 120, 2.5);
         return w;
       }},
      {"Flare", false, kEvent, [] {
         Wave w = Noise(0.9, 64, 1, 1500, 5000, 0.7, 0.01, 0.35);
         Mix(w, Gunshot(65, 3000, 200, 0.1, 1.5), 0.5);
         FadeOut(w, 0.1);
         return w;
       }},
      {"EMP", false, kEvent, [] {
         Wave w = Tone(1.0, kSquare, 2000, 40, 0.002, 0.35, 40, 0.3);
         Mix(w, Noise(1.0, 66, 0, 6000, 200, 0.7, 0.002, 0.3), 0.6);
         FadeOut(w, 0.1);
         return w;
       }},
      {"Reprogrammer", false, kEvent, [] {
         Wave w = Sequence({523, 784, 659, 1046, 880, 1318, 1175, 1568}, 0.045, kSquare);
         Mix(w, Static(67, 0.4, 3000), 0.2);
         return w;
       }},
      {"SirenPolice", true, kAlarm, [] { return Alarm(650, 950, 0.55, 2, false, kSaw); }},
      {"SirenMilitary", true, kAlarm, [] { return Alarm(400, 900, 1.2, 1, true, kSaw); }},
      // The jump: the drive winds up for the 1.2 s countdown, leaps a second in (Middle) and
      // the ship is gone at its end.
      {"HyperdriveStart", false, kEvent, [] {
         Wave w = Tone(1.3, kSaw, 50, 300, 0.2, 0, 5, 0.03);
         Mix(w, Noise(1.3, 68, 2, 200, 1600, 2.0, 0.25, 0), 0.6);
         for (size_t i = 0; i < w.size(); ++i) w[i] *= static_cast<float>(0.3 + 0.7 * i / w.size());
         FadeOut(w, 0.1);
         return w;
       }},
      {"HyperdriveMiddle", false, kEvent, [] {
         Wave w = Noise(0.7, 69, 2, 600, 4000, 1.5, 0.01, 0.2);
         Mix(w, Tone(0.7, kSaw, 300, 1200, 0.005, 0.2), 0.5);
         Mix(w, Tone(0.5, kSine, 80, 40, 0.002, 0.12), 0.7);
         FadeOut(w, 0.1);
         return w;
       }},
      {"HyperdriveEnd", false, kEvent, [] {
         Wave w = Tone(1.5, kSaw, 300, 60, 0.01, 0.6);
         Mix(w, Noise(1.5, 70, 2, 1600, 200, 2.0, 0.01, 0.5), 0.6);
         FadeOut(w, 0.2);
         return w;
       }},
      {"HyperdriveArrive", false, kEvent, [] {
         Wave w = Explosion(71, 1.5, 5000, 100, 0.2);
         Mix(w, Tone(1.2, kSine, 1200, 200, 0.005, 0.4), 0.4);
         return w;
       }},
  };
}

bool MakeSounds(const GeneratorContext& ctx) {
  const std::vector<Effect> effects = Effects();
  if (effects.size() != 87) {
    std::fprintf(stderr, "sounds: %zu effects instead of 87\n", effects.size());
    return false;
  }
  for (const Effect& e : effects) {
    Wave w = e.make();
    Biquad dc;   // keeps every effect free of a constant offset
    dc.Set(1, 25, 0.7);
    if (e.loops) {
      RunAround(w, dc);   // around the loop, so the seam stays whole
    } else {
      for (float& s : w) s = dc.Run(s);
      // Whatever a recipe mixed in last, a one-shot starts and ends at rest: the buffer is
      // started from silence and its end is followed by silence.
      const size_t in = std::min(w.size(), Frames(0.003)), out = std::min(w.size(), Frames(0.005));
      for (size_t i = 0; i < in; ++i) w[i] *= static_cast<float>(double(i) / in);
      for (size_t i = 0; i < out; ++i) w[w.size() - 1 - i] *= static_cast<float>(double(i) / out);
    }
    Level(w, e.level);
    if (e.loops) StartQuietly(w);
    std::vector<int16_t> pcm(w.size());
    for (size_t i = 0; i < w.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(w[i], -1.0f, 1.0f) * 32767.0f));
    std::vector<uint8_t> ogg;
    if (!EncodeOggVorbis(pcm.data(), pcm.size(), 1, 22050, 0.4f, {std::string("TITLE=") + e.name}, ogg)) {
      std::fprintf(stderr, "sounds: could not encode %s\n", e.name);
      return false;
    }
    if (!WriteOutputFile(ctx, std::string("Sound/") + e.name + ".ogg", ogg.data(), ogg.size())) {
      std::fprintf(stderr, "sounds: could not write %s\n", e.name);
      return false;
    }
  }
  return true;
}

GeneratorRegistration gSounds("sounds", "2", 40, MakeSounds);

}  // namespace
