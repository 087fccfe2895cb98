// Mastering of the rendered music: every track brought to the loudness its place in the game
// asks for, the loud moments levelled by a slow compressor and the peaks held under a ceiling
// by a limiter that sees them coming (the track is processed whole, so it looks ahead freely).
#pragma once
#include <cstddef>
#include <vector>

struct MasteringReport {
  double loudness;       // gated loudness after mastering, dBFS
  double peak;           // highest sample, dBFS
  double mostReduction;  // the deepest gain reduction of compressor and limiter together, dB
  double heldShare;      // share of the frames held down by more than 3 dB
};

// Loudness of a whole track: the mean power of its 400 ms blocks (every 100 ms), leaving out
// silence and the blocks more than 10 dB under the mean of the rest, in dBFS (unweighted), so
// a quiet opening or a silent tail does not make a track seem quieter than it plays.
double GatedLoudnessDb(const std::vector<float>& left, const std::vector<float>& right, int rate);

// Brings the track to the target loudness with its peaks at most at the ceiling (dBFS).
MasteringReport MasterTrack(std::vector<float>& left, std::vector<float>& right, int rate, double targetDb,
                            double ceilingDb);
