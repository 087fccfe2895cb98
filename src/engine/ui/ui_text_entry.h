// Text entry into an edit field (the pilot's name, the custom galaxy's seed text): typing,
// backspace, Caps Lock and Shift, and pasting from the clipboard. The field shows the typed
// characters followed by the placeholder "*" while it is being edited.
#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/ui_records.h"

struct FontGlyphTable;

// Typed characters, the placeholder and the NUL fit the 256-byte field buffer.
constexpr uint32_t kMaxEditCharacters = 254;

void BeginTextEntry(UiSystem* ui);
void UpdateTextEntry(UiSystem* ui);
void FinishTextEntry(UiSystem* ui);

// The field code a character (a Unicode code point) becomes in an edit field, or 0 when the
// field takes no such character: only what the font shows, Latin-1 accented letters as the
// codes their glyphs sit on, never a control byte, a key-name escape or a character that a
// file name made from the text could misuse.
uint8_t EditFieldCode(const FontGlyphTable* font, uint32_t codePoint);
// UTF-8 text (as the clipboard holds it) turned into field codes by EditFieldCode; a broken
// sequence is dropped byte by byte.
std::string EditFieldText(const FontGlyphTable* font, const std::string& utf8);
