/*
 * Carries one mission between its in-memory record and its fixed-size image in a saved game.
 * MissionFields lists the layout once for both directions, so writer and reader cannot drift
 * apart, and pointers pass through MissionImageRefs as plain numbers. Reading fills a local record
 * and copies it to the caller's after the checks pass.
 */
#include "galaxy/mission_image.h"

#include <cstring>

#include "catalogues/item_defs.h"
#include "galaxy/traffic_image.h"
#include "platform/byte_image.h"

namespace {

// The pointers of a mission as the image holds them.
struct MissionImageRefs {
  uint32_t subject;              // a delivery's item id, else the person seed
  uint32_t target, destination;  // traffic reference codes
};

template <class Io, class Mission, class Refs>
void MissionFields(Io& io, Mission& m, Refs& refs) {
  io(m.kind);
  io(refs.subject);
  io(m.seed);
  io(m.targetKilled);
  io(refs.target);
  io(refs.destination);
  // Six 4-byte fields end at 24, where the text starts; its 256 bytes end at 280, and target seed,
  // reward and next end at 292.
  io.At(kMissionImageText);
  io.Text(m.text);
  io.At(kMissionImageTargetSeed);
  io(m.targetSeed);
  io(m.reward);
  io.Pad(4);   // next
  io.At(kMissionImageSize);
}

}  // namespace

bool WriteMissionImage(ByteWriter& w, const MissionRecord& m) {
  const MissionImageRefs refs{m.kind == kMissionDeliver ? (m.cargo ? m.cargo->id : 0) : m.subject,
                              TrafficReferenceCode(m.target), TrafficReferenceCode(m.destination)};
  ImageOut io{w};
  MissionFields(io, m, refs);
  return io.Ok();
}

bool ReadMissionImage(ByteReader& r, MissionRecord* mission) {
  // Zeroed before the first check, so an early return leaves no old fields behind.
  std::memset(mission, 0, sizeof *mission);
  ByteReader in = r.Sub(kMissionImageSize);
  if (!in.Ok()) return false;
  MissionRecord m{};
  MissionImageRefs refs{};
  ImageIn io{in};
  MissionFields(io, m, refs);
  bool ok = io.Ok() && m.kind >= kMissionDeliver && m.kind <= kMissionKillCrew &&
            DecodeTrafficReference(refs.target, false, &m.target) &&
            DecodeTrafficReference(refs.destination, false, &m.destination);
  m.subject = refs.subject;
  if (ok && m.kind == kMissionDeliver) {
    m.cargo = FindItemById(refs.subject);
    ok = m.cargo != nullptr;
  }
  if (!ok) return false;
  m.next = nullptr;
  *mission = m;
  return true;
}
