/*
 * Shows errors in message boxes; a file error takes two in turn.
 */
#include "engine/messages.h"

#include "platform/message_box.h"

void ShowErrorMessage(const char* text) {
  ShowErrorBox(text);
}

void ShowFileErrorMessage(const char* text, const char* path) {
  ShowErrorMessage(text);
  ShowErrorMessage(path ? path : "");
}
