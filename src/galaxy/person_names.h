// Names nobody stores: a person's name, title and speciality, and a traffic ship's callsign,
// drawn from the seed on gGenState over the name lists of the text bank, so the same seed gives
// the same text in every call and names follow the language file.
#pragma once
#include <cstddef>
#include <cstdint>

struct CrewMember;
struct ShipRecord;
struct TrafficRecord;

constexpr uint32_t kCultureCount = 8;
// Every text made here fits a buffer of this size: at most 255 characters and the NUL.
constexpr size_t kPersonTextSize = 256;
// The longest file name MakePersonFileName gives.
constexpr size_t kPersonFileNameMax = 64;

// Header line and length of each name list ("[FIRSTNAMEx]", "[LASTNAMEx]" for the cultures
// x = 1..8, "[NICKNAMES]", "[SHIPNAMES]"); name k is line start + 1 + k. A list without its
// header or its closing "[END]" counts 0, and a draw from it gives no text.
extern uint32_t gFirstNameStart[kCultureCount], gFirstNameCount[kCultureCount];
extern uint32_t gSurnameStart[kCultureCount], gSurnameCount[kCultureCount];
extern uint32_t gNicknameStart, gNicknameCount;
extern uint32_t gShipNameStart, gShipNameCount;

// Finds the lists in gTextBank: at start-up after the bank is read, and after a change of
// language.
void IndexNameLists();

// Each writes a terminated text into out (kPersonTextSize bytes) and returns its length. The
// person's seed is loaded into gGenState and left where the draws end; the player (flags bit 1)
// is the pilot name.
// First name, a blank, surname (a quarter of people take a surname of another culture).
uint32_t MakePersonName(const CrewMember* person, char* out);
// The same name, and for half the people a nickname in apostrophes after the first name.
uint32_t MakePersonNameWithNickname(const CrewMember* person, char* out);
// The name as a file name: '-' between the names, only letters, digits, '-' and '_', at most
// kPersonFileNameMax characters.
uint32_t MakePersonFileName(const CrewMember* person, char* out);
// The name, and the injured word for a wounded person.
uint32_t MakeCrewMemberName(const CrewMember* person, char* out);
// The person's title aboard the ship ("[CREW POSITION]"); empty without a ship.
uint32_t MakeCrewPositionTitle(const CrewMember* person, char* out, const ShipRecord* ship);
// A speciality description and a grade word.
uint32_t MakeCrewSpecialityText(const CrewMember* person, char* out);
// The speciality 0 security, 1 maintenance, 2 medical: one draw from the seed on gGenState.
uint32_t CrewSpeciality(const CrewMember* person);
// Three capital letters, '-', two digits, a blank and a ship name, from the record's seed;
// gGenState is left as it was.
uint32_t MakeTrafficCallsign(const TrafficRecord* rec, char* out);
