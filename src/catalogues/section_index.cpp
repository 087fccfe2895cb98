#include "catalogues/section_index.h"

#include <cstring>

#include "engine/text_bank.h"

void IndexTextSections(const TextBank* bank, std::string_view prefix, SectionIndex* index) {
  index->firstLine.clear();
  if (!bank->buffer) return;
  // A key "<prefix>NAME]" with no ']' in NAME lies in a line exactly where the prefix is
  // followed by NAME and the first ']' after it: recording every such span finds every key.
  for (uint32_t line = 0; line < bank->lineCount; ++line) {
    const std::string_view text = TextLine(bank, line);
    for (size_t at = text.find(prefix); at != std::string_view::npos;
         at = text.find(prefix, at + 1)) {
      const size_t close = text.find(']', at + prefix.size());
      if (close == std::string_view::npos) break;
      index->firstLine.try_emplace(text.substr(at, close - at + 1), line);
    }
  }
}

uint32_t FindIndexedSection(const SectionIndex& index, std::string_view key) {
  const auto found = index.firstLine.find(key);
  return found == index.firstLine.end() ? 0 : found->second;
}
