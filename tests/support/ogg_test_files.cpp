/*
 * Synthesises sine tones as 16-bit PCM and has them encoded to Ogg Vorbis in memory, patches the
 * length and checksum in an encoded stream's last page, and writes byte buffers to disk.
 */
#include "support/ogg_test_files.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ogg_writer.h"

std::vector<uint8_t> MakeToneOgg(double seconds, int channels, long rate, double hz, double amplitude,
                                 const std::vector<std::string>& comments) {
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> pcm(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) pcm[i * channels + c] = static_cast<int16_t>(v);
  }
  std::vector<uint8_t> out;
  EncodeOggVorbis(pcm.data(), frames, channels, rate, 0.4f, comments, out);
  return out;
}

void WriteTestFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(relative);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
// Bits go in high end first, from zero and with no final inversion, so the common reflected CRC-32
// gives other values; the single byte 0x01 yields 0x04C11DB7.
uint32_t OggCrc(const uint8_t* data, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint32_t>(data[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}
}  // namespace

void SetClaimedLength(std::vector<uint8_t>& ogg, uint64_t samples) {
  size_t last = 0;
  // Later matches replace earlier ones; the 27 bytes of a page's fixed header must fit, so a
  // match's fields lie inside the buffer.
  for (size_t i = 0; i + 27 <= ogg.size(); ++i)
    if (ogg[i] == 'O' && ogg[i + 1] == 'g' && ogg[i + 2] == 'g' && ogg[i + 3] == 'S') last = i;
  uint8_t* page = ogg.data() + last;
  for (int b = 0; b < 8; ++b) page[6 + b] = static_cast<uint8_t>(samples >> (8 * b));
  // The checksum covers its own field, which must be zero while it is computed.
  for (int b = 0; b < 4; ++b) page[22 + b] = 0;
  const uint32_t crc = OggCrc(page, ogg.size() - last);
  for (int b = 0; b < 4; ++b) page[22 + b] = static_cast<uint8_t>(crc >> (8 * b));
}
