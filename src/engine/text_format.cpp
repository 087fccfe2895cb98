#include "engine/text_format.h"

#include <cstring>

#include "engine/text_bank.h"

namespace {

constexpr uint32_t kScratchLimit = 255;

bool Full(const TextBank* b) { return b->scratchLength >= kScratchLimit; }

// Digits of value; leading zeros are skipped only above the place of minPlace.
void AppendDigits(TextBank* b, uint32_t value, uint32_t minPlace) {
  bool writing = false;
  for (uint32_t power = 1000000000u;; power /= 10) {
    uint32_t digit = (value / power) % 10;
    if (digit != 0 || power <= minPlace) writing = true;
    if (writing) AppendChar(b, static_cast<char>('0' + digit));
    if (power == 1) break;
  }
}

uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

void AppendTwoDigits(TextBank* b, uint32_t v) {
  if (v > 99) {   // not a clock value: show the number as it is
    AppendUnsigned(b, v);
    return;
  }
  AppendChar(b, static_cast<char>('0' + v / 10));
  AppendChar(b, static_cast<char>('0' + v % 10));
}

// Line n of the bank's number formats, or null when the bank has none or too few lines.
const char* FormatLine(const TextBank* b, uint32_t n) {
  if (b->formatsLine == 0 || static_cast<uint64_t>(b->formatsLine) + n >= b->lineCount) return nullptr;
  return TextLine(b, b->formatsLine + n);
}

// The digits of a positive amount in groups of three from the right, each group after the first
// led by the separator (none when it is 0).
void AppendGroupedDigits(TextBank* b, uint32_t m, char separator) {
  char digits[10];
  int n = 0;
  for (uint32_t v = m; v; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int group = n % 3 == 0 ? 3 : n % 3;
  for (int i = n - 1; i >= 0; --i) {
    AppendChar(b, digits[i]);
    if (--group == 0 && i > 0) {
      if (separator) AppendChar(b, separator);
      group = 3;
    }
  }
}

}  // namespace

void ResetScratch(TextBank* b) {
  b->scratchLength = 0;
  b->scratch[0] = 0;
}

void AppendChar(TextBank* b, char c) {
  if (b->scratchLength > kScratchLimit) b->scratchLength = kScratchLimit;
  if (!Full(b)) b->scratch[b->scratchLength++] = c;
  b->scratch[b->scratchLength] = 0;
}

void AppendUnsigned(TextBank* b, uint32_t value) {
  if (Full(b)) return;
  AppendDigits(b, value, 1);
}

void AppendInt(TextBank* b, int32_t value) {
  if (Full(b)) return;
  if (value < 0) AppendChar(b, '-');
  AppendDigits(b, Magnitude(value), 1);
}

// The language's money pattern ("$%n", "%n $") places the amount, %n, grouped with the
// separator of the next line; the sign leads. Without them: "$" and commas.
void AppendMoney(TextBank* b, int32_t value) {
  if (Full(b)) return;
  const char* pattern = FormatLine(b, 2);
  const char* separatorLine = FormatLine(b, 3);
  if (!pattern || !std::strstr(pattern, "%n")) pattern = "$%n";
  const char separator = separatorLine ? separatorLine[0] : ',';
  if (value < 0) AppendChar(b, '-');
  const uint32_t m = Magnitude(value);
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 'n') {
      if (m == 0) AppendChar(b, '0');
      else AppendGroupedDigits(b, m, separator);
      ++p;
    } else {
      AppendChar(b, *p);
    }
  }
}

void AppendTonnes(TextBank* b, uint32_t value) {
  if (Full(b)) return;
  AppendDigits(b, value, 1);
  AppendChar(b, 't');
}

void AppendParsecs(TextBank* b, int32_t hundredths) {
  if (Full(b)) return;
  if (hundredths == 0) {
    AppendString(b, "0.00pc");
    return;
  }
  if (hundredths < 0) AppendChar(b, '-');
  const uint32_t m = Magnitude(hundredths);
  AppendDigits(b, m / 100, 1);
  AppendChar(b, '.');
  AppendChar(b, static_cast<char>('0' + (m / 10) % 10));
  AppendChar(b, static_cast<char>('0' + m % 10));
  AppendChar(b, 'p');
  AppendChar(b, 'c');
}

// The language's date pattern orders the day (%d), the month's name (%m), the year (%y) and
// the time (%t, hours and minutes); without one: "day month year hh:mm".
void AppendDate(TextBank* b, const SystemTime& t) {
  const uint32_t dateLine = FindTextSection(b, "[DATE]", 0);
  const char* pattern = FormatLine(b, 1);
  if (!pattern || !pattern[0]) pattern = "%d %m %y %t";
  for (const char* p = pattern; *p; ++p) {
    if (p[0] != '%' || !p[1]) {
      AppendChar(b, *p);
      continue;
    }
    switch (*++p) {
      case 'd': AppendUnsigned(b, t.day); break;
      case 'm':
        if (dateLine == 0) AppendUnsigned(b, t.month);
        else if (t.month >= 1 && t.month <= 12) AppendTextLine(b, dateLine + t.month);
        break;
      case 'y': AppendUnsigned(b, t.year); break;
      case 't':
        AppendTwoDigits(b, t.hour);
        AppendChar(b, ':');
        AppendTwoDigits(b, t.minute);
        break;
      default: AppendChar(b, '%'); AppendChar(b, *p); break;
    }
  }
}

void AppendTextLine(TextBank* b, uint32_t line) { AppendString(b, TextLine(b, line)); }

void AppendString(TextBank* b, const char* text) {
  if (text)
    for (const char* p = text; *p && !Full(b); ++p) AppendChar(b, *p);
  b->scratch[b->scratchLength > kScratchLimit ? kScratchLimit : b->scratchLength] = 0;
}

void AppendSpace(TextBank* b) { AppendChar(b, ' '); }
void AppendDot(TextBank* b) { AppendChar(b, '.'); }
