// The system clipboard's text and the Caps Lock state, which the text entry reads. On the
// null backend both are what a test set by hand.
#pragma once
#include <string>

// The clipboard's text as UTF-8; false when the clipboard cannot be read or holds no text.
bool ReadClipboardText(std::string* utf8);
// Whether Caps Lock is toggled on.
bool IsCapsLockOn();

// The null backend's clipboard and Caps Lock. A null text is a clipboard without text.
void SetHandClipboardText(const char* utf8);
void SetHandCapsLock(bool on);
