// Plain language files: load, then look sections up and read every line.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/text_bank.h"
#include "engine/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextBank bank{};
  if (!LoadPlainTextBytes(&bank, data, size)) return 0;
  size_t total = 0;
  for (uint32_t i = 0; i <= bank.lineCount; ++i) total += std::strlen(TextLine(&bank, i));
  uint32_t s = FindTextSection(&bank, "[DATE]", 0);
  FindTextSection(&bank, "[END]", s);
  ResetScratch(&bank);
  AppendDate(&bank, SystemTime{2026, 12, 0, 15, 9, 5, 0, 0});
  AppendTextLine(&bank, s + 1);
  FreeTextBank(&bank);
  // A broken invariant must stop the run: the fuzzer ignores return values.
  if (total > size) __builtin_trap();
  return 0;
}
