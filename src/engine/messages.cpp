#include "engine/messages.h"

#include "engine/input.h"
#include "platform/message_box.h"

void ShowErrorMessage(const char* text) {
  ShowErrorBox(text);
  ReacquireMouse();
}

void ShowFileErrorMessage(const char* text, const char* path) {
  ShowErrorMessage(text);
  ShowErrorMessage(path ? path : "");
}
