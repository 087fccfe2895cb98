// Names, titles, specialities and callsigns drawn from seeds over the text bank's lists.
#include "galaxy/person_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/test_support.h"
#include "support/test_world.h"

namespace {

// Swaps the global text bank for the given bytes. The clear comes first so that no shipped text
// remains, and the indexing last because the list starts and counts describe the bank just loaded.
// A failed load returns from this helper before indexing, while the calling test carries on.
void LoadBank(const std::string& bytes) {
  ClearTextBank(&gTextBank);
  ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  IndexNameLists();
}

// Collects the lines strictly between a header and the first "[END]" searched for from that header
// on. A set drops repeats, so comparing its size with a list's count also requires the list to
// hold no line twice.
std::set<std::string> ListLines(const char* key) {
  std::set<std::string> lines;
  const uint32_t at = FindTextSection(&gTextBank, key, 0);
  const uint32_t end = FindTextSection(&gTextBank, "[END]", at);
  for (uint32_t l = at + 1; l < end; ++l) lines.insert(TextLine(&gTextBank, l));
  return lines;
}

// The section is found at its header line, so k = 1 is the first line of its content and k = 0
// would be the header itself.
std::string SectionLine(const char* key, uint32_t k) {
  return TextLine(&gTextBank, FindTextSection(&gTextBank, key, 0) + k);
}

// Loads the shipped world, then pools the first names and surnames of all eight numbered lists, so
// that a test can recognise a name without knowing which list it was drawn from.
class PersonNames : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // A fatal failure in the base set-up only returns from that function; without this check the
    // lists would be read from a bank that may not be loaded.
    if (HasFatalFailure()) return;
    for (uint32_t c = 1; c <= 8; ++c) {
      for (const std::string& n : ListLines(("[FIRSTNAME" + std::to_string(c) + "]").c_str())) firstNames.insert(n);
      for (const std::string& n : ListLines(("[LASTNAME" + std::to_string(c) + "]").c_str())) surnames.insert(n);
    }
  }
  // Runs one text maker and checks that the length it returns is the length of the string it
  // wrote. The buffer is filled with 'x' first, so a missing terminator cannot be hidden by a zero
  // that happened to be there.
  static std::string Text(uint32_t (*make)(const CrewMember*, char*), const CrewMember& p) {
    char out[kPersonTextSize];
    std::memset(out, 'x', sizeof out);
    const uint32_t n = make(&p, out);
    EXPECT_EQ(n, std::strlen(out));
    return out;
  }
  std::set<std::string> firstNames, surnames;
};

TEST_F(PersonNames, TheListsOfTheShippedTextsAreIndexed) {
  for (uint32_t c = 0; c < kCultureCount; ++c) {
    EXPECT_GT(gFirstNameCount[c], 0u) << c;
    EXPECT_GT(gSurnameCount[c], 0u) << c;
  }
  EXPECT_EQ(gShipNameCount, ListLines("[SHIPNAMES]").size());
  EXPECT_EQ(gNicknameCount, ListLines("[NICKNAMES]").size());
  // The start index is that of the header line, so the names themselves begin one line later.
  EXPECT_STREQ(TextLine(&gTextBank, gShipNameStart), "[SHIPNAMES]");
}

TEST_F(PersonNames, TheSameSeedGivesTheSameTextsWhateverTheGeneratorHeld) {
  ShipRecord ship{};
  HullDef hull{};
  hull.turretCount = 2;
  ship.hull = &hull;
  uint32_t nicknamed = 0;
  for (uint32_t seed = 1; seed < 200; ++seed) {
    // The multiplier spreads small seeds over the 32-bit range, wrapping on overflow: seed 1 gives
    // 2654435761, seed 2 gives 1013904226.
    const CrewMember p{seed * 2654435761u, 0, kCrewOnDuty, 0, nullptr};
    // The cast only fits the field's type. The person is a const object, so the title maker must
    // do no more than read the crew list.
    ship.crew = const_cast<CrewMember*>(&p);
    std::string first[5];
    for (int round = 0; round < 2; ++round) {
      // The two rounds start from different generator states. Equal texts therefore show that each
      // maker draws from the person's seed and not from whatever state it finds.
      gGenState = round ? 0xDEADBEEFu : 17u;
      const std::string texts[5] = {Text(MakePersonName, p), Text(MakePersonNameWithNickname, p),
                                    Text(MakePersonFileName, p), Text(MakeCrewSpecialityText, p),
                                    [&] {
                                      char out[kPersonTextSize];
                                      MakeCrewPositionTitle(&p, out, &ship);
                                      return std::string(out);
                                    }()};
      for (int k = 0; k < 5; ++k) {
        if (round == 0) {
          first[k] = texts[k];
        } else {
          EXPECT_EQ(texts[k], first[k]) << seed << " text " << k;
        }
      }
    }
    // First name, a blank, a surname, each a line of the lists.
    const std::string& name = first[0];
    // Listed names may hold blanks themselves, so every blank is tried as the border. "Jo Ann
    // Smith" is tried as "Jo" and "Ann Smith", then as "Jo Ann" and "Smith"; one split with both
    // halves listed is enough.
    bool split = false;
    for (size_t at = name.find(' '); at != std::string::npos; at = name.find(' ', at + 1))
      split |= firstNames.count(name.substr(0, at)) && surnames.count(name.substr(at + 1));
    EXPECT_TRUE(split) << name;
    // The nickname form keeps both names, with a quoted nickname between them half the time.
    const std::string& nick = first[1];
    if (nick != name) {
      ++nicknamed;
      EXPECT_NE(nick.find(" '"), std::string::npos) << nick;
      // Compares what follows the closing quote with an equally long tail of the plain name. In
      // "Jo 'Ace' Smith", 14 characters, the last "' " is at 7, leaving 5 characters from 9 on;
      // the last 5 of "Jo Smith" must be the same "Smith".
      EXPECT_EQ(nick.substr(nick.rfind("' ") + 2), name.substr(name.size() - (nick.size() - nick.rfind("' ") - 2)));
    }
  }
  // Of 199 persons about 100 should get a nickname. The bounds are wide, and since the seeds are
  // fixed the count is the same on each run.
  EXPECT_GT(nicknamed, 60u);
  EXPECT_LT(nicknamed, 140u);
}

TEST_F(PersonNames, ThePlayerIsThePilotNameAndTheWoundedAreMarked) {
  std::strcpy(gPlayerState.pilotName, "Vera Quill");
  CrewMember player{77, 0, kCrewOnDuty, kCrewIsPlayer, nullptr};
  EXPECT_EQ(Text(MakePersonName, player), "Vera Quill");
  EXPECT_EQ(Text(MakePersonNameWithNickname, player), "Vera Quill");
  // The flag is added to the player's own, so the pilot name must still be used, with the mark
  // after it. The second person has the same seed but neither flag, and gets the drawn name
  // without a mark.
  player.flags |= kCrewWounded;
  EXPECT_EQ(Text(MakeCrewMemberName, player), "Vera Quill " + SectionLine("[CREW INJURED]", 1));
  CrewMember sound{77, 0, kCrewOnDuty, 0, nullptr};
  EXPECT_EQ(Text(MakeCrewMemberName, sound), Text(MakePersonName, sound));
}

TEST_F(PersonNames, FileNamesHoldOnlySafeCharactersWithinTheirBound) {
  // Each character is replaced one for one: a space becomes a dash; letters, digits, dashes and
  // underscores stay; the rest become underscores. The six characters of "../../" thus become six
  // underscores, leaving no path to follow, and each byte above 127 counts as one character.
  const struct {
    const char* pilot;
    const char* expected;
  } cases[] = {
      {"Jo Ann Smith", "Jo-Ann-Smith"},
      {"../../etc/passwd", "______etc_passwd"},
      {"back\\slash:colon", "back_slash_colon"},
      {"tab\there\x01\x7f", "tab_here__"},
      {"Ren\xe9\xe9", "Ren__"},
      {"under_score-dash", "under_score-dash"},
  };
  CrewMember player{1, 0, kCrewOnDuty, kCrewIsPlayer, nullptr};
  for (const auto& c : cases) {
    std::strcpy(gPlayerState.pilotName, c.pilot);
    EXPECT_EQ(Text(MakePersonFileName, player), c.expected) << c.pilot;
  }
  // The longest name used here, 255 characters and a terminator, must be cut to exactly the file
  // name bound.
  std::memset(gPlayerState.pilotName, 'a', 255);
  gPlayerState.pilotName[255] = 0;
  EXPECT_EQ(Text(MakePersonFileName, player).size(), kPersonFileNameMax);
  const auto safe = [](const std::string& name) {
    // The parameter is unsigned char because isalnum is undefined for negative values, which a
    // plain char above 127 can have.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '_' || c == '-';
    });
  };
  for (uint32_t seed = 1; seed < 300; ++seed) {
    const CrewMember p{seed * 40503u, 0, kCrewOnDuty, 0, nullptr};
    const std::string name = Text(MakePersonFileName, p);
    EXPECT_TRUE(safe(name)) << name;
    EXPECT_EQ(name.find(".."), std::string::npos);
  }
}

TEST_F(PersonNames, CallsignsAreThreeLettersTwoDigitsAndAShipName) {
  const std::set<std::string> ships = ListLines("[SHIPNAMES]");
  bool leadingZero = false;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    TrafficRecord rec{};
    rec.seed = seed * 7777u + 3;
    // A known state, so the check after the call can tell that drawing a callsign put the
    // generator back.
    gGenState = 4242;
    char out[kPersonTextSize];
    const uint32_t n = MakeTrafficCallsign(&rec, out);
    EXPECT_EQ(gGenState, 4242u) << "the generator is left as it was";
    EXPECT_EQ(n, std::strlen(out));
    // Three capitals, a dash, two digits, a space, then a ship name.
    const std::string s = out;
    const auto upper = [&](size_t i) { return s[i] >= 'A' && s[i] <= 'Z'; };
    const auto digit = [&](size_t i) { return s[i] >= '0' && s[i] <= '9'; };
    // The length is tested first, so the fixed positions are read only when they exist. In a
    // callsign such as "ABC-07 Lone Star" the ship name starts at 7.
    ASSERT_TRUE(s.size() > 7 && upper(0) && upper(1) && upper(2) && s[3] == '-' && digit(4) &&
                digit(5) && s[6] == ' ')
        << out;
    EXPECT_TRUE(ships.count(s.substr(7))) << out;
    leadingZero |= s[4] == '0';
    char again[kPersonTextSize];
    MakeTrafficCallsign(&rec, again);
    EXPECT_STREQ(out, again);
  }
  EXPECT_TRUE(leadingZero) << "numbers below 10 keep two digits";
}

TEST_F(PersonNames, PositionTitlesFollowPostsStatesAndSpecialities) {
  HullDef hull{};
  hull.turretCount = 1;
  ShipRecord ship{};
  ship.hull = &hull;
  // Persons on duty without a post, two of the same speciality.
  std::vector<CrewMember> pool;
  // Takes seeds in turn until two persons share speciality 1. They are copied into the vector,
  // whose growth can move them, so pointers to them are taken only once it is full.
  for (uint32_t seed = 1; pool.size() < 2; ++seed) {
    CrewMember c{seed, 0, kCrewOnDuty, 0, nullptr};
    if (CrewSpeciality(&c) == 1) pool.push_back(c);
  }
  CrewMember captain{500, 0, kCrewOnDuty, 0, nullptr}, gunner{501, 0, kCrewOnDuty, 0, nullptr};
  CrewMember offDuty{502, 0, kCrewOffDuty, 0, nullptr}, passenger{503, 0, kCrewPassenger, 0, nullptr};
  CrewMember prisoner{504, 0, kCrewPrisoner, 0, nullptr};
  CrewMember* order[] = {&captain, &gunner, &pool[0], &pool[1], &offDuty, &passenger, &prisoner};
  // Links the crew in array order; the last one's next stays null and ends the list.
  for (size_t i = 0; i + 1 < std::size(order); ++i) order[i]->next = order[i + 1];
  auto title = [&](const CrewMember* p) {
    char out[kPersonTextSize];
    MakeCrewPositionTitle(p, out, &ship);
    return std::string(out);
  };
  auto line = [](uint32_t k) { return SectionLine("[CREW POSITION]", k); };

  ship.crew = &captain;
  // Cuts the list after the captain for the "alone" case. The gunner still links to the others, so
  // setting this one pointer again brings the whole crew back.
  captain.next = nullptr;
  ship.captain = &captain;
  EXPECT_EQ(title(&captain), line(1)) << "alone aboard";
  captain.next = &gunner;
  ship.gunners[0] = &gunner;
  EXPECT_EQ(title(&captain), line(2));
  EXPECT_EQ(title(&gunner), line(3));
  EXPECT_EQ(title(&pool[0]), line(11)) << "the first of a speciality heads it";
  EXPECT_EQ(title(&pool[1]), line(8));
  EXPECT_EQ(title(&offDuty), line(6));
  EXPECT_EQ(title(&passenger), line(4));
  EXPECT_EQ(title(&prisoner), line(5));
  char out[kPersonTextSize];
  EXPECT_EQ(MakeCrewPositionTitle(&captain, out, nullptr), 0u);
  EXPECT_STREQ(out, "");
}

TEST_F(PersonNames, SpecialityTextIsASpecialityLineAndAGradeWord) {
  const char* sections[] = {"[CREW SPECIALITY SECURITY]", "[CREW SPECIALITY MAINTENANCE]", "[CREW SPECIALITY MEDICAL]"};
  std::set<std::string> grades;
  for (uint32_t k = 1; k <= 5; ++k) grades.insert(SectionLine("[CREW GRADE]", k));
  for (uint32_t seed = 1; seed < 100; ++seed) {
    const CrewMember p{seed * 977u, 0, kCrewOnDuty, 0, nullptr};
    const std::string text = Text(MakeCrewSpecialityText, p);
    const std::set<std::string> lines = [&] {
      std::set<std::string> l;
      for (uint32_t k = 1; k <= 20; ++k) l.insert(SectionLine(sections[CrewSpeciality(&p)], k));
      return l;
    }();
    bool matched = false;
    // The grade is the last word, so each one that ends the text is stripped together with the
    // blank before it, and the rest must be a line of the person's speciality. All grades are
    // tried, in case one is the ending of another.
    for (const std::string& g : grades)
      if (text.size() > g.size() && text.compare(text.size() - g.size(), g.size(), g) == 0)
        matched |= lines.count(text.substr(0, text.size() - g.size() - 1)) > 0;
    EXPECT_TRUE(matched) << text;
  }
}

TEST_F(PersonNames, ListsWithoutHeaderOrEndCountNothingAndDrawNothing) {
  // The first list meets another header before an [END], so it counts 0. The surname list is
  // closed after "Stone" and counts 1, at index 1 because the headers number from 1. The ship
  // names run to the end of the bank unclosed and count 0.
  LoadBank("[FIRSTNAME1]\nAnna\nBeth\n[LASTNAME2]\nStone\n[END]\n[SHIPNAMES]\nLone Star\n");
  EXPECT_EQ(gFirstNameCount[0], 0u) << "not ended by the [END] of the next list";
  EXPECT_EQ(gSurnameCount[1], 1u);
  EXPECT_EQ(gShipNameCount, 0u) << "no [END] after it";
  EXPECT_EQ(gFirstNameCount[3], 0u) << "no header";
  EXPECT_EQ(gNicknameCount, 0u);
  for (uint32_t seed = 0; seed < 50; ++seed) {
    const CrewMember p{seed, 0, kCrewOnDuty, 0, nullptr};
    for (auto make : {MakePersonName, MakePersonNameWithNickname, MakePersonFileName, MakeCrewMemberName,
                      MakeCrewSpecialityText}) {
      const std::string text = Text(make, p);
      EXPECT_EQ(text.find("  "), std::string::npos) << text;
    }
    TrafficRecord rec{};
    rec.seed = seed;
    char out[kPersonTextSize];
    MakeTrafficCallsign(&rec, out);
    // Only the "ABC-07" part is left: without a ship name the blank before it is dropped too.
    EXPECT_EQ(std::strlen(out), 6u) << out;
  }
  LoadBank("");
  const CrewMember p{5, 0, kCrewOnDuty, kCrewWounded, nullptr};
  EXPECT_EQ(Text(MakeCrewMemberName, p), "");
}

TEST_F(PersonNames, LongLinesAreCutAt255Characters) {
  const std::string longLine(400, 'n');
  std::string bank;
  for (uint32_t c = 1; c <= 8; ++c) {
    bank += "[FIRSTNAME" + std::to_string(c) + "]\n" + longLine + "\n[END]\n";
    bank += "[LASTNAME" + std::to_string(c) + "]\n" + longLine + "\n[END]\n";
  }
  // One 400-character line is longer than the whole buffer, so each text must stop at 255
  // characters and a terminator. In a callsign the first 7 characters leave room for 248 of the
  // ship name.
  bank += "[NICKNAMES]\n" + longLine + "\n[END]\n[SHIPNAMES]\n" + longLine + "\n[END]\n[CREW INJURED]\n" + longLine + "\n";
  LoadBank(bank);
  for (uint32_t seed = 0; seed < 20; ++seed) {
    const CrewMember p{seed, 0, kCrewOnDuty, kCrewWounded, nullptr};
    for (auto make : {MakePersonName, MakePersonNameWithNickname, MakeCrewMemberName})
      EXPECT_EQ(Text(make, p).size(), kPersonTextSize - 1);
    EXPECT_EQ(Text(MakePersonFileName, p).size(), kPersonFileNameMax);
    TrafficRecord rec{};
    rec.seed = seed;
    char out[kPersonTextSize];
    EXPECT_EQ(MakeTrafficCallsign(&rec, out), kPersonTextSize - 1);
  }
}

}  // namespace
