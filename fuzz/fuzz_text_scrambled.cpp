// Scrambled language twins (.xtx): any bytes unscramble into whole, bounded lines.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/text_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextBank bank{};
  if (!LoadScrambledTextBytes(&bank, data, size)) return 0;
  size_t total = 0;
  for (uint32_t i = 0; i <= bank.lineCount; ++i) total += std::strlen(TextLine(&bank, i));
  FindTextSection(&bank, "[HUD]", 0);
  FreeTextBank(&bank);
  // A broken invariant must stop the run: the fuzzer ignores return values.
  if (total > size) __builtin_trap();
  return 0;
}
