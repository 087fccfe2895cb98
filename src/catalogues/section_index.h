// One pass over the text bank that finds every "[ITEM ...]" or "[HULL ...]" key at once, so the
// catalogues need not search the whole bank again for each of their 417 records.
#pragma once
#include <cstdint>
#include <string_view>
#include <unordered_map>

struct TextBank;

struct SectionIndex {
  // Key text, brackets included, to the first line holding it.
  std::unordered_map<std::string_view, uint32_t> firstLine;
};

// Indexes every occurrence of a key that starts with the prefix ("[ITEM " or "[HULL ").
void IndexTextSections(const TextBank* bank, std::string_view prefix, SectionIndex* index);
// The same line FindTextSection(bank, key, 0) gives for a key of that prefix: 0 when absent.
uint32_t FindIndexedSection(const SectionIndex& index, std::string_view key);
