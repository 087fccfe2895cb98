/*
 * Decodes effect files into 16-bit samples, keeps one buffer per global slot and plays slots at a
 * volume taken from a percentage or a distance. CreateSoundSystem has to come first, because
 * decoding and loading do nothing while gDirectSound is false. BeginSoundEffectDecoding may then
 * start a worker that fills gDecoded; LoadAllSoundEffects joins it and turns the results into
 * buffers on the calling thread, or decodes each file itself when there are none. Positional plays
 * turn a point into an index with SoundDistanceIndex and look up gEffectDistanceVolume, which the
 * effects volume setting rebuilds.
 */
#include "engine/sound.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/load_progress.h"
#include "engine/messages.h"
#include "platform/audio_device.h"
#include "platform/ogg_decoder.h"

SoundSlot gSoundSlots[kSoundSlotCount];
bool gDirectSound;
WaveFormat gPrimaryFormat;
int32_t gVolumeTable[101];
int32_t gEffectDistanceVolume[101];
float gListenerPos[2];

// The position in this list is the slot number, so inserting or moving a name shifts the effects
// after it: RedAlert.ogg must stay at 60 to match kSoundRedAlert.
const char* const kSoundEffectFiles[kSoundSlotCount] = {
    nullptr, nullptr,
    "Sound\\MenuMove.ogg", "Sound\\MenuUp.ogg", "Sound\\MenuSelect.ogg", "Sound\\MenuEscape.ogg",
    "Sound\\MachineGun1.ogg", "Sound\\MachineGun2.ogg", "Sound\\MachineGunEnd.ogg", "Sound\\Cannon1.ogg",
    "Sound\\Cannon2.ogg", "Sound\\MinigunStart.ogg", "Sound\\Minigun1.ogg", "Sound\\Minigun2.ogg",
    "Sound\\MinigunEnd.ogg", "Sound\\Artillery1.ogg", "Sound\\Artillery2.ogg", "Sound\\Laser1.ogg",
    "Sound\\Laser2.ogg", "Sound\\Phaser1.ogg", "Sound\\Phaser2.ogg", "Sound\\StunGun1.ogg",
    "Sound\\StunGun2.ogg", "Sound\\Plasma1.ogg", "Sound\\Plasma2.ogg", "Sound\\PlasmaEnd.ogg",
    "Sound\\Flamer.ogg", "Sound\\FlamerEnd.ogg", "Sound\\PlasmaFlamer.ogg", "Sound\\PlasmaFlamerEnd.ogg",
    "Sound\\Tesla.ogg", "Sound\\Quoquaric.ogg", "Sound\\Rocket1.ogg", "Sound\\Rocket2.ogg",
    "Sound\\Missile1.ogg", "Sound\\Mine1.ogg", "Sound\\Thruster1.ogg", "Sound\\Thruster2.ogg",
    "Sound\\Thruster3.ogg", "Sound\\Thruster4.ogg", "Sound\\Radar1.ogg", "Sound\\ScanID.ogg",
    "Sound\\ScanPolice.ogg", "Sound\\ScanTrading.ogg", "Sound\\ScanBQB.ogg", "Sound\\Hoover1.ogg",
    "Sound\\Hoover2.ogg", "Sound\\Hoover3.ogg", "Sound\\Hoover4.ogg", "Sound\\HooverAbsorb.ogg",
    "Sound\\RadioOn.ogg", "Sound\\RadioOff.ogg", "Sound\\Radio1.ogg", "Sound\\Radio2.ogg",
    "Sound\\Radio3.ogg", "Sound\\Radio4.ogg", "Sound\\Radio5.ogg", "Sound\\Radio6.ogg",
    "Sound\\RadioChatter1.ogg", "Sound\\RadioChatter2.ogg", "Sound\\RedAlert.ogg", "Sound\\YellowAlert.ogg",
    "Sound\\Target.ogg", "Sound\\MissileArm.ogg", "Sound\\MissileDisarm.ogg", "Sound\\Message.ogg",
    "Sound\\OverdriveOn.ogg", "Sound\\OverdriveOff.ogg", "Sound\\ExplosionA1.ogg", "Sound\\ExplosionA2.ogg",
    "Sound\\ExplosionB1.ogg", "Sound\\ExplosionB2.ogg", "Sound\\ExplosionC1.ogg", "Sound\\ExplosionC2.ogg",
    "Sound\\ExplosionD1.ogg", "Sound\\ExplosionD2.ogg", "Sound\\Spark.ogg", "Sound\\ShotTermination.ogg",
    "Sound\\Hit.ogg", "Sound\\ExplosionSparks.ogg", "Sound\\Flare.ogg", "Sound\\EMP.ogg",
    "Sound\\Reprogrammer.ogg", "Sound\\SirenPolice.ogg", "Sound\\SirenMilitary.ogg", "Sound\\HyperdriveStart.ogg",
    "Sound\\HyperdriveMiddle.ogg", "Sound\\HyperdriveEnd.ogg", "Sound\\HyperdriveArrive.ogg",
};

namespace {

// An effect longer than this (over six minutes) is a file lying about its length.
constexpr int64_t kMaxEffectBytes = 16 << 20;

void BuildVolumeTable() {
  for (int32_t i = 0; i <= 100; ++i) gVolumeTable[i] = VolumeForPercent(i);
}

// Entries 1..100 are trunc(2000 log10(i / d)); 0 silences the effects.
void BuildDistanceTable(double d) {
  for (int32_t& v : gEffectDistanceVolume) v = kAudioSilentVolume;
  if (d <= 0.0) return;
  // With d at 200, entry 100 is 2000 log10(0.5), stored as -602, and entry 50 is -1204. Entry 0 is
  // left silent because its logarithm is not finite.
  for (int32_t i = 1; i <= 100; ++i) gEffectDistanceVolume[i] = static_cast<int32_t>(2000.0 * std::log10(i / d));
}

// Reaches only the buffers held in gSoundSlots; copies made by DuplicateSoundSlot into other slots
// are not visited.
void SetGlobalSlotVolumes(int32_t volume) {
  for (SoundSlot& s : gSoundSlots)
    if (s.buffer) AudioSetVolume(s.buffer, volume);
}

// Every play starts from the beginning of the buffer. With setVolume false the buffer keeps the
// volume last set on it, which may come from an earlier positional play of the same slot.
void Play(SoundSlot* slot, bool looping, bool setVolume, uint32_t distanceIndex) {
  if (!slot || !slot->buffer) return;
  AudioSetPosition(slot->buffer, 0);
  if (setVolume) AudioSetVolume(slot->buffer, gEffectDistanceVolume[distanceIndex > 100 ? 100 : distanceIndex]);
  AudioPlay(slot->buffer, looping);
}

// Asks the decoding worker to stop; checked between files and between reads of one file, so
// that shut-down never waits for more than one read.
std::atomic<bool> gDecoderStop{false};

// An effect decoded without touching the sound system: what opening it gave, and its samples.
struct DecodedEffect {
  // The worker only records a failure here; CommitEffect shows the message later, on the loading
  // thread.
  enum Outcome { NotOpened, Corrupt, Decoded } outcome = NotOpened;
  std::vector<int16_t> samples;
};

DecodedEffect DecodeEffect(const char* path) {
  DecodedEffect e;
  OggDecoder* dec = nullptr;
  const OggOpenResult r = OggOpen(path, 1, &dec);
  if (r != OggOpenResult::Ok) {
    e.outcome = r == OggOpenResult::NotOpened ? DecodedEffect::NotOpened : DecodedEffect::Corrupt;
    return e;
  }
  // A negative total is treated as corrupt, and the decoder has to be closed on this path too.
  const int64_t bytes = OggTotalBytes(dec, kMaxEffectBytes);
  if (bytes < 0) {
    e.outcome = DecodedEffect::Corrupt;
    OggClose(dec);
    return e;
  }
  e.outcome = DecodedEffect::Decoded;
  // A stream shorter than it claims leaves silence after its decoded part.
  e.samples.assign(static_cast<size_t>(bytes) / 2, 0);
  // Counted in whole samples: a total of 7 bytes gives 3 samples and a length of 6, so the space
  // offered to a read ends with the vector.
  const uint32_t length = static_cast<uint32_t>(e.samples.size() * 2);
  uint32_t filled = 0;
  while (filled < length) {
    const long n = OggRead(dec, reinterpret_cast<uint8_t*>(e.samples.data()) + filled, length - filled);
    // A short stream or a failed read still counts as Decoded, with zeros for the rest. Bytes read
    // as a stop arrives go uncounted, which costs nothing because StopDecoding throws the results
    // away.
    if (n <= 0 || gDecoderStop) break;
    filled += static_cast<uint32_t>(n);
  }
  OggClose(dec);
  return e;
}

// Overwrites the slot's buffer pointer without releasing it, so the slot must not own a buffer on
// entry. After a failure the slot stays null and its plays do nothing.
void CommitEffect(SoundSlot* slot, const char* path, DecodedEffect&& e) {
  slot->buffer = nullptr;
  if (e.outcome == DecodedEffect::NotOpened) ShowFileErrorMessage("Following Sound Effect File Not Opened", path);
  else if (e.outcome == DecodedEffect::Corrupt) ShowFileErrorMessage("Following Sound Effect File Is Corrupt", path);
  else slot->buffer = AudioAdoptSamples(std::move(e.samples), 1);
}

// The worker decoding every effect file at start-up, and its results by slot (empty when no
// decoding was begun).
std::thread gDecoder;
// No lock guards this: the worker writes the elements, and the other functions touch the vector
// only before it starts or after it is joined.
std::vector<DecodedEffect> gDecoded;

// The flag is lowered only after the join, or the worker could miss it; left raised, it would cut
// the next decode short. The swap gives back the memory, which clear() would keep.
void StopDecoding() {
  gDecoderStop = true;
  if (gDecoder.joinable()) gDecoder.join();
  gDecoderStop = false;
  std::vector<DecodedEffect>().swap(gDecoded);
}

}  // namespace

int32_t VolumeForPercent(int32_t percent) {
  // The ends are answered first because log10 has no finite value at 0, and more than 100 percent
  // would give a volume above 0.
  if (percent <= 0) return kAudioSilentVolume;
  if (percent >= 100) return 0;
  // 50 percent gives -602 and 25 percent gives -1204.
  return static_cast<int32_t>(2000.0 * std::log10(percent * 0.01));
}

bool CreateSoundSystem() {
  BuildVolumeTable();
  // Two channels of two bytes make a 4-byte block, so the byte rate is four times the sample rate:
  // 88,200 at 22,050 Hz.
  gPrimaryFormat = WaveFormat{1, 2, kAudioRate, kAudioRate * 4, 4, 16};
  gDirectSound = AudioDeviceOpen();
  return gDirectSound;
}

void ReleaseSoundSystem() {
  // The worker has to be joined before the program ends: destroying a std::thread that is still
  // joinable terminates the process.
  StopDecoding();
  // Closing the output frees every buffer, so no slot may keep pointing at one.
  for (SoundSlot& s : gSoundSlots) s.buffer = nullptr;
  AudioDeviceClose();
  gDirectSound = false;
}

void LoadSoundEffect(SoundSlot* slot, const char* path) {
  slot->buffer = nullptr;
  if (!gDirectSound) return;
  CommitEffect(slot, path, DecodeEffect(path));
}

void BeginSoundEffectDecoding() {
  // Joins an earlier worker first, since assigning to a joinable std::thread would terminate the
  // program.
  StopDecoding();
  if (!gDirectSound) return;
  // Given its full size before the thread starts, so the worker writes into existing elements and
  // nothing is reallocated under it.
  gDecoded.assign(kSoundSlotCount, DecodedEffect{});
  try {
    gDecoder = std::thread([] {
      for (uint32_t i = 0; i < kSoundSlotCount && !gDecoderStop; ++i)
        if (kSoundEffectFiles[i]) gDecoded[i] = DecodeEffect(kSoundEffectFiles[i]);
    });
  } catch (const std::system_error&) {
    std::vector<DecodedEffect>().swap(gDecoded);   // no thread to be had: decode in place
  }
}

void LoadAllSoundEffects() {
  // A second load must not leak the first one's buffers.
  ReleaseAllSoundSlots();
  // Also clears the saved status and cursor, which releasing a slot leaves as they were.
  std::memset(gSoundSlots, 0, sizeof gSoundSlots);
  // Waits without raising the stop flag, so the files are decoded to their end before the results
  // are taken.
  if (gDecoder.joinable()) gDecoder.join();
  const bool decoded = !gDecoded.empty();
  for (uint32_t i = 0; i < kSoundSlotCount; ++i) {
    if (!kSoundEffectFiles[i]) continue;
    if (decoded) CommitEffect(&gSoundSlots[i], kSoundEffectFiles[i], std::move(gDecoded[i]));
    else LoadSoundEffect(&gSoundSlots[i], kSoundEffectFiles[i]);
    // Slots 0 and 1 have no file and are passed over, so a full load reports 87 times.
    ReportLoadProgress();
  }
  // The thread is already joined; this frees the used results, so that a later load without a new
  // worker decodes in place.
  StopDecoding();
}

void ReleaseSoundSlot(SoundSlot* slot) {
  if (!slot) return;
  AudioReleaseBuffer(slot->buffer);
  slot->buffer = nullptr;
}

void ReleaseAllSoundSlots() {
  for (SoundSlot& s : gSoundSlots) ReleaseSoundSlot(&s);
}

void ClearSoundSlots() {
  for (SoundSlot& s : gSoundSlots) s = SoundSlot{};
}

void DuplicateSoundSlot(const SoundSlot* source, SoundSlot* destination) {
  if (!destination) return;
  // The destination's old buffer goes first, so source and destination must be different slots:
  // given the same one, this would leave it empty.
  ReleaseSoundSlot(destination);
  if (source && source->buffer) destination->buffer = AudioDuplicateBuffer(source->buffer);
}

void ApplyEffectsVolume(uint32_t index) {
  // Divisors for BuildDistanceTable: a smaller one is louder. At step 2 the nearest entry is -602,
  // equal to VolumeForPercent(50); at step 4 it is 0.
  static constexpr double kDivisor[5] = {0.0, 400.0, 200.0, 141.42135, 100.0};
  static constexpr int32_t kPercent[5] = {0, 25, 50, 75, 100};
  if (index > 4) index = 4;
  SetGlobalSlotVolumes(VolumeForPercent(kPercent[index]));
  BuildDistanceTable(kDivisor[index]);
}

void ApplyEffectsVolumePercent(int32_t percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  for (uint32_t i = 0; i < 5; ++i) {
    // Listed percentages must go through their step: 75 uses 141.42135, where the formula below
    // would give about 133.3. Zero is caught here as well, which keeps it out of the division.
    if (percent == static_cast<int32_t>(i * 25)) {
      ApplyEffectsVolume(i);
      return;
    }
  }
  SetGlobalSlotVolumes(VolumeForPercent(percent));
  // 30 percent gives a divisor of about 333.3, so the nearest entry is -1045, the same as
  // VolumeForPercent(30).
  BuildDistanceTable(10000.0 / percent);
}

uint32_t SoundDistanceIndex(float x, float y) {
  const double dx = static_cast<double>(gListenerPos[0]) - x;
  const double dy = static_cast<double>(gListenerPos[1]) - y;
  const double d2 = dx * dx + dy * dy;
  if (d2 < 64.0) return 100;
  // Falls with the square of the distance: 16 units give 64 / 256 * 100 = 25, and beyond 80 units
  // the result truncates to 0, the silent entry. The early return also covers a distance of zero.
  return static_cast<uint32_t>(64.0 / d2 * 100.0);
}

void PlaySoundOnce(SoundSlot* slot) { Play(slot, false, false, 0); }
void PlaySoundAt(SoundSlot* slot, float x, float y) { Play(slot, false, true, SoundDistanceIndex(x, y)); }
void PlaySoundLoopAt(SoundSlot* slot, float x, float y) { Play(slot, true, true, SoundDistanceIndex(x, y)); }

void PlaySoundAtScaled(SoundSlot* slot, float x, float y, uint32_t divisor) {
  // Integer division: index 25 with divisor 4 uses entry 6, and an index below the divisor becomes
  // 0, which is silent.
  Play(slot, false, true, SoundDistanceIndex(x, y) / (divisor ? divisor : 1));
}

void PlaySoundLoopAtScaled(SoundSlot* slot, float x, float y, uint32_t divisor) {
  Play(slot, true, true, SoundDistanceIndex(x, y) / (divisor ? divisor : 1));
}

void StopSoundSlot(SoundSlot* slot) {
  if (slot && slot->buffer) AudioStop(slot->buffer);
}

void SetSoundSlotVolume(SoundSlot* slot, int32_t volume) {
  if (slot && slot->buffer) AudioSetVolume(slot->buffer, volume);
}

void PauseSoundSlot(SoundSlot* slot) {
  if (!slot || !slot->buffer) return;
  // The status is read before the stop, as ResumeSoundSlot must know whether the sound was
  // running; the cursor is read after it, once it no longer advances.
  slot->savedStatus = AudioGetStatus(slot->buffer);
  AudioStop(slot->buffer);
  slot->savedCursor = AudioGetPosition(slot->buffer);
}

void ResumeSoundSlot(SoundSlot* slot) {
  if (!slot || !slot->buffer) return;
  // A cursor from a saved game may lie past this buffer's end: the layer clamps it.
  AudioSetPosition(slot->buffer, slot->savedCursor);
  // Looping is tested first, so a status with both bits set resumes as a loop. With neither bit
  // set the cursor is restored but nothing starts.
  if (slot->savedStatus & kAudioStatusLooping) AudioPlay(slot->buffer, true);
  else if (slot->savedStatus & kAudioStatusPlaying) AudioPlay(slot->buffer, false);
  slot->savedStatus = 0;
  slot->savedCursor = 0;
}
