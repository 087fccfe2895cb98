// The English texts we ship hold every section the code looks up, with at least the lines
// the code reads after each header. A missing section is a fault of our data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/text_bank.h"
#include "support/test_support.h"

namespace {

struct SectionNeed {
  const char* key;
  uint32_t lines;   // content lines read after the header
  bool endedList;   // a list closed by "[END]"
};

// Kept beside the code that reads the sections: add a line here with every new lookup.
const SectionNeed kTextSections[] = {
    {"[TITLE SYSTEM]", 0, false},   {"[SHIP SYSTEM]", 0, false}, {"[GAMELOOP SYSTEM]", 0, false},
    // The first icon block is the title menus': their captions reach line 193.
    {"[ICONS]", 193, false},
    {"[CHARACTER SELECTION]", 6, false}, {"[MORE CONTROL HELP]", 3, false}, {"[CLOSE PLAYER GRAVE]", 4, false},
    {"[CONTROL ACTIONS]", 32, false}, {"[CONTROL KEYS]", 256, false}, {"[DATE]", 12, false},
    {"[CHEATS]", 8, false},         {"[GRAVEYARD ICONS]", 9, false}, {"[SAVEGAME ICONS]", 13, false},
    {"[MISSION ICONS]", 11, false}, {"[BUY CARGO]", 2, false},
    // Wages not covered and what the crew did, then what docking took.
    {"[PAY CREW WAGES]", 6, false},
    {"[GAME OVER]", 1, false},
    {"[INTRO]", 7, false},          {"[EXTRO]", 13, false},
    {"[SCANNER]", 27, false},        {"[HUD]", 8, false},         {"[CREW MESSAGES]", 0, false},
    {"[HYPERMAP]", 17, false},       {"[RADIO]", 126, false},     {"[MISSIONS]", 0, false},
    {"[EQUIPMENT DAMAGED]", 0, false}, {"[ARCADE]", 2, false},
    // The key-help page: two columns of 13 and the title and closing lines.
    {"[KEYHELP1]", 13, false}, {"[KEYHELP2]", 13, false}, {"[KEYHELP3]", 2, false},
    // The welcome popup and greeting.
    {"[WELCOME]", 7, false},
    // The eight cultures' name lists: a person's culture picks one of each.
    {"[FIRSTNAME1]", 1, true}, {"[LASTNAME1]", 1, true}, {"[FIRSTNAME2]", 1, true}, {"[LASTNAME2]", 1, true},
    {"[FIRSTNAME3]", 1, true}, {"[LASTNAME3]", 1, true}, {"[FIRSTNAME4]", 1, true}, {"[LASTNAME4]", 1, true},
    {"[FIRSTNAME5]", 1, true}, {"[LASTNAME5]", 1, true}, {"[FIRSTNAME6]", 1, true}, {"[LASTNAME6]", 1, true},
    {"[FIRSTNAME7]", 1, true}, {"[LASTNAME7]", 1, true}, {"[FIRSTNAME8]", 1, true}, {"[LASTNAME8]", 1, true},
    {"[NICKNAMES]", 1, true},  {"[SHIPNAMES]", 1, true},
    // Crew titles and traits drawn from a person's seed.
    {"[CREW INJURED]", 1, false}, {"[CREW POSITION]", 12, false}, {"[CREW SPECIALITY SECURITY]", 20, false},
    {"[CREW SPECIALITY MAINTENANCE]", 20, false}, {"[CREW SPECIALITY MEDICAL]", 20, false},
    {"[CREW GRADE]", 5, false},
};
// The page headings: the title menus' lines 1 to 11, the ship screens' 20 to 35.
const SectionNeed kHeadingSections[] = {{"[ICONS]", 35, false}};

void CheckBank(const char* file, const SectionNeed* needs, size_t count) {
  std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + file);
  ASSERT_FALSE(bytes.empty()) << file;
  TextBank bank{};
  ASSERT_TRUE(LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  for (size_t i = 0; i < count; ++i) {
    const SectionNeed& n = needs[i];
    SCOPED_TRACE(n.key);
    uint32_t at = FindTextSection(&bank, n.key, 0);
    ASSERT_TRUE(at != 0 || std::strstr(TextLine(&bank, 0), n.key)) << "missing section";
    ASSERT_LT(at + n.lines, bank.lineCount);
    for (uint32_t k = 1; k <= n.lines; ++k) {
      const char* line = TextLine(&bank, at + k);
      EXPECT_FALSE(line[0] == '[' && std::strchr(line, ']') && std::strlen(line) > 2)
          << "line " << k << " is another section: " << line;
    }
    if (n.endedList) {
      EXPECT_GT(FindTextSection(&bank, "[END]", at), at + n.lines);
    }
  }
  FreeTextBank(&bank);
}

TEST(ShippedTexts, EverySectionTheCodeReadsIsThere) {
  CheckBank("Text0.txt", kTextSections, std::size(kTextSections));
  CheckBank("Heading0.txt", kHeadingSections, std::size(kHeadingSections));
}

// A screen system's captions count from the first icon block after its section: the block
// holds every line its definition names before the next section starts.
TEST(ShippedTexts, EachScreenSystemsIconBlockHoldsItsCaptions) {
  std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Text0.txt");
  TextBank bank{};
  ASSERT_TRUE(LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  const std::pair<const char*, uint32_t> systems[] = {{"[TITLE SYSTEM]", 193}, {"[SHIP SYSTEM]", 250}};
  for (const auto& [key, lines] : systems) {
    SCOPED_TRACE(key);
    const uint32_t section = FindTextSection(&bank, key, 0);
    ASSERT_TRUE(section != 0 || std::strstr(TextLine(&bank, 0), key));
    const uint32_t icons = FindTextSection(&bank, "[ICONS]", section);
    ASSERT_EQ(icons, section + 1);
    ASSERT_LT(icons + lines, bank.lineCount);
    for (uint32_t k = 1; k <= lines; ++k) EXPECT_NE(TextLine(&bank, icons + k)[0], '[') << "line " << k;
  }
  FreeTextBank(&bank);
}

}  // namespace
