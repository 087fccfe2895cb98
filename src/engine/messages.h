// The program's error messages: a box captioned "Error" (after which the platform acquires the
// mouse again); a file problem shows the message, then the file's path.
#pragma once

void ShowErrorMessage(const char* text);
void ShowFileErrorMessage(const char* text, const char* path);
