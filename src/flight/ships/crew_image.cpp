/*
 * Reads and writes a crew member of a saved game through one shared field list, so both directions
 * keep the same order.
 */
#include "flight/ships/crew_image.h"

#include "platform/byte_image.h"

namespace {

template <class Io, class Person>
void CrewMemberFields(Io& io, Person& person) {
  io(person.seed);
  io(person.finePoints);
  io(person.state);
  io(person.flags);
  io.Pad(4);   // next
  io.At(kCrewMemberImageSize);
}

}  // namespace

bool WriteCrewMemberImage(ByteWriter& w, const CrewMember& person) {
  ImageOut io{w};
  CrewMemberFields(io, person);
  return io.Ok();
}

bool ReadCrewMemberImage(ByteReader& r, CrewMember* person) {
  ByteReader image = r.Sub(kCrewMemberImageSize);
  // Filled first, so a short image leaves the caller's person untouched.
  CrewMember read{};
  ImageIn io{image};
  CrewMemberFields(io, read);
  if (!io.Ok()) return false;
  read.next = nullptr;
  *person = read;
  return true;
}
