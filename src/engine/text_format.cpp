#include "engine/text_format.h"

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

void AppendMoney(TextBank* b, int32_t value) {
  if (Full(b)) return;
  if (value < 0) AppendChar(b, '-');
  AppendChar(b, '$');
  uint32_t m = Magnitude(value);
  if (m == 0) {
    AppendChar(b, '0');
    return;
  }
  char digits[10];
  int n = 0;
  for (uint32_t v = m; v; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int group = n % 3 == 0 ? 3 : n % 3;
  for (int i = n - 1; i >= 0; --i) {
    AppendChar(b, digits[i]);
    if (--group == 0 && i > 0) {
      AppendChar(b, ',');
      group = 3;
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

void AppendDate(TextBank* b, const SystemTime& t) {
  const uint32_t dateLine = FindTextSection(b, "[DATE]", 0);
  AppendUnsigned(b, t.day);
  AppendSpace(b);
  if (dateLine == 0) AppendUnsigned(b, t.month);
  else if (t.month >= 1 && t.month <= 12) AppendTextLine(b, dateLine + t.month);
  AppendSpace(b);
  AppendUnsigned(b, t.year);
  AppendSpace(b);
  AppendTwoDigits(b, t.hour);
  AppendChar(b, ':');
  AppendTwoDigits(b, t.minute);
}

void AppendTextLine(TextBank* b, uint32_t line) { AppendString(b, TextLine(b, line)); }

void AppendString(TextBank* b, const char* text) {
  if (text)
    for (const char* p = text; *p && !Full(b); ++p) AppendChar(b, *p);
  b->scratch[b->scratchLength > kScratchLimit ? kScratchLimit : b->scratchLength] = 0;
}

void AppendSpace(TextBank* b) { AppendChar(b, ' '); }
void AppendDot(TextBank* b) { AppendChar(b, '.'); }
