// Text entry: the placeholder, typing with Shift and Caps Lock, backspace, the length limit,
// Esc restoring the text, and paste with ordinary and hostile clipboard text.
#include "ui/ui_fixture.h"

#include <iterator>

#include "engine/input.h"
#include "platform/input_devices.h"
#include "platform/window.h"

namespace {

constexpr uint32_t kEnter = 28, kEsc = 1, kBackspace = 14, kSpace = 57, kLeftShift = 42, kLeftCtrl = 29, kV = 47;
constexpr uint32_t kA = 30, kB = 48, kOne = 2;

class TextEntry : public UiTest {
 protected:
  uint32_t finished = 0;
  static inline TextEntry* sSelf;

  void SetUp() override {
    UiTest::SetUp();
    sSelf = this;
    gUiHooks.textEntryFinished = [](UiSystem*) { ++sSelf->finished; };
    Enter(kListWindow);
    Win(kListWindow).focus = kEditField;
  }
  void Begin() { BeginTextEntry(ui); }
  void Type(std::initializer_list<uint32_t> down) {
    Keys(down);
    UpdateUiInput(ui);
    Keys({});
    UpdateUiInput(ui);
  }
  void Paste(const char* clipboard) {
    SetHandClipboardText(clipboard);
    Keys({kLeftCtrl});
    UpdateUiInput(ui);
    Keys({kLeftCtrl, kV});
    UpdateUiInput(ui);
    Keys({});
    UpdateUiInput(ui);
  }
  std::string Field() const { return field; }
};

TEST_F(TextEntry, EditingShowsThePlaceholderAndEscBringsTheNameBack) {
  Begin();
  EXPECT_EQ(Field(), "*");
  EXPECT_EQ(ui->inputState, kUiInputTextEntry);
  EXPECT_EQ(ui->editLength, 1u);
  EXPECT_EQ(Glyphs(Tag(kEditField)), 1u);
  Type({kA});
  Type({kEsc});
  EXPECT_EQ(Field(), "Ada Stone");
  EXPECT_EQ(ui->inputState, kUiInputMenus);
  EXPECT_EQ(ui->editLength, 0u);
  EXPECT_EQ(Glyphs(Tag(kEditField)), 8u);   // "Ada Stone" without the blank
  EXPECT_EQ(finished, 0u);
}

TEST_F(TextEntry, ShiftAndCapsLockChooseTheCaseOfLettersOnly) {
  Begin();
  Type({kA});
  Type({kLeftShift, kA});
  SetHandCapsLock(true);
  Type({kA});
  Type({kLeftShift, kA});
  // A digit with Shift is the layout's sign, which the key does not tell: nothing, never the digit.
  Type({kLeftShift, kOne});
  Type({kOne});
  Type({kSpace});
  EXPECT_EQ(Field(), "aAAa1 *");
  // Two letters pressed in one step come in the order they were pressed, B before A.
  Type({kB, kA});
  EXPECT_EQ(Field(), "aAAa1 BA*");
  Type({kEnter});
  EXPECT_EQ(Field(), "aAAa1 BA");
  EXPECT_EQ(ui->inputState, kUiInputMenus);
  EXPECT_EQ(finished, 1u);
}

// A quick typist: each letter pressed and released between two polls of the real input path,
// one letter a step, the capital with Shift held over its step. Every letter arrives.
TEST_F(TextEntry, LettersTypedOneAStepThroughTheDevicesArriveWhole) {
  PlatformInit(PlatformBackend::Null);
  ResetHandInput();
  ASSERT_TRUE(CreateInputDevices());
  PollInput();
  PollInput();
  Begin();
  const uint32_t kT = 20, kE = 18, kS = 31, kR = 19;
  const uint32_t letters[] = {kT, kE, kS, kT, kE, kR};
  for (size_t i = 0; i < std::size(letters); ++i) {
    HandInput().keys[kLeftShift] = i == 0 ? 0x80 : 0;
    HandInput().keyTaps[letters[i]] = 0x80;
    PollInput();
    UpdateUiInput(ui);
  }
  HandInput().keys[kLeftShift] = 0;
  HandInput().keyTaps[kEnter] = 0x80;
  PollInput();
  UpdateUiInput(ui);
  EXPECT_EQ(Field(), "Tester");
  EXPECT_EQ(finished, 1u);
  ReleaseInputDevices();
  ResetHandInput();
  PlatformShutdown();
}

// A fast typist through the real input path: the keys come 12 ms apart and the input is read
// every 20 ms, so most reads hold two taps, a capital's Shift pressed and let go between two
// reads. The name arrives in the order it was typed, Shift on the letters it was held for; a
// press the same key makes twice between two reads types twice; and the edits of one read
// (a wrong letter taken back) run in their order.
TEST_F(TextEntry, FastTapsThroughTheDevicesArriveInTheOrderTyped) {
  PlatformInit(PlatformBackend::Null);
  ResetHandInput();
  ASSERT_TRUE(CreateInputDevices());
  PollInput();
  PollInput();
  struct Case {
    const char* what;
    const char* typed;   // '<' is Backspace
    const char* field;
  };
  const Case cases[] = {
      {"a name with two capitals", "Zora Quinlax", "Zora Quinlax"},
      {"a letter twice between two reads", "Kell Voss", "Kell Voss"},
      {"a slip taken back", "Qi<uinn", "Quinn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Win(kListWindow).focus = kEditField;
    Begin();
    uint32_t nextRead = 20;
    auto readsUpTo = [&](uint32_t ms) {
      for (; nextRead <= ms; nextRead += 20) {
        PollInput();
        UpdateUiInput(ui);
      }
    };
    uint32_t at = 0;
    for (const char* p = c.typed; *p; ++p, at += 12) {
      readsUpTo(at);
      const char ch = *p;
      uint8_t code = 0;
      if (ch == ' ') code = kSpace;
      if (ch == '<') code = kBackspace;
      constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
      if (ch >= 'a' && ch <= 'z') code = kLetters[ch - 'a'];
      if (ch >= 'A' && ch <= 'Z') code = kLetters[ch - 'A'];
      ASSERT_NE(code, 0);
      const bool capital = ch >= 'A' && ch <= 'Z';
      if (capital) HandInput().keys[kLeftShift] = 0x80;
      TapHandKey(code);
      if (capital) HandInput().keys[kLeftShift] = 0;
    }
    TapHandKey(kEnter);
    readsUpTo(at + 20);
    EXPECT_EQ(ui->inputState, kUiInputMenus);
    EXPECT_EQ(Field(), c.field);
  }
  ReleaseInputDevices();
  ResetHandInput();
  PlatformShutdown();
}

TEST_F(TextEntry, BackspaceTakesTheLastCharacterAndNothingWhenEmpty) {
  Begin();
  Type({kBackspace});
  EXPECT_EQ(Field(), "*");
  EXPECT_EQ(ui->editLength, 1u);
  Type({kA});
  Type({kB});
  Type({kBackspace});
  EXPECT_EQ(Field(), "a*");
  EXPECT_EQ(ui->editLength, 2u);
  // A click confirms.
  Keys({kKeyMouse0});
  UpdateUiInput(ui);
  EXPECT_EQ(Field(), "a");
  EXPECT_EQ(finished, 1u);
}

TEST_F(TextEntry, AtMost254CharactersAreTypedOrPasted) {
  Begin();
  for (int i = 0; i < 300; ++i) Type({kA});
  EXPECT_EQ(Field().size(), 255u);
  EXPECT_EQ(Field().substr(0, 254), std::string(254, 'a'));
  EXPECT_EQ(field[254], '*');
  EXPECT_EQ(field[255], 0);
  Type({kEnter});
  EXPECT_EQ(Field(), std::string(254, 'a'));

  Begin();
  Paste(std::string(300, 'x').c_str());
  EXPECT_EQ(Field(), std::string(254, 'x') + "*");
  Paste("more");
  EXPECT_EQ(Field(), std::string(254, 'x') + "*");
}

TEST_F(TextEntry, PasteTakesOnlyWhatTheFontShowsAndAFileNameCannotMisuse) {
  Begin();
  Paste("Jo ");
  EXPECT_EQ(Field(), "Jo *");
  EXPECT_EQ(ui->inputState, kUiInputTextEntry);
  // Control bytes, an escape sequence, path parts, wildcards, the key-name escape, a broken
  // sequence, characters past Latin-1, and braces that the font uses for accented letters.
  Paste("\x1b[31mRed\r\n\t../../etc/passwd*?&&fire{~}|\xFF\xC3 \xE2\x82\xAC.");
  EXPECT_EQ(Field(), "Jo [31mRed....etcpasswdfire .*");
  // Latin-1 letters by UTF-8 become the codes their glyphs sit on.
  Paste("\xC3\xA9t\xC3\xA9 \xC3\x9F");
  EXPECT_EQ(Field(), "Jo [31mRed....etcpasswdfire .\x07t\x07 \x7B*");
  // No clipboard text: the field stays and the entry goes on.
  Paste(nullptr);
  Type({kB});
  EXPECT_EQ(Field().back(), '*');
  EXPECT_EQ(Field()[Field().size() - 2], 'b');
}

TEST_F(TextEntry, TheFieldCodesFollowTheFont) {
  EXPECT_EQ(EditFieldCode(&gTahomaFont, 'a'), 'a');
  EXPECT_EQ(EditFieldCode(&gTahomaFont, ' '), ' ');
  EXPECT_EQ(EditFieldCode(&gTahomaFont, 0x7F), 0);
  EXPECT_EQ(EditFieldCode(&gTahomaFont, 0xE9), 7);
  EXPECT_EQ(EditFieldCode(&gTahomaFont, 0xE8), 0);   // no glyph for it
  EXPECT_EQ(EditFieldCode(&gTahomaFont, '/'), 0);
  // The heading font has letters only.
  EXPECT_EQ(EditFieldCode(&gHeadingFont, 'Q'), 'Q');
  EXPECT_EQ(EditFieldCode(&gHeadingFont, '7'), 0);
  EXPECT_EQ(EditFieldText(&gHeadingFont, "R2D2 Unit"), "RD Unit");
  // Overlong and truncated sequences are dropped, not read as other characters.
  EXPECT_EQ(EditFieldText(&gTahomaFont, "\xC0\xAF" "a\xE2\x82"), "a");
}

TEST_F(TextEntry, AFieldThatIsNoEditFieldStartsNoEntry) {
  Win(kListWindow).focus = kBackButton;
  BeginTextEntry(ui);
  EXPECT_EQ(ui->inputState, kUiInputMenus);
  FinishTextEntry(ui);   // nothing to finish
  EXPECT_EQ(finished, 0u);
}

}  // namespace
