// The sound layer's costs: mixing many voices into the output, and decoding music as fast as
// the stream needs it (88,200 bytes a second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/audio_device.h"
#include "platform/ogg_decoder.h"
#include "platform/window.h"

namespace {

// Two separate benchmarks: one starts looping voices on the null platform backend and times only
// their mixing into one output block; the other times opening, reading and closing a music stream.
// The first closes the device and platform when done, and the second restores the working folder
// it changed.
void BM_Mix32VoicesOneSecond(benchmark::State& state) {
  PlatformInit(PlatformBackend::Null);
  AudioDeviceOpen();
  std::vector<AudioBuffer*> voices;
  for (int i = 0; i < 32; ++i) {
    const uint16_t channels = i % 4 == 0 ? 2 : 1;
    // Lengths vary, so the loops wrap at different points: voice 0 is stereo with 88,200 bytes,
    // one second; voice 1 is mono with 22,050, half a second.
    AudioBuffer* b = AudioCreateBuffer(22050 * 2 * channels / (1 + i % 3), channels);
    void* p;
    uint32_t n;
    AudioLockBuffer(b, 0, AudioBufferBytes(b), &p, &n);
    for (uint32_t s = 0; s < n / 2; ++s) static_cast<int16_t*>(p)[s] = static_cast<int16_t>((s * (i + 3)) % 2000 - 1000);
    AudioSetVolume(b, -100 * i);
    AudioPlay(b, true);
    voices.push_back(b);
  }
  std::vector<int16_t> out(22050 * 2);
  for (auto _ : state) {
    AudioMixInto(out.data(), 22050);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("one second of output, 32 looping voices");
  AudioDeviceClose();
  PlatformShutdown();
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

void BM_MusicDecode(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  std::vector<uint8_t> chunk(16384);
  int64_t bytes = 0;
  for (auto _ : state) {
    OggDecoder* d = nullptr;
    if (OggOpen("Music\\Keldravin.ogg", 2, &d) != OggOpenResult::Ok) {
      state.SkipWithError("Music\\Keldravin.ogg is missing: build the game data first");
      // Leaves the loop rather than the function, so the working folder is still restored below.
      break;
    }
    for (int i = 0; i < 200; ++i) {
      const long n = OggRead(d, chunk.data(), static_cast<uint32_t>(chunk.size()));
      if (n <= 0) break;
      bytes += n;
    }
    OggClose(d);
  }
  state.SetBytesProcessed(bytes);
  // Bytes over 88,200 give seconds of sound, which kIsRate divides by the measured time: 200 full
  // reads, 3,276,800 bytes, are about 37 seconds.
  state.counters["x realtime"] =
      benchmark::Counter(static_cast<double>(bytes) / 88200.0, benchmark::Counter::kIsRate);
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_MusicDecode)->Unit(benchmark::kMillisecond);

}  // namespace
