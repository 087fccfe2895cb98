/*
 * Loads the game's texts into banks: one heap buffer of NUL-ended lines, with an array of line
 * starts beside it. Plain files have their line ends and accented letters converted, while
 * scrambled ones are XORed back with a fixed random stream, and both then go through Install,
 * which indexes the lines. Readers find a line by a key or number and get a pointer into the
 * buffer, which holds until the bank is freed. A loaded bank can also be written out as a
 * scrambled twin, which the fallback loader tries after the plain files.
 */
#include "engine/text_bank.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/font_tables.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "platform/files.h"

TextBank gTextBank = {nullptr, {0}, 0, nullptr, nullptr, 0, nullptr, 0, -1, 0};
TextBank gHeadingBank = {nullptr, {0}, 0, nullptr, nullptr, 0, nullptr, 0, -1, 0};
// Stays 0 while a plain file serves; set to all ones once the plain files have failed, even if the
// scrambled ones then fail too.
uint32_t gTextFromXtx;
uint32_t gHeadingFromXtx;

namespace {

// Reader and writer of the scrambled files share this seed; changing it makes existing ones
// unreadable.
constexpr uint32_t kScrambleSeed = 0x4B656C64u;

// Latin-1 accented letters become the font codes their glyphs sit on; every other byte stays.
// One table look-up a byte: every text file of the game passes through here at each start.
constexpr std::array<uint8_t, 256> kAccentMap = [] {
  // Starts as the identity, so bytes without an entry in kAccentCodes map to themselves.
  std::array<uint8_t, 256> map{};
  for (size_t b = 0; b < map.size(); ++b) map[b] = static_cast<uint8_t>(b);
  for (const AccentCode& a : kAccentCodes) map[a.latin1] = a.code;
  return map;
}();

uint8_t MapAccent(uint8_t b) { return kAccentMap[b]; }

// Takes ownership of the buffer and frees it on failure. The buffer must end in a NUL, so there is
// at least one line. The bank's old pointers are overwritten, not freed: a bank in use must go
// through FreeTextBank first.
bool Install(TextBank* bank, char* buffer, uint32_t size) {
  uint32_t lines = 0;
  for (uint32_t i = 0; i < size; ++i)
    if (buffer[i] == 0) ++lines;
  uint32_t* starts = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * lines));
  float* widths = static_cast<float*>(std::calloc(lines, sizeof(float)));
  if (!starts || !widths) {
    std::free(starts);
    std::free(widths);
    std::free(buffer);
    return false;
  }
  uint32_t n = 0;
  starts[n++] = 0;
  // The last NUL is left out, as no line starts after it: "A", NUL, "B", NUL has size 4 and gives
  // the starts 0 and 2.
  for (uint32_t i = 0; i + 1 < size && n < lines; ++i)
    if (buffer[i] == 0) starts[n++] = i + 1;
  bank->buffer = buffer;
  bank->size = size;
  bank->lineStarts = starts;
  bank->lineWidths = widths;
  bank->lineCount = lines;
  // Comes last because the search reads the buffer, starts and count set just above.
  bank->formatsLine = FindTextSection(bank, "[NUMBER FORMATS]", 0);
  return true;
}

// Why each file tried for a bank could not be read, for the message when none could.
struct Tried {
  std::string list;
  void Add(const char* path, FileStatus st, int err) {
    if (!list.empty()) list += ", ";
    list += ShownPath(path) + " (" + FileStatusReason(st, err) + ")";
  }
};

bool ReadFile(const char* path, std::vector<uint8_t>& bytes, Tried* tried) {
  int err = 0;
  const FileStatus st = ReadWholeFile(path, bytes, kMaxTextFileBytes, &err);
  if (st == FileStatus::Ok) return true;
  if (tried) tried->Add(path, st, err);
  return false;
}

bool LoadPlain(TextBank* bank, const char* path, Tried* tried) {
  std::vector<uint8_t> bytes;
  return ReadFile(path, bytes, tried) && LoadPlainTextBytes(bank, bytes.data(), bytes.size());
}

bool LoadScrambled(TextBank* bank, const char* path, Tried* tried) {
  std::vector<uint8_t> bytes;
  return ReadFile(path, bytes, tried) && LoadScrambledTextBytes(bank, bytes.data(), bytes.size());
}

// For language 2 and stem Text the order is Text2.txt, Text0.txt, Text2.xtx, Text0.xtx, so a plain
// file of language 0 wins over a scrambled one of the chosen language. gLanguage ends as the
// language actually loaded, and a bank loaded afterwards starts from that value.
bool LoadWithFallback(TextBank* bank, const char* stem, uint32_t* fromXtx) {
  char path[64];
  Tried tried;
  const int32_t l = gLanguage;
  if (l >= 1 && l <= 3) {
    std::snprintf(path, sizeof path, "Data\\%s%d.txt", stem, l);
    if (LoadPlain(bank, path, &tried)) {
      bank->language = l;
      return true;
    }
  }
  gLanguage = 0;
  std::snprintf(path, sizeof path, "Data\\%s0.txt", stem);
  if (LoadPlain(bank, path, &tried)) {
    bank->language = 0;
    return true;
  }
  *fromXtx = 0xFFFFFFFFu;
  if (l >= 1 && l <= 3) {
    // The plain fallback set the language to 0, so the chosen one is put back for this try.
    gLanguage = l;
    std::snprintf(path, sizeof path, "Data\\%s%d.xtx", stem, l);
    if (LoadScrambled(bank, path, &tried)) {
      bank->language = l;
      return true;
    }
  }
  gLanguage = 0;
  std::snprintf(path, sizeof path, "Data\\%s0.xtx", stem);
  if (LoadScrambled(bank, path, &tried)) {
    bank->language = 0;
    return true;
  }
  // Start-up stops here without a message box: say on stderr what was looked for.
  std::fprintf(stderr, "The %s bank could not be loaded; looked for %s.\n", stem, tried.list.c_str());
  return false;
}

}  // namespace

bool LoadPlainTextBytes(TextBank* bank, const uint8_t* bytes, size_t size) {
  const bool endsWithLf = size > 0 && bytes[size - 1] == 10;
  // Counts the output first: every byte but carriage returns, plus one for a closing NUL when the
  // last line has no line feed. "A", CR, LF, "B" gives 3 + 1 = 4 bytes, and an empty file gives
  // one empty line.
  uint64_t out = endsWithLf ? 0 : 1;
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != 13) ++out;
  if (out > UINT32_MAX) return false;
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(out)));
  if (!buffer) return false;
  size_t p = 0;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = bytes[i];
    if (b == 13) continue;
    buffer[p++] = b == 10 ? 0 : static_cast<char>(MapAccent(b));
  }
  if (!endsWithLf) buffer[p++] = 0;
  return Install(bank, buffer, static_cast<uint32_t>(p));
}

bool LoadScrambledTextBytes(TextBank* bank, const uint8_t* bytes, size_t size) {
  // Leaves room for the added NUL, so the total still fits in 32 bits.
  if (size >= UINT32_MAX) return false;
  char* buffer = static_cast<char*>(std::malloc(size + 1));
  if (!buffer) return false;
  if (size) std::memcpy(buffer, bytes, size);
  // Must run before the last byte is tested, since a NUL can be recognised only in unscrambled
  // text.
  ScrambleBytes(reinterpret_cast<uint8_t*>(buffer), size);
  // An empty twin, or one whose last line lacks its NUL, still gives whole lines.
  uint32_t total = static_cast<uint32_t>(size);
  if (total == 0 || buffer[total - 1] != 0) buffer[total++] = 0;
  return Install(bank, buffer, total);
}

bool LoadPlainTextFile(TextBank* bank, const char* path) { return LoadPlain(bank, path, nullptr); }

bool LoadScrambledTextFile(TextBank* bank, const char* path) { return LoadScrambled(bank, path, nullptr); }

// Reseeding on each call gives the same stream every time, and XOR with the same byte undoes
// itself: 0x41 ^ 0x5A = 0x1B, and 0x1B ^ 0x5A = 0x41. gGenState is left wherever the stream ends,
// so a sequence drawn from it before does not continue.
void ScrambleBytes(uint8_t* bytes, size_t size) {
  gGenState = kScrambleSeed;
  for (size_t i = 0; i < size; ++i) bytes[i] ^= static_cast<uint8_t>(RandomBelow(&gGenState, 256));
}

void ScrambleTextBank(TextBank* bank) {
  ScrambleBytes(reinterpret_cast<uint8_t*>(bank->buffer), bank->size);
}

bool LoadTextBank() { return LoadWithFallback(&gTextBank, "Text", &gTextFromXtx); }
bool LoadHeadingBank() { return LoadWithFallback(&gHeadingBank, "Heading", &gHeadingFromXtx); }

// Matches the key anywhere within a line, never across two, because strstr stops at the line's
// NUL. The result 0 means either the first line or nothing found.
uint32_t FindTextSection(const TextBank* bank, const char* key, uint32_t fromLine) {
  if (!bank->buffer || !key || !*key || fromLine >= bank->lineCount) return 0;
  for (uint32_t line = fromLine; line < bank->lineCount; ++line) {
    if (std::strstr(bank->buffer + bank->lineStarts[line], key)) return line;
  }
  return 0;
}

// A line past the end gives an empty string, so callers need no null check.
const char* TextLine(const TextBank* bank, uint32_t line) {
  if (!bank->buffer || line >= bank->lineCount) return "";
  return bank->buffer + bank->lineStarts[line];
}

bool WriteScrambledTwin(TextBank* bank, const char* stem) {
  // Only the fallback loader sets the language; a bank filled by LoadPlainTextFile after a
  // FreeTextBank still has -1 and is refused here.
  if (!bank->buffer || bank->language < 0 || bank->language > 3) return false;
  char path[64];
  std::snprintf(path, sizeof path, "Data\\%s%d.xtx", stem, bank->language);
  // A twin that is there but cannot be read is not the game's to replace.
  int err = 0;
  std::vector<uint8_t> old;
  // Read only for its status; the old bytes are not used.
  const FileStatus twin = ReadWholeFile(path, old, kMaxTextFileBytes, &err);
  if (FilePresentButUnread(twin)) {
    std::fprintf(stderr, "%s could not be read (%s); it is left as it is.\n", ShownPath(path).c_str(), FileStatusReason(twin, err).c_str());
    return false;
  }
  // The bank is scrambled in place, so its lines are unreadable until the second pass; a return
  // between the two would leave it so.
  ScrambleTextBank(bank);
  std::string why;
  bool ok = WriteFileReplacing(path, bank->buffer, bank->size, &why);
  ScrambleTextBank(bank);   // the same pass undoes it: the bank stays readable
  if (!ok) std::fprintf(stderr, "%s could not be written (%s); the old file is left as it is.\n", ShownPath(path).c_str(), why.c_str());
  return ok;
}

// The font is only let go of, not freed, and FreeTextBank alone leaves both it and the scratch
// text as they were.
void ClearTextBank(TextBank* bank) {
  FreeTextBank(bank);
  bank->font = nullptr;
  std::memset(bank->scratch, 0, sizeof bank->scratch);
  bank->scratchLength = 0;
}

// Can be called on an empty bank or twice in a row, since the pointers are nulled and free ignores
// null.
void FreeTextBank(TextBank* bank) {
  std::free(bank->lineWidths);
  std::free(bank->lineStarts);
  std::free(bank->buffer);
  bank->lineWidths = nullptr;
  bank->lineStarts = nullptr;
  bank->buffer = nullptr;
  bank->lineCount = 0;
  bank->size = 0;
  bank->language = -1;
  bank->formatsLine = 0;
}
