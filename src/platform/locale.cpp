/*
 * Turns the locale environment into a numeric language identifier. The name is cut into a language
 * and a country part, each is looked up in a small table without regard to case, and the two
 * numbers are packed into 16 bits. Only English takes its sublanguage from the country.
 */
#include "platform/locale.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
struct LangEntry {
  const char* code;
  uint16_t primary;
};
// Primary language identifiers of the common locales.
constexpr LangEntry kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"no", 0x14}, {"nb", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18},
    {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sv", 0x1D}, {"tr", 0x1F},
};
// English sublanguages by country.
struct SubEntry {
  const char* country;
  uint16_t sub;
};
constexpr SubEntry kEnglish[] = {{"US", 1}, {"GB", 2}, {"AU", 3}, {"CA", 4}, {"NZ", 5}, {"IE", 6}};
}  // namespace

uint16_t LanguageIdFromLocaleName(const char* name) {
  if (!name || !*name || std::strcmp(name, "C") == 0 || std::strncmp(name, "C.", 2) == 0 ||
      std::strcmp(name, "POSIX") == 0)
    return 0x0409;   // the plain C locale is United States English
  char lang[4] = {0, 0, 0, 0};
  char country[4] = {0, 0, 0, 0};
  size_t i = 0;
  // Stops after three letters, so "english" becomes "eng", matches no entry and yields 0.
  while (name[i] && name[i] != '_' && name[i] != '.' && name[i] != '@' && i < 3) {
    lang[i] = name[i];
    ++i;
  }
  if (name[i] == '_') {
    size_t j = 0;
    ++i;
    while (name[i] && name[i] != '.' && name[i] != '@' && j < 3) country[j++] = name[i++];
  }
  uint16_t primary = 0;
  for (const LangEntry& e : kLanguages)
    if (strcasecmp(e.code, lang) == 0) primary = e.primary;
  // An unknown language keeps sublanguage 0 as well, making the whole result 0; a known one starts
  // from 1, whatever its country.
  uint16_t sub = primary ? 1 : 0;
  if (primary == 0x09) {
    // English with a country outside the table, such as "en_ZA", counts as 2 like GB, while a bare
    // "en" counts as 1.
    sub = country[0] ? 2 : 1;
    for (const SubEntry& e : kEnglish)
      if (strcasecmp(e.country, country) == 0) sub = e.sub;
  }
  // For "en_GB" this is 0x09 | (2 << 10) = 0x0809; for "de_DE" it is 0x0407.
  return static_cast<uint16_t>(primary | (sub << 10));
}

uint16_t GetDefaultLanguageId() {
  // The order is the precedence: the first variable that is set and not empty decides, even if its
  // language is unknown.
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    if (value && *value) return LanguageIdFromLocaleName(value);
  }
  return LanguageIdFromLocaleName("C");
}
