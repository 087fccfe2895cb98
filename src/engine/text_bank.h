// Text banks: every visible word is a line of a language text file, found through a section
// key such as "[HUD]" plus a line offset. Plain .txt files are what translators edit; the
// scrambled .xtx twins are written at shut-down and read when the plain file is missing.
#pragma once
#include <cstddef>
#include <cstdint>

struct FontGlyphTable;

struct TextBank {
  FontGlyphTable* font;
  char scratch[256];
  uint32_t scratchLength;
  float* lineWidths;
  uint32_t* lineStarts;
  uint32_t lineCount;
  char* buffer;
  uint32_t size;
  int32_t language;   // number of the file the bank was read from; -1 when none
  // The "[NUMBER FORMATS]" section (the language's date and money patterns), found once when
  // the bank is read; 0 when the bank has none and the English forms serve.
  uint32_t formatsLine;
};

extern TextBank gTextBank;
extern TextBank gHeadingBank;
extern uint32_t gTextFromXtx;
extern uint32_t gHeadingFromXtx;

// Text files larger than this are refused: no language file is near it.
constexpr size_t kMaxTextFileBytes = 16u << 20;

bool LoadTextBank();
bool LoadHeadingBank();
bool LoadPlainTextFile(TextBank* bank, const char* path);
bool LoadScrambledTextFile(TextBank* bank, const char* path);
// The buffer entries of the two loaders (files already in memory).
bool LoadPlainTextBytes(TextBank* bank, const uint8_t* bytes, size_t size);
bool LoadScrambledTextBytes(TextBank* bank, const uint8_t* bytes, size_t size);
void ScrambleTextBank(TextBank* bank);
void ScrambleBytes(uint8_t* bytes, size_t size);
// First line at or after fromLine containing key; 0 when there is none.
uint32_t FindTextSection(const TextBank* bank, const char* key, uint32_t fromLine);
// Line n, or the empty line when n is past the bank.
const char* TextLine(const TextBank* bank, uint32_t line);
// Writes the scrambled twin of a bank read from a plain file (shut-down).
bool WriteScrambledTwin(TextBank* bank, const char* stem);
void FreeTextBank(TextBank* bank);
// FreeTextBank, and the font and the scratch line forgotten: the bank as a new process has it.
void ClearTextBank(TextBank* bank);
