// Small Ogg Vorbis files made on the spot for the sound and music tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A sine tone of the given length; stereo files carry the tone on both sides.
std::vector<uint8_t> MakeToneOgg(double seconds, int channels, long rate, double hz = 440.0, double amplitude = 0.5,
                                 const std::vector<std::string>& comments = {});
// Rewrites the granule position of the last page (the stream's claimed length in samples),
// with the page checksum made right again so the claim is believed.
void SetClaimedLength(std::vector<uint8_t>& ogg, uint64_t samples);
// Writes bytes to a host path below the current folder, creating the folders.
void WriteTestFile(const std::string& relative, const std::vector<uint8_t>& bytes);
