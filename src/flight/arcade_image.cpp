/*
 * Writes and reads the arcade wave state through one shared field list, so both directions keep
 * the same order; the hull pointer travels as its catalogue id.
 */
#include "flight/arcade_image.h"

#include "catalogues/hull_defs.h"
#include "platform/byte_image.h"

namespace {

template <class Io, class Wave>
void ArcadeWaveFields(Io& io, Wave& w, uint32_t& hullId) {
  io(w.wave);
  io(w.waveSize);
  io(w.spawned);
  io(w.spawnDelay);
  io(w.countdown);
  io(w.maxSize);
  io(hullId);
  io.At(kArcadeWaveImageSize);
}

}  // namespace

bool WriteArcadeWaveImage(ByteWriter& w, const ArcadeWaveState& wave) {
  uint32_t hullId = wave.hull ? wave.hull->id : 0;
  ImageOut io{w};
  ArcadeWaveFields(io, wave, hullId);
  return io.Ok();
}

bool ReadArcadeWaveImage(ByteReader& r, ArcadeWaveState* wave) {
  ByteReader in = r.Sub(kArcadeWaveImageSize);
  ArcadeWaveState read{};
  uint32_t hullId = 0;
  ImageIn io{in};
  ArcadeWaveFields(io, read, hullId);
  bool ok = io.Ok() && read.wave >= -1 && read.waveSize <= kArcadeMaxWaveSize && read.spawned <= read.waveSize &&
            read.maxSize >= 0;
  // Id 0 stays a null hull; any other id must be found in the catalogue, or the whole image is
  // refused.
  if (ok && hullId != 0) {
    read.hull = FindHullById(hullId);
    ok = read.hull != nullptr;
  }
  if (!ok) return false;
  *wave = read;
  return true;
}
