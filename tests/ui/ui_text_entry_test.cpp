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
  Type({kLeftShift, kOne});
  Type({kSpace});
  EXPECT_EQ(Field(), "aAAa1 *");
  // Two letters newly pressed in one step come in the keys' order, A before B.
  Type({kB, kA});
  EXPECT_EQ(Field(), "aAAa1 AB*");
  Type({kEnter});
  EXPECT_EQ(Field(), "aAAa1 AB");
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
