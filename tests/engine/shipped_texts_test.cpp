// The texts we ship, in each of the four languages, hold every section the code looks up, with
// at least the lines the code reads after each header, and each translation matches English
// line for line. A missing section or a shifted line is a fault of our data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/font_tables.h"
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

// Language n's file of a kind ("Text", "Heading").
std::string FileOf(const char* kind, uint32_t language) { return kind + std::to_string(language) + ".txt"; }

class ShippedTexts : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ShippedTexts, EverySectionTheCodeReadsIsThere) {
  CheckBank(FileOf("Text", GetParam()).c_str(), kTextSections, std::size(kTextSections));
  CheckBank(FileOf("Heading", GetParam()).c_str(), kHeadingSections, std::size(kHeadingSections));
}

// The file's lines as the bank splits them.
std::vector<std::string> Lines(const std::string& file) {
  const std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + file);
  TextBank bank{};
  std::vector<std::string> out;
  if (bytes.empty() || !LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
    return out;
  for (uint32_t i = 0; i < bank.lineCount; ++i) out.emplace_back(TextLine(&bank, i));
  FreeTextBank(&bank);
  return out;
}

// The key escapes of a line ("&&radio"), in order.
std::vector<std::string> KeyEscapes(const std::string& line) {
  std::vector<std::string> out;
  for (size_t at = line.find("&&"); at != std::string::npos; at = line.find("&&", at + 2)) {
    size_t end = at + 2;
    while (end < line.size() && line[end] >= 'a' && line[end] <= 'z') ++end;
    out.push_back(line.substr(at, end - at));
  }
  return out;
}

// A translation is English line for line: the code reads lines by their offset from a section's
// key.
TEST_P(ShippedTexts, EachLanguageMatchesEnglishLineForLine) {
  for (const char* kind : {"Text", "Heading"}) {
    SCOPED_TRACE(FileOf(kind, GetParam()));
    const std::vector<std::string> english = Lines(FileOf(kind, 0)), other = Lines(FileOf(kind, GetParam()));
    ASSERT_FALSE(english.empty());
    ASSERT_EQ(other.size(), english.size()) << "the line counts differ";
    uint32_t faults = 0;
    for (size_t i = 0; i < english.size() && faults < 20; ++i) {
      const std::string& e = english[i];
      const std::string& o = other[i];
      const bool key = e.size() > 2 && e.front() == '[' && e.back() == ']';   // "[" alone names a key
      std::string why;
      if (key && o != e) why = "a section key is translated or moved";
      else if (e.empty() != o.empty()) why = "an empty line is filled, or a line emptied";
      else if (KeyEscapes(e) != KeyEscapes(o)) why = "the key escapes differ";
      if (why.empty()) continue;
      ++faults;
      ADD_FAILURE() << "line " << i + 1 << ": " << why << "\n  English: " << e << "\n  this:    " << o;
    }
  }
}

// The files are Latin-1 as the translators write them. A byte of 128 or above draws only when it
// is one of the accented letters the reader maps onto the fonts; the braces, the bar, the tilde,
// DEL and control bytes (a tab among them) would draw as those letters' glyphs. German and Spanish are written with
// their own letters, not with ASCII stand-ins.
TEST_P(ShippedTexts, EachFileHoldsOnlyLettersTheFontsDraw) {
  // The letters each language's text must show at least once (Latin-1 bytes).
  const std::vector<std::pair<uint8_t, const char*>> needs[] = {
      {},
      {},
      {{0xE4, "a umlaut"},
       {0xF6, "o umlaut"},
       {0xFC, "u umlaut"},
       {0xC4, "A umlaut"},
       {0xD6, "O umlaut"},
       {0xDC, "U umlaut"},
       {0xDF, "sharp s"}},
      {{0xE1, "a acute"},
       {0xE9, "e acute"},
       {0xED, "i acute"},
       {0xF3, "o acute"},
       {0xFA, "u acute"},
       {0xF1, "n tilde"},
       {0xFC, "u diaeresis"},
       {0xBF, "opening question mark"}},
  };
  const uint32_t language = GetParam();
  for (const char* kind : {"Text", "Heading"}) {
    SCOPED_TRACE(FileOf(kind, language));
    const std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + FileOf(kind, language));
    ASSERT_FALSE(bytes.empty());
    uint32_t line = 1, faults = 0;
    for (const char ch : bytes) {
      const uint8_t b = static_cast<uint8_t>(ch);
      if (b == 10) {
        ++line;
        continue;
      }
      const bool accented =
          std::any_of(kAccentCodes.begin(), kAccentCodes.end(), [b](const AccentCode& a) { return a.latin1 == b; });
      if ((b >= 32 && b < 123) || b == 13 || accented) continue;   // the reader drops a CR
      if (++faults <= 20) ADD_FAILURE() << "line " << line << ": byte " << int{b} << " has no glyph of its own";
    }
    if (std::strcmp(kind, "Text") != 0) continue;
    for (const auto& [letter, name] : needs[language])
      EXPECT_TRUE(bytes.find(static_cast<char>(letter)) != std::string::npos) << "no " << name << " anywhere";
  }
  // The headings are capitals: German needs its capital umlauts there, Spanish its capital acutes.
  if (language >= 2) {
    const std::string headings = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + FileOf("Heading", language));
    const char capital = static_cast<char>(language == 2 ? 0xDC : 0xD3);   // U umlaut, O acute
    EXPECT_TRUE(headings.find(capital) != std::string::npos)
        << FileOf("Heading", language) << " is written without accents";
  }
}

// A screen system's captions count from the first icon block after its section: the block
// holds every line its definition names before the next section starts.
TEST_P(ShippedTexts, EachScreenSystemsIconBlockHoldsItsCaptions) {
  std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + FileOf("Text", GetParam()));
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

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTexts, ::testing::Values(0u, 1u, 2u, 3u), LanguageTestName);

}  // namespace
