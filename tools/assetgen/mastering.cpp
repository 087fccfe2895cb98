#include "mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

double ToDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-10)); }
double FromDb(double db) { return std::pow(10.0, db / 20.0); }

// A one-pole smoothing coefficient for a time constant in seconds.
double Coefficient(double seconds, int rate) { return std::exp(-1.0 / (seconds * rate)); }

void Scale(std::vector<float>& v, double gain) {
  for (float& x : v) x = static_cast<float>(x * gain);
}

// The levelling stage: a stereo-linked compressor on the signal's power, slow enough to follow
// phrases rather than single notes, so the drums keep their attack and only the loud passages
// (a crash, a full tutti) come down towards the rest.
std::vector<float> CompressorGains(const std::vector<float>& left, const std::vector<float>& right, int rate,
                                   double thresholdDb, double ratio) {
  const double attack = Coefficient(0.030, rate), release = Coefficient(0.400, rate);
  std::vector<float> gain(left.size(), 1.0f);
  double power = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    const double p = 0.5 * (double(left[i]) * left[i] + double(right[i]) * right[i]);
    const double c = p > power ? attack : release;
    power = c * power + (1 - c) * p;
    const double level = 10.0 * std::log10(std::max(power, 1e-20)) + 3.0;   // RMS of a sine read as its peak
    if (level > thresholdDb) gain[i] = static_cast<float>(FromDb(-(level - thresholdDb) * (1.0 - 1.0 / ratio)));
  }
  return gain;
}

// The peak limiter: the gain each frame needs to stay under the ceiling, taken as the lowest
// over the next few milliseconds, recovering slowly, then averaged over the same stretch so
// that it bends into every peak instead of stepping.
std::vector<float> LimiterGains(const std::vector<float>& left, const std::vector<float>& right, int rate,
                                double ceiling) {
  const size_t n = left.size();
  const size_t ahead = static_cast<size_t>(rate * 0.004);
  std::vector<double> need(n);
  for (size_t i = 0; i < n; ++i) {
    const double peak = std::max(std::fabs(double(left[i])), std::fabs(double(right[i])));
    need[i] = peak > ceiling ? ceiling / peak : 1.0;
  }
  // The lowest need over [i, i + ahead), with a queue of candidate minima.
  std::vector<double> lowest(n);
  std::deque<size_t> q;
  for (size_t k = n; k-- > 0;) {
    while (!q.empty() && need[q.back()] >= need[k]) q.pop_back();
    q.push_back(k);
    while (q.front() >= k + ahead) q.pop_front();
    lowest[k] = need[q.front()];
  }
  const double recover = Coefficient(0.120, rate);
  double g = 1.0;
  for (size_t i = 0; i < n; ++i) {
    g = std::min(lowest[i], 1.0 - (1.0 - g) * recover);
    lowest[i] = g;
  }
  // Every gain in the trailing stretch is already at or under the need of frame i (each saw
  // it ahead), so their mean is too.
  std::vector<float> out(n);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += lowest[i];
    if (i >= ahead) sum -= lowest[i - ahead];
    out[i] = static_cast<float>(sum / static_cast<double>(std::min(i + 1, ahead)));
  }
  return out;
}

double Peak(const std::vector<float>& left, const std::vector<float>& right) {
  double p = 0;
  for (size_t i = 0; i < left.size(); ++i) p = std::max({p, std::fabs(double(left[i])), std::fabs(double(right[i]))});
  return p;
}

}  // namespace

double GatedLoudnessDb(const std::vector<float>& left, const std::vector<float>& right, int rate) {
  const size_t block = static_cast<size_t>(rate) * 4 / 10, hop = static_cast<size_t>(rate) / 10;
  std::vector<double> power;
  for (size_t at = 0; at + block <= left.size(); at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
    power.push_back(sum / (2.0 * static_cast<double>(block)));
  }
  auto mean = [&](double floor) {
    double sum = 0;
    size_t count = 0;
    for (double p : power)
      if (p > floor) sum += p, ++count;
    return count ? sum / static_cast<double>(count) : 0.0;
  };
  const double ungated = mean(1e-7);   // -70 dBFS: silence
  const double gated = mean(std::max(1e-7, ungated * 0.1));
  return gated > 0 ? 10 * std::log10(gated) : -200;
}

MasteringReport MasterTrack(std::vector<float>& left, std::vector<float>& right, int rate, double targetDb,
                            double ceilingDb) {
  MasteringReport r{};
  const double level = GatedLoudnessDb(left, right, rate);
  if (level < -150) return r;
  Scale(left, FromDb(targetDb - level));
  Scale(right, FromDb(targetDb - level));
  // Levelling above a point a little over the target; the make-up gain then brings the whole
  // back to the target, and a second round corrects for what the limiter takes.
  const std::vector<float> comp = CompressorGains(left, right, rate, targetDb + 6.0, 2.5);
  for (size_t i = 0; i < left.size(); ++i) left[i] *= comp[i], right[i] *= comp[i];
  const double ceiling = FromDb(ceilingDb);
  const std::vector<float> dry[2] = {left, right};
  double makeUpDb = targetDb - GatedLoudnessDb(left, right, rate);
  std::vector<float> limit;
  for (int round = 0; round < 4; ++round) {
    left = dry[0];
    right = dry[1];
    Scale(left, FromDb(makeUpDb));
    Scale(right, FromDb(makeUpDb));
    limit = LimiterGains(left, right, rate, ceiling);
    for (size_t i = 0; i < left.size(); ++i) left[i] *= limit[i], right[i] *= limit[i];
    // What the limiter took from the loudness, made up in the next round.
    const double shortBy = targetDb - GatedLoudnessDb(left, right, rate);
    if (std::fabs(shortBy) < 0.05) break;
    makeUpDb += shortBy;
  }
  r.loudness = GatedLoudnessDb(left, right, rate);
  r.peak = ToDb(Peak(left, right));
  size_t held = 0;
  double deepest = 1.0;
  for (size_t i = 0; i < left.size(); ++i) {
    const double g = double(comp[i]) * limit[i];
    deepest = std::min(deepest, g);
    held += g < FromDb(-3.0);
  }
  r.mostReduction = -ToDb(deepest);
  r.heldShare = left.empty() ? 0 : double(held) / static_cast<double>(left.size());
  return r;
}
