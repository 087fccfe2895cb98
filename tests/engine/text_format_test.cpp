/*
 * Checks the functions that append numbers, money, distances, dates and text to a bank's scratch
 * string, which holds at most 255 characters and a NUL. Appends add to what is there, so the
 * checks reset the scratch before each new result. Month names come from the bank's [DATE]
 * section, and a [NUMBER FORMATS] section, where present, reshapes dates and money.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "engine/text_bank.h"
#include "engine/text_format.h"

namespace {

class TextFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string months =
        "title\n[DATE]\nJanuary\nFebruary\nMarch\nApril\nMay\nJune\nJuly\nAugust\nSeptember\nOctober\n"
        "November\nDecember\n[NEXT]\nnot a month\n";
    ASSERT_TRUE(LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(months.data()), months.size()));
    ResetScratch(&bank);
  }
  void TearDown() override { FreeTextBank(&bank); }
  std::string Format(const std::function<void(TextBank*)>& f) {
    ResetScratch(&bank);
    f(&bank);
    return bank.scratch;
  }
  TextBank bank{};
};

TEST_F(TextFormat, NumbersTable) {
  // INT32_MIN has no positive int32_t counterpart, so its digits need an unsigned magnitude,
  // 2147483648. Parsecs arrive in hundredths and keep two decimals: 10045 is 100 and 45, and 5 is
  // padded to "0.05". Money is grouped from 1000 up, so 999 has no comma.
  const std::pair<std::function<void(TextBank*)>, const char*> cases[] = {
      {[](TextBank* b) { AppendUnsigned(b, 0); }, "0"},
      {[](TextBank* b) { AppendUnsigned(b, 4294967295u); }, "4294967295"},
      {[](TextBank* b) { AppendUnsigned(b, 1000000000u); }, "1000000000"},
      {[](TextBank* b) { AppendInt(b, -7); }, "-7"},
      {[](TextBank* b) { AppendInt(b, INT32_MIN); }, "-2147483648"},
      {[](TextBank* b) { AppendMoney(b, -1234567); }, "-$1,234,567"},
      {[](TextBank* b) { AppendMoney(b, 999); }, "$999"},
      {[](TextBank* b) { AppendMoney(b, 1000); }, "$1,000"},
      {[](TextBank* b) { AppendMoney(b, 100); }, "$100"},
      {[](TextBank* b) { AppendMoney(b, 0); }, "$0"},
      {[](TextBank* b) { AppendMoney(b, INT32_MIN); }, "-$2,147,483,648"},
      {[](TextBank* b) { AppendMoney(b, 123456); }, "$123,456"},
      {[](TextBank* b) { AppendTonnes(b, 30); }, "30t"},
      {[](TextBank* b) { AppendParsecs(b, 5); }, "0.05pc"},
      {[](TextBank* b) { AppendParsecs(b, 10045); }, "100.45pc"},
      {[](TextBank* b) { AppendParsecs(b, -150); }, "-1.50pc"},
      {[](TextBank* b) { AppendParsecs(b, 100000); }, "1000.00pc"},
      {[](TextBank* b) { AppendParsecs(b, 99); }, "0.99pc"},
      {[](TextBank* b) { AppendParsecs(b, 0); }, "0.00pc"},
      {[](TextBank* b) { AppendParsecs(b, INT32_MIN); }, "-21474836.48pc"},
  };
  for (const auto& [f, expected] : cases) EXPECT_EQ(Format(f), expected);
}

TEST_F(TextFormat, DatesUseTheMonthLinesAndTwoDigitClock) {
  // The third field and the two after the minute never show in the text: the 59 and 999 below
  // leave no trace.
  SystemTime t{2004, 3, 0, 3, 9, 5, 0, 0};
  EXPECT_EQ(Format([&](TextBank* b) { AppendDate(b, t); }), "3 March 2004 09:05");
  t = SystemTime{2026, 12, 2, 15, 0, 7, 59, 999};
  EXPECT_EQ(Format([&](TextBank* b) { AppendDate(b, t); }), "15 December 2026 00:07");
  t.month = 13;   // out of range: the empty line, not the next section's text
  EXPECT_EQ(Format([&](TextBank* b) { AppendDate(b, t); }), "15  2026 00:07");
  // Two digits are the least width, not a limit, so larger values print whole.
  t = SystemTime{2026, 1, 0, 1, 123, 100, 0, 0};
  EXPECT_EQ(Format([&](TextBank* b) { AppendDate(b, t); }), "1 January 2026 123:100");
  // With no [DATE] section the month is printed as its number.
  TextBank bare{};
  ASSERT_TRUE(LoadPlainTextBytes(&bare, reinterpret_cast<const uint8_t*>("x\n"), 2));
  ResetScratch(&bare);
  AppendDate(&bare, SystemTime{2004, 3, 0, 3, 9, 5, 0, 0});
  EXPECT_STREQ(bare.scratch, "3 3 2004 09:05");
  FreeTextBank(&bare);
}

// A language's number formats order the date and place and group the money; a pattern that is
// missing or lacks its amount leaves the English forms.
TEST_F(TextFormat, ALanguagesNumberFormatsShapeDatesAndMoney) {
  struct Case {
    const char* name;
    // In order: the date pattern with %d, %m, %y and %t for day, month, year and clock, the money
    // pattern with %n for the grouped digits, and the group separator.
    const char* formats;   // the section's three lines
    const char* date;      // 3 March 2004, 09:05
    const char* money;     // -1234567
    const char* zero;
  };
  // Each line falls back by itself: the row without an amount gets the English date and "$%n" but
  // keeps its "." separator. An empty separator line turns grouping off, while a missing one gives
  // the comma. The minus goes before the whole pattern, and "%%" is copied as it stands.
  const Case cases[] = {
      {"English", "%d %m %y %t\n$%n\n,\n", "3 March 2004 09:05", "-$1,234,567", "$0"},
      {"US", "%m %d, %y %t\n$%n\n,\n", "March 3, 2004 09:05", "-$1,234,567", "$0"},
      {"German", "%d. %m %y %t\n%n $\n.\n", "3. March 2004 09:05", "-1.234.567 $", "0 $"},
      {"Spanish", "%d de %m de %y %t\n%n $\n.\n", "3 de March de 2004 09:05", "-1.234.567 $", "0 $"},
      {"no separator", "%y-%d %m %t 100%%\n%n cr\n\n", "2004-3 March 09:05 100%%", "-1234567 cr", "0 cr"},
      {"no amount in the money pattern", "\nmoney\n.\n", "3 March 2004 09:05", "-$1.234.567", "$0"},
      {"cut short", "%d/%m\n", "3/March", "-$1,234,567", "$0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("title\n[DATE]\nJanuary\nFebruary\nMarch\n[NUMBER FORMATS]\n") + c.formats;
    TextBank b{};
    ASSERT_TRUE(LoadPlainTextBytes(&b, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ResetScratch(&b);
    AppendDate(&b, SystemTime{2004, 3, 0, 3, 9, 5, 0, 0});
    EXPECT_STREQ(b.scratch, c.date);
    ResetScratch(&b);
    AppendMoney(&b, -1234567);
    EXPECT_STREQ(b.scratch, c.money);
    ResetScratch(&b);
    AppendMoney(&b, 0);
    EXPECT_STREQ(b.scratch, c.zero);
    // The last characters still stop at 255.
    ResetScratch(&b);
    for (int i = 0; i < 250; ++i) AppendChar(&b, 'x');
    AppendMoney(&b, -1234567);
    EXPECT_EQ(b.scratchLength, 255u);
    // Five places are left after 250, so the German row keeps "-1.23" of "-1.234.567 $": the
    // amount is cut, not dropped.
    EXPECT_EQ(std::string(b.scratch + 250), std::string(c.money).substr(0, 5));
    FreeTextBank(&b);
  }
}

TEST_F(TextFormat, EveryAppendStopsAt255) {
  const std::function<void(TextBank*)> appends[] = {
      [](TextBank* b) { AppendMoney(b, 1234567); },  [](TextBank* b) { AppendInt(b, -5); },
      [](TextBank* b) { AppendParsecs(b, -12345); }, [](TextBank* b) { AppendTonnes(b, 99); },
      [](TextBank* b) { AppendString(b, "abcdefgh"); }, [](TextBank* b) { AppendTextLine(b, 2); },
      [](TextBank* b) { AppendSpace(b); },           [](TextBank* b) { AppendDot(b); },
      [](TextBank* b) { AppendChar(b, 'x'); },
      [](TextBank* b) { AppendDate(b, SystemTime{2004, 3, 0, 3, 9, 5, 0, 0}); },
  };
  for (const auto& f : appends) {
    ResetScratch(&bank);
    std::memset(bank.scratch, 'a', 250);
    bank.scratchLength = 250;
    bank.scratch[250] = 0;
    for (int i = 0; i < 10; ++i) f(&bank);
    EXPECT_EQ(bank.scratchLength, 255u);
    EXPECT_EQ(bank.scratch[255], 0);
    EXPECT_EQ(std::strlen(bank.scratch), 255u);
    // Once the scratch is full, a further append must change nothing.
    const std::string full = bank.scratch;
    f(&bank);
    EXPECT_EQ(std::string(bank.scratch), full);
  }
  ResetScratch(&bank);
  std::memset(bank.scratch, 'a', 250);
  bank.scratchLength = 250;
  AppendMoney(&bank, 1234567);
  EXPECT_EQ(std::string(bank.scratch + 250), "$1,23");
}

}  // namespace
