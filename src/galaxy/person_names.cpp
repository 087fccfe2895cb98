/*
 * Builds the texts that describe people and ships: names, file names, crew titles, specialities
 * and callsigns. A text is not stored but drawn again from the seed of its person or record
 * through gGenState, so the same seed and text bank give the same result. IndexNameLists has to
 * run first, since lists with a count of 0 yield empty names. TextOut bounds the writing, and the
 * functions return the length written. The person functions leave gGenState changed, while
 * MakeTrafficCallsign puts it back.
 */
#include "galaxy/person_names.h"

#include <cstdio>
#include <cstring>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"

// A start is the line of the section's header, so name k of a list stands at start + 1 + k.
uint32_t gFirstNameStart[kCultureCount], gFirstNameCount[kCultureCount];
uint32_t gSurnameStart[kCultureCount], gSurnameCount[kCultureCount];
uint32_t gNicknameStart, gNicknameCount;
uint32_t gShipNameStart, gShipNameCount;

namespace {

// A bounded writer over a caller's 256-byte buffer: it stops at 255 characters and keeps the
// text terminated after every piece.
struct TextOut {
  char* out;
  // Characters written so far, without the terminator.
  uint32_t length = 0;
  explicit TextOut(char* o) : out(o) { out[0] = 0; }
  // Goes on after a text already written there.
  TextOut(char* o, uint32_t written) : out(o), length(written < kPersonTextSize ? written : kPersonTextSize - 1) {
    out[length] = 0;
  }
  void Char(char c) {
    if (length + 1 >= kPersonTextSize) return;
    out[length++] = c;
    out[length] = 0;
  }
  void Add(const char* s) {
    if (!s) return;
    while (*s && length + 1 < kPersonTextSize) out[length++] = *s++;
    out[length] = 0;
  }
};

// Line of a section, or null when the bank lacks it. A key on line 0 counts as present.
uint32_t FindSection(const char* key, bool* found) {
  const uint32_t at = FindTextSection(&gTextBank, key, 0);
  *found = at != 0 || std::strstr(TextLine(&gTextBank, 0), key) != nullptr;
  return at;
}

void IndexList(const char* key, uint32_t* start, uint32_t* count) {
  bool found = false;
  *start = FindSection(key, &found);
  *count = 0;
  if (!found) return;
  // The list runs to its own "[END]": another section's header before it means the list has
  // none, and counts nothing rather than the other list's lines.
  for (uint32_t line = *start + 1; line < gTextBank.lineCount; ++line) {
    const char* text = TextLine(&gTextBank, line);
    if (std::strstr(text, "[END]")) {
      *count = line - *start - 1;
      return;
    }
    if (text[0] == '[' && std::strchr(text, ']')) return;
  }
}

// Name k of a list: nothing from an empty list, though the draw is still taken, so that the
// draws after it stay the same.
const char* DrawName(uint32_t start, uint32_t count) {
  const uint32_t k = RandomBelow(&gGenState, count);
  return count ? TextLine(&gTextBank, start + 1 + k) : "";
}

struct DrawnName {
  const char* first;
  const char* surname;
};

// The order of draws is part of the result: adding, dropping or moving one would rename the people
// made from existing seeds.
DrawnName DrawPersonName() {
  uint32_t culture = RandomBelow(&gGenState, kCultureCount);
  DrawnName name{};
  name.first = DrawName(gFirstNameStart[culture], gFirstNameCount[culture]);
  // In 25 of 100 cases the surname's culture is drawn anew, which may land on the same culture
  // again.
  if (RandomBelow(&gGenState, 100) < 25) culture = RandomBelow(&gGenState, kCultureCount);
  name.surname = DrawName(gSurnameStart[culture], gSurnameCount[culture]);
  return name;
}

bool IsPlayer(const CrewMember* person) { return (person->flags & kCrewIsPlayer) != 0; }

bool SafeFileChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Copies text as a file name: blanks become '-', anything else unsafe becomes '_'.
void AddFileText(TextOut& t, const char* s) {
  // The limit applies to the whole text in t, so first name, separator and surname share it across
  // calls.
  for (; s && *s && t.length < kPersonFileNameMax; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    t.Char(c == ' ' ? '-' : SafeFileChar(c) ? static_cast<char>(c) : '_');
  }
}

const char* const kSpecialitySections[3] = {"[CREW SPECIALITY SECURITY]", "[CREW SPECIALITY MAINTENANCE]",
                                            "[CREW SPECIALITY MEDICAL]"};

bool IsGunner(const ShipRecord* ship, const CrewMember* person) {
  // Looks only at as many gunner posts as the ship has turrets.
  const uint32_t posts = TurretCount(ship);
  for (uint32_t i = 0; i < posts; ++i)
    if (ship->gunners[i] == person) return true;
  return false;
}

}  // namespace

void IndexNameLists() {
  char key[32];
  for (uint32_t i = 0; i < kCultureCount; ++i) {
    std::snprintf(key, sizeof key, "[FIRSTNAME%u]", i + 1);
    IndexList(key, &gFirstNameStart[i], &gFirstNameCount[i]);
    std::snprintf(key, sizeof key, "[LASTNAME%u]", i + 1);
    IndexList(key, &gSurnameStart[i], &gSurnameCount[i]);
  }
  IndexList("[NICKNAMES]", &gNicknameStart, &gNicknameCount);
  IndexList("[SHIPNAMES]", &gShipNameStart, &gShipNameCount);
}

uint32_t MakePersonName(const CrewMember* person, char* out) {
  // Made before the null check, so a null person still leaves an empty string in out.
  TextOut t(out);
  if (!person) return 0;
  // Restarting from the person's seed makes the name independent of whatever was drawn before.
  gGenState = person->seed;
  if (IsPlayer(person)) {
    t.Add(gPlayerState.pilotName);
    return t.length;
  }
  const DrawnName name = DrawPersonName();
  t.Add(name.first);
  if (*name.first && *name.surname) t.Char(' ');
  t.Add(name.surname);
  return t.length;
}

uint32_t MakePersonNameWithNickname(const CrewMember* person, char* out) {
  TextOut t(out);
  if (!person) return 0;
  gGenState = person->seed;
  if (IsPlayer(person)) {
    t.Add(gPlayerState.pilotName);
    return t.length;
  }
  // The first draws are those of MakePersonName, so both functions give a person the same first
  // name and surname; the nickname is drawn after them.
  const DrawnName name = DrawPersonName();
  t.Add(name.first);
  if (*name.first) t.Char(' ');
  if (RandomBelow(&gGenState, 100) < 50) {
    const char* nickname = DrawName(gNicknameStart, gNicknameCount);
    if (*nickname) {
      t.Char('\'');
      t.Add(nickname);
      t.Add("' ");
    }
  }
  // With an empty surname the text would end in the blank put after the first name or nickname, so
  // trailing blanks are cut afterwards.
  t.Add(name.surname);
  while (t.length > 0 && out[t.length - 1] == ' ') out[--t.length] = 0;
  return t.length;
}

uint32_t MakePersonFileName(const CrewMember* person, char* out) {
  TextOut t(out);
  if (!person) return 0;
  gGenState = person->seed;
  if (IsPlayer(person)) {
    // A pilot called "J. Doe" becomes "J_-Doe": the dot turns into '_' and the blank into '-'.
    AddFileText(t, gPlayerState.pilotName);
    return t.length;
  }
  const DrawnName name = DrawPersonName();
  AddFileText(t, name.first);
  if (*name.first && *name.surname) AddFileText(t, " ");
  AddFileText(t, name.surname);
  return t.length;
}

// Appends the first line of the injured section to a wounded person's name. The name has to be
// written first, because the second TextOut goes on from its length.
uint32_t MakeCrewMemberName(const CrewMember* person, char* out) {
  const uint32_t length = MakePersonName(person, out);
  if (!person || !(person->flags & kCrewWounded)) return length;
  TextOut t(out, length);
  bool found = false;
  const uint32_t at = FindSection("[CREW INJURED]", &found);
  if (found) {
    t.Char(' ');
    t.Add(TextLine(&gTextBank, at + 1));
  }
  return t.length;
}

uint32_t CrewSpeciality(const CrewMember* person) {
  // A null person is treated as seed 0. The call works on gGenState, so callers must not count on
  // its value afterwards.
  return PersonTraitsOf(person ? person->seed : 0, &gGenState).speciality;
}

// Picks a line of the position section, counted from its header. Captain comes before gunner, and
// both before the person's state, so a captain who also holds a turret is titled captain.
uint32_t MakeCrewPositionTitle(const CrewMember* person, char* out, const ShipRecord* ship) {
  TextOut t(out);
  if (!person || !ship) return 0;
  bool found = false;
  const uint32_t at = FindSection("[CREW POSITION]", &found);
  if (!found) return 0;
  uint32_t onBoardCrew = 0;
  for (const CrewMember* c = ship->crew; c; c = c->next)
    if (c->state == kCrewOnDuty || c->state == kCrewOffDuty) ++onBoardCrew;

  uint32_t line = 0;
  if (ship->captain == person) {
    line = onBoardCrew == 1 ? 1 : 2;
  } else if (IsGunner(ship, person)) {
    line = 3;
  } else {
    switch (person->state) {
      case kCrewOffDuty: line = 6; break;
      case kCrewPassenger: line = 4; break;
      case kCrewPrisoner: line = 5; break;
      case kCrewOnDuty: {
        const uint32_t k = CrewSpeciality(person);
        line = 7 + k;
        // The first on-duty member of a speciality without a post heads it.
        for (const CrewMember* c = ship->crew; c; c = c->next) {
          // Captain and gunners have titles of their own and are passed over, so they never take
          // the place of a speciality's head.
          if (c->state != kCrewOnDuty || c == ship->captain || IsGunner(ship, c)) continue;
          if (CrewSpeciality(c) != k) continue;
          if (c == person) line = 10 + k;
          break;
        }
        break;
      }
      default: return 0;
    }
  }
  t.Add(TextLine(&gTextBank, at + line));
  return t.length;
}

uint32_t MakeCrewSpecialityText(const CrewMember* person, char* out) {
  TextOut t(out);
  if (!person) return 0;
  const uint32_t k = CrewSpeciality(person);
  bool found = false;
  const uint32_t at = FindSection(kSpecialitySections[k], &found);
  if (found) {
    // Drawn from where CrewSpeciality left the generator, one of the 20 lines after the header.
    t.Add(TextLine(&gTextBank, at + 1 + RandomBelow(&gGenState, 20)));
    t.Char(' ');
  }
  // Seeded again so that the grade does not depend on the draws above, nor on whether the
  // speciality section was found.
  gGenState = person->seed;
  const uint32_t grade = FindSection("[CREW GRADE]", &found);
  if (found) t.Add(TextLine(&gTextBank, grade + 1 + RandomBelow(&gGenState, 5)));
  return t.length;
}

uint32_t MakeTrafficCallsign(const TrafficRecord* rec, char* out) {
  TextOut t(out);
  if (!rec) return 0;
  // Kept and restored at the end, so a callsign can be made in the middle of other generation
  // without shifting its draws.
  const uint32_t saved = gGenState;
  gGenState = rec->seed;
  const uint32_t n = RandomBelow(&gGenState, 26 * 26 * 26);
  // n is read as three base-26 digits: 677 is 1, 0, 1 and gives "BAB".
  t.Char(static_cast<char>('A' + (n / 676) % 26));
  t.Char(static_cast<char>('A' + (n / 26) % 26));
  t.Char(static_cast<char>('A' + n % 26));
  t.Char('-');
  // Two digits with a leading zero, so 7 is written "07".
  const uint32_t m = RandomBelow(&gGenState, 100);
  t.Char(static_cast<char>('0' + m / 10));
  t.Char(static_cast<char>('0' + m % 10));
  const char* shipName = DrawName(gShipNameStart, gShipNameCount);
  if (*shipName) {
    t.Char(' ');
    t.Add(shipName);
  }
  gGenState = saved;
  return t.length;
}
