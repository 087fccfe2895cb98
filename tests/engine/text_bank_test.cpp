/*
 * Checks how a text bank is built and read: bytes become NUL-ended lines with accented letters as
 * font codes, and lines are then fetched by index or found by section header. The first tests
 * build banks from bytes in memory. The later ones put files in a scratch folder and load the
 * global banks, which read gLanguage and may change it, so each sets gLanguage before it loads.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/text_bank.h"
#include "support/test_support.h"

namespace {

// Uses EXPECT because the ASSERT macros return no value and do not compile here. The returned bank
// carries its buffer pointer, so the caller must free it.
TextBank FromPlain(const std::string& bytes) {
  TextBank b{};
  EXPECT_TRUE(LoadPlainTextBytes(&b, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return b;
}

std::vector<std::string> Lines(const TextBank& b) {
  std::vector<std::string> v;
  for (uint32_t i = 0; i < b.lineCount; ++i) v.emplace_back(TextLine(&b, i));
  return v;
}

std::string Buffer(const TextBank& b) { return std::string(b.buffer, b.size); }

TEST(TextBank, LineEndsTable) {
  // A newline ends a line without opening another: "A\n\n" is "A" and one empty line, not three
  // lines. A last line without a newline still counts, and empty input gives one empty line.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\n\n", {"A", ""}},
      {"", {""}},
      {"one\rtwo\n", {"onetwo"}},   // a stray CR disappears
  };
  for (const auto& [file, lines] : cases) {
    TextBank b = FromPlain(file);
    EXPECT_EQ(Lines(b), lines) << file;
    FreeTextBank(&b);
  }
  TextBank crlf = FromPlain("[A]\r\nx\r\n[END]\r\n");
  TextBank lf = FromPlain("[A]\nx\n[END]\n");
  EXPECT_EQ(Buffer(crlf), Buffer(lf));
  EXPECT_EQ(crlf.lineCount, lf.lineCount);
  FreeTextBank(&crlf);
  FreeTextBank(&lf);
}

TEST(TextBank, AccentedLettersBecomeFontCodes) {
  TextBank b = FromPlain(std::string("caf\xE9 \xA9 \xDF\xC7\xE7\xBF"));
  const std::string line = TextLine(&b, 0);
  EXPECT_EQ(static_cast<uint8_t>(line[3]), 7);     // e acute
  EXPECT_EQ(static_cast<uint8_t>(line[5]), 169);   // the copyright sign is kept
  EXPECT_EQ(static_cast<uint8_t>(line[7]), 123);   // sharp s
  EXPECT_EQ(static_cast<uint8_t>(line[8]), 126);
  EXPECT_EQ(static_cast<uint8_t>(line[9]), 127);
  EXPECT_EQ(static_cast<uint8_t>(line[10]), 31);
  FreeTextBank(&b);
  // All 36 in the fonts' order: the acutes, the diaereses and the circumflexes of five vowels
  // (capitals first), the opening question mark, then the sharp s, the tildes and the cedillas.
  TextBank all =
      FromPlain(std::string("\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA\xC4\xCB\xCF\xD6\xDC\xE4\xEB\xEF\xF6\xFC"
                            "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB\xBF\xDF\xD1\xF1\xC7\xE7"));
  const std::string codes = TextLine(&all, 0);
  ASSERT_EQ(codes.size(), 36u);
  // The first 31 letters get codes 1 to 31 and the last five get 123 to 127: letter 30, the
  // opening question mark, becomes 31, and letter 31, the sharp s, jumps to 123.
  for (size_t i = 0; i < codes.size(); ++i)
    EXPECT_EQ(static_cast<uint8_t>(codes[i]), i < 31 ? i + 1 : 123 + (i - 31)) << "letter " << i;
  FreeTextBank(&all);
}

TEST(TextBank, SectionLookup) {
  TextBank b = FromPlain("intro\n[[DATE]\n[DATE]\n[END]\nx\n[END]\n");
  EXPECT_EQ(FindTextSection(&b, "[DATE]", 0), 1u);   // a partial match does not hide the real one
  TextBank c = FromPlain("a\nb\n[DATE]\n");
  EXPECT_EQ(FindTextSection(&c, "[DATE]", 0), 2u);
  EXPECT_EQ(FindTextSection(&c, "[NONE]", 0), 0u);
  EXPECT_EQ(FindTextSection(&b, "[END]", 2), 3u);
  EXPECT_EQ(FindTextSection(&b, "[END]", 4), 5u);
  EXPECT_EQ(FindTextSection(&b, "[END]", 99), 0u);
  EXPECT_STREQ(TextLine(&b, 6), "");   // past the bank: the empty line
  EXPECT_STREQ(TextLine(&b, 0xFFFFFFFFu), "");
  FreeTextBank(&b);
  FreeTextBank(&c);
}

TEST(TextBank, ScrambledTwinReadsBackAsThePlainBank) {
  TextBank plain = FromPlain("[HUD]\nShields\n\xE9t\xE9\n");
  // The twin is copied from the loaded buffer, so it holds NUL-ended lines and font codes, not the
  // text file's bytes.
  std::vector<uint8_t> twin(plain.buffer, plain.buffer + plain.size);
  ScrambleBytes(twin.data(), twin.size());
  EXPECT_NE(std::memcmp(twin.data(), plain.buffer, plain.size), 0);
  TextBank back{};
  ASSERT_TRUE(LoadScrambledTextBytes(&back, twin.data(), twin.size()));
  EXPECT_EQ(Buffer(back), Buffer(plain));
  EXPECT_EQ(Lines(back), Lines(plain));
  FreeTextBank(&back);
  FreeTextBank(&plain);
}

TEST(TextBank, DamagedTwinsStillGiveWholeLines) {
  TextBank b{};
  ASSERT_TRUE(LoadScrambledTextBytes(&b, nullptr, 0));
  EXPECT_EQ(b.lineCount, 1u);
  EXPECT_STREQ(TextLine(&b, 0), "");
  FreeTextBank(&b);
  std::vector<uint8_t> bytes = {'a', 'b', 'c'};
  ScrambleBytes(bytes.data(), bytes.size());   // a twin whose last line lacks its NUL
  ASSERT_TRUE(LoadScrambledTextBytes(&b, bytes.data(), bytes.size()));
  EXPECT_EQ(b.lineCount, 1u);
  // The three bytes carry no NUL, so the one that ends this string comes from the loader.
  EXPECT_STREQ(TextLine(&b, 0), "abc");
  FreeTextBank(&b);
}

// One row of the fallback table. Each file holds its own name as its text, so firstLine tells
// which file was read.
struct FallbackCase {
  int32_t language;
  std::vector<const char*> files;
  bool loads;
  int32_t languageAfter;
  uint32_t fromXtx;
  const char* firstLine;
};

TEST(TextBank, LanguageFallbackOrder) {
  const FallbackCase cases[] = {
      {2, {"Text2.txt", "Text0.txt"}, true, 2, 0, "Text2.txt"},
      {2, {"Text0.txt"}, true, 0, 0, "Text0.txt"},
      {2, {"Text2.xtx"}, true, 2, 0xFFFFFFFFu, "Text2.xtx"},
      {2, {"Text0.xtx", "Text2.xtx"}, true, 2, 0xFFFFFFFFu, "Text2.xtx"},
      {3, {"Text0.xtx"}, true, 0, 0xFFFFFFFFu, "Text0.xtx"},
      {0, {"Text1.txt", "Text0.xtx"}, true, 0, 0xFFFFFFFFu, "Text0.xtx"},
      {1, {}, false, 0, 0xFFFFFFFFu, ""},
  };
  for (const FallbackCase& c : cases) {
    ScratchFolder dir;
    for (const char* f : c.files) {
      std::string name = f;
      std::string text = name + "\n";
      if (name.find(".xtx") != std::string::npos) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.back() = 0;
        ScrambleBytes(bytes.data(), bytes.size());
        dir.Write("Data/" + name, bytes);
      } else {
        dir.Write("Data/" + name, text);
      }
    }
    gLanguage = c.language;
    // Cleared so that 0xFFFFFFFF left by the row before cannot pass for this row's result.
    gTextFromXtx = 0;
    EXPECT_EQ(LoadTextBank(), c.loads) << c.language;
    EXPECT_EQ(gLanguage, c.languageAfter);
    EXPECT_EQ(gTextFromXtx, c.fromXtx);
    EXPECT_STREQ(TextLine(&gTextBank, 0), c.firstLine);
    FreeTextBank(&gTextBank);
  }
}

TEST(TextBank, TwinIsWrittenUnderTheLanguageOfItsFile) {
  ScratchFolder dir;
  dir.Write("Data/Text0.txt", "english\n");
  gLanguage = 2;   // no German file: the bank falls back to language 0
  ASSERT_TRUE(LoadTextBank());
  gLanguage = 2;   // and the player picks German afterwards
  // The file name follows the language the bank was loaded under, not gLanguage, which is 2 by
  // now. Otherwise the English text would be stored as Text2.xtx and later load as language 2.
  ASSERT_TRUE(WriteScrambledTwin(&gTextBank, "Text"));
  EXPECT_TRUE(dir.Exists("Data/Text0.xtx"));
  EXPECT_FALSE(dir.Exists("Data/Text2.xtx"));
  EXPECT_STREQ(TextLine(&gTextBank, 0), "english");   // the bank stays readable after writing
  FreeTextBank(&gTextBank);
  EXPECT_FALSE(WriteScrambledTwin(&gTextBank, "Text"));   // an empty bank writes nothing
}

// Start-up stops without a message box when no file of a bank can be read: stderr names
// every file looked for, and why each failed.
TEST(TextBank, ABankWithoutFilesNamesTheFilesItLookedFor) {
  ScratchFolder dir;
  ::mkdir("Data", 0755);
  // Opening a FIFO for reading normally blocks until a writer comes, so a loader that simply
  // opened it would hang here.
  ASSERT_EQ(::mkfifo("Data/Heading2.txt", 0644), 0);   // must be refused, not waited on
  gLanguage = 2;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadHeadingBank());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "The Heading bank could not be loaded; looked for Data/Heading2.txt (it is not a regular file), "
            "Data/Heading0.txt (it does not exist), Data/Heading2.xtx (it does not exist), "
            "Data/Heading0.xtx (it does not exist).\n");
  FreeTextBank(&gHeadingBank);
  gLanguage = 0;
}

}  // namespace
