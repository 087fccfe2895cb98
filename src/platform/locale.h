// The user's default language as a language identifier: primary language in the low 10 bits,
// sublanguage in the high 6 (German 0x07, English 0x09 with United States sublanguage 1,
// Spanish 0x0A), read from the locale environment.
#pragma once
#include <cstdint>

uint16_t GetDefaultLanguageId();
// The same from a locale name such as "de_DE.UTF-8" or "en_US".
uint16_t LanguageIdFromLocaleName(const char* name);
