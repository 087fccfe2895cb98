#include "engine/ui/ui_text_entry.h"

#include <cstring>

#include "engine/font_tables.h"
#include "engine/fonts.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_windows.h"
#include "platform/clipboard.h"

namespace {

constexpr uint32_t kBufferBytes = 256;
constexpr uint32_t kKeyEsc = 1, kKeyEnter = 28, kKeyBackspace = 14, kKeySpace = 57;
constexpr uint32_t kKeyLeftCtrl = 29, kKeyRightCtrl = 157, kKeyV = 47;
constexpr uint8_t kDigitKeys[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr uint8_t kLetterKeys[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

void Play(uint32_t slot) { PlaySoundOnce(&gSoundSlots[slot]); }

// The buffer of the field being edited: box 0 of the focused element.
char* FieldBuffer(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  if (win.focus >= kUiElementCount) return nullptr;
  UiBox& box = win.elements[win.focus].boxes[0];
  return box.textKind == kUiTextBuffer ? box.text.buffer : nullptr;
}

void RedrawField(UiSystem* ui) {
  const uint32_t e = CurrentUiWindow(ui).focus;
  RemoveElementSprites(ui, e);
  DrawUiElement(ui, e);
}

// Writes a character over the placeholder, the placeholder after it; false when full.
bool Type(UiSystem* ui, char* buffer, uint8_t code) {
  if (code == 0 || ui->editLength < 1 || ui->editLength > kMaxEditCharacters) return false;
  buffer[ui->editLength - 1] = static_cast<char>(code);
  buffer[ui->editLength] = '*';
  buffer[ui->editLength + 1] = 0;
  ++ui->editLength;
  return true;
}

// The character a typing key gives: a blank, a digit, or a letter in capitals when exactly one
// of Shift (as it was at the press) and Caps Lock applies; 0 for any other key. A digit typed
// with Shift gives nothing: the key's shifted sign depends on the keyboard's layout, which the
// scan code does not tell.
char TypedCharacter(KeyPress press, bool capsLock) {
  if (press.code == kKeySpace) return ' ';
  for (uint32_t d = 0; d < 10; ++d)
    if (press.code == kDigitKeys[d]) return press.shifted ? 0 : static_cast<char>('0' + d);
  for (uint32_t l = 0; l < 26; ++l)
    if (press.code == kLetterKeys[l]) return static_cast<char>(((press.shifted != 0) != capsLock ? 'A' : 'a') + l);
  return 0;
}

// Types one character of a key: nothing when the field is full or the font has no glyph for it.
void TypeCharacter(UiSystem* ui, char* buffer, const FontGlyphTable* font, char c) {
  if (c == 0 || ui->editLength > kMaxEditCharacters) return;
  const uint8_t code = EditFieldCode(font, static_cast<uint8_t>(c));
  if (!code) return;
  Play(kSoundMenuMove);
  Type(ui, buffer, code);
  RedrawField(ui);
}

// Code points from UTF-8; a broken or overlong sequence yields nothing for its first byte.
template <typename F>
void DecodeUtf8(const std::string& s, F emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      emit(c);
      ++i;
      continue;
    }
    const uint32_t need = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    if (need == 0 || i + need >= n) {
      ++i;
      continue;
    }
    uint32_t cp = need == 1 ? (c & 0x1F) : need == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (uint32_t k = 1; k <= need; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMinimum[need]) {
      ++i;
      continue;
    }
    emit(cp);
    i += need + 1;
  }
}

}  // namespace

uint8_t EditFieldCode(const FontGlyphTable* font, uint32_t codePoint) {
  if (!font) font = &gTahomaFont;
  if (codePoint == ' ') return ' ';
  if (codePoint > ' ' && codePoint < 123) {
    // Path separators, wildcards, quotes and the key-name escape have no place in a name.
    if (std::strchr("/\\:*?\"<>|&", static_cast<int>(codePoint))) return 0;
    return font->present[codePoint] ? static_cast<uint8_t>(codePoint) : 0;
  }
  // Codes 123 to 127 and below the space hold accented glyphs, so they come only from the
  // Latin-1 letters they stand for.
  if (codePoint >= 160 && codePoint <= 255)
    for (const AccentCode& a : kAccentCodes)
      if (a.latin1 == codePoint) return font->present[a.code] ? a.code : 0;
  return 0;
}

std::string EditFieldText(const FontGlyphTable* font, const std::string& utf8) {
  std::string out;
  DecodeUtf8(utf8, [&](uint32_t cp) {
    if (uint8_t c = EditFieldCode(font, cp)) out.push_back(static_cast<char>(c));
  });
  return out;
}

void BeginTextEntry(UiSystem* ui) {
  char* buffer = FieldBuffer(ui);
  if (!buffer) return;
  std::memcpy(ui->editBackup, buffer, kBufferBytes);
  buffer[0] = '*';
  buffer[1] = 0;
  ui->inputState = kUiInputTextEntry;
  ui->editLength = 1;
  RedrawField(ui);
}

void FinishTextEntry(UiSystem* ui) {
  char* buffer = FieldBuffer(ui);
  if (ui->inputState != kUiInputTextEntry) return;
  Play(kSoundMenuEscape);
  if (buffer && ui->editLength >= 1 && ui->editLength <= kMaxEditCharacters + 1) buffer[ui->editLength - 1] = 0;
  ui->inputState = kUiInputMenus;
  ui->editLength = 0;
  RedrawField(ui);
  if (gUiHooks.textEntryFinished) gUiHooks.textEntryFinished(ui);
}

void UpdateTextEntry(UiSystem* ui) {
  MoveUiCursor(ui);
  char* buffer = FieldBuffer(ui);
  if (!buffer) {
    // The field went away under the entry: nothing is left to edit.
    ui->inputState = kUiInputMenus;
    ui->editLength = 0;
    return;
  }
  const FontGlyphTable* font = CurrentUiWindow(ui).font;
  if ((IsKeyHeld(kKeyLeftCtrl) || IsKeyHeld(kKeyRightCtrl)) && IsKeyNewlyPressed(kKeyV)) {
    std::string text;
    if (!ReadClipboardText(&text)) return;
    for (char c : EditFieldText(font, text))
      if (!Type(ui, buffer, static_cast<uint8_t>(c))) break;
    RedrawField(ui);
    return;
  }
  if (IsKeyNewlyPressed(kKeyMouse0)) {
    FinishTextEntry(ui);
    return;
  }
  // One edit a press, in the order the keys were pressed; Enter and Esc end the entry, and the
  // presses after them in the step are not examined.
  const bool capsLock = IsCapsLockOn();
  for (uint32_t i = 0; i < gKeyPressOrder.count; ++i) {
    const KeyPress press = gKeyPressOrder.presses[i];
    switch (press.code) {
      case kKeyEnter: FinishTextEntry(ui); return;
      case kKeyEsc:
        Play(kSoundMenuEscape);
        std::memcpy(buffer, ui->editBackup, kBufferBytes);
        ui->inputState = kUiInputMenus;
        ui->editLength = 0;
        RedrawField(ui);
        return;
      case kKeyBackspace:
        if (ui->editLength > 1) {
          Play(kSoundMenuUp);
          buffer[ui->editLength - 2] = '*';
          buffer[ui->editLength - 1] = 0;
          --ui->editLength;
          RedrawField(ui);
        }
        break;
      default: TypeCharacter(ui, buffer, font, TypedCharacter(press, capsLock)); break;
    }
  }
}
